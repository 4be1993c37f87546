/*
 * Packs one record's key, two integers written as 32-bit values through QDataStream, into MIME
 * data under one of two custom types, and reads it back. The encode and decode helpers are shared
 * by the person-node pair and the contents-row pair, which differ only in their type string and in
 * what the two integers mean.
 */
#include "Kaddragdata.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace KadDrag {

const char *PersonNodeType() { return "application/x-kad614-person-node"; }
const char *ContentsRowType() { return "application/x-kad614-contents-row"; }

namespace {

QMimeData *encode(const char *type, int a, int b)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(a) << qint32(b);
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(type), bytes);
    return mime;
}

bool decode(const QMimeData *mime, const char *type, int &a, int &b)
{
    if (!mime || !mime->hasFormat(QString::fromLatin1(type)))
        return false;
    QDataStream in(mime->data(QString::fromLatin1(type)));
    qint32 x = 0, y = 0;
    in >> x >> y;
    // A payload shorter than two integers sets the stream's status, so a truncated drop is refused
    // and both outputs keep the values they had.
    if (in.status() != QDataStream::Ok)
        return false;
    a = x;
    b = y;
    return true;
}

} // namespace

// The second integer is written as 0 and ignored when decoded.
QMimeData *PersonNode(int personId) { return encode(PersonNodeType(), personId, 0); }

bool DecodePersonNode(const QMimeData *mime, int &personId)
{
    int unused = 0;
    return decode(mime, PersonNodeType(), personId, unused);
}

QMimeData *ContentsRow(int rowKind, int id) { return encode(ContentsRowType(), rowKind, id); }

bool DecodeContentsRow(const QMimeData *mime, int &rowKind, int &id)
{
    return decode(mime, ContentsRowType(), rowKind, id);
}

} // namespace KadDrag

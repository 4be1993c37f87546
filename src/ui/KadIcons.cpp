/*
 * Paints the KadIcons::Id pictograms with QPainter. pixmap scales a 32-unit square to the pixel
 * size asked for, and draw picks the shapes for the id. The shapes come from shared helpers: a
 * head with shoulders, a plus, a tilted pencil and a bicycle marked with a letter. selectedPixmap
 * lays the same picture on a light rounded badge. icon gathers both, at 16, 32 and 64 pixels, into
 * one QIcon.
 */
#include "KadIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace KadIcons {
namespace {

// The palette shared by every pictogram.
const QColor ink(0x20, 0x3a, 0x5c);
const QColor accent(0x2f, 0x80, 0xd0);
const QColor warm(0xd0, 0x5a, 0x2f);
const QColor green(0x3a, 0x9a, 0x4a);

// All drawing happens on a 32-unit square scaled to the requested size.
void drawHead(QPainter &p, QPointF c, qreal r, const QColor &fill)
{
    // Uses the pen already set, so the outline comes from the caller; draw starts each id with a
    // 1-unit ink pen.
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
    QPainterPath body;
    // The shoulders are a chord closed under an arch whose control point lies just below the head.
    // For drawPerson, with centre (16, 10) and radius 5, they run from (7, 26) over (16, 13) to
    // (25, 26).
    body.moveTo(c.x() - r * 1.8, c.y() + r * 3.2);
    body.quadTo(c.x(), c.y() + r * 0.6, c.x() + r * 1.8, c.y() + r * 3.2);
    body.closeSubpath();
    p.drawPath(body);
}

void drawPerson(QPainter &p) { drawHead(p, {16, 10}, 5, accent); }

void drawGroup(QPainter &p)
{
    // The two lighter side heads are drawn first, so the middle head lies over them.
    drawHead(p, {10, 11}, 4, accent.lighter(130));
    drawHead(p, {22, 11}, 4, accent.lighter(130));
    drawHead(p, {16, 14}, 4.5, accent);
}

void drawPlus(QPainter &p)
{
    p.setBrush(green);
    // With no outline, the plus stays a flat green cross in the top-right corner.
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(23, 1, 3, 11));
    p.drawRect(QRectF(19, 5, 11, 3));
}

void drawPencil(QPainter &p)
{
    // save and restore keep the translation and rotation from reaching whatever is drawn after the
    // pencil.
    p.save();
    p.translate(25, 6);
    p.rotate(45);
    p.setBrush(warm);
    p.setPen(QPen(ink, 0.8));
    p.drawRect(QRectF(-2, -7, 4, 12));
    p.restore();
}

void drawBike(QPainter &p, const QString &label)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 2));
    p.drawEllipse(QPointF(10, 22), 6, 6);
    p.drawLine(QPointF(10, 22), QPointF(20, 12));
    p.drawLine(QPointF(20, 12), QPointF(24, 26));
    p.drawLine(QPointF(17, 10), QPointF(23, 10));
    p.drawLine(QPointF(18, 26), QPointF(28, 26));
    QFont f = p.font();
    // The font size is in painter units, so the letter grows with the scale and fills the 9-unit
    // band at the top.
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(accent);
    p.drawText(QRectF(0, 0, 32, 9), Qt::AlignLeft | Qt::AlignTop, label);
}

void draw(QPainter &p, Id id)
{
    // Each id starts from the same pen; the cases that need another pen set their own.
    p.setPen(QPen(ink, 1));
    switch (id) {
    case Id::AddGroup: drawGroup(p); drawPlus(p); break;
    case Id::EditGroup: drawGroup(p); drawPencil(p); break;
    case Id::AddPerson: drawPerson(p); drawPlus(p); break;
    case Id::EditPerson: drawPerson(p); drawPencil(p); break;
    case Id::Remove:
        // Thick strokes with round caps make a cross from corner to corner of the middle 16 units.
        p.setPen(QPen(warm, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
        break;
    case Id::Astrand: drawBike(p, QStringLiteral("A")); break;
    case Id::WHO: drawBike(p, QStringLiteral("W")); break;
    case Id::YMCA: drawBike(p, QStringLiteral("Y")); break;
    case Id::Print:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(ink.lighter(160));
        p.drawRoundedRect(QRectF(4, 12, 24, 11), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 19, 14, 10));
        break;
    case Id::Export:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 4, 16, 22));
        p.setPen(QPen(green, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 16), QPointF(28, 16));
        p.drawLine(QPointF(23, 11), QPointF(28, 16));
        p.drawLine(QPointF(23, 21), QPointF(28, 16));
        break;
    case Id::Analyse:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 3, 26, 26));
        p.setPen(QPen(warm, 2));
        p.drawPolyline(QPolygonF({QPointF(5, 24), QPointF(11, 18), QPointF(16, 20), QPointF(21, 11),
                                  QPointF(27, 7)}));
        break;
    case Id::Compare:
        p.setBrush(accent);
        p.drawRect(QRectF(5, 14, 6, 14));
        p.setBrush(warm);
        p.drawRect(QRectF(13, 6, 6, 22));
        p.setBrush(green);
        p.drawRect(QRectF(21, 10, 6, 18));
        break;
    case Id::Select:
        p.setBrush(accent);
        p.drawPolygon(QPolygonF({QPointF(10, 6), QPointF(24, 16), QPointF(10, 26)}));
        break;
    case Id::Database:
        p.setBrush(accent.lighter(150));
        p.drawRect(QRectF(6, 8, 20, 18));
        p.drawEllipse(QRectF(6, 22, 20, 7));
        p.drawEllipse(QRectF(6, 4, 20, 8));
        break;
    case Id::Group: drawGroup(p); break;
    case Id::Person: drawPerson(p); break;
    case Id::Container:
        p.setBrush(QColor(0xe8, 0xc0, 0x60));
        p.drawRect(QRectF(4, 12, 24, 16));
        p.drawPolygon(QPolygonF({QPointF(4, 12), QPointF(8, 6), QPointF(24, 6), QPointF(28, 12)}));
        break;
    }
}

} // namespace

QPixmap pixmap(Id id, int size)
{
    QPixmap pm(size, size);
    // A new QPixmap holds undefined pixels, so it is filled transparent before painting.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Example: size 16 gives a factor of 0.5, so the 32-unit square fills 16 pixels.
    p.scale(size / 32.0, size / 32.0);
    draw(p, id);
    return pm;
}

// On a selection bar the style tints a pictogram with the selection colour,
// and the blue ones vanish in it; selected, a pictogram stands on a light
// badge instead.
QPixmap selectedPixmap(Id id, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    // The badge is white at alpha 235, with corners rounded by a quarter of the size, e.g. 8
    // pixels at size 32.
    p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.25, size * 0.25);
    p.drawPixmap(0, 0, pixmap(id, size));
    return pm;
}

QIcon icon(Id id)
{
    QIcon result;
    for (const int size : {16, 32, 64}) {
        // Each size is added for both the Normal and the Selected mode, so Qt can pick the one
        // nearest the size shown.
        result.addPixmap(pixmap(id, size));
        result.addPixmap(selectedPixmap(id, size), QIcon::Selected);
    }
    return result;
}

} // namespace KadIcons

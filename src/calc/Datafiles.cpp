#include "Datafiles.h"

#include "AppPaths.h"
#include "KadBlob.h"
#include "KadRegularFile.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <bit>
#include <sstream>
#include <vector>

namespace DataFiles {
namespace {

// The first count bytes of a regular file (a FIFO or a device would block
// or never end).
bool readBytes(const char *name, QByteArray &bytes, qint64 count)
{
    const QString path = AppPaths::shippedFile(QString::fromUtf8(name));
    if (!KadRegularFile::isRegular(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.read(count);
    return bytes.size() == count;
}

// Room for each value in decimal with blanks and line ends around it.
constexpr qint64 kTextBytesPerValue = 64;
constexpr qint64 kTextSlack = 4096;

// The files hold 4-byte little-endian values, the byte layout of the BLOB
// integer columns.
template <typename T>
bool readLe32(const char *name, T *out, int count)
{
    QByteArray bytes;
    if (count < 0 || !readBytes(name, bytes, qint64(count) * 4))
        return false;
    const std::vector<std::int32_t> values = KadBlob::decodeInts(bytes.constData(), std::size_t(bytes.size()));
    std::ranges::transform(values, out, [](std::int32_t v) { return std::bit_cast<T>(v); });
    return true;
}

} // namespace

const std::string &readFailureText()
{
    static const std::string text = "Unable to read from data files. Application will be terminated.";
    return text;
}

bool readFloats(const char *name, float *out, int count) { return readLe32(name, out, count); }
bool readInt32s(const char *name, std::int32_t *out, int count) { return readLe32(name, out, count); }

bool readTextIntegers(const char *name, int *out, int count)
{
    QByteArray all;
    if (count < 0
        || !KadRegularFile::readAll(AppPaths::shippedFile(QString::fromUtf8(name)),
                                    qint64(count) * kTextBytesPerValue + kTextSlack, all))
        return false;
    std::istringstream in(std::string(all.constData(), std::size_t(all.size())));
    for (int i = 0; i < count; ++i)
        if (!(in >> out[i]))
            return false;
    return true;
}

} // namespace DataFiles

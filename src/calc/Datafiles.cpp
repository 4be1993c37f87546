#include "Datafiles.h"

#include "AppPaths.h"
#include "Notify.h"

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <sstream>

namespace DataFiles {
namespace {

bool readBytes(const char *name, QByteArray &bytes, qint64 count)
{
    QFile file(AppPaths::shippedFile(QString::fromUtf8(name)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.read(count);
    return bytes.size() == count;
}

std::uint32_t littleEndian32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[3]) << 24;
}

template <typename T>
bool readLe32(const char *name, T *out, int count)
{
    static_assert(sizeof(T) == 4);
    QByteArray bytes;
    if (count < 0 || !readBytes(name, bytes, qint64(count) * 4))
        return false;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t bits = littleEndian32(bytes.constData() + 4 * i);
        std::memcpy(&out[i], &bits, 4);
    }
    return true;
}

} // namespace

const std::string &readFailureText()
{
    static const std::string text = "Unable to read from data files. Application will be terminated.";
    return text;
}

void reportReadFailure()
{
    Notify::show(readFailureText(), Notify::Icon::Error);
    Notify::requestTermination();
}

bool readFloats(const char *name, float *out, int count) { return readLe32(name, out, count); }
bool readInt32s(const char *name, std::int32_t *out, int count) { return readLe32(name, out, count); }

bool readTextIntegers(const char *name, int *out, int count)
{
    QFile file(AppPaths::shippedFile(QString::fromUtf8(name)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = file.readAll();
    std::istringstream in(std::string(all.constData(), std::size_t(all.size())));
    for (int i = 0; i < count; ++i)
        if (!(in >> out[i]))
            return false;
    return true;
}

} // namespace DataFiles

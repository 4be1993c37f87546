#include "KadRegularFile.h"

#include <QFile>
#include <QFileInfo>

namespace KadRegularFile {

bool isRegular(const QString &path)
{
    // isFile() follows links and is true only for regular files; FIFOs,
    // sockets and devices are not.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool readAll(const QString &path, qint64 maxBytes, QByteArray &bytes)
{
    bytes.clear();
    if (!isRegular(path) || maxBytes < 0)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return false;
    // One byte more than allowed tells a file that grew since its size was
    // asked.
    bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        bytes.clear();
        return false;
    }
    return true;
}

} // namespace KadRegularFile

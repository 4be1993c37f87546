#pragma once

#include <QByteArray>
#include <QString>

// Reading files the program ships or is pointed at. Only regular files (or
// links to them) are read, and never more than a limit that fits their
// format: a FIFO would block the open or the read for good, a link to a
// device such as /dev/zero would never end, and either would hang the
// program. Anything else is an unreadable file.
namespace KadRegularFile {

// Whether path names a regular file (after following links).
bool isRegular(const QString &path);

// The whole file into bytes when it is regular and holds at most maxBytes;
// false (bytes empty) otherwise.
bool readAll(const QString &path, qint64 maxBytes, QByteArray &bytes);

} // namespace KadRegularFile

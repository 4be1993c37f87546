#pragma once

#include <QByteArray>
#include <QString>

// Writing a file the user named as an output (a report, an export) so that
// nothing else is ever destroyed by it:
// - a path that exists and is not a regular file (a device such as
//   /dev/null, a FIFO, a directory, a socket, a link to nothing) is refused
//   and left as it is;
// - a path that is the guarded file (the open database) is refused, compared
//   by device and inode, so a hard link or a symbolic link to it counts too;
// - the bytes go to a new file in the same folder, every write and the
//   close are checked and the file is synced to disk before it is renamed
//   over the output in one step. Any failure removes only that new file: an
//   output that was there stays as it was, and none is left half written.
// A symbolic link to a regular file is followed: the file it points at is
// replaced and the link stays.
namespace KadOutputFile {

// Why path cannot take an output, or an empty text when it can (it is a
// regular file, or nothing exists there yet).
QString refusal(const QString &path, const QString &guarded = {});

// Writes bytes to path as described above. False, with the reason (the
// system's own text, such as "No space left on device") in *why.
bool write(const QString &path, const QByteArray &bytes, QString *why, const QString &guarded = {});

} // namespace KadOutputFile

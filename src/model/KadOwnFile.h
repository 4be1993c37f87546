#pragma once

#include <QByteArray>
#include <QString>

// The program's own small files in their folder (settings.ini, window.ini,
// container.txt and its .damaged copy). Only a regular file standing under
// the name itself is used:
// - a symbolic link is never followed, so a link planted there cannot make
//   the program read or replace the file it points at (the database, a
//   device);
// - a FIFO, a device, a socket or a directory is never opened in a way that
//   could block, and never written through;
// - a file larger than its kind ever gets is not read at all;
// - a new file is written beside the old one and renamed over it only while
//   the name is absent or a regular file; what the program creates is never
//   group- or world-writable.
// What cannot be used is told once per file and process; the program goes on
// with what it would have without the file.
namespace KadOwnFile {

enum class State {
    Absent,     // nothing under the name: a first run
    Regular,    // a regular file within the size limit
    NotRegular, // a link, FIFO, device, socket or directory
    TooLarge,   // a regular file larger than the limit
    Unreadable, // the system refused to open or read it
};

struct Read {
    State state = State::Absent;
    QByteArray bytes; // the whole file when Regular
    QString why;      // for any state but Absent and Regular: what stands there
};

// What stands under path, by lstat (nothing is opened).
Read inspect(const QString &path, qint64 maxBytes);

// The whole file, opened without following a link and without blocking
// (O_NOFOLLOW, O_NONBLOCK), checked as regular and within maxBytes on the
// open file itself.
Read read(const QString &path, qint64 maxBytes);

// Writes bytes as the file's new content (see above). False, with the reason
// in *why, when the name holds something else or the write fails; nothing
// under the name is changed then.
bool write(const QString &path, const QByteArray &bytes, QString *why);

// Takes group and world write permission off the regular file at path (a
// file a library wrote, such as QSettings); a link or anything else is left
// alone.
void keepPrivate(const QString &path);

// "The file %1 cannot be used: %2. The program goes on without it." once per path in this process
// (Notify, warning); later calls for the same path show nothing. True when
// this call showed it.
bool tellOnce(const QString &path, const QString &why);

} // namespace KadOwnFile

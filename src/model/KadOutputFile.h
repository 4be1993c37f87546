#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>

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

// Why a name chosen in a save dialog cannot take the output: it is a
// symbolic link, so the file it points at, in whatever folder, would be
// replaced. Empty when it is not a link.
QString refusalOfLink(const QString &path);

// Writes bytes to path as described above. False, with the reason (the
// system's own text, such as "No space left on device") in *why.
bool write(const QString &path, const QByteArray &bytes, QString *why, const QString &guarded = {});

// How replace makes the new file.
struct Replacing {
    // The permissions of a file that is new (less the umask).
    mode_t createMode = 0666;
    // Permissions a replaced file's mode loses (it keeps the rest).
    mode_t dropMode = 0;
    // Asked just before the rename; false leaves the target alone (EEXIST).
    std::function<bool()> mayReplace;
};

// The step both writers share: bytes into a new file beside target (a path
// with no link in its last part), checked, synced and renamed over target.
// 0, or the errno of the step that failed; the new file is then removed.
int replace(const QString &target, const QByteArray &bytes, const Replacing &how);

// Installs handlers for SIGINT, SIGTERM and SIGHUP (those not ignored) that
// remove the new file being written, if any, and then end the process by the
// same signal. The command line calls it first thing.
void removeTemporaryOnInterrupt();

// Called once the new file is written, before the rename (tests of the
// command line stop the process there); nullptr for none.
void setBeforeRenameHook(void (*hook)());

} // namespace KadOutputFile

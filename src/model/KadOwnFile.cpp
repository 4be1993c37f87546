/*
 * Reads, writes and tightens the permissions of files the program keeps for itself, and warns once
 * about each file that cannot be used. Every look at a path starts with lstat, so links,
 * directories, FIFOs and devices are described in words by judged instead of being opened, and the
 * size limit turns an overlong file into TooLarge. Writing goes through KadOutputFile::replace
 * with its own permissions and a check made at the last moment.
 */
#include "KadOwnFile.h"

#include "KadOutputFile.h"
#include "Notify.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KadOwnFile {
namespace {

QString tr(const char *text) { return QCoreApplication::translate("KadOwnFile", text); }

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What stands there, in words, for a node that is not a regular file.
QString whatStands(mode_t mode)
{
    if (S_ISLNK(mode))
        return tr("it is a symbolic link");
    if (S_ISDIR(mode))
        return tr("it is a directory");
    if (S_ISFIFO(mode))
        return tr("it is a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return tr("it is a device");
    return tr("it is not a regular file");
}

QString tooLarge(qint64 size, qint64 maxBytes)
{
    return tr("it holds %1 bytes, more than the %2 bytes such a file ever needs").arg(size).arg(maxBytes);
}

// The type is checked before the size, so a large directory is reported as a directory; a 0-byte
// regular file counts as Regular.
Read judged(const struct stat &st, qint64 maxBytes)
{
    Read r;
    if (!S_ISREG(st.st_mode)) {
        r.state = State::NotRegular;
        r.why = whatStands(st.st_mode);
    } else if (st.st_size > maxBytes) {
        r.state = State::TooLarge;
        r.why = tooLarge(st.st_size, maxBytes);
    } else {
        r.state = State::Regular;
    }
    return r;
}

Read failed(State state, int error)
{
    Read r;
    r.state = state;
    r.why = systemText(error);
    return r;
}

} // namespace

Read inspect(const QString &path, qint64 maxBytes)
{
    struct stat st {};
    // lstat rather than stat, so a symbolic link is judged as a link. A missing path gives the
    // default Read, with no reason text.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? Read{} : failed(State::Unreadable, errno);
    return judged(st, maxBytes);
}

Read read(const QString &path, qint64 maxBytes)
{
    // Nothing but a regular file is even opened (opening a device can act on
    // it); the open then follows no link and never waits (O_NOFOLLOW,
    // O_NONBLOCK), and fstat proves it is still the file lstat saw.
    struct stat seen {};
    if (::lstat(QFile::encodeName(path).constData(), &seen) != 0)
        return errno == ENOENT ? Read{} : failed(State::Unreadable, errno);
    if (const Read judgedSeen = judged(seen, maxBytes); judgedSeen.state != State::Regular)
        return judgedSeen;
    // If the path was swapped for a link or a FIFO after the lstat, this open fails or returns at
    // once instead of following it or blocking.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // The path is looked at again, so a node that changed kind or vanished is reported as what
        // it is now; any other case keeps the open's own errno.
        const Read now = inspect(path, maxBytes);
        return now.state == State::NotRegular || now.state == State::Absent ? now : failed(State::Unreadable, error);
    }
    struct stat st {};
    Read r = ::fstat(fd, &st) == 0 ? judged(st, maxBytes) : failed(State::Unreadable, errno);
    if (r.state == State::Regular && (st.st_dev != seen.st_dev || st.st_ino != seen.st_ino))
        r = failed(State::Unreadable, EAGAIN); // replaced between the two looks
    if (r.state == State::Regular) {
        // Read to its end, which may lie beyond the size fstat gave (a file
        // still growing), but never more than one byte past the limit.
        QByteArray bytes(qsizetype(std::min<qint64>(st.st_size, maxBytes) + 1), Qt::Uninitialized);
        // The buffer starts one byte larger than the expected size, so a file that ends where
        // fstat said needs one more read that returns 0. For example, 100 bytes with a limit of
        // 1000 start a 101-byte buffer: one read gives 100, the next gives 0.
        qsizetype got = 0;
        for (;;) {
            if (got == bytes.size()) {
                if (got > maxBytes)
                    break;
                // Doubling, capped at the limit plus one: a growing file goes 101, 202, 404, 808,
                // 1001, and filling the 1001st byte proves it is too large.
                bytes.resize(qsizetype(std::min<qint64>(qint64(got) * 2, maxBytes + 1)));
            }
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                r = failed(State::Unreadable, errno);
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        // The reason states the count actually read, not the size fstat gave.
        if (r.state == State::Regular && got > maxBytes) {
            r.state = State::TooLarge;
            r.why = tooLarge(got, maxBytes);
        } else if (r.state == State::Regular) {
            bytes.truncate(got);
            r.bytes = std::move(bytes);
        }
    }
    ::close(fd);
    return r;
}

bool write(const QString &path, const QByteArray &bytes, QString *why)
{
    const auto fail = [&](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    const QString target = QFileInfo(path).absoluteFilePath();
    const auto replaceable = [&] {
        const Read seen = inspect(target, std::numeric_limits<qint64>::max());
        return seen.state == State::Absent || seen.state == State::Regular;
    };
    // Refused before any folder is made: anything other than a regular file or nothing is left
    // untouched, and its kind becomes the reason.
    if (const Read seen = inspect(target, std::numeric_limits<qint64>::max());
        seen.state != State::Absent && seen.state != State::Regular)
        return fail(seen.why);
    // An installed copy keeps its files in a configuration folder that may
    // not exist yet.
    QDir().mkpath(QFileInfo(target).absolutePath());
    KadOutputFile::Replacing how;
    how.createMode = 0644;
    // A replaced file keeps its mode without group and other write; a new file gets 0644 less the
    // umask.
    how.dropMode = S_IWGRP | S_IWOTH;
    // Checked again at the last moment: something put there meanwhile stays.
    how.mayReplace = replaceable;
    const int error = KadOutputFile::replace(target, bytes, how);
    // EEXIST can also come from running out of temporary names. Only when the target really
    // stopped being replaceable is its kind reported instead of the system text.
    if (error == EEXIST && !replaceable())
        return fail(inspect(target, std::numeric_limits<qint64>::max()).why);
    return error == 0 || fail(systemText(error));
}

void keepPrivate(const QString &path)
{
    // O_NOFOLLOW leaves a link alone. Only a regular file with group or other write set loses
    // those bits; its other bits stay.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IWGRP | S_IWOTH)))
        ::fchmod(fd, st.st_mode & 07777 & ~(S_IWGRP | S_IWOTH));
    ::close(fd);
}

bool tellOnce(const QString &path, const QString &why)
{
    static QMutex lock;
    static QSet<QString> told;
    {
        const QMutexLocker locked(&lock);
        // The absolute path is the key, so a relative and an absolute spelling of one file warn
        // only once.
        const QString key = QFileInfo(path).absoluteFilePath();
        if (told.contains(key))
            return false;
        told.insert(key);
    }
    // Shown after the lock is released; only the first call for a path returns true.
    Notify::show(tr("The file %1 cannot be used: %2. The program goes on without it.")
                     .arg(QDir::toNativeSeparators(path), why)
                     .toStdString(),
                 Notify::Icon::Warning);
    return true;
}

} // namespace KadOwnFile

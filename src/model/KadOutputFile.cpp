#include "KadOutputFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KadOutputFile {
namespace {

QString named(const QString &path) { return QStringLiteral("'%1'").arg(path); }

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString cannotWrite(const QString &path, int error)
{
    return QStringLiteral("%1 cannot be written: %2").arg(named(path), systemText(error));
}

// The new file beside the output, created so that no other file is taken
// over (O_EXCL) and with the permissions a new file gets (0666 less the
// umask). -1, with errno set, when none can be made.
int createBeside(const QString &target, QByteArray &tempName)
{
    const QFileInfo info(target);
    const QString stem = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.');
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = QFile::encodeName(stem + QString::number(QRandomGenerator::global()->generate(), 36)
                                     + QStringLiteral(".tmp"));
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// The folder's entry of the renamed file reaches the disk too; a folder
// that cannot be synced (some file systems refuse) changes nothing written.
void syncFolder(const QString &target)
{
    const int dir = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    ::fsync(dir);
    ::close(dir);
}

} // namespace

QString refusal(const QString &path, const QString &guarded)
{
    if (path.isEmpty())
        return QStringLiteral("no output file is named");
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && ::lstat(native.constData(), &link) == 0)
            return named(path) + QStringLiteral(" is a link to nothing");
        if (error == ENOENT)
            return {}; // a new file; a missing folder is reported when writing
        return QStringLiteral("%1: %2").arg(named(path), systemText(error));
    }
    if (S_ISDIR(st.st_mode))
        return named(path) + QStringLiteral(" is a directory");
    if (!S_ISREG(st.st_mode))
        return named(path) + QStringLiteral(" is not a regular file");
    struct stat kept {};
    if (!guarded.isEmpty() && ::stat(QFile::encodeName(guarded).constData(), &kept) == 0 && kept.st_dev == st.st_dev
        && kept.st_ino == st.st_ino)
        return QStringLiteral("the output %1 is the database itself").arg(named(path));
    return {};
}

bool write(const QString &path, const QByteArray &bytes, QString *why, const QString &guarded)
{
    const auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    if (const QString refused = refusal(path, guarded); !refused.isEmpty())
        return fail(refused);

    // A link is followed: the file it names is replaced, the link stays.
    const QFileInfo info(path);
    const QString target = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    struct stat existing {};
    const bool replacing = ::stat(QFile::encodeName(target).constData(), &existing) == 0;

    QByteArray temp;
    int fd = createBeside(target, temp);
    if (fd < 0)
        return fail(cannotWrite(path, errno));
    int error = 0;
    if (replacing && ::fchmod(fd, existing.st_mode & 07777) != 0)
        error = errno;
    if (!error && !writeAll(fd, bytes))
        error = errno;
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temp.constData(), QFile::encodeName(target).constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temp.constData());
        return fail(cannotWrite(path, error));
    }
    syncFolder(target);
    return true;
}

} // namespace KadOutputFile

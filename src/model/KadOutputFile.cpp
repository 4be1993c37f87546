#include "KadOutputFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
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

// The temporary file being written, for the interrupt handler: a fixed
// buffer and a flag, the only things a signal handler may touch.
char pendingTemp[4096];
volatile sig_atomic_t pendingSet = 0;
void (*beforeRenameHook)() = nullptr;

extern "C" void removePendingAndDie(int sig)
{
    if (pendingSet)
        ::unlink(pendingTemp);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Holds SIGINT, SIGTERM and SIGHUP off while the pending name and the file change
// together, so the handler never sees one without the other.
class HeldInterrupts {
public:
    HeldInterrupts()
    {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGINT);
        sigaddset(&held, SIGTERM);
        sigaddset(&held, SIGHUP);
        ::sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    ~HeldInterrupts() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    HeldInterrupts(const HeldInterrupts &) = delete;
    HeldInterrupts &operator=(const HeldInterrupts &) = delete;

private:
    sigset_t previous_;
};

void setPending(const QByteArray &name)
{
    if (name.size() >= qsizetype(sizeof pendingTemp))
        return; // too long to keep: left to the failure paths
    std::memcpy(pendingTemp, name.constData(), size_t(name.size()) + 1);
    pendingSet = 1;
}

void clearPending() { pendingSet = 0; }

// The new file beside the target, created so that no other file is taken
// over (O_EXCL) with mode less the umask, and noted for the interrupt
// handler. -1, with errno set, when none can be made.
int createBeside(const QString &target, QByteArray &tempName, mode_t mode)
{
    const QFileInfo info(target);
    const QString stem = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.');
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = QFile::encodeName(stem + QString::number(QRandomGenerator::global()->generate(), 36)
                                     + QStringLiteral(".tmp"));
        const HeldInterrupts held;
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            setPending(tempName);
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

QString refusalOfLink(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return {};
    return QCoreApplication::translate("KadOutputFile",
                                       "%1 is a symbolic link: the file it points at would be replaced. "
                                       "Choose another name.")
        .arg(named(path));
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
    const int error = replace(target, bytes, {});
    return error == 0 || fail(cannotWrite(path, error));
}

int replace(const QString &target, const QByteArray &bytes, const Replacing &how)
{
    const QByteArray native = QFile::encodeName(target);
    struct stat existing {};
    const bool replacing = ::stat(native.constData(), &existing) == 0;

    QByteArray temp;
    int fd = createBeside(target, temp, how.createMode);
    if (fd < 0)
        return errno;
    int error = 0;
    if (replacing && ::fchmod(fd, existing.st_mode & 07777 & ~how.dropMode) != 0)
        error = errno;
    if (!error && !writeAll(fd, bytes))
        error = errno;
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && beforeRenameHook)
        beforeRenameHook();
    if (!error && how.mayReplace && !how.mayReplace())
        error = EEXIST;
    const HeldInterrupts held;
    if (!error && ::rename(temp.constData(), native.constData()) != 0)
        error = errno;
    if (error)
        ::unlink(temp.constData());
    clearPending();
    if (!error)
        syncFolder(target);
    return error;
}

void removeTemporaryOnInterrupt()
{
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        if (::sigaction(sig, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            continue; // a signal the caller chose to ignore stays ignored
        action = {};
        action.sa_handler = removePendingAndDie;
        sigemptyset(&action.sa_mask);
        ::sigaction(sig, &action, nullptr);
    }
}

void setBeforeRenameHook(void (*hook)()) { beforeRenameHook = hook; }

} // namespace KadOutputFile

/*
 * Resolves the program's directories and files from three override strings that tests set, falling
 * back to the executable's directory and the platform's standard user directories. Nothing is
 * cached: every call recomputes its path, so a changed override applies from the next call.
 * settingsFile and shippedFile prefer the program directory and turn to the configuration
 * directory or the installed share directory when the copy is installed or the file is absent
 * beside the executable.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppPaths {
namespace {

QString programDirOverride;
QString dataHomeOverride;
QString configDirOverride;

// applicationDirPath needs an application object; before one exists, the directory comes from the
// target of the /proc/self/exe link.
QString executableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.symLinkTarget()).absolutePath();
}

// Installed data directory relative to the executable's directory.
const QString installedDataDir = QStringLiteral("/../share/kad614");

// The user's standard directory of a kind, or ~ + fallback when the
// platform names none.
QString standardDir(QStandardPaths::StandardLocation kind, const char *fallback)
{
    const QString dir = QStandardPaths::writableLocation(kind);
    // When the platform names no such directory, the fallback is appended to the home path, for
    // example /home/u plus /.local/share.
    return dir.isEmpty() ? QDir::homePath() + QLatin1String(fallback) : dir;
}

} // namespace

QString programDir()
{
    return programDirOverride.isEmpty() ? executableDir() : programDirOverride;
}

QString dataHome()
{
    return dataHomeOverride.isEmpty() ? standardDir(QStandardPaths::GenericDataLocation, "/.local/share")
                                      : dataHomeOverride;
}

QString configDir()
{
    return configDirOverride.isEmpty()
               ? standardDir(QStandardPaths::GenericConfigLocation, "/.config") + QStringLiteral("/kad614")
               : configDirOverride;
}

QString windowStateFile() { return configDir() + QStringLiteral("/window.ini"); }

QString testContainerFile() { return configDir() + QStringLiteral("/container.txt"); }

bool isInstalledCopy()
{
    const QDir dir(programDir());
    // For example, a program directory of /usr/bin has the name bin, and /usr/bin/../share/kad614
    // cleans to /usr/share/kad614, which must exist as a directory.
    return dir.dirName() == QStringLiteral("bin")
           && QFileInfo(QDir::cleanPath(dir.path() + installedDataDir)).isDir();
}

QString settingsFile()
{
    // An installed copy never writes beside its executable: /usr/bin is
    // shared by every user and writable for root alone, and a settings.ini
    // there would be one user's preferences imposed on all the others.
    if (!isInstalledCopy()) {
        const QString beside = programDir() + QStringLiteral("/settings.ini");
        // The file beside the executable is kept when a test set the program directory, when a
        // settings.ini already exists there, or when that directory is writable; otherwise the
        // configuration directory is used.
        if (!programDirOverride.isEmpty() || QFileInfo::exists(beside) || QFileInfo(programDir()).isWritable())
            return beside;
    }
    return configDir() + QStringLiteral("/settings.ini");
}

QString shippedFile(const QString &name)
{
    const QString beside = programDir() + QLatin1Char('/') + name;
    if (QFileInfo::exists(beside))
        return beside;
    // cleanPath removes the "..", so /usr/bin/../share/kad614/name becomes /usr/share/kad614/name.
    const QString installed = QDir::cleanPath(programDir() + installedDataDir + QLatin1Char('/') + name);
    if (QFileInfo::exists(installed))
        return installed;
    // The file is in neither place, so the caller gets the program-directory path, which does not
    // exist.
    return beside;
}

QString defaultDatabasePath() { return dataHome() + QStringLiteral("/KadDB30/kad.s3db"); }
QString oldDatabaseDir() { return dataHome() + QStringLiteral("/KadDB20"); }

void setProgramDir(const QString &dir) { programDirOverride = dir; }
void setDataHome(const QString &dir) { dataHomeOverride = dir; }
void setConfigDir(const QString &dir) { configDirOverride = dir; }

bool isPlainFilePath(const QString &text)
{
    return !text.isEmpty() && text != QStringLiteral(":memory:")
           && !text.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive);
}

QString databaseFile(const QString &configured)
{
    if (configured.isEmpty() || QDir::isAbsolutePath(configured))
        return configured;
    // For example, "db/kad.s3db" with settings at /opt/k/settings.ini gives /opt/k/db/kad.s3db.
    return QDir::cleanPath(QFileInfo(settingsFile()).absoluteDir().absoluteFilePath(configured));
}

QString directoryOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // For example, "/a/b.db" gives "/a/", and "b.db", which has no slash, gives an empty string.
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace AppPaths

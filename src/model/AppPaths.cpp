#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppPaths {
namespace {

QString programDirOverride;
QString dataHomeOverride;

QString executableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.symLinkTarget()).absolutePath();
}

} // namespace

QString programDir()
{
    return programDirOverride.isEmpty() ? executableDir() : programDirOverride;
}

QString dataHome()
{
    if (!dataHomeOverride.isEmpty())
        return dataHomeOverride;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share");
    return dir;
}

QString settingsFile()
{
    const QString beside = programDir() + QStringLiteral("/settings.ini");
    if (!programDirOverride.isEmpty() || QFileInfo::exists(beside) || QFileInfo(programDir()).isWritable())
        return beside;
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/kad614/settings.ini");
}

QString shippedFile(const QString &name)
{
    const QString beside = programDir() + QLatin1Char('/') + name;
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(programDir() + QStringLiteral("/../share/kad614/") + name);
    if (QFileInfo::exists(installed))
        return installed;
    return beside;
}

QString defaultDatabasePath() { return dataHome() + QStringLiteral("/KadDB30/kad.s3db"); }
QString oldDatabaseDir() { return dataHome() + QStringLiteral("/KadDB20"); }

void setProgramDir(const QString &dir) { programDirOverride = dir; }
void setDataHome(const QString &dir) { dataHomeOverride = dir; }

bool isPlainFilePath(const QString &text)
{
    return !text.isEmpty() && text != QStringLiteral(":memory:")
           && !text.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive);
}

QString databaseFile(const QString &configured)
{
    if (configured.isEmpty() || QDir::isAbsolutePath(configured))
        return configured;
    return QDir::cleanPath(QFileInfo(settingsFile()).absoluteDir().absoluteFilePath(configured));
}

QString directoryOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace AppPaths

/*
 * Points AppPaths at a fresh temporary tree while a TestEnv lives: the constructor makes program
 * and home, and the destructor sets all three paths back to empty strings. installDataFiles copies
 * each name in KadTables::kDataFiles from beside the test executable; QFile::copy does not
 * overwrite, and failures are not reported.
 */
#include "TestEnv.h"

#include "AppPaths.h"
#include "Tablelayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

TestEnv::TestEnv()
{
    QDir(dir_.path()).mkpath(QStringLiteral("program"));
    QDir(dir_.path()).mkpath(QStringLiteral("home"));
    AppPaths::setProgramDir(programDir());
    AppPaths::setDataHome(dataHome());
    AppPaths::setConfigDir(configDir());
}

TestEnv::~TestEnv()
{
    AppPaths::setProgramDir(QString());
    AppPaths::setDataHome(QString());
    AppPaths::setConfigDir(QString());
}

QString TestEnv::programDir() const { return dir_.path() + QStringLiteral("/program"); }
void TestEnv::installDataFiles() const
{
    const QString from = QCoreApplication::applicationDirPath();
    for (const char *name : KadTables::kDataFiles)
        QFile::copy(from + QLatin1Char('/') + QLatin1String(name), programDir() + QLatin1Char('/') + QLatin1String(name));
}

QString TestEnv::configDir() const { return dir_.path() + QStringLiteral("/config/kad614"); }
QString TestEnv::dataHome() const { return dir_.path() + QStringLiteral("/home"); }
QString TestEnv::path(const QString &name) const { return dir_.path() + QLatin1Char('/') + name; }

int runSibling(const QStringList &args, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    // Output goes straight to the test's own channels. A start failure or timeout gives -1, a
    // crash gives -2, and otherwise the exit code is returned.
    p.start(QStringLiteral(KAD_SIBLING_EXE), args);
    if (!p.waitForFinished(timeoutMs))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

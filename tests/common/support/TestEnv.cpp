#include "TestEnv.h"

#include "AppPaths.h"

#include <QDir>
#include <QProcess>

TestEnv::TestEnv()
{
    QDir(dir_.path()).mkpath(QStringLiteral("program"));
    QDir(dir_.path()).mkpath(QStringLiteral("home"));
    AppPaths::setProgramDir(programDir());
    AppPaths::setDataHome(dataHome());
}

TestEnv::~TestEnv()
{
    AppPaths::setProgramDir(QString());
    AppPaths::setDataHome(QString());
}

QString TestEnv::programDir() const { return dir_.path() + QStringLiteral("/program"); }
QString TestEnv::dataHome() const { return dir_.path() + QStringLiteral("/home"); }
QString TestEnv::path(const QString &name) const { return dir_.path() + QLatin1Char('/') + name; }

int runSibling(const QStringList &args, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral(KAD_SIBLING_EXE), args);
    if (!p.waitForFinished(timeoutMs))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

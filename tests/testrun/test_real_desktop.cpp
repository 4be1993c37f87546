// The keyboard and "Abort" tests once more on a real X server with a window
// manager, where the window manager, not the test, decides which window is
// active, which field has the focus and where a question box stands.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Set in the child run, so that it does not start a desktop of its own.
const char *const OnDesktop = "KAD_TEST_ON_REAL_DESKTOP";

// Stops a started process at the end of the test, whatever happened.
struct Stopping {
    QProcess &p;
    ~Stopping()
    {
        if (p.state() != QProcess::NotRunning) {
            p.terminate();
            if (!p.waitForFinished(5000)) {
                p.kill();
                p.waitForFinished(5000);
            }
        }
    }
};

TEST(RealDesktop, KeyboardAndAbortTestsPassUnderAWindowManager)
{
    if (qEnvironmentVariableIsSet(OnDesktop))
        GTEST_SKIP() << "this run is the one on the desktop";
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty())
        GTEST_SKIP() << "Xvfb or openbox is not installed (packages xvfb, openbox)";

    QProcess server;
    Stopping stopServer{server};
    // The server writes its display number to the given descriptor once it
    // accepts clients.
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    QByteArray number;
    while (server.waitForReadyRead(20000)) {
        number += server.readAllStandardOutput();
        if (number.contains('\n'))
            break;
    }
    if (number.trimmed().isEmpty())
        GTEST_SKIP() << "the X server could not start: " << server.readAllStandardError().toStdString();
    const QString display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    QProcess manager;
    Stopping stopManager{manager};
    manager.setProcessEnvironment(env);
    manager.start(openbox, {});
    ASSERT_TRUE(manager.waitForStarted(10000)) << "openbox did not start";
    // Let the window manager take over the screen before the first window.
    QThread::sleep(2);
    ASSERT_EQ(manager.state(), QProcess::Running) << manager.readAllStandardError().toStdString();

    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(OnDesktop), QStringLiteral("1"));
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=Keyboard/*:Abort/*")});
    ASSERT_TRUE(run.waitForFinished(10 * 60 * 1000)) << "the run on the desktop did not end";
    const QString out = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    // The run did test something: every case passed, none was skipped.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 9 tests."))) << out.toStdString();
}

} // namespace

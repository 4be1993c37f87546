// The keyboard, "Abort" and window-fit tests once more on a real X server
// with a window manager, where the window manager, not the test, decides
// which window is active, which field has the focus, where a question box
// stands, and the screen is large enough to show a test window whole.

#include "DesktopSession.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// Set in the child run, so that it does not start a desktop of its own.
const char *const OnDesktop = "KAD_TEST_ON_REAL_DESKTOP";

TEST(RealDesktop, KeyboardAbortAndFitTestsPassUnderAWindowManager)
{
    if (qEnvironmentVariableIsSet(OnDesktop))
        GTEST_SKIP() << "this run is the one on the desktop";
    DesktopSession desktop;
    if (!desktop.Ok())
        GTEST_SKIP() << "No X server with a window manager: " << desktop.Reason().toStdString()
                     << " (packages xvfb, openbox, x11-utils)";

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), desktop.Display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(OnDesktop), QStringLiteral("1"));
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=Keyboard/*:Abort/*:Window/RunningWindowFit.*")});
    ASSERT_TRUE(run.waitForFinished(10 * 60 * 1000)) << "the run on the desktop did not end";
    const QString out = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    // The run did test something: every case passed, none was skipped.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 12 tests."))) << out.toStdString();
}

} // namespace

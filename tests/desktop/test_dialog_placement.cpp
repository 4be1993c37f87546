// Where dialogs open on a real X server with a window manager: the settings
// dialog of the first start (before the main window is shown) in the middle
// of the screen, where the maximised main window comes up; a dialog opened
// from a shown main window centred over it.

#include "AppPaths.h"
#include "DesktopSession.h"
#include "DialogRunner.h"
#include "Mainform.h"
#include "RecordingSink.h"
#include "Settings.h"
#include "../app/SettingsFile.h"
#include "TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Generous bound for the window manager on a loaded machine; it ends a wait
// that would otherwise never end, and measures nothing.
constexpr int kWaitMs = 20000;
// The window manager's frame (title bar, borders) may shift a window by this
// much from the centre the program asked for.
constexpr int kFrameSlack = 40;

class DialogPlacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = DesktopSession::Current();
        if (!session || !session->Ok())
            GTEST_SKIP() << "No X server with a window manager for the placement test: "
                         << (session ? session->Reason().toStdString() : std::string("no session"));
        env.installDataFiles();
        Notify::clearTermination();
    }
    void TearDown() override
    {
        form.reset();
        Notify::clearTermination();
        Settings::Instance().Reload();
    }

    // Runs start (which opens a modal dialog of class type), waits until the
    // window manager shows it where it stays, notes the centre of its frame
    // and closes it.
    QPoint centreOfDialog(const char *type, const std::function<void()> &start)
    {
        QPoint centre(-1, -1);
        QElapsedTimer waited;
        waited.start();
        QRect last;
        int steady = 0;
        QTimer watcher;
        watcher.setInterval(50);
        QObject::connect(&watcher, &QTimer::timeout, &watcher, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->inherits(type) && modal->isVisible()) {
                // The window manager may move it once after mapping: wait
                // until its frame stays put for a few looks.
                const QRect frame = modal->frameGeometry();
                steady = frame == last ? steady + 1 : 0;
                last = frame;
                if (steady >= 4) {
                    centre = frame.center();
                    static_cast<QDialog *>(modal)->reject();
                    watcher.stop();
                }
            } else if (waited.elapsed() > kWaitMs) {
                if (auto *d = qobject_cast<QDialog *>(modal))
                    d->reject();
                watcher.stop();
            }
        });
        watcher.start();
        start();
        return centre;
    }

    DesktopSession *session = nullptr;
    TestEnv env;
    RecordingSink sink;
    DialogRunner::ScopedHandler realDialogs{{}};
    std::unique_ptr<TMainForm> form;
};

TEST_F(DialogPlacement, TheFirstStartsSettingsOpenInTheMiddleOfTheScreen)
{
    // No settings file: the first start asks to create the database folder
    // (Yes) and then opens the settings.
    Settings::Instance().Reload();
    sink.answers = {true};
    const QPoint centre = centreOfDialog("TDBSettingsForm", [&] { form = std::make_unique<TMainForm>(); });
    ASSERT_TRUE(form->StartupSucceeded());
    ASSERT_NE(centre, QPoint(-1, -1)) << "the settings dialog never came up";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(centre.x() - screen.center().x()), kFrameSlack) << "at x " << centre.x();
    EXPECT_LE(std::abs(centre.y() - screen.center().y()), kFrameSlack) << "at y " << centre.y();
}

TEST_F(DialogPlacement, ADialogOfTheShownMainWindowOpensCentredOverIt)
{
    writeSettingsFile(quietStartSettings(env.path(QStringLiteral("kad.s3db"))));
    Settings::Instance().Reload();
    form = std::make_unique<TMainForm>();
    ASSERT_TRUE(form->StartupSucceeded());
    // Off the screen's centre, so that the two places differ.
    form->setGeometry(60, 80, 700, 560);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kWaitMs && form->frameGeometry().topLeft().x() > 200)
        QTest::qWait(50);
    const QRect main = form->frameGeometry();

    for (const char *command : {"SettingsMenuItem", "AboutMenuItem"}) {
        SCOPED_TRACE(command);
        QAction *a = form->action(QString::fromLatin1(command));
        ASSERT_NE(a, nullptr);
        const char *type = qstrcmp(command, "SettingsMenuItem") == 0 ? "TDBSettingsForm" : "TAboutBoxForm";
        const QPoint centre = centreOfDialog(type, [a] { a->trigger(); });
        ASSERT_NE(centre, QPoint(-1, -1)) << "the dialog never came up";
        EXPECT_LE(std::abs(centre.x() - main.center().x()), kFrameSlack) << "at x " << centre.x();
        EXPECT_LE(std::abs(centre.y() - main.center().y()), kFrameSlack) << "at y " << centre.y();
    }
}

} // namespace

// Where dialogs open on a real X server with a window manager: the settings
// dialog of the first start (before the main window is shown) in the middle
// of the screen, where the maximised main window comes up; a dialog opened
// from a shown main window centred over it; a comparison window beside or
// over the main window, wide enough for its table.

#include "AppPaths.h"
#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "Ckadwho.h"
#include "Compareform.h"
#include "DesktopSession.h"
#include "DialogRunner.h"
#include "KadDateTime.h"
#include "Kadbdatamanager.h"
#include "Mainbrowser.h"
#include "Mainform.h"
#include "RecordingSink.h"
#include "Settings.h"
#include "../app/SettingsFile.h"
#include "TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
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
        if (comparison)
            delete comparison.data();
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

    // A group of persons with long names, each with a WHO test.
    int groupWithTests()
    {
        CKadBDataManager &dm = CKadBDataManager::Instance();
        CKadGroup g;
        g.SetName("Rowing club of the western archipelago");
        CKadGroup *group = dm.AddGroup(g);
        const char *const names[][2] = {{"Wollstonecraft-Lindqvist", "Maria-Magdalena"},
                                        {"Aho", "Eva"},
                                        {"Vasquez de la Fuente", "Bartholomew"}};
        int day = 1;
        for (const auto &n : names) {
            CKadPerson p(group);
            p.SetLastName(n[0]);
            p.SetFirstName(n[1]);
            p.SetSex("F");
            p.SetDateOfBirth(KadDateTime::fromQDate(QDate(1980, 5, 1)));
            CKadPerson *stored = dm.AddPerson(p);
            CKadWHO t(stored);
            t.SetCreated(KadDateTime::fromQDateTime(QDateTime(QDate(2024, 3, day++), QTime(9, 30, 15))));
            t.SetRate1(100);
            t.SetRate2(120);
            t.SetRate3(150);
            t.SetPower1(50);
            t.SetPower2(100);
            t.SetPower3(150);
            t.SetPersonWeight(70);
            t.SetMaxHeartRate(190);
            EXPECT_TRUE(dm.AddWHOTest(t, false));
        }
        return group->GetID();
    }

    // Waits until the window manager has shown w where it stays.
    static QRect settledFrame(QWidget *w)
    {
        QElapsedTimer t;
        t.start();
        QRect last;
        int steady = 0;
        while (t.elapsed() < kWaitMs && steady < 4) {
            QTest::qWait(50);
            const QRect frame = w->frameGeometry();
            steady = w->isVisible() && frame == last ? steady + 1 : 0;
            last = frame;
        }
        return last;
    }

    DesktopSession *session = nullptr;
    TestEnv env;
    RecordingSink sink;
    DialogRunner::ScopedHandler realDialogs{{}};
    std::unique_ptr<TMainForm> form;
    QPointer<TCompareForm> comparison;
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

// A comparison window opens over the shown main window (beside it where the
// screen has room), never in the screen's corner over its tool bar, and wide
// enough for every text of its table.
TEST_F(DialogPlacement, AComparisonWindowOpensOverTheMainWindowWideEnoughForItsTable)
{
    writeSettingsFile(quietStartSettings(env.path(QStringLiteral("kad.s3db"))));
    Settings::Instance().Reload();
    form = std::make_unique<TMainForm>();
    ASSERT_TRUE(form->StartupSucceeded());
    const int group = groupWithTests();
    form->Browser()->Rebuild(group, -1);
    // Off the screen's corner, so that the corner and the main window differ.
    form->setGeometry(200, 150, 900, 640);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QRect main = settledFrame(form.get());
    const QRect screen = form->screen()->availableGeometry();

    comparison = TCompareForm::Present(new TWithinGroupCompareForm(form->Browser(), group, TestKind::WHO, form->ReferenceTables()));
    ASSERT_NE(comparison, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(comparison.data()));
    const QRect frame = settledFrame(comparison.data());

    EXPECT_TRUE(screen.contains(frame)) << "wholly on the screen";
    const bool beside = !frame.intersects(main);
    const bool centred = std::abs(frame.center().x() - main.center().x()) <= kFrameSlack
                         && std::abs(frame.center().y() - main.center().y()) <= kFrameSlack;
    EXPECT_TRUE(beside || centred) << "at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                   << frame.height() << "; the main window at " << main.x() << "," << main.y();

    // No text of the table is cut: every column is as wide as its heading
    // and its widest text.
    const QTableView *grid = comparison->Grid();
    const QAbstractItemView *view = grid;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        const int need = std::max(view->sizeHintForColumn(c), grid->horizontalHeader()->sectionSizeHint(c));
        EXPECT_GE(grid->columnWidth(c), need) << "column " << c;
    }
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width()) << "no column beyond the grid";
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << "no scroll bar in the place of a row";
}

} // namespace

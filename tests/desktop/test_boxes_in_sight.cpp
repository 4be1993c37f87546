// Boxes and dialogs opened from the main window while an analysis window
// (which stays on top) is shown: on a real X server with a window manager
// the box must be stacked above the analysis window, where the user sees it,
// not beneath it with the main window it blocks.

#include "../app/BrowserFixture.h"

#include "Analyzeform.h"
#include "DesktopSession.h"
#include "MessageBoxSink.h"
#include "PagedOutput.h"
#include "ReportCommands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

// Generous bound for the window manager on a loaded machine; it ends a wait
// that would otherwise never end, and measures nothing.
constexpr int kWaitMs = 20000;

struct BoxCase {
    const char *what;
    const char *action;  // the main window's action a user triggers
    const char *boxType; // the class of the box that must come up
    const char *text;    // its text (message boxes only)
};

class BoxesInSight : public BrowserFixture, public ::testing::WithParamInterface<BoxCase> {
protected:
    void SetUp() override
    {
        session = DesktopSession::Current();
        if (!session || !session->Ok())
            GTEST_SKIP() << "No X server with a window manager for the stacking test: "
                         << (session ? session->Reason().toStdString() : std::string("no session"));
        BrowserFixture::SetUp();
        // Real boxes and dialogs, as the program shows them.
        DialogRunner::setHandler({});
        CKadGroup *g = addGroup("Runners");
        person = addPerson(g, "Berg", "Anna");
        testId = addAstrand(person, day(2024, 3, 1));
        tree().Build(-1, person->GetID());
    }
    void TearDown() override
    {
        if (analysis)
            analysis->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool managed(const QWidget *w) const
    {
        const auto ids = session->Stacking();
        return std::find(ids.begin(), ids.end(), static_cast<unsigned long>(w->winId())) != ids.end();
    }
    // Position in the window manager's stacking order, bottom first; -1 when
    // not managed.
    int stackPos(const QWidget *w) const
    {
        const auto ids = session->Stacking();
        const auto it = std::find(ids.begin(), ids.end(), static_cast<unsigned long>(w->winId()));
        return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
    }
    template <class Ready> bool waitFor(Ready ready)
    {
        QElapsedTimer t;
        t.start();
        while (!ready() && t.elapsed() < kWaitMs)
            QTest::qWait(50);
        return ready();
    }

    DesktopSession *session = nullptr;
    CKadPerson *person = nullptr;
    int testId = -1;
    QPointer<TAnalyzeForm> analysis;
    MessageBoxSink boxes;
    Notify::ScopedSink realBoxes{&boxes};
    // No printer at all: Print gives its warning.
    PagedOutput::ScopedHandler noPrinter{[](const QString &) { return std::unique_ptr<PagedOutput::Target>(); }};
};

TEST_P(BoxesInSight, TheBoxIsStackedAboveTheAnalysisWindowAndNoChangesNothing)
{
    const BoxCase &c = GetParam();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    // The analysis window, opened as a user does: the test row and Analyse.
    const ContentsRow *row = findRow(RowAstrand, testId);
    ASSERT_NE(row, nullptr);
    browser().SelectRow(row);
    form->action(QStringLiteral("AnalyseToolButtonAction"))->trigger();
    for (QObject *o : form->children())
        if (auto *w = qobject_cast<TAnalyzeForm *>(o))
            analysis = w;
    ASSERT_NE(analysis, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(analysis.data()));
    ASSERT_TRUE(waitFor([&] { return managed(analysis) && managed(form.get()); }));
    ASSERT_TRUE(waitFor([&] { return ReportCommands::ActiveOwner() == analysis; }))
        << "the analysis window never became active";

    // The user goes back to the main window, the analysis window staying on
    // top of it.
    // (The window manager may still be giving the new analysis window the
    // focus: ask until the main window has it.)
    ASSERT_TRUE(waitFor([&] {
        if (QApplication::activeWindow() != form.get())
            form->activateWindow();
        return QApplication::activeWindow() == form.get();
    }));
    ASSERT_GT(stackPos(analysis), stackPos(form.get()));
    browser().SelectRow(findRow(RowAstrand, testId));

    // While the box is open: where is it stacked? Then answer it with No (or
    // Cancel), as the user would.
    bool seen = false;
    int boxPos = -1, analysisPos = -1;
    QString boxText, confirmText;
    QElapsedTimer waited;
    waited.start();
    QTimer watcher;
    watcher.setInterval(50);
    QObject::connect(&watcher, &QTimer::timeout, form.get(), [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->inherits(c.boxType) && modal->isVisible() && managed(modal)) {
            seen = true;
            boxPos = stackPos(modal);
            analysisPos = stackPos(analysis);
            if (auto *m = qobject_cast<QMessageBox *>(modal)) {
                boxText = m->text();
                QAbstractButton *answer = m->button(QMessageBox::No) ? m->button(QMessageBox::No)
                                                                     : m->button(QMessageBox::Ok);
                QTest::mouseClick(answer, Qt::LeftButton);
            } else {
                if (auto *buttons = modal->findChild<QDialogButtonBox *>())
                    if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
                        confirmText = ok->text();
                QTest::keyClick(modal, Qt::Key_Escape);
            }
        } else if (waited.elapsed() > kWaitMs && modal) {
            // Never came up as expected: close what is open so the test ends.
            if (auto *d = qobject_cast<QDialog *>(modal))
                d->reject();
        }
        if (seen || (waited.elapsed() > kWaitMs && !modal))
            watcher.stop();
    });
    watcher.start();
    form->action(QString::fromLatin1(c.action))->trigger();
    waitFor([&] { return !watcher.isActive(); });

    ASSERT_TRUE(seen) << c.what << ": no " << c.boxType << " came up";
    if (*c.text) {
        EXPECT_EQ(boxText, QString::fromLatin1(c.text));
    }
    if (qstrcmp(c.boxType, "QPrintDialog") == 0) {
        EXPECT_EQ(confirmText, PagedOutput::printSetupButtonText()) << "Print Setup prints nothing";
    }
    EXPECT_GT(boxPos, analysisPos) << c.what << ": the box is stacked beneath the analysis window";
    EXPECT_GE(analysisPos, 0);
    // No removes nothing; the other boxes change no data either.
    EXPECT_NE(dm().FindAstrandTestById(testId), nullptr);
    EXPECT_TRUE(analysis && analysis->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, BoxesInSight,
    ::testing::Values(BoxCase{"remove_test", "RemoveToolButtonAction", "QMessageBox", "Remove test?"},
                      BoxCase{"no_printer", "PrintToolButtonAction", "QMessageBox",
                              "Cannot find default printer. Report printing aborted."},
                      BoxCase{"print_setup", "PrintSetup1", "QPrintDialog", ""}),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace

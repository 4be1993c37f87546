// Printing from the windows: Print straight to the default printer (a
// warning and nothing printed without one), the print preview and "Save as
// PDF..." giving the same pages, the PDF's title and author, the same pages
// from the program without windows, and Print Setup.

#include "CompareFixture.h"
#include "ReportTestSupport.h"

#include "Compareprintoptions.h"
#include "FixedClock.h"
#include "FileDialogs.h"
#include "Analyzeform.h"
#include "OpenAnalysis.h"
#include "PagedOutput.h"
#include "MessageBoxSink.h"
#include "ReportCommands.h"
#include "ReportExport.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTest>
#include <QTimer>

using namespace reporttest;

namespace {

// The windows each parameterised test runs against. The three analysis windows come first, and
// writtenWithoutWindows depends on that order: `which <= YMCAWindow` picks the test-report path,
// and the three comparison forms take the other path.
enum Which { AstrandWindow, WHOWindow, YMCAWindow, PersonComparison, GroupComparison, ContainerComparison };

// One parameter of the suite. `what` becomes the instance name through the naming lambda given to
// INSTANTIATE_TEST_SUITE_P, and `which` picks what open() builds.
struct WindowCase {
    const char *what;
    Which which;
};

class ReportPrinting : public CompareFixture, public ::testing::WithParamInterface<WindowCase> {
protected:
    // Sets the user name and phone that the reports print; the PDF metadata check looks for this
    // name. Then stores one Astrand test, three WHO tests and one YMCA test, whose ids open() and
    // writtenWithoutWindows share.
    void SetUp() override
    {
        CompareFixture::SetUp();
        Settings::Instance().SetUserName("Fit Lab Oy");
        Settings::Instance().SetUserPhone("555 0100");
        astrandId = astrand(eva, day(2024, 1, 1, 9), 150);
        // whoIds[0] is eva's first WHO test, which the WHO window shows. The container comparison
        // takes all three tests, including jan's.
        whoIds = {who(eva, day(2024, 1, 2, 9), 150), who(eva, day(2024, 2, 2, 9), 145),
                  who(jan, day(2024, 1, 3, 9), 148)};
        ymcaId = ymca(jan, day(2024, 1, 4, 9), 140, 160);
        // The group window asks whether names are shown: all names; the
        // preview is looked at and closed.
        onDialog = [this](QDialog &d) {
            // Only the print preview holds a QPrintPreviewWidget. previewPages therefore stays -1
            // unless a preview was shown, and the last preview seen overwrites it.
            if (auto *p = d.findChild<QPrintPreviewWidget *>())
                previewPages = p->pageCount();
            return int(QDialog::Accepted);
        };
    }
    // Closes the window if it still exists; the QPointer is null once it was freed. Then delivers
    // the deferred deletes, so windows closed during the test are freed before the next test
    // starts.
    void TearDown() override
    {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Analysis windows open through CreateAnalysisWindow with the id stored in SetUp. Comparisons
    // open through TCompareForm::Present over a new form for eva alone, for group g, or for the
    // three WHO tests as container entries. nullptr is reached only for a value outside the enum.
    QWidget *open(Which which)
    {
        switch (which) {
        case AstrandWindow:
            return CreateAnalysisWindow(TestKind::Astrand, astrandId, form.get(), classes());
        case WHOWindow:
            return CreateAnalysisWindow(TestKind::WHO, whoIds[0], form.get(), classes());
        case YMCAWindow:
            return CreateAnalysisWindow(TestKind::YMCA, ymcaId, form.get(), classes());
        case PersonComparison:
            return TCompareForm::Present(new TOnePersonCompareForm(&browser(), TestKind::WHO, eva->GetID(), classes()));
        case GroupComparison:
            return TCompareForm::Present(new TWithinGroupCompareForm(&browser(), g->GetID(), TestKind::WHO, classes()));
        case ContainerComparison: {
            std::vector<CDataReference> entries;
            for (int id : whoIds)
                entries.push_back({TestKind::WHO, id});
            return TCompareForm::Present(new TWithinContainerCompareForm(&browser(), entries, TestKind::WHO, classes()));
        }
        }
        return nullptr;
    }
    // Looks up the window's own action by object name and triggers it. An ASSERT failure here
    // returns only from this helper, so the calling test goes on with the failure recorded.
    void trigger(const char *action)
    {
        auto *a = window->findChild<QAction *>(QString::fromLatin1(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // The window's report as the program without windows writes it.
    bool writtenWithoutWindows(Which which, const QString &path)
    {
        QString error;
        const ReportContext context = ReportContext::Current();
        // The analysis kind and id follow from `which`: for example, WHOWindow gives TestKind::WHO
        // and whoIds[0], the same test open() showed.
        if (which <= YMCAWindow) {
            const TestKind kind = which == AstrandWindow ? TestKind::Astrand : which == WHOWindow ? TestKind::WHO : TestKind::YMCA;
            const int id = which == AstrandWindow ? astrandId : which == WHOWindow ? whoIds[0] : ymcaId;
            return WriteTestReportPdf(dm(), *classes(), context, kind, id, path, &error);
        }
        // For comparisons the request is built from the open form's comparison and selected row,
        // so the window must still be open. The cast assumes it is the comparison form open()
        // built for these three cases.
        auto *c = static_cast<TCompareForm *>(window.data());
        const auto kind = which == PersonComparison  ? CompareReportRequest::OnePerson
                          : which == GroupComparison ? CompareReportRequest::Group
                                                     : CompareReportRequest::Container;
        return WriteComparisonReportPdf(CompareReportRequest::Make(c->Comparison(), classes()->Classes(), kind, c->SelectedRow(),
                                                                   QStringLiteral("Runners")),
                                        context, false, path, &error);
    }

    // The reports print the moment of printing: one moment for every copy.
    FixedClock clock{QDateTime(QDate(2024, 6, 1), QTime(10, 30, 15))};
    // -1 until SetUp stores the ids of the tests it created.
    int astrandId = -1, ymcaId = -1;
    std::vector<int> whoIds;
    // Stays -1 when no print preview was shown during the test.
    int previewPages = -1;
    // Guarded pointer, so tests can tell when a window has freed itself after close().
    QPointer<QWidget> window;
};

} // namespace

// With the print handler returning no target, as when no default printer is found, the main
// window's print button asks for a printer exactly once, shows the warning and prints nothing. The
// window first gets a WindowActivate event, so the main window's command reaches it.
TEST_P(ReportPrinting, WithoutADefaultPrinterTheWarningAndNothingPrinted)
{
    window = open(GetParam().which);
    ASSERT_NE(window, nullptr);
    int asked = 0;
    // The handler receives the job title and returns an empty target to stand for no printer.
    // `asked` counts the calls, so a second lookup would fail the test.
    PagedOutput::ScopedHandler noPrinter([&](const QString &) {
        ++asked;
        return std::unique_ptr<PagedOutput::Target>();
    });
    // Sending the event directly makes the window the active report window without showing it on
    // screen.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activate);
    ASSERT_TRUE(actionOn("PrintToolButtonAction"));
    form->PrintToolButtonClick();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Cannot find default printer. Report printing aborted.");
    EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Warning);
}

// Print writes through the handler to printed.pdf, and Save as PDF writes to saved.pdf through the
// file dialog handler. The preview's page count is taken in onDialog. All three must agree on
// pages, the two files on text, and the program without windows must produce the same text and
// pages again.
TEST_P(ReportPrinting, PreviewAndPdfGiveThePagesOfPrintingAndTheProgramWithoutWindowsToo)
{
    window = open(GetParam().which);
    ASSERT_NE(window, nullptr);
    const QString printed = env.path(QStringLiteral("printed.pdf"));
    QString printTitle;
    PagedOutput::ScopedHandler printer([&](const QString &title) {
        printTitle = title;
        return PagedOutput::pdfFile(printed, title);
    });
    const QString saved = env.path(QStringLiteral("saved.pdf"));
    // Answers the save dialog with saved's path without showing it. It is reset after the three
    // commands, so later tests get the default dialogs again.
    FileDialogs::setHandler([&](const FileDialogs::Request &r) {
        EXPECT_EQ(r.kind, FileDialogs::Kind::SaveFile);
        return saved;
    });
    trigger("PrintReportAction");
    trigger("SaveReportAsPdfAction");
    trigger("PrintPreviewAction");
    FileDialogs::setHandler({});
    // No message means none of Print, Save as PDF or Preview reported a failure.
    EXPECT_TRUE(sink.messages.empty());

    const int pages = pdfPages(printed);
    EXPECT_GE(pages, 1);
    EXPECT_EQ(pdfPages(saved), pages);
    EXPECT_EQ(previewPages, pages);
    EXPECT_EQ(pdfText(saved), pdfText(printed));
    EXPECT_FALSE(printTitle.isEmpty());
    // The fixed clock's 1 June 2024 is printed as 1.6.2024: day.month.year with no leading zeros.
    EXPECT_TRUE(pdfText(saved).contains(QStringLiteral("1.6.2024")));

    // Title and author of the saved file.
    const QString info = run(QStringLiteral("pdfinfo"), {saved});
    // The saved PDF's Title must equal the title the print job was given. The metadata printed by
    // `pdfinfo -meta` must contain the user name set in SetUp.
    EXPECT_EQ(lineWith(info, QStringLiteral("Title:")), (QStringLiteral("Title: ") + printTitle).simplified());
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), saved}).contains(QStringLiteral("Fit Lab Oy")));

    const QString without = env.path(QStringLiteral("without.pdf"));
    // writtenWithoutWindows builds the same report for the same test or comparison with no window
    // involved.
    ASSERT_TRUE(writtenWithoutWindows(GetParam().which, without));
    EXPECT_EQ(pdfText(without), pdfText(saved));
    EXPECT_EQ(pdfPages(without), pages);
}

// The user closes the window while its preview is open: the window takes
// its preview with it, and the preview is not freed a second time when it
// returns.
TEST_P(ReportPrinting, ClosingTheWindowWhileItsPreviewIsOpenFreesThePreviewOnce)
{
    window = open(GetParam().which);
    ASSERT_NE(window, nullptr);
    QPointer<QDialog> preview;
    // Runs while the preview is modal. It closes the window and flushes deferred deletes inside
    // the preview's own event loop, so the window is freed while the preview call is still on the
    // stack.
    onDialog = [this, &preview](QDialog &d) {
        preview = &d;
        window->close();
        // The window frees itself from the preview's event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(QDialog::Accepted);
    };
    trigger("PrintPreviewAction");
    // Both guarded pointers turn null when their objects are freed; that is how the test sees that
    // each went.
    EXPECT_TRUE(window.isNull()) << "the window has gone";
    EXPECT_TRUE(preview.isNull()) << "and its preview with it";
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.texts());
}

// The user closes the window while one of its message boxes is open (a real
// box: Print's warning that there is no printer). The box closes with the
// window, the window goes once the box has returned, and each is freed once.
TEST_P(ReportPrinting, ClosingTheWindowWhileItsMessageBoxIsOpenFreesEverythingOnce)
{
    window = open(GetParam().which);
    ASSERT_NE(window, nullptr);
    // Unlike the other tests, the window is shown and must become active, because the timer below
    // looks for QApplication::activeModalWidget, which only a shown modal box becomes.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // While realBoxes lives, notifications go to `boxes`, so the missing-printer warning opens a
    // modal box instead of being recorded quietly.
    MessageBoxSink boxes;
    const Notify::ScopedSink realBoxes(&boxes);
    PagedOutput::ScopedHandler noPrinter([](const QString &) { return std::unique_ptr<PagedOutput::Target>(); });
    QPointer<QWidget> box;
    QWidget *boxWindow = nullptr;
    bool closed = false;
    // Plays the user: every 20 ms while a modal loop runs, the first modal widget is recorded with
    // its owning window, and that window is closed under it. Any later modal widget is closed
    // directly, so no nested loop is left waiting.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (!box) {
            box = modal;
            boxWindow = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
            // close() returns true only when the window accepted the close.
            closed = window->close();
        } else {
            modal->close(); // a box its window left behind
        }
    });
    user.start(20);
    // Blocks in the box's event loop until the box closes; the timer fires inside that loop.
    trigger("PrintReportAction");
    user.stop();

    ASSERT_TRUE(closed) << "the box was open and its window closed under it";
    EXPECT_EQ(boxWindow, window.data()) << "the box belonged to the window";
    EXPECT_TRUE(box.isNull()) << "the box has gone";
    // The window was closed but its deletion is deferred, so it still exists until the posted
    // deferred deletes are delivered below.
    EXPECT_FALSE(window.isNull()) << "the window waits until the code that opened the box has returned";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "then it goes";
}

// Runs every ReportPrinting test once per window. Each instance is named after `what`, for example
// ReportPrinting.WithoutADefaultPrinterTheWarningAndNothingPrinted/astrand under the Reports
// prefix.
INSTANTIATE_TEST_SUITE_P(Reports, ReportPrinting,
                         ::testing::Values(WindowCase{"astrand", AstrandWindow}, WindowCase{"who", WHOWindow},
                                           WindowCase{"ymca", YMCAWindow},
                                           WindowCase{"person_comparison", PersonComparison},
                                           WindowCase{"group_comparison", GroupComparison},
                                           WindowCase{"container_comparison", ContainerComparison}),
                         [](const auto &info) { return std::string(info.param.what); });

// The preview opens large enough to read a page: most of the screen's height,
// within the screen, the page fitted to the window's width.
TEST_F(CompareFixture, ThePreviewFitsTheScreenAndThePageWidth)
{
    const int id = astrand(eva, day(2024, 1, 1, 9), 150);
    QPointer<TAnalyzeForm> w = CreateAnalysisWindow(TestKind::Astrand, id, form.get(), classes());
    ASSERT_NE(w, nullptr);
    QSize size;
    QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
    // Records the dialog's size and the preview widget's zoom mode while the preview is executing.
    // It then accepts, so the trigger below returns.
    onDialog = [&](QDialog &d) {
        size = d.size();
        if (auto *view = d.findChild<QPrintPreviewWidget *>())
            zoom = view->zoomMode();
        return int(QDialog::Accepted);
    };
    auto *preview = w->findChild<QAction *>(QStringLiteral("PrintPreviewAction"));
    ASSERT_NE(preview, nullptr);
    preview->trigger();
    // The bounds are the screen's available geometry, so panels and taskbars are already taken
    // off.
    const QRect screen = w->screen()->availableGeometry();
    EXPECT_EQ(zoom, QPrintPreviewWidget::FitToWidth);
    EXPECT_LE(size.height(), screen.height());
    EXPECT_LE(size.width(), screen.width());
    // At least 80% of the height, in integer arithmetic: a 1000-pixel-high area needs at least 800
    // pixels.
    EXPECT_GE(size.height(), screen.height() * 8 / 10) << size.width() << "x" << size.height();
    EXPECT_GE(size.width(), size.height() / 2) << "room for a page's width";
    w->close();
}

// Print Setup opens a printer dialog titled "Print Setup". Cancelling it leaves PagedOutput's
// chosen printer as it was.
TEST_F(CompareFixture, PrintSetupOpensThePrinterDialogAndCancelKeepsThePrinter)
{
    const QString before = PagedOutput::chosenPrinter();
    QString title;
    // Only the QPrintDialog's title is kept, and rejecting every dialog plays the user's Cancel.
    onDialog = [&](QDialog &d) {
        if (qobject_cast<QPrintDialog *>(&d))
            title = d.windowTitle();
        return int(QDialog::Rejected);
    };
    form->action(QStringLiteral("PrintSetup1"))->trigger();
    EXPECT_EQ(title, QStringLiteral("Print Setup"));
    EXPECT_EQ(PagedOutput::chosenPrinter(), before);
}

// The main window's Save as PDF item reaches a window only while it is the active one. Before
// activation the save dialog is never asked for, after activation it is asked once, and after the
// window is closed and freed it is not asked again.
TEST_F(CompareFixture, TheMenusPreviewAndPdfReachTheActiveWindowOnly)
{
    const int id = astrand(eva, day(2024, 1, 1, 9), 150);
    QPointer<TAnalyzeForm> w = CreateAnalysisWindow(TestKind::Astrand, id, form.get(), classes());
    ASSERT_NE(w, nullptr);
    int asked = 0;
    FileDialogs::setHandler([&](const FileDialogs::Request &) {
        ++asked;
        return QString();
    });
    form->action(QStringLiteral("SaveAsPdfMenuItem"))->trigger();
    EXPECT_EQ(asked, 0);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activate);
    form->action(QStringLiteral("SaveAsPdfMenuItem"))->trigger();
    EXPECT_EQ(asked, 1);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form->action(QStringLiteral("SaveAsPdfMenuItem"))->trigger();
    EXPECT_EQ(asked, 1);
    FileDialogs::setHandler({});
}

// Two lookups that must fail: a WHO id that was never stored (id + 100), and an existing WHO id
// asked for as an Astrand test. Each returns false with a reason and creates no file.
TEST_F(CompareFixture, ATestThatIsGoneWritesNoReportAndSaysWhy)
{
    const int id = who(eva, day(2024, 1, 2, 9), 150);
    for (const auto &[kind, testId] : {std::pair{TestKind::WHO, id + 100}, std::pair{TestKind::Astrand, id}}) {
        // One path serves both cases; it is never created, so the second check does not depend on
        // the first.
        const QString path = env.path(QStringLiteral("gone.pdf"));
        QString error;
        EXPECT_FALSE(WriteTestReportPdf(dm(), *classes(), ReportContext::Current(), kind, testId, path, &error))
            << static_cast<int>(kind);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFile::exists(path));
    }
}

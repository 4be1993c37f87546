// The active window's report commands: one registry, reached alike by the
// main window's tool buttons and File menu items. Whatever order analysis
// and comparison windows are activated and closed in, the commands reach the
// window activated last that is still open, and nothing once none is.

#include "CompareFixture.h"

#include "Analyzeform.h"
#include "OpenAnalysis.h"
#include "PagedOutput.h"
#include "ReportCommands.h"

#include <QAction>
#include <QPointer>
#include <QPrintPreviewDialog>

namespace {

// One activation order. The comparison-first and analysis-first instances together cover both
// windows being the one left open.
struct OrderCase {
    const char *what;
    bool comparisonFirst; // activated first, closed first
};

// Opens an Astrand window and a person comparison for eva, and counts which window the main
// window's print, preview and export commands reach.
class ReportRegistry : public CompareFixture, public ::testing::WithParamInterface<OrderCase> {
protected:
    // Stores one Astrand test and two WHO tests for eva, so the person comparison has WHO tests to
    // compare. onDialog records the title of each print preview and rejects every dialog, so
    // previews return at once.
    void SetUp() override
    {
        CompareFixture::SetUp();
        astrandId = astrand(eva, day(2024, 1, 1, 9), 150);
        who(eva, day(2024, 1, 2, 9), 150);
        who(eva, day(2024, 2, 2, 9), 145);
        onDialog = [this](QDialog &d) {
            if (qobject_cast<QPrintPreviewDialog *>(&d))
                previews.push_back(d.windowTitle());
            return int(QDialog::Rejected);
        };
    }
    // Closes whichever windows are still open, then flushes deferred deletes so none outlive the
    // test.
    void TearDown() override
    {
        for (QWidget *w : {analysis.data(), comparison.data()})
            if (w)
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Sending WindowActivate directly is how these tests make a window the commands' owner without
    // showing it.
    static void activate(QWidget *w)
    {
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(w, &e);
    }
    // Both helpers go through the main window's actions, never the windows' own, so they test what
    // the registry exposes.
    bool on(const char *name) { return form->action(QString::fromLatin1(name))->isEnabled(); }
    void trigger(const char *name) { form->action(QString::fromLatin1(name))->trigger(); }

    int astrandId = -1;
    QPointer<QWidget> analysis, comparison;
    std::vector<QString> printed, previews;
    // Each print records its job title and writes printed1.pdf, printed2.pdf and so on, numbered
    // by the count after push_back, so no print overwrites another. As a member it stays installed
    // for the whole test.
    PagedOutput::ScopedHandler printer{[this](const QString &title) {
        printed.push_back(title);
        return PagedOutput::pdfFile(env.path(QStringLiteral("printed%1.pdf").arg(printed.size())), title);
    }};
};

TEST_P(ReportRegistry, ActivateActivateCloseLeavesTheCommandsWithTheWindowStillOpen)
{
    analysis = CreateAnalysisWindow(TestKind::Astrand, astrandId, form.get(), classes());
    comparison = TCompareForm::Present(new TOnePersonCompareForm(&browser(), TestKind::WHO, eva->GetID(), classes()));
    ASSERT_TRUE(analysis && comparison);
    // With both windows open but neither activated, no command is enabled: opening alone does not
    // register a window.
    for (const char *name :
         {"PrintToolButtonAction", "PrintMenuItem", "PrintPreviewMenuItem", "SaveAsPdfMenuItem", "ExportToolButtonAction"})
        EXPECT_FALSE(on(name)) << name << " before any window was activated";

    const bool comparisonFirst = GetParam().comparisonFirst;
    QWidget *first = comparisonFirst ? comparison.data() : analysis.data();
    QWidget *second = comparisonFirst ? analysis.data() : comparison.data();
    // The title prefix expected from the window activated last, which is the one still open after
    // `first` is closed.
    const QString secondTitle = comparisonFirst ? QStringLiteral("Astrand test of Eva Aho")
                                                : QStringLiteral("Person comparison report - Eva Aho");
    activate(first);
    activate(second);
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Closing and freeing the first window hands the commands to the remaining one, not to nobody.
    EXPECT_EQ(ReportCommands::ActiveOwner(), second);
    for (const char *name : {"PrintToolButtonAction", "PrintMenuItem", "PrintPreviewMenuItem", "SaveAsPdfMenuItem"})
        EXPECT_TRUE(on(name)) << name;
    // Only an analysis window exports.
    EXPECT_EQ(on("ExportToolButtonAction"), second == analysis.data());

    trigger("PrintToolButtonAction");
    trigger("PrintMenuItem");
    // The tool button and the menu item each printed once, both from the same window.
    ASSERT_EQ(printed.size(), 2u);
    for (const QString &title : printed)
        EXPECT_TRUE(title.startsWith(secondTitle)) << title.toStdString();
    trigger("PrintPreviewMenuItem");
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_TRUE(previews[0].startsWith(QStringLiteral("Print Preview - ") + secondTitle))
        << previews[0].toStdString();

    // The second window's own context menu reaches the same pages.
    auto *contextPrint = second->findChild<QAction *>(QStringLiteral("PrintReportAction"));
    ASSERT_NE(contextPrint, nullptr);
    contextPrint->trigger();
    ASSERT_EQ(printed.size(), 3u);
    // The context menu print has the same title as the main window's print, so both reach the same
    // report.
    EXPECT_EQ(printed[2], printed[0]);

    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const char *name :
         {"PrintToolButtonAction", "PrintMenuItem", "PrintPreviewMenuItem", "SaveAsPdfMenuItem", "ExportToolButtonAction"})
        EXPECT_FALSE(on(name)) << name << " after the last window closed";
    // With no window left, the disabled commands do nothing when triggered: no print, no preview
    // and no message.
    trigger("PrintToolButtonAction");
    trigger("PrintPreviewMenuItem");
    form->ExportToolButtonClick();
    EXPECT_EQ(printed.size(), 3u);
    EXPECT_EQ(previews.size(), 1u);
    EXPECT_TRUE(sink.messages.empty());
}

// Runs the test in both activation orders, named comparison_then_analysis and
// analysis_then_comparison.
INSTANTIATE_TEST_SUITE_P(Order, ReportRegistry,
                         ::testing::Values(OrderCase{"comparison_then_analysis", true},
                                           OrderCase{"analysis_then_comparison", false}),
                         [](const auto &info) { return std::string(info.param.what); });

// Deleting an active window without close() still clears ActiveOwner and disables both print and
// export, so no command is left pointing at a freed window.
TEST_F(CompareFixture, AWindowDestroyedWithoutClosingTakesItsCommandsAlong)
{
    const int id = astrand(eva, day(2024, 1, 1, 9), 150);
    QPointer<TAnalyzeForm> w = CreateAnalysisWindow(TestKind::Astrand, id, form.get(), classes());
    ASSERT_NE(w, nullptr);
    QEvent e(QEvent::WindowActivate);
    QApplication::sendEvent(w, &e);
    EXPECT_TRUE(form->action(QStringLiteral("PrintToolButtonAction"))->isEnabled());
    delete w.data();
    EXPECT_EQ(ReportCommands::ActiveOwner(), nullptr);
    EXPECT_FALSE(form->action(QStringLiteral("PrintToolButtonAction"))->isEnabled());
    EXPECT_FALSE(form->action(QStringLiteral("ExportToolButtonAction"))->isEnabled());
}

} // namespace

// The analysis windows in the running program: opened from the browser, the
// main window's Export button following them, the clipboard export, the
// history, chart images, and windows that outlive a reload of their test.

#include "../app/BrowserFixture.h"

#include "AnalysisChart.h"
#include "Classification.h"
#include "Astrandanalyzeform.h"
#include "Clipboard.h"
#include "Dbtools.h"
#include "FileDialogs.h"
#include "OpenAnalysis.h"
#include "CKadHrCurveDataCtrl.h"
#include "ParamNames.h"
#include "QuickReport.h"
#include "ReportTestSupport.h"
#include "TestFiles.h"
#include "Whoanalyzeform.h"
#include "Ymcaanalyzeform.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QValueAxis>
#include <QScatterSeries>
#include <QTabWidget>

namespace {

// Every text the windows put on the clipboard.
struct ClipboardRecorder {
    // Installs a handler that appends each exported text to texts instead of reaching the system
    // clipboard; the lambda keeps this, so the recorder lives as a fixture member for the whole
    // test.
    ClipboardRecorder()
    {
        KadClipboard::setHandler([this](const QString &t) { texts << t; });
    }
    // Restores an empty handler so later exports do not write into a destroyed recorder.
    ~ClipboardRecorder() { KadClipboard::setHandler({}); }
    QStringList texts;
};

// The text of the information box a window shows after a clipboard export; the export test expects
// exactly this one message.
const char kExported[] = "Data information of this test has been exported to the Clipboard.";

// Copies a series' points into a std::vector so EXPECT_EQ can compare them directly with a
// ChartModel series.
std::vector<QPointF> points(const QXYSeries *s)
{
    const QList<QPointF> p = s->points();
    return {p.begin(), p.end()};
}

} // namespace

// Fixture giving each test one group holding one person, Anna Berg, with helpers to add recorded
// Astrand tests, list open analysis windows and activate one.
class AnalysisWindows : public BrowserFixture {
protected:
    // The base SetUp runs first so dm() exists before the group and person are added; p is the
    // stored person every test attaches its tests to, and SI units start switched on.
    void SetUp() override
    {
        BrowserFixture::SetUp();
        g = addGroup("Runners");
        CKadPerson person(g);
        person.SetLastName("Berg");
        person.SetFirstName("Anna");
        person.SetSex("F");
        person.SetDateOfBirth(day(1983, 3, 14));
        person.SetHeight(182);
        person.SetWeight(80000);
        p = dm().AddPerson(person);
        DBTools::SetSIPreferred(true);
    }
    // Puts SI units back, since the Astrand chart test switches to U.S. units and the setting
    // would otherwise carry into the next test.
    void TearDown() override { DBTools::SetSIPreferred(true); }

    // Stores an Astrand test with the given number of minute records and returns its ID, or -1
    // when the data manager refuses it. Record i has time 60 × (records − i) and heart rate 140 +
    // i % 5, so times fall to 60: with 25 records the first is 1500 s at 140 bpm and the last 60 s
    // at 144 bpm.
    int addRecordedAstrand(int records)
    {
        CKadAstrand t(p);
        t.SetCreated(day(2024, 5, 6, 9));
        t.SetSupervisor("Eva");
        t.SetWorkload(600);
        t.SetAcceptedHr(150);
        t.SetMaxHeartRate(180);
        t.SetPersonWeight(80.0);
        t.SetMisc(1);
        for (int i = 0; i < records; ++i)
            t.AddData({60 * (records - i), 140 + i % 5, 0, 0, 0});
        return dm().AddAstrandTest(t, false) ? t.GetID() : -1;
    }

    // The analysis windows open now, newest last.
    template <class W = TAnalyzeForm> std::vector<W *> windows()
    {
        std::vector<W *> out;
        // Only direct children of the main form are looked at, in Qt's child order; qobject_cast
        // drops every child that is not a W, so windows<TAstrandAnalyzeForm>() lists Astrand
        // windows only.
        for (QObject *o : form->children())
            if (auto *w = qobject_cast<W *>(o))
                out.push_back(w);
        return out;
    }

    // Sends WindowActivate straight to the window, synchronously, so it reacts as if it had gained
    // focus without any window manager.
    void activate(TAnalyzeForm *w)
    {
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(w, &e);
    }

    CKadGroup *g = nullptr;
    CKadPerson *p = nullptr;
    // Built with the fixture, so each test's exports are recorded from the start.
    ClipboardRecorder clipboard;
};

struct OpenCase {
    const char *what;
    // kind is added to RowAstrand to find the row and indexes the expected class names, so the
    // order Astrand, WHO, YMCA must hold for both.
    int kind; // 0 Astrand, 1 WHO, 2 YMCA
    // how picks the branch of the switch in the test; any value other than 0, 1 or 2 falls to the
    // container menu.
    int how;  // 0 double-click, 1 row menu, 2 Analyse button, 3 container menu
};

class OpenFromBrowser : public AnalysisWindows, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenFromBrowser, OpensTheWindowOfTheTestsKind)
{
    const OpenCase &c = GetParam();
    // Astrand gets three records; WHO and YMCA come from the fixture helpers with their own days.
    const int id = c.kind == 0 ? addRecordedAstrand(3) : c.kind == 1 ? addWHO(p, day(2024, 1, 2)) : addYMCA(p, day(2024, 1, 3));
    // The container path fills the browser's test container with the person's tests and shows it,
    // instead of building the tree for the person alone.
    if (c.how == 3) {
        browser().TestContainer().AddTestsOf(dm(), p);
        tree().Build(-1, -1);
        tree().SelectContainer();
    } else {
        tree().Build(-1, p->GetID());
    }
    // ASSERT rather than EXPECT, since every branch of the switch needs the row.
    const ContentsRow *row = findRow(RowAstrand + c.kind, id);
    ASSERT_NE(row, nullptr);
    switch (c.how) {
    case 0:
        browser().ContentsDrawTreeDblClick(browser().Contents().IndexOf(row));
        break;
    case 1:
        popup(row, "AnalyzeTestItem");
        break;
    case 2:
        browser().SelectRow(row);
        // The Analyse action is expected to be enabled once the row is selected; triggering it
        // opens the window.
        ASSERT_TRUE(actionOn("AnalyseToolButtonAction"));
        form->action(QStringLiteral("AnalyseToolButtonAction"))->trigger();
        break;
    default:
        popup(row, "AnalyzeTestItem2");
        break;
    }
    // Exactly one window must open, whichever way was used.
    const auto open = windows();
    ASSERT_EQ(open.size(), 1u);
    const char *types[] = {"TAstrandAnalyzeForm", "TWHOAnalyzeForm", "TYMCAAnalyzeForm"};
    EXPECT_STREQ(open[0]->metaObject()->className(), types[c.kind]);
    // Visible, kept on top, opened on the analysis tab, and showing the person's last name and
    // group.
    EXPECT_TRUE(open[0]->isVisible());
    EXPECT_TRUE(open[0]->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(open[0]->MainPageControl->currentWidget(), open[0]->AnalyzeTabSheet);
    EXPECT_EQ(open[0]->LastNameEdit->text(), QStringLiteral("Berg"));
    EXPECT_EQ(open[0]->GroupNameEdit->text(), QStringLiteral("Runners"));
    // The window's export goes to the main window's button while it is active.
    activate(open[0]);
    EXPECT_TRUE(actionOn("ExportToolButtonAction"));
    // Closing the window withdraws its export from the main window's button.
    open[0]->close();
    EXPECT_FALSE(actionOn("ExportToolButtonAction"));
}

// Each kind of test appears once, and Astrand twice, so each of the four ways of opening is
// covered once.
INSTANTIATE_TEST_SUITE_P(Analysis, OpenFromBrowser,
                         ::testing::Values(OpenCase{"astrand_double_click", 0, 0}, OpenCase{"who_row_menu", 1, 1},
                                           OpenCase{"ymca_analyse_button", 2, 2},
                                           OpenCase{"astrand_container_menu", 0, 3}),
                         NameByWhat());

// Two windows at once: Export and Print follow whichever window was activated last and are cleared
// only when that window closes.
TEST_F(AnalysisWindows, ExportFollowsTheActiveWindowAndLeavesWithIt)
{
    const int a = addRecordedAstrand(4);
    const int w = addWHO(p, day(2024, 1, 2));
    // Windows made directly, not through the browser, so neither has been activated and Export
    // starts off.
    TAnalyzeForm *first = CreateAnalysisWindow(TestKind::Astrand, a, form.get(), classes());
    TAnalyzeForm *second = CreateAnalysisWindow(TestKind::WHO, w, form.get(), classes());
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(actionOn("ExportToolButtonAction"));

    activate(first);
    EXPECT_TRUE(actionOn("ExportToolButtonAction"));
    // Print follows the active window as well, on the button and in the menu.
    EXPECT_TRUE(actionOn("PrintToolButtonAction"));
    EXPECT_TRUE(actionOn("PrintMenuItem"));
    activate(second);
    // The click reaches the second, WHO window, so the one clipboard text begins with the WHO
    // heading and the person's name.
    form->ExportToolButtonClick();
    ASSERT_EQ(clipboard.texts.size(), 1);
    EXPECT_TRUE(clipboard.texts[0].startsWith(QStringLiteral("WHO test done by Anna Berg\n")));
    // Only the window's own box: its export action reports false.
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, kExported);
    EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Information);

    // Closing a window that is not the registered one leaves Export alone.
    first->close();
    EXPECT_TRUE(actionOn("ExportToolButtonAction"));
    // Closing the registered one clears it: a later Export reaches nothing.
    second->close();
    EXPECT_FALSE(actionOn("ExportToolButtonAction"));
    EXPECT_FALSE(actionOn("PrintToolButtonAction"));
    EXPECT_FALSE(actionOn("PrintMenuItem"));
    // Closed windows delete themselves later; flushing deferred deletes lets windows() see them
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(windows().empty());
    // With no window registered, Export adds neither a clipboard text nor a message, so both
    // counts stay at one.
    form->ExportToolButtonClick();
    EXPECT_EQ(clipboard.texts.size(), 1);
    EXPECT_EQ(sink.messages.size(), 1u);
}

// A window keeps the data it opened with: after another process deletes its test and the main
// window reloads, export and history still show the old records.
TEST_F(AnalysisWindows, AWindowOutlivesAReloadAndTheRemovalOfItsTest)
{
    const int id = addRecordedAstrand(25);
    auto *w = qobject_cast<TAstrandAnalyzeForm *>(CreateAnalysisWindow(TestKind::Astrand, id, form.get(), classes()));
    ASSERT_NE(w, nullptr);
    w->ExportToClipboard();
    const QString before = clipboard.texts.value(0);
    // The first record, 1500 s at 140 bpm, as traced in addRecordedAstrand.
    ASSERT_TRUE(before.contains(QStringLiteral("\t1500\t140\n")));

    // The other program removes the test; the refresh timer reloads everything.
    const int reloads = form->ReloadCount();
    // runSibling runs the SQL in a separate process against the same database file, so the change
    // reaches the main form only through its reload.
    ASSERT_EQ(runSibling({QStringLiteral("exec"), dbPath(),
                          QStringLiteral("DELETE FROM Korvel725AstrandTests WHERE ID = %1").arg(id)}),
              0);
    // Fires the refresh timer by hand; ReloadCount rising by one shows one reload happened, after
    // which the data manager no longer has the test.
    form->TriggerTimerTimer();
    ASSERT_EQ(form->ReloadCount(), reloads + 1);
    ASSERT_EQ(dm().FindAstrandTestById(id), nullptr);

    // The second export must equal the first, so the window does not go back to the data manager
    // for its records.
    w->ExportToClipboard();
    EXPECT_EQ(clipboard.texts.value(1), before);
    QStringList memo;
    QString title;
    // Stands in for the modal history dialog: records its title and the lines of DataMemo, then
    // accepts it so click() returns.
    onDialog = [&memo, &title](QDialog &d) {
        title = d.windowTitle();
        memo = d.findChild<QPlainTextEdit *>(QStringLiteral("DataMemo"))->toPlainText().split(QLatin1Char('\n'));
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(w->ShowHistoryBitBtn->isEnabled());
    w->ShowHistoryBitBtn->click();
    EXPECT_EQ(title, QStringLiteral("Astrand Test History"));
    // 27 lines: a header, a blank line and one line per record for the 25 records, from 1500 s at
    // 140 bpm down to 60 s at 144 bpm.
    ASSERT_EQ(memo.size(), 27);
    EXPECT_EQ(memo[0], QStringLiteral("Time [s]       Heart Rate [bpm]"));
    EXPECT_EQ(memo[1], QStringLiteral(" "));
    EXPECT_EQ(memo[2], QStringLiteral("1500\t\t140"));
    EXPECT_EQ(memo[26], QStringLiteral("60\t\t144"));
}

TEST_F(AnalysisWindows, AstrandWindowShowsItsValuesAndChart)
{
    DBTools::SetSIPreferred(false);
    const int id = addRecordedAstrand(21);
    auto *w = qobject_cast<TAstrandAnalyzeForm *>(CreateAnalysisWindow(TestKind::Astrand, id, form.get(), classes()));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Astrand Analysis - Anna Berg 6.5.2024  9:00:00"));
    // 21 records of one minute each give 21 minutes, the first record being at 60 × 21 = 1260 s.
    EXPECT_EQ(w->TestTimeEdit->text(), QStringLiteral("21"));
    // VO2 and the class are compared with what Values() computes, so only their display is checked
    // here, not the arithmetic.
    EXPECT_EQ(w->VO2Edit->text(), w->Values().VO2Text());
    EXPECT_EQ(w->ClassifyEdit->text(), QString::fromStdString(TTestClassification::ClassName(w->ShownClass())));
    EXPECT_EQ(w->ShownClass(), w->Values().ClassifyTest(classes()->Classes()));
    // U.S. units: 182 cm is 6 ft 0 in, as the person editor shows it; 80 kg 176 lbs.
    EXPECT_TRUE(w->SIGroupBox->isHidden());
    EXPECT_FALSE(w->USGroupBox->isHidden());
    // 182 cm is about 71.7 inches, shown as 72, that is 6 ft 0 in; 80 kg times about 2.2046 is
    // 176.4, shown as 176.
    EXPECT_EQ(w->FeetEdit->text(), QStringLiteral("6"));
    EXPECT_EQ(w->InchEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(w->WeightLbsEdit->text(), QStringLiteral("176"));
    EXPECT_EQ(w->TestWeightEdit->text(), QStringLiteral("176"));
    EXPECT_EQ(w->TestWeightLabel->text(), QStringLiteral("Weight in the Test [lbs]:"));
    EXPECT_TRUE(w->FemaleRadioButton->isChecked());

    // The series map onto the model by index: 0 heart rate, 1 maximum heart rate, 2 75 percent of
    // it, 3 the single steady heart rate point.
    const ChartModel model = w->Values().Chart();
    EXPECT_EQ(points(w->HRLineSeries), model.Series[0]);
    EXPECT_EQ(points(w->SecHRSeries), model.Series[3]);
    EXPECT_EQ(points(w->MaxHRLineSeries), model.Series[1]);
    EXPECT_EQ(points(w->SeventyFiveOfMaxHRLineSeries), model.Series[2]);
    EXPECT_EQ(w->SecHRSeries->points().size(), 1);
    EXPECT_TRUE(w->HRLineSeries->lightMarker().isNull()); // hidden above 20 records
    // The expected time axis ends one past the test's minutes: 21 minutes give 22, and the
    // hand-entered test below with 0 gives 1.
    EXPECT_EQ(w->HeartRateChart->BottomAxis()->max(), 22.0);
    EXPECT_EQ(w->HeartRateChart->LeftAxis()->min(), model.Left.Min);
}

// A test run with a strap, opened with the Analyse button: the Astrand chart
// draws the curve as a line beneath the minute points, its legend names it
// and the window's report carries it. The WHO and YMCA charts plot heart
// rate against workload, so they neither draw nor name a curve in time.
// Without a curve nothing of it shows.
struct StrapCase {
    // what names the instance; withCurve stores a strap curve first; drawn is whether chart,
    // legend and report are expected to show it.
    const char *what;
    TestKind kind;
    bool withCurve;
    bool drawn;
};

class StrapCurveShown : public AnalysisWindows, public ::testing::WithParamInterface<StrapCase> {};

TEST_P(StrapCurveShown, InTheChartItsLegendAndTheReport)
{
    const StrapCase &c = GetParam();
    // The curve is written with the same created time the Astrand test uses; the WHO and YMCA
    // tests are created with it too.
    const TDateTime created = day(2024, 5, 6, 9);
    const int id = c.kind == TestKind::Astrand ? addRecordedAstrand(7)
                   : c.kind == TestKind::WHO   ? addWHO(p, created)
                                               : addYMCA(p, created);
    // The beat-to-beat jitter of a strap, one beat either way.
    HeartRateCurve curve;
    // 421 samples, one per second from 0 to 420; even seconds read 129 and odd ones 131.
    for (int s = 0; s <= 7 * 60; ++s)
        curve.push_back({s, 130 + (s % 2 ? 1 : -1)});
    if (c.withCurve) {
        // Without the curve nothing is written, so the window finds no curve for the test.
        ASSERT_TRUE(CKadHrCurveDataCtrl(dm().GetDatabase()).Write(c.kind, id, created, curve));
    }
    tree().Build(-1, p->GetID());
    // The row kind comes from the test kind's code, added to RowAstrand as in the opening tests.
    browser().SelectRow(findRow(RowAstrand + KadTestKinds::Of(c.kind).Code, id));
    form->action(QStringLiteral("AnalyseToolButtonAction"))->trigger();
    const auto open = windows();
    ASSERT_EQ(open.size(), 1u);
    TAnalyzeForm *w = open[0];

    const QString title = StrapCurveTitle();
    bool named = false;
    // The legend counts as naming the curve only if a label with the title is visible inside the
    // window, not merely present.
    for (const QLabel *l : w->findChildren<QLabel *>())
        named |= l->text() == title && l->isVisibleTo(w);
    EXPECT_EQ(named, c.drawn) << "the legend";
    std::vector<QPointF> drawn;
    const auto *chart = w->findChild<AnalysisChartView *>();
    ASSERT_NE(chart, nullptr);
    // Collects the points of the series carrying the curve's title; a chart without such a series
    // leaves drawn empty.
    for (const QAbstractSeries *s : chart->chart()->series())
        if (s->name() == title)
            drawn = points(qobject_cast<const QXYSeries *>(s));
    // When drawn, one point per sample, 421; otherwise none.
    ASSERT_EQ(drawn.size(), c.drawn ? curve.size() : 0u);
    if (c.drawn) {
        // One thin line: the jitter of two beats is drawn as less than one.
        const auto [low, high] = std::minmax_element(drawn.begin() + 2, drawn.end() - 2,
                                                     [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); });
        EXPECT_LT(high->y() - low->y(), 1.0);
        // Sample 60 lies at x = 1.0, so the x axis counts minutes: 60 s / 60.
        EXPECT_NEAR(drawn[60].x(), 1.0, 1e-9) << "minutes";
    }

    const QString pdfPath = env.path(QStringLiteral("window-report.pdf"));
    QByteArray pdf;
    // The window's report is rendered to PDF bytes, written to a file, and its text searched for
    // the curve's title.
    ASSERT_TRUE(KadReport::RenderPdf(w->MakeReport()->Build(), pdf));
    QFile file(pdfPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    file.close();
    EXPECT_EQ(reporttest::pdfText(pdfPath).contains(title), c.drawn);
    w->close();
}

// Only the Astrand test with a stored curve shows it; without one, or for WHO and YMCA, nothing
// does.
INSTANTIATE_TEST_SUITE_P(Analysis, StrapCurveShown,
                         ::testing::Values(StrapCase{"astrand_with_curve", TestKind::Astrand, true, true},
                                           StrapCase{"astrand_without_curve", TestKind::Astrand, false, false},
                                           StrapCase{"who_with_curve", TestKind::WHO, true, false},
                                           StrapCase{"ymca_with_curve", TestKind::YMCA, true, false}),
                         NameByWhat());

// A damaged curve stored with the test: the window opens without it and tells
// why in one warning box, the program's caption above it.
TEST_F(AnalysisWindows, ADamagedCurveIsLeftOutWithAWarningFromTheWindow)
{
    const int id = addRecordedAstrand(7);
    // A valid one-sample curve is stored first, so a row exists for the update below to damage.
    ASSERT_TRUE(CKadHrCurveDataCtrl(dm().GetDatabase()).Write(TestKind::Astrand, id, day(2024, 5, 6, 9), {{0, 90}}));
    // The update has no WHERE, so every stored curve row is overwritten; this test has only the
    // one.
    ASSERT_TRUE(dm().GetDatabase()->Exec("UPDATE KadHeartRateCurve SET Curve = X'0102030405'"));
    tree().Build(-1, p->GetID());
    browser().SelectRow(findRow(RowAstrand, id));
    form->action(QStringLiteral("AnalyseToolButtonAction"))->trigger();
    const auto open = windows();
    ASSERT_EQ(open.size(), 1u);
    // Opening the window must give exactly one message; on failure the streamed texts show what
    // came instead.
    ASSERT_EQ(sink.messages.size(), 1u) << ::testing::PrintToString(sink.texts());
    const std::string &text = sink.messages[0].text;
    EXPECT_NE(text.find("Astrand test with ID " + std::to_string(id)), std::string::npos) << text;
    EXPECT_NE(text.find("is damaged; it is left out."), std::string::npos) << text;
    EXPECT_EQ(sink.messages[0].caption, Notify::applicationTitle());
    EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Warning);
    const auto *chart = open[0]->findChild<AnalysisChartView *>();
    ASSERT_NE(chart, nullptr);
    // If the chart has a series for the curve, it must hold no points.
    for (const QAbstractSeries *s : chart->chart()->series())
        if (s->name() == StrapCurveTitle()) {
            EXPECT_TRUE(points(qobject_cast<const QXYSeries *>(s)).empty()) << "no curve drawn";
        }
    open[0]->close();
}

// The user closes the analysis window while its history is open: the
// window takes the history with it, and nothing frees it a second time.
TEST_F(AnalysisWindows, ClosingTheWindowWhileItsHistoryIsOpenFreesTheHistoryOnce)
{
    const int id = addRecordedAstrand(25);
    // QPointer tracks both objects, so the checks can tell each was deleted without touching freed
    // memory.
    QPointer<TAstrandAnalyzeForm> w =
        qobject_cast<TAstrandAnalyzeForm *>(CreateAnalysisWindow(TestKind::Astrand, id, form.get(), classes()));
    ASSERT_NE(w, nullptr);
    QPointer<QDialog> history;
    // Runs while the history dialog is open: closes the window, then processes deferred deletes
    // inside the dialog's loop, so the window goes while its history is still showing.
    onDialog = [&w, &history](QDialog &d) {
        history = &d;
        w->close();
        // The window frees itself from the history's event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(w->ShowHistoryBitBtn->isEnabled());
    w->ShowHistoryBitBtn->click();
    // Both pointers must be null once click() returns.
    EXPECT_TRUE(w.isNull()) << "the window has gone";
    EXPECT_TRUE(history.isNull()) << "and its history with it";
}

// A test entered by hand has no minute records: history off, time 0, one heart rate point at (0,
// 140) and the time axis ending at 1.
TEST_F(AnalysisWindows, AHandEnteredAstrandTestHasNoHistory)
{
    const int id = addAstrand(p, day(2024, 1, 1));
    auto *w = qobject_cast<TAstrandAnalyzeForm *>(CreateAnalysisWindow(TestKind::Astrand, id, form.get(), classes()));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->ShowHistoryBitBtn->isEnabled());
    EXPECT_EQ(w->TestTimeEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(points(w->HRLineSeries), (std::vector<QPointF>{{0, 140}}));
    EXPECT_EQ(w->HeartRateChart->BottomAxis()->max(), 1.0);
}

TEST_F(AnalysisWindows, YMCAWindowHidesANotPassedThirdLevel)
{
    // The same YMCA values are stored twice, once with the third level failed and once passed;
    // each pass opens its own window.
    for (bool passed : {false, true}) {
        CKadYMCA t(p);
        t.SetCreated(day(2024, 2, 2));
        t.SetRate1(110);
        t.SetRate2(130);
        t.SetRate3(150);
        t.SetWorkload2(300);
        t.SetWorkload3(450);
        t.SetPassed3(passed);
        t.SetMaxHeartRate(180);
        t.SetPersonWeight(60.0);
        ASSERT_TRUE(dm().AddYMCATest(t, false));
        auto *w =
            qobject_cast<TYMCAAnalyzeForm *>(CreateAnalysisWindow(TestKind::YMCA, t.GetID(), form.get(), classes()));
        ASSERT_NE(w, nullptr);
        // Labels any failure below with the value of passed.
        SCOPED_TRACE(passed);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("YMCA Analysis - Anna Berg 2.2.2024  10:00:00"));
        EXPECT_EQ(w->FirstWorkloadEdit->text(), QStringLiteral("150"));
        // The third level's labels and fields are visible within the window only when it was
        // passed.
        for (QWidget *c : std::initializer_list<QWidget *>{w->TheThirdLevelLabel, w->Workload3Label, w->HeartRate3Label,
                                                           w->Workload3Edit, w->HeartRate3Edit})
            EXPECT_EQ(c->isVisibleTo(w), passed) << c->objectName().toStdString();
        EXPECT_EQ(w->MaxO2ConsumptionEdit->text(), w->Values().MaxO2ConsumptionText());
        // Series2 is compared with the model's series 1.
        EXPECT_EQ(points(w->Series2), w->Values().Chart().Series[1]);
        EXPECT_EQ(w->HeartRateChart->BottomAxis()->max(), 2110.0);
    }
}

TEST_F(AnalysisWindows, WHOWindowWithoutAnEstimateShowsUnknown)
{
    // WHO test whose heart rate falls from 120 to 110 at the top power; with these values the
    // window is expected to show no VO2, no maximum and no class.
    CKadWHO t(p);
    t.SetCreated(day(2024, 3, 3));
    t.SetPower1(50);
    t.SetPower2(100);
    t.SetPower3(150);
    t.SetRate1(100);
    t.SetRate2(120);
    t.SetRate3(110);
    t.SetMaxHeartRate(190);
    t.SetPersonWeight(70.0);
    ASSERT_TRUE(dm().AddWHOTest(t, false));
    auto *w = qobject_cast<TWHOAnalyzeForm *>(CreateAnalysisWindow(TestKind::WHO, t.GetID(), form.get(), classes()));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->VO2Edit->text(), QStringLiteral("???"));
    EXPECT_EQ(w->MaxO2ConsumptionEdit->text(), QStringLiteral("???"));
    EXPECT_EQ(w->ClassifyEdit->text(), QStringLiteral("can't classify"));
    // Series1 and Series4 stay empty while Series2 still holds the three measurements.
    EXPECT_TRUE(w->Series1->points().isEmpty());
    EXPECT_TRUE(w->Series4->points().isEmpty());
    EXPECT_EQ(w->Series2->points().size(), 3);
    EXPECT_EQ(w->Workload3Edit->text(), QStringLiteral("150"));
}

// fileName is what the save dialog returns, expectedName the file that must then exist, magic a
// text looked for in its bytes.
struct ImageCase {
    const char *what;
    const char *fileName;
    const char *expectedName;
    const char *magic;
};

class SaveChartImage : public AnalysisWindows, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(SaveChartImage, WritesTheChosenFormat)
{
    const ImageCase &c = GetParam();
    const int id = addRecordedAstrand(5);
    auto *w = qobject_cast<TAstrandAnalyzeForm *>(CreateAnalysisWindow(TestKind::Astrand, id, form.get(), classes()));
    ASSERT_NE(w, nullptr);
    // Gives the chart a fixed size before it is saved.
    w->HeartRateChart->resize(400, 300);
    std::vector<FileDialogs::Request> asked;
    // Answers the save dialog with a path in the test's directory and keeps each request, so the
    // test can check that one save-file dialog was asked.
    FileDialogs::setHandler([&](const FileDialogs::Request &r) {
        asked.push_back(r);
        return env.path(QString::fromLatin1(c.fileName));
    });
    QAction *save = w->HeartRateChart->findChild<QAction *>(QStringLiteral("SaveChartImageAction"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QStringLiteral("Save Chart as Image..."));
    save->trigger();
    // Cleared right after the save, before any assertion can return early, so the handler does not
    // outlive the locals it captures by reference.
    FileDialogs::setHandler({});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, FileDialogs::Kind::SaveFile);
    const std::string bytes = readFile(env.path(QString::fromLatin1(c.expectedName)));
    // "PNG" appears in a PNG file's signature and "<svg" in an SVG document, so each shows which
    // format was written.
    EXPECT_NE(bytes.find(c.magic), std::string::npos);
    EXPECT_TRUE(sink.messages.empty());
}

// A name without a suffix is saved as PNG with ".png" added.
INSTANTIATE_TEST_SUITE_P(Analysis, SaveChartImage,
                         ::testing::Values(ImageCase{"png", "chart.png", "chart.png", "PNG"},
                                           ImageCase{"svg", "chart.svg", "chart.svg", "<svg"},
                                           ImageCase{"no_suffix_is_png", "chart", "chart.png", "PNG"}),
                         NameByWhat());

TEST_F(AnalysisWindows, AnUnwritableImageFileIsReported)
{
    const int id = addRecordedAstrand(5);
    auto *w = qobject_cast<TAstrandAnalyzeForm *>(CreateAnalysisWindow(TestKind::Astrand, id, form.get(), classes()));
    ASSERT_NE(w, nullptr);
    // The returned path lies in directories that do not exist, so writing the image fails.
    FileDialogs::setHandler([&](const FileDialogs::Request &) { return env.path(QStringLiteral("no/such/dir/c.png")); });
    w->HeartRateChart->SaveChartAsImage();
    FileDialogs::setHandler({});
    // The failure is reported in exactly one error message.
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Error);
}

namespace {

// The legend's "Measurement points" row shows the marker the chart draws:
// the WHO and YMCA charts' grey squares edged in blue, the Astrand line's
// blue diamonds. Read from the swatch the window shows: the middle of the
// marker is its fill; a square covers its whole box, a diamond half of it.
struct LegendCase {
    // square is true for the WHO and YMCA charts and false for the Astrand diamond.
    const char *what;
    TestKind kind;
    bool square;
};

class LegendMarker : public AnalysisWindows, public ::testing::WithParamInterface<LegendCase> {};

TEST_P(LegendMarker, ShowsTheMarkerTheChartDraws)
{
    const LegendCase &c = GetParam();
    const int id = c.kind == TestKind::Astrand ? addRecordedAstrand(3)
                   : c.kind == TestKind::WHO   ? addWHO(p, day(2024, 1, 2))
                                               : addYMCA(p, day(2024, 1, 3));
    TAnalyzeForm *w = CreateAnalysisWindow(c.kind, id, form.get(), classes());
    ASSERT_NE(w, nullptr);
    // Swatches are the legend's labels holding a pixmap; the second one is taken as the
    // measurement points row.
    auto *legend = w->findChild<QGroupBox *>(QStringLiteral("GraphLegendGroupBox"));
    ASSERT_NE(legend, nullptr);
    std::vector<const QLabel *> swatches;
    for (const QLabel *l : legend->findChildren<QLabel *>())
        if (!l->pixmap().isNull())
            swatches.push_back(l);
    ASSERT_GE(swatches.size(), 2u);
    const QImage swatch = swatches[1]->pixmap().toImage();
    const int h = swatch.height();
    // The pixel at column h, row h/2 is read as the marker's middle.
    const QColor middle = swatch.pixelColor(h, h / 2);
    int covered = 0, blueEdge = 0;
    // Counts pixels more than half opaque, and among them those whose blue exceeds red by more
    // than 60.
    for (int y = 0; y < swatch.height(); ++y) {
        for (int x = 0; x < swatch.width(); ++x) {
            const QColor px = swatch.pixelColor(x, y);
            covered += px.alpha() > 128;
            blueEdge += px.alpha() > 128 && px.blue() > px.red() + 60;
        }
    }
    // box is (h/2)²: for a swatch 16 pixels high, 64, so a square needs more than 51.2 covered
    // pixels and a diamond fewer than 44.8.
    const double box = (h / 2.0) * (h / 2.0);
    if (c.square) {
        // A square must match the chart's Series2: rectangle shape, the same fill in the middle,
        // some blue edge but under half the covered pixels.
        auto *levels = qobject_cast<TLevelsAnalyzeForm *>(w);
        ASSERT_NE(levels, nullptr);
        EXPECT_EQ(levels->Series2->markerShape(), QScatterSeries::MarkerShapeRectangle);
        EXPECT_EQ(middle, levels->Series2->color()) << "the fill of the chart's points";
        EXPECT_GT(covered, 0.8 * box) << "a square fills its box";
        EXPECT_GE(blueEdge, 4) << "edged in the points' blue";
        EXPECT_LT(blueEdge, covered / 2);
    } else {
        // The diamond is blue throughout: its middle is plain blue and every covered pixel counts
        // as blue.
        EXPECT_EQ(middle, QColor(Qt::blue));
        EXPECT_LT(covered, 0.7 * box) << "a diamond fills half its box";
        EXPECT_EQ(blueEdge, covered);
    }
    w->close();
}

// Astrand expects the diamond, WHO and YMCA the square.
INSTANTIATE_TEST_SUITE_P(Kinds, LegendMarker,
                         ::testing::Values(LegendCase{"astrand", TestKind::Astrand, false},
                                           LegendCase{"who", TestKind::WHO, true},
                                           LegendCase{"ymca", TestKind::YMCA, true}),
                         NameByWhat());

} // namespace

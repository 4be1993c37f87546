/*
 * Builds and fills the analysis window of one Astrand test and the small history dialog it opens.
 * The constructor copies the test, detaches the copy from its person and lays out the page. It
 * then reads the copy into values_, calculates the results, shows them and draws the chart; each
 * step works on what the one before left in values_. Later, SetCurve changes only the curve and
 * redraws from values_. The report and the clipboard text are also made from values_ and the
 * copied test.
 */
#include "Astrandanalyzeform.h"

#include "Astrandreport303.h"

#include "AnalysisChart.h"
#include "Clipboard.h"
#include "DialogRunner.h"
#include "Kadbdatamanager.h"
#include "WidgetHelpers.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScatterSeries>
#include <QScreen>
#include <QVBoxLayout>

using KadWidgets::named;

TAstrandAnalyzeForm::TAstrandAnalyzeForm(QWidget *owner, const CKadAstrand &test, const AnalysisPerson &person,
                                         KadReferenceTables::Shared classes)
    : TAnalyzeForm(owner, person, std::move(classes)), test_(test)
{
    // The copy must not lead back into the data manager.
    test_.SetPerson(nullptr);
    setWhatsThis(QStringLiteral("Astrand analyze window"));
    // The order matters: the edits and series must exist before ShowData and DrawChart touch them,
    // and CalculateResults needs the values ReadTestValues stored.
    buildAnalyzePage();
    ReadTestValues();
    CalculateResults();
    ShowData();
    DrawChart();
}

void TAstrandAnalyzeForm::buildAnalyzePage()
{
    // The page is one row: parameter, result and legend boxes stacked on the left, and the chart
    // on the right taking all spare width (stretch 1).
    auto *page = new QHBoxLayout(AnalyzeTabSheet);
    auto *left = new QVBoxLayout;

    auto *params = named(new QGroupBox(QStringLiteral("Test Parameters")), "TestParametersGroupBox");
    auto *pf = new QFormLayout(params);
    WorkloadEdit = resultEdit("WorkloadEdit");
    AcceptedHeartRateEdit = resultEdit("AcceptedHeartRateEdit");
    TestTimeEdit = resultEdit("TestTimeEdit");
    pf->addRow(QStringLiteral("Test Workload [kpm/min]:"), WorkloadEdit);
    pf->addRow(QStringLiteral("Accepted Heart Rate [bpm]:"), AcceptedHeartRateEdit);
    pf->addRow(QStringLiteral("Test Time [min]:"), TestTimeEdit);
    left->addWidget(params);

    left->addWidget(ResultsBox("VO2mlkgminEdit", VO2Edit, VO2mlkgminEdit));

    ShowHistoryBitBtn = named(new QPushButton(QStringLiteral("Show History of the Test")), "ShowHistoryBitBtn");
    ShowHistoryBitBtn->setToolTip(QStringLiteral("Show heart rate  in time"));
    // The button is enabled or disabled later in ShowData, once it is known whether a recorded
    // curve exists.
    connect(ShowHistoryBitBtn, &QPushButton::clicked, this, &TAstrandAnalyzeForm::ShowHistoryBitBtnClick);
    left->addWidget(ShowHistoryBitBtn);

    QGroupBox *legend = MakeGraphLegend(AnalyzeTabSheet, {QStringLiteral("Heart Rate Curve"), QStringLiteral("Measurement Points"),
                                                           QStringLiteral("Max Heart Rate Line"),
                                                           QStringLiteral("75% of Max Heart Rate")});
    // The strap curve's legend row starts hidden; DrawChart shows it only when the chart model
    // holds curve points.
    StrapCurveLegendRow = AddGraphLegendLine(legend, "StrapCurveLegendRow", StrapCurveColour(), StrapCurveTitle());
    StrapCurveLegendRow->hide();
    left->addWidget(legend);
    left->addStretch();
    page->addLayout(left);

    HeartRateChart = named(new AnalysisChartView(AnalyzeTabSheet), "HeartRateChart");
    HeartRateChart->setAxisTitles(QStringLiteral("Time [min]"), QStringLiteral("Heart Rate [bpm]"));
    // The series are created once here and filled only through HeartRateChart->apply in DrawChart.
    HRCurveSeries = HeartRateChart->addCurve("HRCurveSeries", StrapCurveTitle(), QPen(StrapCurveColour(), 1));
    HRLineSeries = HeartRateChart->addLine("HRLineSeries", QStringLiteral("Heart Rate Line"), QPen(Qt::green, 2),
                                           Qt::blue);
    MaxHRLineSeries =
        HeartRateChart->addLine("MaxHRLineSeries", QStringLiteral("Max Heart Rate"), QPen(Qt::red, 2));
    SeventyFiveOfMaxHRLineSeries = HeartRateChart->addLine(
        "SeventyFiveOfMaxHRLineSeries", QStringLiteral("75% of Max Heart Rate"), QPen(Qt::red, 1, Qt::DotLine));
    SecHRSeries = HeartRateChart->addPoints("SecHRSeries", QStringLiteral("Secondary HR"),
                                            QScatterSeries::MarkerShapeRotatedRectangle, Qt::blue, Qt::blue);
    page->addWidget(HeartRateChart, 1);
}

// Assigns the whole of values_, so a curve given earlier through SetCurve is replaced by whatever
// Read yields.
void TAstrandAnalyzeForm::ReadTestValues() { values_ = AstrandAnalysis::Read(test_, Person()); }

// The window shows a test of the program's data manager.
void TAstrandAnalyzeForm::CalculateResults() { values_.CalculateResults(Tables().Astrand(), CKadBDataManager::Instance().HrFactorLookup()); }

void TAstrandAnalyzeForm::ShowData()
{
    // The test info is shown before the base class fills its shared fields, and the Astrand fields
    // come after.
    ShowTestInfo(QStringLiteral("Astrand"), test_);
    TAnalyzeForm::ShowData();
    WorkloadEdit->setText(QString::number(values_.Workload));
    TestTimeEdit->setText(QString::number(values_.TestTime));
    AcceptedHeartRateEdit->setText(QString::number(values_.AcceptedHr));
    VO2Edit->setText(values_.VO2Text());
    VO2mlkgminEdit->setText(values_.VO2mlkgminText());
    // Without a recorded curve there is no history to list, so the button is disabled.
    ShowHistoryBitBtn->setEnabled(!values_.NoRecordedCurve);
}

void TAstrandAnalyzeForm::ShowTestWeight() { ShowTestWeightOf(test_.GetPersonWeight()); }

int TAstrandAnalyzeForm::ClassifyTest() { return values_.ClassifyTest(ClassTables()); }

void TAstrandAnalyzeForm::DrawChart()
{
    // The chart model is rebuilt from values_ on each call, so every draw replaces all series
    // rather than adding to them.
    const ChartModel chart = values_.Chart();
    HeartRateChart->apply(chart);
    StrapCurveLegendRow->setVisible(!chart.Curve.empty());
}

void TAstrandAnalyzeForm::SetCurve(const HeartRateCurve &curve)
{
    // Only the curve changes; the calculated results and the edits keep their values, and only the
    // chart is redrawn.
    values_.Curve = curve;
    DrawChart();
}

// The exported text carries the window's heading and comes from the same values_ the window shows.
void TAstrandAnalyzeForm::ExportToClipboard() { KadClipboard::setText(values_.ExportText(Heading())); }

void TAstrandAnalyzeForm::ShowHistoryBitBtnClick()
{
    // The window owns the history, and only the window: the user may close
    // the window while the history is open, and the window then takes the
    // history with it. Otherwise it goes here.
    QPointer<TAstrandHistoryForm> history = new TAstrandHistoryForm(this, values_.HistoryLines());
    // exec blocks until the dialog closes. If the window was destroyed meanwhile, its child dialog
    // went with it and the QPointer is null, so the delete below gets a null pointer and does
    // nothing.
    DialogRunner::exec(*history);
    delete history.data();
}

TAstrandHistoryForm::TAstrandHistoryForm(QWidget *owner, const QStringList &lines) : QDialog(owner, Qt::Tool)
{
    // Qt::Tool with this window as owner keeps the dialog above it as a tool window.
    setWindowTitle(QStringLiteral("Astrand Test History"));
    DataMemo = named(new QPlainTextEdit(this), "DataMemo");
    DataMemo->setReadOnly(true);
    DataMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The memo is forced to black text on white, whatever the palette in use.
    QPalette pal = DataMemo->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    DataMemo->setPalette(pal);
    DataMemo->setPlainText(AstrandAnalysis::HistoryMemoLines(lines).join(QLatin1Char('\n')));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DataMemo);
    // The width is the pixel width of the first line HistoryMemoLines gives for no samples, plus
    // 60; the height starts at 180.
    resize(fontMetrics().horizontalAdvance(AstrandAnalysis::HistoryMemoLines({}).front()) + 60, 180);
    // The dialog is centred on its screen's available area only when it has a screen.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

std::unique_ptr<TQuickReport> TAstrandAnalyzeForm::MakeReport() const
{
    // The report is built from the same values_, copied test, person and class tables the window
    // shows, with the current report context.
    return std::make_unique<TAstrandQuickReport>(values_, test_, Person(), ReportContext::Current(), ClassTables());
}

/*
 * Lays out the analysis page shared by the multi-level tests, and forwards results, class, chart
 * and export to the derived window's values. The constructor fills AnalyzeTabSheet with a left
 * column and the chart. The left column holds the three level blocks, the results box and the
 * legend, and the chart takes the remaining width. The public edit, label and series pointers are
 * set only here, so they stay null until the constructor has run. Every later method reads
 * LevelValues() and TestWeight(), which the derived class supplies, so they always show its
 * current values.
 */
#include "Levelsanalyzeform.h"

#include "AnalysisChart.h"
#include "Clipboard.h"
#include "WidgetHelpers.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QScatterSeries>
#include <QVBoxLayout>

using KadWidgets::named;

TLevelsAnalyzeForm::TLevelsAnalyzeForm(QWidget *owner, const AnalysisPerson &person, KadReferenceTables::Shared classes,
                                       const Captions &captions)
    : TAnalyzeForm(owner, person, std::move(classes))
{
    auto *page = new QHBoxLayout(AnalyzeTabSheet);
    auto *left = new QVBoxLayout;

    auto *params = named(new QGroupBox(QStringLiteral("Test Parameters")), "TestParametersGroupBox");
    auto *grid = new QGridLayout(params);
    const QString workloadCaption = QStringLiteral("Workload ") + captions.WorkloadUnit;
    // Pointers to the member pointers let one loop create and store all six edits. Each row of
    // edits must match the same row of names, level by level.
    QLineEdit **edits[3][2] = {{&FirstWorkloadEdit, &FirstHeartRateEdit},
                               {&Workload2Edit, &HeartRate2Edit},
                               {&Workload3Edit, &HeartRate3Edit}};
    const char *names[3][2] = {{"FirstWorkloadEdit", "FirstHeartRateEdit"},
                               {"Workload2Edit", "HeartRate2Edit"},
                               {"Workload3Edit", "HeartRate3Edit"}};
    for (int level = 0; level < 3; ++level) {
        auto *heading = new QLabel(captions.Levels[level]);
        QFont f = heading->font();
        f.setBold(true);
        heading->setFont(f);
        auto *wl = new QLabel(workloadCaption);
        auto *hl = new QLabel(QStringLiteral("Heart Rate [bpm]"));
        *edits[level][0] = resultEdit(names[level][0]);
        *edits[level][1] = resultEdit(names[level][1]);
        // Each level takes three grid rows: the heading spanning both columns, then the two
        // captions, then the two edits. Level 2 therefore occupies rows 6 to 8.
        const int row = level * 3;
        grid->addWidget(heading, row, 0, 1, 2);
        grid->addWidget(wl, row + 1, 0);
        grid->addWidget(hl, row + 1, 1);
        grid->addWidget(*edits[level][0], row + 2, 0);
        grid->addWidget(*edits[level][1], row + 2, 1);
        // Only the third level's heading and captions are kept in members, so that ShowThirdLevel
        // can show or hide them together with that level's edits.
        if (level == 2) {
            TheThirdLevelLabel = named(heading, "TheThirdLevelLabel");
            Workload3Label = named(wl, "Workload3Label");
            HeartRate3Label = named(hl, "HeartRate3Label");
        }
    }
    left->addWidget(params);

    left->addWidget(ResultsBox("MaxO2ConsumptionEdit", VO2Edit, MaxO2ConsumptionEdit));

    // The measured points: grey squares edged in blue, on the chart and in
    // its legend.
    const ChartPointMarker points{ChartPointMarker::Square, Qt::lightGray, Qt::blue};
    // The legend gets the same marker as Series2, so its "Measurement points" entry matches the
    // squares drawn on the chart.
    left->addWidget(MakeGraphLegend(AnalyzeTabSheet, {QStringLiteral("Heart rate line"), QStringLiteral("Measurement points"),
                                                      QStringLiteral("Max heart rate line"),
                                                      QStringLiteral("Max workload line")},
                                    points));
    left->addStretch();
    page->addLayout(left);

    HeartRateChart = named(new AnalysisChartView(AnalyzeTabSheet), "HeartRateChart");
    HeartRateChart->setAxisTitles(workloadCaption, QStringLiteral("Heart Rate [bpm]"));
    Series1 = HeartRateChart->addLine("Series1", QStringLiteral("Heart Rate Line"), QPen(Qt::green, 2));
    Series2 = HeartRateChart->addPoints("Series2", QStringLiteral("Heart Rate Points"),
                                        QScatterSeries::MarkerShapeRectangle, points.Fill, points.Outline);
    Series3 = HeartRateChart->addLine("Series3", QStringLiteral("HRMaxLine"), QPen(Qt::red, 2));
    Series4 = HeartRateChart->addLine("Series4", QStringLiteral("Vertical"), QPen(Qt::red, 1, Qt::DashDotDotLine));
    // Stretch factor 1 gives the chart all the width the left column does not need.
    page->addWidget(HeartRateChart, 1);
}

void TLevelsAnalyzeForm::ShowThirdLevel(bool visible)
{
    // Relies on the constructor having set all five pointers; the labels are assigned only in its
    // level-2 pass.
    for (QWidget *w : std::initializer_list<QWidget *>{TheThirdLevelLabel, Workload3Label, HeartRate3Label,
                                                       Workload3Edit, HeartRate3Edit})
        w->setVisible(visible);
}

void TLevelsAnalyzeForm::ShowResults()
{
    // LevelValues() is called for each edit, so both texts come from the derived window's values
    // as they are now.
    VO2Edit->setText(LevelValues().VO2Text());
    MaxO2ConsumptionEdit->setText(LevelValues().MaxO2ConsumptionText());
}

void TLevelsAnalyzeForm::ShowTestWeight() { ShowTestWeightOf(TestWeight()); }

// The class comes from the derived window's values, judged against the shared class tables this
// window was given.
int TLevelsAnalyzeForm::ClassifyTest() { return LevelValues().ClassifyTest(ClassTables()); }

void TLevelsAnalyzeForm::DrawChart() { HeartRateChart->apply(LevelValues().Chart()); }

void TLevelsAnalyzeForm::ExportToClipboard() { KadClipboard::setText(LevelValues().ExportText(Heading())); }

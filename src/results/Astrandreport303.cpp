/*
 * Builds the printed Astrand report from an already calculated AstrandAnalysis. The constructor
 * copies the values and fixes the class once from the given tables. ObtainedLines turns the copy
 * into caption-value pairs, and ChildBand paints those lines above the chart that
 * ReportCharts::Astrand makes from the same values.
 */
#include "Astrandreport303.h"

#include "Classification.h"
#include "ResultFormat.h"

TAstrandQuickReport::TAstrandQuickReport(const AstrandAnalysis &values, const CKadAstrand &test,
                                         const AnalysisPerson &person, const ReportContext &context,
                                         const KadClassTables &classes)
    : TQuickReport(person, TestReportTest::From(QStringLiteral("Astrand"), test), context),
      values_(values), classIndex_(values.ClassifyTest(classes))
{
}

std::vector<ReportResultLine> TAstrandQuickReport::ObtainedLines() const
{
    const AstrandAnalysis &v = values_;
    return {
        {QStringLiteral("Test workload [kpm/min]         ="), QString::number(v.Workload)},
        {QStringLiteral("Time of the test [min]          ="), QString::number(v.TestTime)},
        {QStringLiteral("Accepted heart rate [bpm]       ="), QString::number(v.AcceptedHr)},
        {QStringLiteral("Max heart rate [bpm]            ="), QString::number(v.MaxHeartRate)},
        {QStringLiteral("VO2 correlation factor          ="), ResultFormat::fixedQ(v.CorrelationFactor)},
        {QStringLiteral("Maximal O2 Uptake [l/min]       ="), v.VO2Text()},
        {QStringLiteral("Maximal O2 Uptake [ml/kg/min]   ="), v.VO2mlkgminText()},
        {QStringLiteral("Test Classification             ="),
         QString::fromStdString(TTestClassification::ClassName(classIndex_))},
    };
}

KadReport::Band TAstrandQuickReport::ChildBand() const
{
    const std::vector<ReportResultLine> lines = ObtainedLines();
    const KadReport::ReportChart chart = ReportCharts::Astrand(values_);
    const double chartTop = 6 + ResultLinesHeight(lines.size());
    // The band's height is the chart's top, plus 8, the chart's 280 px and 4. The lines, chart and
    // chartTop are captured by value, so the painter keeps them after this call returns.
    return {chartTop + 8 + KadReport::px(280) + 4, [lines, chart, chartTop](KadReport::Canvas &c, double w) {
                PaintResultLines(c, 6, lines);
                PaintChartBelowLine(c, chartTop, w, 681, 280, chart);
            }};
}

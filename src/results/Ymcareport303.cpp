/*
 * Builds the printed YMCA test report on top of TQuickReport. The class is fixed once at
 * construction. ResultLines turns the copied analysis into labelled values. ChildBand passes a
 * levels table, those lines and the heart-rate chart to LevelsChildBand as one band. Passed3
 * decides both the level count ("3" or "2") and whether the table has a third row.
 */
#include "Ymcareport303.h"

#include "Classification.h"
#include "ResultFormat.h"

TYMCAQuickReport::TYMCAQuickReport(const YMCAAnalysis &values, const CKadYMCA &test, const AnalysisPerson &person,
                                   const ReportContext &context, const KadClassTables &classes)
    : TQuickReport(person, TestReportTest::From(QStringLiteral("YMCA"), test), context),
      values_(values), classIndex_(values.ClassifyTest(classes))
{
}

QString TYMCAQuickReport::NumberOfLevels() const
{
    return values_.Passed3 ? QStringLiteral("3") : QStringLiteral("2");
}

std::vector<ReportResultLine> TYMCAQuickReport::ResultLines() const
{
    const YMCAAnalysis &v = values_;
    // Outside the estimate's range neither the maximum workload nor the
    // energy is a result.
    const QString unknown = QString::fromStdString(ResultFormat::unknownText());
    // The heart rate and oxygen lines ignore the range. Energy needs two conditions: the analysis
    // must be in range, and Energy must not hold the no-estimate value.
    const bool known = v.InRange();
    return {
        {QStringLiteral("Maximum workload [kpm/min]    ="), known ? WholeOrUnknown(v.MaxWorkload) : unknown},
        {QStringLiteral("Maximum heart rate [bpm]      ="), QString::number(v.MaxHeartRate)},
        {QStringLiteral("Maximal O2 Uptake [l/min]     ="), v.VO2Text()},
        {QStringLiteral("Maximal O2 Uptake [ml/kg/min] ="), v.MaxO2ConsumptionText()},
        {QStringLiteral("Kcal used  [Kcal/min]         ="),
         known && !ResultFormat::isNoEstimate(v.Energy) ? ResultFormat::fixedQ(v.Energy) : unknown},
        {QStringLiteral("Test Classification           ="),
         QString::fromStdString(TTestClassification::ClassName(classIndex_))},
    };
}

KadReport::Band TYMCAQuickReport::ChildBand() const
{
    LevelsTable table;
    table.WorkloadUnit = QStringLiteral("[kpm/min]");
    table.LevelsPassed = NumberOfLevels();
    // Workloads are formatted by WorkloadText rather than as plain numbers. The rows follow the
    // same Passed3 rule as NumberOfLevels, so the table has two rows whenever the count reads "2".
    table.Rows = {{YMCAAnalysis::WorkloadText(values_.W1), QString::number(values_.HR1)},
                  {YMCAAnalysis::WorkloadText(values_.W2), QString::number(values_.HR2)}};
    if (values_.Passed3)
        table.Rows.push_back({YMCAAnalysis::WorkloadText(values_.W3), QString::number(values_.HR3)});
    return LevelsChildBand(table, ResultLines(),
                           ReportCharts::Levels(values_.Chart(), QStringLiteral("Workload [kpm/min]"),
                                                QStringLiteral("Max Heart Rate")));
}

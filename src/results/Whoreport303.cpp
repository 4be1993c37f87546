/*
 * Builds the printed WHO test report on top of TQuickReport. The constructor fixes the class once.
 * ResultLines turns the copied analysis into labelled text values. ChildBand passes a three-row
 * levels table, those lines and the heart-rate chart to LevelsChildBand as one band.
 */
#include "Whoreport303.h"

#include "Classification.h"

// The class index is computed once here from a copy of the analysis, so ResultLines always prints
// the class found with the tables given at construction.
TWHOQuickReport::TWHOQuickReport(const WHOAnalysis &values, const CKadWHO &test, const AnalysisPerson &person,
                                 const ReportContext &context, const KadClassTables &classes)
    : TQuickReport(person, TestReportTest::From(QStringLiteral("WHO"), test), context),
      values_(values), classIndex_(values.ClassifyTest(classes))
{
}

std::vector<ReportResultLine> TWHOQuickReport::ResultLines() const
{
    const WHOAnalysis &v = values_;
    return {
        {QStringLiteral("Maximum workload [watt]            ="), WholeOrUnknown(v.MaxWorkload)},
        {QStringLiteral("Maximum heart rate [bpm]           ="), QString::number(v.MaxHeartRate)},
        {QStringLiteral("Maximal O2 Uptake [l/min]          ="), v.VO2Text()},
        {QStringLiteral("Maximal O2 Uptake [ml/kg/min]      ="), v.MaxO2ConsumptionText()},
        {QStringLiteral("Test Classification                ="),
         QString::fromStdString(TTestClassification::ClassName(classIndex_))},
    };
}

KadReport::Band TWHOQuickReport::ChildBand() const
{
    LevelsTable table;
    table.WorkloadUnit = QStringLiteral("[watt]");
    // All three levels are always listed, each row giving the workload and then the heart rate, as
    // plain numbers.
    table.Rows = {{QString::number(values_.W1), QString::number(values_.HR1)},
                  {QString::number(values_.W2), QString::number(values_.HR2)},
                  {QString::number(values_.W3), QString::number(values_.HR3)}};
    return LevelsChildBand(table, ResultLines(),
                           ReportCharts::Levels(values_.Chart(), QStringLiteral("Workload [watt]"),
                                                QStringLiteral("Max HR")));
}

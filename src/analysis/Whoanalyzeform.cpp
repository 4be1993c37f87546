/*
 * Shows a WHO test in the three-level analysis window. The constructor copies the test, reads and
 * calculates its values, then fills the fields and draws the chart. ShowData adds the test
 * heading, the shared fields, the results and the six level boxes. MakeReport builds the printed
 * report from the same values.
 */
#include "Whoanalyzeform.h"

#include "Whoreport303.h"


#include <QLineEdit>

namespace {
const TLevelsAnalyzeForm::Captions kWhoCaptions{
    QStringLiteral("[watt]"),
    {QStringLiteral("The 1st Level (1-4 min)"), QStringLiteral("The 2nd Level (4-8 min)"),
     QStringLiteral("The 3rd Level (8-12 min)")}};
} // namespace

TWHOAnalyzeForm::TWHOAnalyzeForm(QWidget *owner, const CKadWHO &test, const AnalysisPerson &person,
                                 KadReferenceTables::Shared classes)
    : TLevelsAnalyzeForm(owner, person, std::move(classes), kWhoCaptions), test_(test)
{
    // The copy drops its link to the stored person; the window works from the AnalysisPerson it
    // was given.
    test_.SetPerson(nullptr);
    setWhatsThis(QStringLiteral("WHO analyze window"));
    // Read, then calculate, then show: ShowData displays values_, so it must follow the
    // calculation.
    ReadTestValues();
    CalculateResults();
    ShowData();
    DrawChart();
}

void TWHOAnalyzeForm::ReadTestValues() { values_ = WHOAnalysis::Read(test_, Person()); }

void TWHOAnalyzeForm::CalculateResults() { values_.CalculateResults(); }

void TWHOAnalyzeForm::ShowData()
{
    ShowTestInfo(QStringLiteral("WHO"), test_);
    TAnalyzeForm::ShowData();
    ShowResults();
    // Edit and value in pairs, so one loop fills all six boxes; all three WHO levels are always
    // shown.
    const std::pair<QLineEdit *, int> levels[] = {{FirstWorkloadEdit, values_.W1}, {FirstHeartRateEdit, values_.HR1},
                                                  {Workload2Edit, values_.W2},     {HeartRate2Edit, values_.HR2},
                                                  {Workload3Edit, values_.W3},     {HeartRate3Edit, values_.HR3}};
    for (const auto &[edit, value] : levels)
        edit->setText(QString::number(value));
}


std::unique_ptr<TQuickReport> TWHOAnalyzeForm::MakeReport() const
{
    return std::make_unique<TWHOQuickReport>(values_, test_, Person(), ReportContext::Current(), ClassTables());
}

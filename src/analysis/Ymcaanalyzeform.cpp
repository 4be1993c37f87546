/*
 * Shows a YMCA test in the three-level analysis window. The constructor copies the test, reads and
 * calculates its values, then fills the fields and draws the chart. ShowData shows the third level
 * only when it was passed. MakeReport prints from the same calculated values.
 */
#include "Ymcaanalyzeform.h"

#include "Ymcareport303.h"


#include <QLineEdit>

namespace {
const TLevelsAnalyzeForm::Captions kYmcaCaptions{
    QStringLiteral("[kpm/min]"),
    {QStringLiteral("The 1st Level (1-3 min)"), QStringLiteral("The 2nd Level (3-6 min)"),
     QStringLiteral("The 3rd Level (6-9 min)")}};
} // namespace

TYMCAAnalyzeForm::TYMCAAnalyzeForm(QWidget *owner, const CKadYMCA &test, const AnalysisPerson &person,
                                 KadReferenceTables::Shared classes)
    : TLevelsAnalyzeForm(owner, person, std::move(classes), kYmcaCaptions), test_(test)
{
    // The copy drops its link to the stored person; Person() supplies the data given to the
    // constructor.
    test_.SetPerson(nullptr);
    setWhatsThis(QStringLiteral("YMCA analyze window"));
    ReadTestValues();
    CalculateResults();
    ShowData();
    DrawChart();
}

void TYMCAAnalyzeForm::ReadTestValues() { values_ = YMCAAnalysis::Read(test_, Person()); }

void TYMCAAnalyzeForm::CalculateResults() { values_.CalculateResults(); }

void TYMCAAnalyzeForm::ShowData()
{
    ShowTestInfo(QStringLiteral("YMCA"), test_);
    TAnalyzeForm::ShowData();
    ShowResults();
    FirstHeartRateEdit->setText(QString::number(values_.HR1));
    // Workloads go through WorkloadText, while heart rates are shown as plain numbers.
    FirstWorkloadEdit->setText(YMCAAnalysis::WorkloadText(values_.W1));
    Workload2Edit->setText(YMCAAnalysis::WorkloadText(values_.W2));
    HeartRate2Edit->setText(QString::number(values_.HR2));
    // Hides or shows the third-level boxes by Passed3. They are written only when that level was
    // passed.
    ShowThirdLevel(values_.Passed3);
    if (values_.Passed3) {
        HeartRate3Edit->setText(QString::number(values_.HR3));
        Workload3Edit->setText(YMCAAnalysis::WorkloadText(values_.W3));
    }
}


std::unique_ptr<TQuickReport> TYMCAAnalyzeForm::MakeReport() const
{
    return std::make_unique<TYMCAQuickReport>(values_, test_, Person(), ReportContext::Current(), ClassTables());
}

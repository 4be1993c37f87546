#pragma once

#include "Ckadymca.h"
#include "Levelsanalyzeform.h"

// The analysis window of a YMCA test (workloads in kpm/min; the third level
// only when it was passed).
class TYMCAAnalyzeForm : public TLevelsAnalyzeForm {
    Q_OBJECT

public:
    // Copies the test and the person's shown data.
    TYMCAAnalyzeForm(QWidget *owner, const CKadYMCA &test, const AnalysisPerson &person,
                     KadReferenceTables::Shared classes);

    void ShowData() override;
    std::unique_ptr<TQuickReport> MakeReport() const override;
    void ReadTestValues();
    void CalculateResults();
    const LevelsAnalysis &LevelValues() const override { return values_; }
    double TestWeight() const override { return test_.GetPersonWeight(); }

    const YMCAAnalysis &Values() const { return values_; }
    const CKadYMCA &Test() const { return test_; }

private:
    CKadYMCA test_;
    YMCAAnalysis values_;
};

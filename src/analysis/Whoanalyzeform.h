#pragma once

#include "Ckadwho.h"
#include "Levelsanalyzeform.h"

// The analysis window of a WHO test (workloads in watts).
class TWHOAnalyzeForm : public TLevelsAnalyzeForm {
    Q_OBJECT

public:
    // Copies the test and the person's shown data.
    TWHOAnalyzeForm(QWidget *owner, const CKadWHO &test, const AnalysisPerson &person, KadReferenceTables::Shared classes);

    void ShowData() override;
    std::unique_ptr<TQuickReport> MakeReport() const override;
    void ReadTestValues();
    void CalculateResults();
    const LevelsAnalysis &LevelValues() const override { return values_; }
    double TestWeight() const override { return test_.GetPersonWeight(); }

    const WHOAnalysis &Values() const { return values_; }
    const CKadWHO &Test() const { return test_; }

private:
    CKadWHO test_;
    WHOAnalysis values_;
};

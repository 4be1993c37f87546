#pragma once

#include "Ckadymca.h"
#include "QuickReport.h"

// The printed report of a YMCA test: the number of levels passed, the
// levels' workloads (kpm/min) and heart rates (the third only when it was
// passed), the estimates, the energy used, the class and the chart.
class TYMCAQuickReport : public TQuickReport {
public:
    // The class is taken from classes as the report is made.
    TYMCAQuickReport(const YMCAAnalysis &values, const CKadYMCA &test, const AnalysisPerson &person,
                     const ReportContext &context, const KadClassTables &classes);

    // "3" or "2".
    QString NumberOfLevels() const;
    std::vector<ReportResultLine> ResultLines() const;

protected:
    KadReport::Band ChildBand() const override;

private:
    YMCAAnalysis values_;
    int classIndex_; // by the tables the report was made with
};

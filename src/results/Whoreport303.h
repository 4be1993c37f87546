#pragma once

#include "Ckadwho.h"
#include "QuickReport.h"

// The printed report of a WHO test: the three levels' workloads (watts) and
// heart rates, the estimates, the class and the chart of heart rate against
// workload.
class TWHOQuickReport : public TQuickReport {
public:
    // The class is taken from classes as the report is made.
    TWHOQuickReport(const WHOAnalysis &values, const CKadWHO &test, const AnalysisPerson &person,
                    const ReportContext &context, const KadClassTables &classes);

    std::vector<ReportResultLine> ResultLines() const;

protected:
    KadReport::Band ChildBand() const override;

private:
    WHOAnalysis values_;
    int classIndex_; // by the tables the report was made with
};

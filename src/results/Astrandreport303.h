#pragma once

#include "Ckadastrand.h"
#include "QuickReport.h"

// The printed report of an Astrand test: the obtained values, the estimate,
// its class and the heart-rate curve with the maximum and 75 % lines.
class TAstrandQuickReport : public TQuickReport {
public:
    // The class is taken from classes as the report is made.
    TAstrandQuickReport(const AstrandAnalysis &values, const CKadAstrand &test, const AnalysisPerson &person,
                        const ReportContext &context, const KadClassTables &classes);

    // The child band's lines, caption and value.
    std::vector<ReportResultLine> ObtainedLines() const;

protected:
    KadReport::Band ChildBand() const override;

private:
    AstrandAnalysis values_;
    int classIndex_; // by the tables the report was made with
};

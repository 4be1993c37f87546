#pragma once

#include "Ckadastrand.h"
#include "QuickReport.h"

// The printed report of an Astrand test: the obtained values, the estimate,
// its class and the heart-rate curve with the maximum and 75 % lines.
class TAstrandQuickReport : public TQuickReport {
public:
    TAstrandQuickReport(const AstrandAnalysis &values, const CKadAstrand &test, const AnalysisPerson &person,
                        const ReportContext &context);

    // The child band's lines, caption and value.
    std::vector<ReportResultLine> ObtainedLines() const;

protected:
    KadReport::Band ChildBand() const override;

private:
    AstrandAnalysis values_;
};

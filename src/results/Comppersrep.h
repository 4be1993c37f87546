#pragma once

#include "CompQuickReport.h"

// The comparison report of one person's tests: the best and average result
// and every test in the window's row order.
class TCompPersonQuickReport : public TCompQuickReport {
public:
    TCompPersonQuickReport(const CompareReportRequest &request, const ReportContext &context);
    std::vector<Column> Columns() const override;

protected:
    QString TableHeading() const override { return QStringLiteral("Results"); }
};

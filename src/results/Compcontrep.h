#pragma once

#include "CompQuickReport.h"

// The comparison report of the tests in the container: the best and average
// result of all of them and every test from the highest result down,
// numbered, with the person's name.
class TCompContainerQuickReport : public TCompQuickReport {
public:
    TCompContainerQuickReport(const CompareReportRequest &request, const ReportContext &context);
    std::vector<Column> Columns() const override;

protected:
    QString PersonHeading() const override { return QStringLiteral("Test Container Information"); }
    QString AverageCaption() const override { return QStringLiteral("Average Result:"); }
    bool NamePrinted() const override { return false; }
    int TablePoints() const override { return 7; }
};

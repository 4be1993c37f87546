#pragma once

#include "CompQuickReport.h"

// The comparison report of a group: the selected person's best and average
// result, the group's best and average of the persons' best results, and one
// row per person (his best test) from the highest result down. Without names
// the name column is left out and the later columns move left.
class TCompGroupQuickReport : public TCompQuickReport {
public:
    TCompGroupQuickReport(const CompareReportRequest &request, const ReportContext &context);
    std::vector<Column> Columns() const override;

    QString GroupBestResult() const { return groupBest_; }
    QString GroupAverageResult() const { return groupAverage_; }

protected:
    std::vector<std::pair<QString, QString>> GroupLines() const override;
    QString GroupHeading() const override { return QStringLiteral("Group Information"); }
    QString TableHeading() const override { return QStringLiteral("Group Results"); }

private:
    QString groupBest_, groupAverage_;
};

#pragma once

// The common frame of the printed comparison reports: the header with the
// title, the print date and time, the mark, the testing organisation and the
// summary of the compared person (best and average result); the chart with
// its colour legend; a column header over the result rows; one row per
// record; the page footer on the last page. Built from the records a
// comparison window hands over (or a program without windows makes), turned
// into a paged document and dropped in one action.

#include "Comparisondata.h"
#include "QuickReport.h"

#include <memory>

// "l VO2 [l/min]  -  m VO2 [ml/kg/min]", both fixed with two decimals.
QString ComparisonResultPair(double vo2, double vo2PerKg);

namespace CompReportDetail {
template <class T> const T &record(const T &r) { return r; }
template <class T> const T &record(const T *r) { return *r; }
} // namespace CompReportDetail

// The pair of the averages of l/min and ml/kg/min over records (or pointers
// to them); empty when there are none.
template <class Range> QString ComparisonAveragePair(const Range &records)
{
    double l = 0, m = 0;
    std::size_t n = 0;
    for (const auto &r : records) {
        l += CompReportDetail::record(r).VO2;
        m += CompReportDetail::record(r).VO2PerKg;
        ++n;
    }
    return n ? ComparisonResultPair(l / double(n), m / double(n)) : QString();
}

class TCompQuickReport {
public:
    virtual ~TCompQuickReport() = default;

    // The whole report. The document holds copies of everything it prints.
    KadReport::Document Build() const;

    // The summary texts of the header.
    QString NameText() const { return name_; }
    QString BestResult() const { return best_; }
    QString AverageResult() const { return average_; }
    // The printed table: one row of column texts per record, in print order.
    const std::vector<QStringList> &Table() const { return *table_; }

    // One column of the table: header text, left edge and width in points.
    struct Column {
        QString Header;
        double X = 0;
        double Width = 0;
    };
    virtual std::vector<Column> Columns() const = 0;

protected:
    TCompQuickReport(const CompareReportRequest &request, const ReportContext &context, const QString &nameText);

    // Sets the summary and the table (called by the derived constructors).
    void SetSummary(const QString &best, const QString &average);
    void SetTable(std::vector<QStringList> table);

    // The heading over the person summary and the caption of its average;
    // whether the name line is printed.
    virtual QString PersonHeading() const { return QStringLiteral("Person Information"); }
    virtual QString AverageCaption() const { return QStringLiteral("Person Average:"); }
    virtual bool NamePrinted() const { return true; }
    // What the derived report adds to the header between the person summary
    // and the chart (group information), and the heading over the table.
    virtual std::vector<std::pair<QString, QString>> GroupLines() const { return {}; }
    virtual QString GroupHeading() const { return {}; }
    virtual QString TableHeading() const { return {}; }
    virtual int TablePoints() const { return 10; }

    const CompareReportRequest &Request() const { return request_; }

private:
    CompareReportRequest request_;
    ReportContext context_;
    QString name_, best_, average_;
    std::shared_ptr<std::vector<QStringList>> table_ = std::make_shared<std::vector<QStringList>>();
};

// The report of a comparison request, or null with "Unexpected error. Report
// generation failed." in *error when its records do not fit together.
std::unique_ptr<TCompQuickReport> MakeComparisonReport(const CompareReportRequest &request,
                                                       const ReportContext &context, QString *error = nullptr);

// The text shown when a comparison report cannot be made.
QString ReportGenerationFailedText();

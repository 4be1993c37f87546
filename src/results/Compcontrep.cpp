/*
 * Builds the container comparison report from the request's rows. It ranks pointers to the rows by
 * ml/kg/min and takes the top row plus the average of all rows as the summary. It then fills one
 * numbered table row per test in that rank. Columns gives the fixed positions of the five fields
 * each table row holds.
 */
#include "Compcontrep.h"

#include "ResultFormat.h"

#include <algorithm>

TCompContainerQuickReport::TCompContainerQuickReport(const CompareReportRequest &request,
                                                     const ReportContext &context)
    : TCompQuickReport(request, context, QString())
{
    // Sorting pointers leaves request.Rows untouched.
    std::vector<const ComparisonData *> rows;
    rows.reserve(request.Rows.size());
    for (const ComparisonData &r : request.Rows)
        rows.push_back(&r);
    // From the highest result down; equal results keep the container's order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto *a, const auto *b) { return a->VO2PerKg > b->VO2PerKg; });
    // An empty container sets no summary, and the table stays empty.
    if (!rows.empty())
        SetSummary(ComparisonResultPair(rows.front()->VO2, rows.front()->VO2PerKg), ComparisonAveragePair(rows));
    std::vector<QStringList> table;
    table.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        table.push_back({QString::number(i + 1), rows[i]->Name, ResultFormat::fixedQ(rows[i]->VO2PerKg),
                         ResultFormat::fixedQ(rows[i]->VO2), rows[i]->DateText});
    SetTable(std::move(table));
}

std::vector<TCompQuickReport::Column> TCompContainerQuickReport::Columns() const
{
    using KadReport::px;
    return {{QStringLiteral("Test"), 0, px(48)},
            {QStringLiteral("Name"), px(48), px(192)},
            {QStringLiteral("VO2 [ml/kg/min]"), px(240), px(120)},
            {QStringLiteral("VO2 [l/min]"), px(360), px(110)},
            {QStringLiteral("Date/Time"), px(470), px(200)}};
}

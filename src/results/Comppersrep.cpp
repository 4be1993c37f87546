/*
 * Builds the report of one person's tests. The summary is the first row with the highest
 * ml/kg/min, together with the average of all rows. The table lists each row's date, ml/kg/min and
 * l/min in the request's order, matching the three columns that Columns places.
 */
#include "Comppersrep.h"

#include "ResultFormat.h"

TCompPersonQuickReport::TCompPersonQuickReport(const CompareReportRequest &request, const ReportContext &context)
    : TCompQuickReport(request, context, request.Name)
{
    const auto &rows = request.PersonRows;
    if (!rows.empty()) {
        // The first record of the highest result.
        const PersonComparisonData *best = &rows.front();
        // Strict greater-than keeps the earliest of equal results: rows of 40, 45, 45 pick the
        // second.
        for (const PersonComparisonData &r : rows)
            if (r.VO2PerKg > best->VO2PerKg)
                best = &r;
        SetSummary(ComparisonResultPair(best->VO2, best->VO2PerKg), ComparisonAveragePair(rows));
    }
    std::vector<QStringList> table;
    table.reserve(rows.size());
    for (const PersonComparisonData &r : rows)
        table.push_back({r.DateText, ResultFormat::fixedQ(r.VO2PerKg), ResultFormat::fixedQ(r.VO2)});
    SetTable(std::move(table));
}

std::vector<TCompQuickReport::Column> TCompPersonQuickReport::Columns() const
{
    using KadReport::px;
    return {{QStringLiteral("Date/Time"), 0, px(200)},
            {QStringLiteral("VO2 [ml/kg/min]"), px(200), px(150)},
            {QStringLiteral("VO2 [l/min]"), px(350), px(150)}};
}

#include "Compgrouprep.h"

#include "ResultFormat.h"

#include <algorithm>

namespace {

// The better of two tests of one person: the higher ml/kg/min, on equal
// ml/kg/min the higher l/min.
bool better(const ComparisonData &a, const ComparisonData &b)
{
    return a.VO2PerKg != b.VO2PerKg ? a.VO2PerKg > b.VO2PerKg : a.VO2 > b.VO2;
}

} // namespace

TCompGroupQuickReport::TCompGroupQuickReport(const CompareReportRequest &request, const ReportContext &context)
    : TCompQuickReport(request, context, request.Name)
{
    // The selected person's own tests; persons are told apart by ID, since
    // two members may share a name. Without a selected row there is no
    // person summary.
    std::vector<const ComparisonData *> own;
    for (const ComparisonData &r : request.Rows)
        if (request.SelectedPersonID >= 0 && r.PersonID == request.SelectedPersonID)
            own.push_back(&r);
    if (!own.empty()) {
        const ComparisonData *best = *std::min_element(own.begin(), own.end(),
                                                       [](const auto *a, const auto *b) { return better(*a, *b); });
        SetSummary(ComparisonResultPair(best->VO2, best->VO2PerKg), ComparisonAveragePair(own));
    }

    // Each person's best test.
    std::vector<const ComparisonData *> best;
    for (const ComparisonData &r : request.Rows) {
        auto same = std::find_if(best.begin(), best.end(), [&](const auto *b) { return b->PersonID == r.PersonID; });
        if (same == best.end())
            best.push_back(&r);
        else if (better(r, **same))
            *same = &r;
    }
    // From the highest result down; equal results keep the group's order.
    std::stable_sort(best.begin(), best.end(),
                     [](const auto *a, const auto *b) { return a->VO2PerKg > b->VO2PerKg; });
    if (!best.empty()) {
        groupBest_ = ComparisonResultPair(best.front()->VO2, best.front()->VO2PerKg);
        groupAverage_ = ComparisonAveragePair(best);
    }
    std::vector<QStringList> table;
    for (std::size_t i = 0; i < best.size(); ++i) {
        const ComparisonData &r = *best[i];
        QStringList row{QString::number(i + 1)};
        if (request.ShowNames)
            row << r.Name;
        row << ResultFormat::fixedQ(r.VO2PerKg) << ResultFormat::fixedQ(r.VO2) << r.DateText;
        table.push_back(row);
    }
    SetTable(std::move(table));
}

std::vector<std::pair<QString, QString>> TCompGroupQuickReport::GroupLines() const
{
    return {{QStringLiteral("Group Name:"), Request().GroupName},
            {QStringLiteral("Best Result:"), groupBest_},
            {QStringLiteral("Group Average:"), groupAverage_}};
}

std::vector<TCompQuickReport::Column> TCompGroupQuickReport::Columns() const
{
    using KadReport::px;
    // Without names the later columns take the name column's place.
    const double shift = Request().ShowNames ? 0 : px(192);
    std::vector<Column> c{{QStringLiteral("Pos."), 0, px(48)}};
    if (Request().ShowNames)
        c.push_back({QStringLiteral("Name"), px(48), px(192)});
    c.push_back({QStringLiteral("VO2 [ml/kg/min]"), px(240) - shift, px(120)});
    c.push_back({QStringLiteral("VO2 [l/min]"), px(360) - shift, px(110)});
    c.push_back({QStringLiteral("Date/Time"), px(470) - shift, px(200)});
    return c;
}

/*
 * Loads and holds the threshold tables of the fitness classes. Each sex's file is read as a flat
 * list of integers, regrouped from threshold-major order into one row per age band, and both
 * tables are replaced only after both files are read.
 */
#include "KadClassTables.h"

#include "Datafiles.h"

namespace {

// File order: threshold-major (group g = threshold g for the 16 bands).
KadClassTables::Table tableOf(const int *values)
{
    // Example of the regrouping: threshold g = 2 of band 5 comes from values[2 x 16 + 5] =
    // values[37].
    KadClassTables::Table table{};
    for (int g = 0; g < KadTables::kThresholds; ++g)
        for (int band = 0; band < KadTables::kAgeBands; ++band)
            table[std::size_t(band)][std::size_t(g)] = values[g * KadTables::kAgeBands + band];
    return table;
}

} // namespace

bool KadClassTables::Load()
{
    // Both files are read into locals first, so a failure on either leaves the held tables
    // unchanged.
    int men[KadTables::kClassValues];
    int women[KadTables::kClassValues];
    if (!DataFiles::readTextIntegers(KadTables::kMaleClassFile, men, KadTables::kClassValues)
        || !DataFiles::readTextIntegers(KadTables::kFemaleClassFile, women, KadTables::kClassValues))
        return false;
    Set(tableOf(men), tableOf(women));
    return true;
}

void KadClassTables::Set(const Table &men, const Table &women)
{
    men_ = men;
    women_ = women;
}

const KadClassTables::ThresholdRow &KadClassTables::Thresholds(const std::string &sex, int band) const
{
    // Only the exact text "M" selects the men's table; every other sex text, including an empty
    // one, selects the women's.
    return (sex == "M" ? men_ : women_)[std::size_t(band)];
}

/*
 * Estimates VO2max as a heart-rate factor times one nomogram cell. SetPersonData and SetTestData
 * feed CalculateVO2Max, which takes the factor from the lookup, picks the column by sex and
 * workload and the row by heart rate, and stores both the factor and the cell for the getters.
 */
#include "Astrandcalc.h"

#include <utility>

AstrandCalc::AstrandCalc(const AstrandTables &tables, HrFactorLookup lookup)
    : tables_(&tables), lookup_(std::move(lookup))
{
}

void AstrandCalc::SetPersonData(int age, const std::string &sex, int maxHeartRate)
{
    age_ = age;
    sex_ = sex;
    maxHeartRate_ = maxHeartRate;
}

void AstrandCalc::SetTestData(int workload, int heartRate)
{
    workload_ = workload;
    heartRate_ = heartRate;
}

const std::array<int, KadTables::kAstrandColumns> &AstrandCalc::WorkloadsFor(const std::string &sex)
{
    return sex == "M" ? KadTables::kMenAstrandWorkloads : KadTables::kWomenAstrandWorkloads;
}

int AstrandCalc::ColumnFor(const std::string &sex, int workload)
{
    const auto &loads = WorkloadsFor(sex);
    int column = 0;
    // The loop keeps the last column, in list order, whose workload is not above the one given.
    // Column 0 is never compared, so it is the result when no later entry qualifies.
    for (int c = 1; c < KadTables::kAstrandColumns; ++c)
        if (loads[c] <= workload)
            column = c;
    return column;
}

int AstrandCalc::RowFor(int heartRate)
{
    if (heartRate < KadTables::kAstrandFirstHr || heartRate > KadTables::kAstrandLastHr)
        return -1;
    // Rows are consecutive heart rates, so kAstrandFirstHr + 5 maps to row 5.
    return heartRate - KadTables::kAstrandFirstHr;
}

double AstrandCalc::lookupFactor() const
{
    double factor = 0.0;
    if (lookup_) {
        // These are copies because the lookup writes back through its references and this method
        // is const.
        int maxHr = maxHeartRate_;
        int age = age_;
        lookup_(maxHr, age, factor);
    }
    // Under the lookup's contract, -1.0 means the query ran but no row matched, so the fixed
    // fallbacks apply: a maximum of 230 gives 1.13, and 130 gives 0.58.
    if (factor != -1.0)
        return factor; // a row's factor, or 0.0 when the lookup did not run
    if (maxHeartRate_ > 221)
        return 1.13;
    if (maxHeartRate_ < 141)
        return 0.58;
    return 1.0;
}

double AstrandCalc::CalculateVO2Max()
{
    factor_ = lookupFactor();

    const int column = ColumnFor(sex_, workload_);
    const int row = RowFor(heartRate_);
    const auto &table = sex_ == "M" ? tables_->men : tables_->women;
    // Cells are stored row-major with kAstrandColumns cells per row. A heart rate without a row
    // makes both the cell and the estimate 0.
    tableValue_ = row < 0 ? 0.0f : table[std::size_t(row * KadTables::kAstrandColumns + column)];
    return factor_ * double(tableValue_);
}

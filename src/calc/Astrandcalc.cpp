#include "Astrandcalc.h"

#include "Datafiles.h"

#include <utility>

AstrandCalc::AstrandCalc(HrFactorLookup lookup) : lookup_(std::move(lookup)) { loadTables(); }

void AstrandCalc::loadTables()
{
    using namespace KadTables;
    const auto read = [this](const char *name, float *table, int count) {
        if (!DataFiles::readFloats(name, table, count)) {
            DataFiles::reportReadFailure();
            tablesLoaded_ = false;
        }
    };
    read(kWomenAstrandFile, women_, kAstrandValues);
    read(kMenAstrandFile, men_, kAstrandValues);
    read(kHrFactorAstrandFile, factorValues_, kHrFactorValues);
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
    for (int c = 1; c < KadTables::kAstrandColumns; ++c)
        if (loads[c] <= workload)
            column = c;
    return column;
}

int AstrandCalc::RowFor(int heartRate)
{
    if (heartRate < KadTables::kAstrandFirstHr || heartRate > KadTables::kAstrandLastHr)
        return -1;
    return heartRate - KadTables::kAstrandFirstHr;
}

double AstrandCalc::lookupFactor() const
{
    double factor = 0.0;
    if (lookup_) {
        int maxHr = maxHeartRate_;
        int age = age_;
        lookup_(maxHr, age, factor);
    }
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
    const float *table = sex_ == "M" ? men_ : women_;
    tableValue_ = row < 0 ? 0.0f : table[row * KadTables::kAstrandColumns + column];
    if (!tablesLoaded_)
        tableValue_ = 0.0f;
    return factor_ * double(tableValue_);
}

#pragma once

// The Astrand estimate of VO2max (l/min) from one steady-state heart
// rate at one workload, corrected by a factor for the person's maximum heart
// rate.

#include "Tablelayout.h"

#include <array>
#include <functional>
#include <string>

// The heart-rate factor lookup: the caller's data manager's
// `CKadBDataManager::HrFactorLookup` over the table Korvel725HrFactor of its
// file, or what a test gives. A calculator never picks a data manager itself.
// Contract (`LookupFactor`): sets age = -1 and factor = -1.0, then
// copies maxHr, age and factor from every row whose MaxHR equals maxHr (the
// last row wins) and returns true; returns false with the outputs unchanged
// when the query cannot run. The return value is not used by the calculator.
using HrFactorLookup = std::function<bool(int &maxHr, int &age, double &factor)>;

// The nomograms (VO2max in l/min, row-major: 53 heart-rate rows of nine
// workload columns) and the heart-rate factors, as womenAstrand.bin,
// menAstrand.bin and heartRateFactorAstrand.bin hold them. All zeros until
// something fills them (KadReferenceTables::Load, or a test by hand).
struct AstrandTables {
    std::array<float, KadTables::kAstrandValues> women{};
    std::array<float, KadTables::kAstrandValues> men{};
    std::array<float, KadTables::kHrFactorValues> factors{};
};

class AstrandCalc {
public:
    // Estimates from the nomograms of tables, which must outlive the
    // calculator (the program's reference tables, loaded at start-up). When
    // the lookup's query cannot run (or there is no lookup) the factor stays
    // 0.0, so the estimate is 0.
    AstrandCalc(const AstrandTables &tables, HrFactorLookup lookup);
    AstrandCalc(AstrandTables &&, HrFactorLookup) = delete; // a temporary would be gone at once

    void SetHrFactorLookup(HrFactorLookup lookup) { lookup_ = std::move(lookup); }

    void SetPersonData(int age, const std::string &sex, int maxHeartRate);
    void SetTestData(int workload, int heartRate);

    // VO2max in l/min = factor x nomogram value; 0 when the heart rate is
    // below 118 or above 170 (no row).
    // Stores the factor and the table value.
    double CalculateVO2Max();
    // The factor of the last calculation ("VO2 correlation factor").
    double GetCorrelationFactor() const { return factor_; }

    // The uncorrected nomogram value of the last calculation (l/min).
    float GetTableValue() const { return tableValue_; }

    // Selection rules of the nomogram, exposed for the windows and tests.
    // Column: the largest listed workload not above `workload` (0 below the
    // second entry, 8 above the last). Row: heartRate - 118, or -1 when the
    // heart rate has no row (below 118 or above 170).
    static int ColumnFor(const std::string &sex, int workload);
    static int RowFor(int heartRate);
    // The workload list of the table that `sex` selects ("M" men, anything
    // else women).
    static const std::array<int, KadTables::kAstrandColumns> &WorkloadsFor(const std::string &sex);

private:
    double lookupFactor() const;

    int workload_ = 0;
    int heartRate_ = 0;
    double factor_ = 0.0;
    int maxHeartRate_ = 0;
    int age_ = 0;
    std::string sex_;
    float tableValue_ = 0.0f;
    const AstrandTables *tables_;
    HrFactorLookup lookup_;
};

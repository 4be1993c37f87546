#pragma once

// The WHO test's arithmetic. WHOCalc extrapolates the heart-rate /
// power line of the three levels to the maximum heart rate (maximum workload,
// watts) and turns it into VO2max (ml/kg/min). WhoWorkloadTables gives the
// recommended power range of each level from whomenpar.bin / whowomenpar.bin.

#include "Tablelayout.h"

#include <array>
#include <cstdint>
#include <string>

class WHOCalc {
public:
    // The value of both results when there is no estimate.
    static constexpr float kNoEstimate = -1.0f;

    void SetPersonData(int age, int maxHeartRate, float weight);
    void SetStageData(int rate1, int rate2, int rate3, int power1, int power2, int power3);

    // VO2max in ml/kg/min (single precision); also stores the
    // maximum workload.
    //
    // When rate 3 equals the truncated mean of rates 1 and 2 the line has no
    // slope; the calculator then shows nothing, never ends the program
    // ("Calculation error...(???).Application will be terminated." is not
    // used) and returns kNoEstimate;
    // GetMaxWorkload() is then kNoEstimate too. A weight that makes VO2max
    // infinite or undefined (0 kg) gives kNoEstimate for VO2max only. No
    // result is ever an infinity or a NaN. Callers show "???" for
    // kNoEstimate (ResultFormat::estimate).
    float CalculateVO2Max();
    // Maximum workload (watts) of the last calculation.
    float GetMaxWorkload() const { return maxWorkload_; }
    // False when the last calculation gave no VO2max estimate.
    bool HasEstimate() const { return vo2Max_ != kNoEstimate; }

private:
    int age_ = 0;
    float weight_ = 0.0f;
    int maxHeartRate_ = 0;
    int power1_ = 0, power2_ = 0, power3_ = 0;
    int rate1_ = 0, rate2_ = 0, rate3_ = 0;
    float maxWorkload_ = 0.0f;
    float vo2Max_ = 0.0f;
};

// One recommended power range of a WHO level, watts. Equal ends mean one
// recommended value.
struct WhoPowerRange {
    std::int16_t low = 0;
    std::int16_t high = 0;
};
using WhoPowerRanges = std::array<WhoPowerRange, KadTables::kWhoLevels>;

// The WHO workload tables, part of the program's reference tables
// (KadReferenceTables), which the WHO test window looks its ranges up in.
class WhoWorkloadTables {
public:
    // Stored integers as the files hold them: [weight class][age group x 3 +
    // level][low, high].
    using Values = std::array<std::int32_t, KadTables::kWhoValues>;

    // Nothing loaded: every lookup fails.
    WhoWorkloadTables() = default;
    // Tables made by hand, as if read from the files.
    WhoWorkloadTables(const Values &men, const Values &women) { Set(men, women); }

    // Reads whomenpar.bin, then whowomenpar.bin, in full. False when a file
    // is missing or shorter than 864 bytes; the tables then stay as they
    // were. Nothing is shown here.
    bool Load();
    bool Loaded() const { return loaded_; }
    // Replaces both tables; they count as loaded.
    void Set(const Values &men, const Values &women);

    // The three ranges (levels 1-3) for sex "M" or "F", age in years and
    // weight in kg. Returns false and leaves `ranges` unchanged for any other
    // sex text or when the tables are not loaded.
    bool Lookup(const std::string &sex, int age, float weight, WhoPowerRanges &ranges) const;

    // 0 for 35 years or younger, 1 for 36-54, 2 for 55 and older.
    static int AgeGroup(int age);
    // The first weight class of the sex whose class weight is not below the
    // weight, the last class (11) above it; -1 for a sex other than "M"/"F".
    static int WeightClass(const std::string &sex, float weight);

private:
    // Low 16 bits of each stored integer, [weight class][age group x 3 + level][low, high].
    std::int16_t men_[KadTables::kWhoValues] = {};
    std::int16_t women_[KadTables::kWhoValues] = {};
    bool loaded_ = false;
};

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

// The WHO workload tables, read by the WHO test window when it
// opens.
class WhoWorkloadTables {
public:
    // Reads whomenpar.bin, then whowomenpar.bin, in full. A file that is
    // missing or shorter than 864 bytes shows "Unable to read from data
    // files. Application will be terminated." (error icon), asks the
    // application to terminate and returns false; the window is then not
    // shown.
    bool Load();
    bool Loaded() const { return loaded_; }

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

// Loads the tables and looks up the ranges in one call, the way the WHO test
// window does when it is created. False when a file could not be read
// (message shown, termination requested) or the sex is neither "M" nor "F".
bool LookupWhoWorkloads(const std::string &sex, int age, float weight, WhoPowerRanges &ranges);

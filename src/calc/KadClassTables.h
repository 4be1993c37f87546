#pragma once

// The threshold tables of the fitness classes: for each sex, one row of six
// thresholds t0..t5 (ml/kg/min) per age band. The program keeps them in its
// reference tables (KadReferenceTables), loaded at start-up, and hands them to
// whatever classifies; a test can hold several with different thresholds side
// by side.

#include "Tablelayout.h"

#include <array>
#include <string>

class KadClassTables {
public:
    using ThresholdRow = std::array<int, KadTables::kThresholds>;
    using Table = std::array<ThresholdRow, KadTables::kAgeBands>;

    // All zeros, as before anything is loaded.
    KadClassTables() = default;
    KadClassTables(const Table &men, const Table &women) : men_(men), women_(women) {}

    // Reads Male_class.num and Female_class.num (96 integers each, six groups
    // of 16: threshold g for every age band). False when either file is
    // missing, unopenable or holds fewer than 96 integers; the tables then
    // stay as they were. Nothing is shown here.
    bool Load();
    // Replaces both tables (all zeros to unload).
    void Set(const Table &men, const Table &women);

    // The row of a sex ("M" men, anything else women) and age band 0..15.
    const ThresholdRow &Thresholds(const std::string &sex, int band) const;

private:
    Table men_{};
    Table women_{};
};

#pragma once

// Shapes of the seven installation data files and the
// lists the program holds beside them. Plain constants without Qt, shared by
// the calculators and by the build-time generator (tools/datagen), so both
// agree on every dimension.

#include <array>

namespace KadTables {

// --- Astrand nomograms and the factor file ------------------------
inline constexpr const char *kWomenAstrandFile = "womenAstrand.bin";
inline constexpr const char *kMenAstrandFile = "menAstrand.bin";
inline constexpr const char *kHrFactorAstrandFile = "heartRateFactorAstrand.bin";

inline constexpr int kAstrandFirstHr = 118; // row 0
inline constexpr int kAstrandLastHr = 170;  // row 52
inline constexpr int kAstrandRows = kAstrandLastHr - kAstrandFirstHr + 1;
inline constexpr int kAstrandColumns = 9;
inline constexpr int kAstrandValues = kAstrandRows * kAstrandColumns; // 477 floats, 1908 bytes
inline constexpr int kHrFactorValues = 7;                              // 28 bytes

// Workload lists in kpm/min, one per column.
inline constexpr std::array<int, kAstrandColumns> kMenAstrandWorkloads{300, 450, 600, 750, 900, 1050, 1200, 1350, 1500};
inline constexpr std::array<int, kAstrandColumns> kWomenAstrandWorkloads{300, 375, 450, 525, 600, 675, 750, 825, 900};

// --- WHO workload tables -------------------------------------------
inline constexpr const char *kWhoMenFile = "whomenpar.bin";
inline constexpr const char *kWhoWomenFile = "whowomenpar.bin";

inline constexpr int kWhoWeightClasses = 12; // blocks of 72 bytes
inline constexpr int kWhoAgeGroups = 3;
inline constexpr int kWhoLevels = 3;
// 12 blocks x 9 rows x (low, high): 216 little-endian 32-bit integers, 864 bytes.
inline constexpr int kWhoValues = kWhoWeightClasses * kWhoAgeGroups * kWhoLevels * 2;

// Weight classes in kg, one per block.
inline constexpr std::array<int, kWhoWeightClasses> kWhoMenWeights{55, 60, 65, 70, 75, 80, 85, 90, 95, 100, 110, 120};
inline constexpr std::array<int, kWhoWeightClasses> kWhoWomenWeights{45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100};

// Index of the first integer (the low end) of a range in a WHO file.
constexpr int whoValueIndex(int weightClass, int ageGroup, int level)
{
    return ((weightClass * kWhoAgeGroups + ageGroup) * kWhoLevels + level) * 2;
}

// --- Classification thresholds -------------------------------------
inline constexpr const char *kMaleClassFile = "Male_class.num";
inline constexpr const char *kFemaleClassFile = "Female_class.num";

inline constexpr int kAgeBands = 16;
inline constexpr int kThresholds = 6;
inline constexpr int kClassValues = kAgeBands * kThresholds; // 96 integers, threshold-major

struct AgeBand {
    int from;
    int to; // inclusive
};
inline constexpr std::array<AgeBand, kAgeBands> kAgeBandList{{
    {12, 13}, {14, 15}, {16, 17}, {18, 19}, {20, 24}, {25, 29}, {30, 34}, {35, 39},
    {40, 44}, {45, 49}, {50, 54}, {55, 59}, {60, 64}, {65, 69}, {70, 74}, {75, 79},
}};

// --- All seven, for whatever installs or copies them -----------------------
inline constexpr std::array<const char *, 7> kDataFiles{
    kMenAstrandFile, kWomenAstrandFile, kHrFactorAstrandFile, kWhoMenFile,
    kWhoWomenFile,   kMaleClassFile,    kFemaleClassFile,
};

} // namespace KadTables

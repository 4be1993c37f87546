// The WHO estimate and the WHO workload tables.

#include "CalcTestSupport.h"
#include "RecordingSink.h"
#include "Whocalc.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <map>
#include <cstdlib>

using namespace calctest;

namespace {

// --- WHOCalc ---------------------------------------------------------------------

struct WhoCase {
    const char *what;
    int power1, power2, power3;
    int rate1, rate2, rate3;
    int maxHeartRate;
    float weight;
    double maxWorkload; // expected, watts
    double vo2Max;      // expected, ml/kg/min
};

void PrintTo(const WhoCase &c, std::ostream *os) { *os << c.what; }

class WhoEstimate : public ::testing::TestWithParam<WhoCase> {};

TEST_P(WhoEstimate, ExtrapolatesToTheMaximumHeartRate)
{
    const WhoCase &c = GetParam();
    RecordingSink sink;
    WHOCalc calc;
    calc.SetPersonData(40, c.maxHeartRate, c.weight);
    calc.SetStageData(c.rate1, c.rate2, c.rate3, c.power1, c.power2, c.power3);
    const float vo2 = calc.CalculateVO2Max();
    EXPECT_NEAR(calc.GetMaxWorkload(), c.maxWorkload, 5e-5 * std::abs(c.maxWorkload));
    EXPECT_NEAR(vo2, c.vo2Max, 5e-6 * std::abs(c.vo2Max) + 1e-6);
    EXPECT_TRUE(calc.HasEstimate());
    EXPECT_TRUE(sink.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Who, WhoEstimate,
    ::testing::Values(
        // The worked example: half12 75, halfR12 115, a 75, b 35, c 64.2857.
        WhoCase{"example", 50, 100, 150, 100, 130, 150, 180, 70.0f, 214.285714, 41.304082},
        // Max heart rate at rate 3: the third level's power.
        WhoCase{"max HR = rate 3", 50, 100, 150, 100, 130, 150, 150, 70.0f, 150.0, (150 * 12.48 + 217) / 70},
        // 55 + 100 truncates to 77 (77.5 would give 212.142857).
        WhoCase{"odd power sum", 55, 100, 150, 100, 130, 150, 180, 70.0f, 150 + 30.0 * 73 / 35,
                ((150 + 30.0 * 73 / 35) * 12.48 + 217) / 70},
        // 101 + 130 truncates to 115 (115.5 would give b 34.5).
        WhoCase{"odd rate sum", 50, 100, 150, 101, 130, 150, 180, 70.0f, 214.285714, 41.304082},
        WhoCase{"weight 82.5", 50, 100, 150, 100, 130, 150, 180, 82.5f, 214.285714,
                (214.2857142857 * 12.48 + 217) / 82.5}));

TEST(WhoEstimate, IsComputedInSinglePrecision)
{
    WHOCalc calc;
    calc.SetPersonData(40, 180, 70.0f);
    calc.SetStageData(100, 130, 150, 50, 100, 150);
    const float vo2 = calc.CalculateVO2Max();
    const float c = float(30) * 75.0f / 35.0f;
    EXPECT_EQ(calc.GetMaxWorkload(), 150.0f + c);
    EXPECT_EQ(vo2, float((double(150.0f + c) * 12.48 + 217.0) / 70.0));
}

struct NoSlope {
    int rate1, rate2, rate3;
};

class WhoNoEstimate : public ::testing::TestWithParam<NoSlope> {};

// Mended fault: rate 3 equal to the truncated mean of rates 1 and 2 used to end
// the program with "Calculation error...(???).Application will be terminated.".
TEST_P(WhoNoEstimate, Rate3AtTheTruncatedMeanGivesNoEstimateWithoutMessage)
{
    const NoSlope &c = GetParam();
    RecordingSink sink;
    Notify::clearTermination();
    WHOCalc calc;
    calc.SetPersonData(40, 180, 70.0f);
    calc.SetStageData(100, 130, 150, 50, 100, 150);
    ASSERT_TRUE(calc.CalculateVO2Max() > 0.0f);

    calc.SetStageData(c.rate1, c.rate2, c.rate3, 50, 100, 150);
    const float vo2 = calc.CalculateVO2Max();
    EXPECT_EQ(vo2, WHOCalc::kNoEstimate);
    EXPECT_EQ(calc.GetMaxWorkload(), WHOCalc::kNoEstimate);
    EXPECT_FALSE(calc.HasEstimate());
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_FALSE(Notify::terminationRequested());
}

INSTANTIATE_TEST_SUITE_P(Who, WhoNoEstimate,
                         ::testing::Values(NoSlope{100, 130, 115},   // the exact mean
                                           NoSlope{100, 131, 115},   // the truncated mean of 115.5
                                           NoSlope{120, 120, 120})); // all equal

TEST(WhoEstimate, ZeroWeightGivesNoVO2MaxButKeepsTheWorkload)
{
    RecordingSink sink;
    WHOCalc calc;
    calc.SetPersonData(40, 180, 0.0f);
    calc.SetStageData(100, 130, 150, 50, 100, 150);
    const float vo2 = calc.CalculateVO2Max();
    EXPECT_EQ(vo2, WHOCalc::kNoEstimate);
    EXPECT_TRUE(std::isfinite(calc.GetMaxWorkload()));
    EXPECT_NEAR(calc.GetMaxWorkload(), 214.2857, 1e-3);
    EXPECT_TRUE(sink.messages.empty());
}

TEST(WhoEstimate, AValidCalculationAfterNoEstimateIsAnEstimateAgain)
{
    WHOCalc calc;
    calc.SetPersonData(40, 180, 70.0f);
    calc.SetStageData(100, 130, 115, 50, 100, 150);
    calc.CalculateVO2Max();
    calc.SetStageData(100, 130, 150, 50, 100, 150);
    EXPECT_NEAR(calc.CalculateVO2Max(), 41.304, 1e-3);
    EXPECT_TRUE(calc.HasEstimate());
}

// --- Workload tables -------------------------------------------------------------

struct WeightClassCase {
    const char *sex;
    float weight;
    int block;
};

class WhoWeightClass : public ::testing::TestWithParam<WeightClassCase> {};

TEST_P(WhoWeightClass, IsTheFirstClassNotBelowTheWeight)
{
    const WeightClassCase &c = GetParam();
    EXPECT_EQ(WhoWorkloadTables::WeightClass(c.sex, c.weight), c.block) << c.sex << " " << c.weight;
}

INSTANTIATE_TEST_SUITE_P(
    Who, WhoWeightClass,
    ::testing::Values(WeightClassCase{"M", 75.0f, 4}, WeightClassCase{"M", 75.5f, 5}, WeightClassCase{"M", 130.0f, 11},
                      WeightClassCase{"M", 40.0f, 0}, WeightClassCase{"M", 55.0f, 0}, WeightClassCase{"M", 55.01f, 1},
                      WeightClassCase{"M", 100.5f, 10}, WeightClassCase{"M", 120.0f, 11},
                      WeightClassCase{"M", 120.5f, 11}, WeightClassCase{"F", 45.0f, 0}, WeightClassCase{"F", 45.5f, 1},
                      WeightClassCase{"F", 75.0f, 6}, WeightClassCase{"F", 100.0f, 11},
                      WeightClassCase{"F", 130.0f, 11}, WeightClassCase{"m", 75.0f, -1},
                      WeightClassCase{"", 75.0f, -1}));

TEST(WhoAgeGroup, Edges)
{
    const std::pair<int, int> cases[] = {{0, 0}, {35, 0}, {36, 1}, {54, 1}, {55, 2}, {99, 2}};
    for (const auto &[age, group] : cases)
        EXPECT_EQ(WhoWorkloadTables::AgeGroup(age), group) << age;
}

TEST(WhoWorkloadTables, EveryRangeOfTheReferenceReadsBack)
{
    RecordingSink sink;
    WhoWorkloadTables tables;
    ASSERT_TRUE(tables.Load());
    const Csv csv = readReference("who-workloads.csv");
    ASSERT_EQ(csv.rows.size(), 216u);
    const std::map<std::string, int> ages{{"<=35", 30}, {"36-54", 45}, {">=55", 60}};
    for (const auto &row : csv.rows) {
        WhoPowerRanges ranges{};
        ASSERT_TRUE(tables.Lookup(row[0], ages.at(row[2]), std::strtof(row[1].c_str(), nullptr), ranges));
        const int level = std::atoi(row[3].c_str()) - 1;
        EXPECT_EQ(ranges[std::size_t(level)].low, std::atoi(row[4].c_str())) << row[0] << row[1] << row[2] << row[3];
        EXPECT_EQ(ranges[std::size_t(level)].high, std::atoi(row[5].c_str())) << row[0] << row[1] << row[2] << row[3];
    }
    EXPECT_TRUE(sink.messages.empty());
}

// Tables made by hand from the reference: 216 ranges per sex.
WhoWorkloadTables referenceWho()
{
    WhoWorkloadTables::Values men{}, women{};
    const Csv csv = readReference("who-workloads.csv");
    const std::map<std::string, int> groups{{"<=35", 0}, {"36-54", 1}, {">=55", 2}};
    for (const auto &row : csv.rows) {
        const bool man = row[0] == "M";
        const auto &weights = man ? KadTables::kWhoMenWeights : KadTables::kWhoWomenWeights;
        const int block = int(std::find(weights.begin(), weights.end(), std::atoi(row[1].c_str())) - weights.begin());
        const int at = KadTables::whoValueIndex(block, groups.at(row[2]), std::atoi(row[3].c_str()) - 1);
        auto &values = man ? men : women;
        values[std::size_t(at)] = std::atoi(row[4].c_str());
        values[std::size_t(at) + 1] = std::atoi(row[5].c_str());
    }
    return WhoWorkloadTables(men, women);
}

TEST(WhoWorkloadTables, ReferenceExamples)
{
    const WhoWorkloadTables tables = referenceWho();
    struct Example {
        const char *sex;
        int age;
        float weight;
        WhoPowerRanges ranges;
    };
    // README of the reference data: a 70 kg man of 40, a 65 kg woman of 40.
    const Example examples[] = {
        {"M", 40, 70.0f, {{{65, 90}, {85, 125}, {110, 155}}}},
        {"F", 40, 65.0f, {{{35, 55}, {50, 75}, {65, 95}}}},
    };
    for (const Example &e : examples) {
        WhoPowerRanges ranges{};
        ASSERT_TRUE(tables.Lookup(e.sex, e.age, e.weight, ranges));
        for (int level = 0; level < 3; ++level) {
            EXPECT_EQ(ranges[std::size_t(level)].low, e.ranges[std::size_t(level)].low) << e.sex << level;
            EXPECT_EQ(ranges[std::size_t(level)].high, e.ranges[std::size_t(level)].high) << e.sex << level;
        }
    }
}

TEST(WhoWorkloadTables, AnotherSexLeavesTheRangesUnset)
{
    WhoWorkloadTables tables;
    ASSERT_TRUE(tables.Load());
    WhoPowerRanges ranges{{{1, 2}, {3, 4}, {5, 6}}};
    EXPECT_FALSE(tables.Lookup("m", 40, 70.0f, ranges));
    EXPECT_FALSE(tables.Lookup("", 40, 70.0f, ranges));
    EXPECT_EQ(ranges[2].high, 6);
    EXPECT_FALSE(WhoWorkloadTables().Lookup("M", 40, 70.0f, ranges)); // not loaded
}

TEST(WhoWorkloadTables, OnlyTheLow16BitsOfEachIntegerCount)
{
    DataDirEnv env;
    QByteArray bytes(864, '\0');
    const auto put = [&bytes](int index, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes[4 * index + i] = char((v >> (8 * i)) & 0xFF);
    };
    // Men, weight class 4 (75 kg), age group 1, level 0..2.
    put(KadTables::whoValueIndex(4, 1, 0), 0x00010032u); // 50 with a high word
    put(KadTables::whoValueIndex(4, 1, 0) + 1, 0xABCD0050u);
    put(KadTables::whoValueIndex(4, 1, 2) + 1, 0x0000FFFFu); // -1 as a 16-bit integer
    env.write("whomenpar.bin", bytes);
    WhoWorkloadTables tables;
    ASSERT_TRUE(tables.Load());
    WhoPowerRanges ranges{};
    ASSERT_TRUE(tables.Lookup("M", 40, 75.0f, ranges));
    EXPECT_EQ(ranges[0].low, 50);
    EXPECT_EQ(ranges[0].high, 0x50);
    EXPECT_EQ(ranges[2].high, -1);
}

} // namespace

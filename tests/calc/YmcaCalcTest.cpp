// The YMCA estimate.

#include "RecordingSink.h"
#include "Ymcacalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One parameterised case: the person's sex and maximum heart rate, the three stage heart rates,
// workloads 2 and 3 and the passed flag, then what the calculation must yield; -1 in segment or
// vo2Max means none.
struct YmcaCase {
    const char *what;
    const char *sex;
    int rate1, rate2, rate3;
    float workload2, workload3;
    bool passed;
    int maxHeartRate;
    float workload1;   // expected
    double maxWorkload; // expected (tolerance 1e-3)
    int segment;        // expected table segment, -1 none
    double vo2Max;      // expected l/min, -1 none
};

// Names each instance by its what text in test output.
void PrintTo(const YmcaCase &c, std::ostream *os) { *os << c.what; }

class YmcaEstimate : public ::testing::TestWithParam<YmcaCase> {};

TEST_P(YmcaEstimate, ExtrapolatesAndLooksUp)
{
    const YmcaCase &c = GetParam();
    RecordingSink sink;
    YMCACalc calc;
    // The sex string is compared as it stands: in these cases only "M" gives workload 1 of 300,
    // while "F" and "m" both give 150.
    calc.SetPersonData(40, c.sex, c.maxHeartRate);
    calc.SetStageData(c.rate1, c.rate2, c.rate3, c.workload2, c.workload3, c.passed);
    const float vo2 = calc.CalculateVO2Max();
    const float kcal = calc.CalculateKcal();

    EXPECT_EQ(calc.GetWorkload1(), c.workload1);
    EXPECT_NEAR(calc.GetMaxWorkload(), c.maxWorkload, 1e-3);
    // The segment is read back from the stored maximum workload, so float rounding of that value
    // decides it.
    EXPECT_EQ(YMCACalc::TableSegment(calc.GetMaxWorkload()), c.segment);
    // -1 marks no estimate: VO2max and kcal must then both be -1. The sink check below still
    // holds, so no case shows a message.
    if (c.vo2Max == -1) {
        EXPECT_EQ(vo2, -1.0f);
        EXPECT_EQ(kcal, -1.0f);
    } else {
        EXPECT_NEAR(vo2, c.vo2Max, 1e-5);
        EXPECT_NEAR(kcal, 5 * vo2, 1e-4); // energy is 5 x VO2max at the same workload
    }
    EXPECT_TRUE(sink.messages.empty());
}

// With workloads 200/300 and rates 100/150 (passed) the line is HR = W / 2,
// exact in float, so the maximum workload is exactly 2 x max heart rate.
INSTANTIATE_TEST_SUITE_P(
    Ymca, YmcaEstimate,
    ::testing::Values(
        // Worked example: slope 0.0667, intercept 80, 1574.9999 in float.
        YmcaCase{"example", "M", 0, 120, 140, 600, 900, true, 185, 300, 1575, 2, 3.65},
        // Not passed: a woman's first point is (150, rate 1), a man's (300, rate 1).
        YmcaCase{"woman two levels", "F", 100, 130, 0, 600, 900, false, 170, 150, 1200, 1, 2.8},
        YmcaCase{"man two levels", "M", 100, 130, 0, 600, 900, false, 170, 300, 1000, 0, 2.3},
        YmcaCase{"lower-case m is a woman", "m", 100, 130, 0, 600, 900, false, 170, 150, 1200, 1, 2.8},
        // Equal heart rates: slope 0, max workload 0, no estimate.
        YmcaCase{"equal rates", "M", 0, 130, 130, 600, 900, true, 185, 300, 0, -1, -1},
        // Equal workloads of the two points: max workload -1, silently.
        YmcaCase{"equal workloads", "M", 0, 120, 140, 600, 600, true, 185, 300, -1, -1, -1},
        YmcaCase{"woman at 150 twice", "F", 100, 130, 0, 150, 900, false, 185, 150, -1, -1, -1},
        // Table edges.
        YmcaCase{"exactly 300", "M", 0, 100, 150, 200, 300, true, 150, 300, 300, -1, -1},
        YmcaCase{"just above 300", "M", 0, 100, 150, 200, 300, true, 151, 300, 302, 0, 0.9 + 2 * 0.002},
        YmcaCase{"exactly 1050", "M", 0, 100, 150, 200, 300, true, 525, 300, 1050, 1, 2.4},
        YmcaCase{"exactly 1350", "M", 0, 100, 150, 200, 300, true, 675, 300, 1350, 2, 3.2},
        YmcaCase{"exactly 1650", "M", 0, 100, 150, 200, 300, true, 825, 300, 1650, 3, 3.8},
        YmcaCase{"just below 2100", "M", 0, 100, 150, 200, 300, true, 1049, 300, 2098, 3, 5.0 - 2 * 1.2 / 450},
        YmcaCase{"exactly 2100", "M", 0, 100, 150, 200, 300, true, 1050, 300, 2100, -1, -1},
        // Float rounding decides the segment: 1350 and 1650 in exact arithmetic
        // come out as 1349.9999 and 1649.9999.
        YmcaCase{"1349.9999", "M", 0, 120, 140, 600, 900, true, 170, 300, 1350, 1, 3.2},
        YmcaCase{"1649.9999", "M", 0, 120, 140, 600, 900, true, 190, 300, 1650, 2, 3.8}));

// The maximum workload lands just under 1575 in float, between 1574.999 and 1575, yet VO2max is
// 3.65 l/min and kcal is 5 × 3.65 = 18.25.
TEST(YmcaEstimate, WorkedExampleInDetail)
{
    YMCACalc calc;
    calc.SetPersonData(40, "M", 185);
    calc.SetStageData(0, 120, 140, 600.0f, 900.0f, true);
    const float vo2 = calc.CalculateVO2Max();
    EXPECT_LT(calc.GetMaxWorkload(), 1575.0f); // 1574.9999
    EXPECT_GT(calc.GetMaxWorkload(), 1574.999f);
    EXPECT_NEAR(vo2, 3.65, 1e-5);
    EXPECT_NEAR(calc.CalculateKcal(), 18.25, 1e-4);
}

// With maximum heart rate 170 the exact answer 1350 comes out as 1349.9999, so the lower segment 1
// applies rather than 2.
TEST(YmcaEstimate, MaxWorkloadBelowTheRoundNumberUsesTheLowerSegment)
{
    YMCACalc calc;
    calc.SetPersonData(40, "M", 170);
    calc.SetStageData(0, 120, 140, 600.0f, 900.0f, true);
    calc.CalculateVO2Max();
    EXPECT_LT(calc.GetMaxWorkload(), 1350.0f);
    EXPECT_EQ(YMCACalc::TableSegment(calc.GetMaxWorkload()), 1);
}

// Segments are half-open: 300 itself and 2100 are outside, and 1050, 1350 and 1650 each begin the
// next segment. Negatives and NaN give -1.
TEST(YmcaTable, SegmentEdges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, int> cases[] = {
        {-1.0f, -1},     {0.0f, -1},       {300.0f, -1},      {300.0001f, 0}, {1049.9999f, 0}, {1050.0f, 1},
        {1349.9999f, 1}, {1350.0f, 2},     {1649.9999f, 2},   {1650.0f, 3},   {2099.9998f, 3}, {2100.0f, -1},
        {5000.0f, -1},   {nan, -1},
    };
    for (const auto &[workload, segment] : cases)
        EXPECT_EQ(YMCACalc::TableSegment(workload), segment) << workload;
}

TEST(YmcaTable, PointsAndOutsideValues)
{
    // Kcal is 5 × VO2max. The VO2 values fit 0.9 + 0.002 × (W − 300) in segment 0, so 675 gives
    // 0.9 + 0.75 = 1.65 and 8.25 kcal. Workloads outside the table give -1 for both.
    const std::tuple<float, double, double> cases[] = {
        {1050.0f, 2.4, 12.0}, {1350.0f, 3.2, 16.0}, {1650.0f, 3.8, 19.0}, {675.0f, 1.65, 8.25},
        {300.0f, -1, -1},     {2100.0f, -1, -1},    {0.0f, -1, -1},       {-1.0f, -1, -1},
    };
    for (const auto &[workload, vo2, kcal] : cases) {
        EXPECT_NEAR(YMCACalc::VO2MaxAt(workload), vo2, 1e-5) << workload;
        EXPECT_NEAR(YMCACalc::KcalAt(workload), kcal, 1e-4) << workload;
    }
}

// CalculateKcal uses the maximum workload of the last CalculateVO2Max, not the stage data set
// since, so after new data it still gives 18.25.
TEST(YmcaEstimate, KcalFollowsTheLastCalculation)
{
    YMCACalc calc;
    calc.SetPersonData(40, "M", 185);
    calc.SetStageData(0, 120, 140, 600.0f, 900.0f, true);
    calc.CalculateVO2Max();
    calc.SetStageData(0, 120, 140, 600.0f, 600.0f, true); // not yet calculated
    EXPECT_NEAR(calc.CalculateKcal(), 18.25, 1e-4);
    // Recalculating with equal workloads sets the maximum workload to -1, so kcal becomes -1.
    calc.CalculateVO2Max();
    EXPECT_EQ(calc.CalculateKcal(), -1.0f);
}

} // namespace

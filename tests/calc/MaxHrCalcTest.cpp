// Maximum heart rate.

#include "Maxhrcalc.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// What construction did: accepted the ranges, or threw one of the two validation errors.
enum class Outcome { Valid, Overlap, Gap };

struct RangesCase {
    const char *what;
    int r[6];
    Outcome outcome;
};

// Lets gtest print the case's `what` for a failing parameter.
void PrintTo(const RangesCase &c, std::ostream *os) { *os << c.what; }

// Any other exception leaves this function and fails the test.
Outcome construct(const int (&r)[6])
{
    try {
        // The temporary is discarded at once; only whether the constructor throws matters.
        MaxHrCalculator(r[0], r[1], r[2], r[3], r[4], r[5]);
        return Outcome::Valid;
    } catch (const MaxHrCalculator::EAgesOverlap &) {
        return Outcome::Overlap;
    } catch (const MaxHrCalculator::ENotAllAgesCovered &) {
        return Outcome::Gap;
    }
}

class MaxHrRanges : public ::testing::TestWithParam<RangesCase> {};

TEST_P(MaxHrRanges, Validation)
{
    EXPECT_EQ(construct(GetParam().r), GetParam().outcome);
}

// A range with a low end of -1 or a low end above its high end takes no part. The rest must cover
// every age from 0 without overlap, and an overlap is reported before a gap.
INSTANTIATE_TEST_SUITE_P(
    MaxHr, MaxHrRanges,
    ::testing::Values(RangesCase{"0-39 40-59 60-999", {0, 39, 40, 59, 60, 999}, Outcome::Valid},
                      RangesCase{"overlap at 39", {0, 39, 39, 59, 60, 999}, Outcome::Overlap},
                      RangesCase{"gap at 40", {0, 39, 41, 59, 60, 999}, Outcome::Gap},
                      RangesCase{"age 0 missing", {1, 39, 40, 59, 60, 999}, Outcome::Gap},
                      RangesCase{"ranges in any order", {60, 999, 0, 39, 40, 59}, Outcome::Valid},
                      RangesCase{"high-to-low range ignored", {0, 999, 50, 40, -1, -1}, Outcome::Valid},
                      RangesCase{"switched off with -1", {0, 999, -1, 5, -1, 100}, Outcome::Valid},
                      RangesCase{"default settings overlap at 0", {0, 999, 0, 0, 0, 0}, Outcome::Overlap},
                      RangesCase{"no range takes part", {-1, 999, 5, 4, -1, -1}, Outcome::Gap},
                      RangesCase{"overlap is reported before a gap", {1, 39, 30, 59, 60, 999}, Outcome::Overlap},
                      RangesCase{"contained range overlaps", {0, 999, 10, 20, -1, -1}, Outcome::Overlap},
                      RangesCase{"single ages", {0, 0, 1, 1, 2, 2}, Outcome::Valid},
                      RangesCase{"huge upper end", {0, INT_MAX, -1, -1, -1, -1}, Outcome::Valid}));

struct AgeCase {
    int age;
    int maxHr;
};

class MaxHrFormulas : public ::testing::TestWithParam<AgeCase> {};

// Ranges 0-39 (220 - age), 40-59 (210 - 0.65 age), 60-999 (205 - 0.5 age).
TEST_P(MaxHrFormulas, ThreeRanges)
{
    // Ranges 0-39, 40-59 and 60-999, as in the valid case above.
    const MaxHrCalculator calc(0, 39, 40, 59, 60, 999);
    EXPECT_EQ(calc.GetMaxHr(GetParam().age), GetParam().maxHr) << GetParam().age;
}

// Results are truncated toward zero. 41 gives 210 - 26.65 = 183.35, so 183. 65 gives 172.5, so
// 172. 999 gives -294.5, so -294, with no clamping in this range. Ages outside 0..999 give -1.
INSTANTIATE_TEST_SUITE_P(MaxHr, MaxHrFormulas,
                         ::testing::Values(AgeCase{0, 220}, AgeCase{30, 190}, AgeCase{39, 181},
                                           AgeCase{40, 184}, // a hair below 184, 184.0 as a float
                                           AgeCase{41, 183}, AgeCase{59, 171}, AgeCase{60, 175},
                                           AgeCase{65, 172}, AgeCase{999, -294}, AgeCase{1000, -1},
                                           AgeCase{-1, -1}));

TEST(MaxHrFormulas, Range1AloneClampsNegativeToOne)
{
    // Range 1 alone covers 0-999 with 220 - age.
    const MaxHrCalculator calc(0, 999, -1, -1, -1, -1);
    // 220 - 219 = 1. At 220 the result 0 is kept, while 221 and older would go negative and are
    // raised to 1.
    const AgeCase cases[] = {{219, 1}, {220, 0}, {221, 1}, {500, 1}, {999, 1}, {1000, -1}};
    for (const AgeCase &c : cases)
        EXPECT_EQ(calc.GetMaxHr(c.age), c.maxHr) << c.age;
}

TEST(MaxHrFormulas, AgesAboveTheCoveredRangesGetTheFirstFormula)
{
    // 100 is still in range 3 (205 - 50 = 155). 150 lies above every range and uses 220 - 150 =
    // 70.
    const MaxHrCalculator calc(0, 39, 40, 59, 60, 100);
    EXPECT_EQ(calc.GetMaxHr(100), 155);
    EXPECT_EQ(calc.GetMaxHr(150), 70);
}

TEST(MaxHrPropose, FallsBackTo220MinusAgeWhenTheRangesAreInvalid)
{
    // Valid ranges give GetMaxHr's value: age 40 gives 184.
    EXPECT_EQ(MaxHrCalculator::Propose(0, 39, 40, 59, 60, 999, 40), 184);
    // The overlap at 0 makes these ranges invalid, so the result is 220 - 40.
    EXPECT_EQ(MaxHrCalculator::Propose(0, 999, 0, 0, 0, 0, 40), 180); // default settings
    // The gap at 40 falls back to 220 - 65 = 155.
    EXPECT_EQ(MaxHrCalculator::Propose(0, 39, 41, 59, 60, 999, 65), 155);
}

} // namespace

// Height and weight conversions: one rule from centimetres to feet and inches
// for every window and report, the person editor's rule back, and the
// display rule for pounds.
#include "Ckadconversions.h"

#include <gtest/gtest.h>

struct FeetInchesCase {
    int feet;
    int inches;
    int cm;
};

class FeetInchesToCm : public ::testing::TestWithParam<FeetInchesCase> {};

// Each expected value is the inches times 2.545 with the fraction dropped. 5 ft 10 in is 70 in, or
// 178.15, giving 178. 5 ft 11 in is 71 in, or 180.695, giving 180. 0 ft 1 in gives 2.
TEST_P(FeetInchesToCm, UsesTwoPointFiveFourFiveAndTruncates)
{
    const auto c = GetParam();
    EXPECT_EQ(CKadConversions().FeetInchesToCm(c.feet, c.inches), c.cm);
}

INSTANTIATE_TEST_SUITE_P(Cases, FeetInchesToCm,
                         ::testing::Values(FeetInchesCase{5, 10, 178}, FeetInchesCase{6, 0, 183},
                                           FeetInchesCase{0, 0, 0}, FeetInchesCase{0, 1, 2},
                                           // 2.54 would give 152.4 -> 152; 2.545 gives 152.7 -> 152
                                           FeetInchesCase{5, 0, 152}, FeetInchesCase{5, 11, 180},
                                           // 200 in x 2.545 = 509.0 exactly
                                           FeetInchesCase{16, 8, 509}));

struct CmCase {
    int cm;
    int feet;
    int inches;
};

class CmToFeetInches : public ::testing::TestWithParam<CmCase> {};

TEST_P(CmToFeetInches, RemainderRoundedHalfUpTwelveCarries)
{
    const auto c = GetParam();
    // Both outputs start at -1, so an output the conversion leaves unset fails the check.
    int feet = -1;
    int inches = -1;
    const int ret = CKadConversions().CmToFeetInches(c.cm, feet, inches);
    EXPECT_EQ(feet, c.feet);
    EXPECT_EQ(inches, c.inches);
    // The return value is expected to be the same whole inches that were written to the out
    // parameter.
    EXPECT_EQ(ret, c.inches);
}

// The remainder is rounded to whole inches, and a result of twelve becomes the next foot, so 30,
// 182, 183 and 184 cm all end on 0 inches.
INSTANTIATE_TEST_SUITE_P(Cases, CmToFeetInches,
                         ::testing::Values(CmCase{175, 5, 9}, CmCase{182, 6, 0}, CmCase{0, 0, 0},
                                           // 11.81 in rounds to 12 and carries into a foot
                                           CmCase{30, 1, 0}, CmCase{152, 5, 0},
                                           CmCase{183, 6, 0}, CmCase{160, 5, 3},
                                           // 72.44 in; 69.69 in
                                           CmCase{184, 6, 0}, CmCase{178, 5, 10}));

struct WeightCase {
    float kg;
    int pounds;
};

class KgToPounds : public ::testing::TestWithParam<WeightCase> {};

// The cases expect kilograms times about 2.2, rounded half up. For example, 1.5 kg gives 3.30 and
// rounds to 3, while 1.6 kg gives 3.52 and rounds to 4.
TEST_P(KgToPounds, RoundsHalfUpToWholePounds)
{
    const auto c = GetParam();
    EXPECT_EQ(CKadDisplayConverter::KgToPounds(c.kg), c.pounds);
}

INSTANTIATE_TEST_SUITE_P(Cases, KgToPounds,
                         ::testing::Values(WeightCase{70.f, 154},  // 154.185
                                           WeightCase{80.f, 176},  // 176.21
                                           WeightCase{0.f, 0},
                                           WeightCase{1.f, 2},     // 2.2026
                                           WeightCase{1.5f, 3},    // 3.30
                                           WeightCase{1.6f, 4},    // 3.52
                                           WeightCase{100.f, 220}));

TEST(PoundsToKg, MultipliesByPoint454InSinglePrecision)
{
    const struct {
        int pounds;
        float kg;
    } cases[] = {{0, 0.0f}, {1, 0.454f}, {154, 69.916f}, {220, 99.88f}};
    // EXPECT_FLOAT_EQ allows a few units in the last place, so 154 × 0.454 = 69.916 only has to
    // match as a float.
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(CKadDisplayConverter::PoundsToKg(c.pounds), c.kg) << c.pounds;
}

// Halves go toward plus infinity: 2.5 becomes 3.0 but -2.5 becomes -2.0, while -2.51 becomes -3.0.
TEST(RoundHalfUp, HalfGoesUpBelowHalfGoesDown)
{
    const struct {
        double x;
        double r;
    } cases[] = {{2.5, 3.0}, {2.49, 2.0}, {2.51, 3.0}, {3.0, 3.0}, {-2.5, -2.0}, {-2.51, -3.0}, {0.0, 0.0}};
    for (const auto &c : cases)
        EXPECT_EQ(CKadDisplayConverter::RoundHalfUp(c.x), c.r) << c.x;
}

// Formatting of results and "???" for no estimate.

#include "ResultFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ResultFormat, FixedAndEstimate)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        const char *fixed;
        const char *estimate;
    } cases[] = {
        {41.304082, "41.30", "41.30"}, {0.0, "0.00", "0.00"},  {3.649999, "3.65", "3.65"},
        {-1.0, "-1.00", "???"},        {-0.5, "-0.50", "-0.50"}, {inf, "???", "???"},
        {-inf, "???", "???"},          {nan, "???", "???"},    {1574.99988, "1575.00", "1575.00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ResultFormat::fixed(c.value), c.fixed) << c.value;
        EXPECT_EQ(ResultFormat::estimate(c.value), c.estimate) << c.value;
        EXPECT_EQ(ResultFormat::estimateQ(c.value), QString::fromLatin1(c.estimate));
    }
    EXPECT_EQ(ResultFormat::fixed(214.2857, 0), "214");
    // No exponent form: 1e20 with one decimal is written out in full.
    EXPECT_EQ(ResultFormat::fixedQ(1e20, 1), QStringLiteral("100000000000000000000.0"));
    EXPECT_EQ(ResultFormat::estimate(float(-1.0f)), "???");
}

} // namespace

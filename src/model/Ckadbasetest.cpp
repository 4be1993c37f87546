/*
 * Converts float values to whole numbers by truncating, clamping and mapping NaN to 0, and
 * reverses a test's minute records in place.
 */
#include "Ckadbasetest.h"

#include <algorithm>
#include <cmath>
#include <limits>

int32_t KadStoredWhole(float value)
{
    if (std::isnan(value))
        return 0;
    const double v = std::trunc(static_cast<double>(value));
    // The limits are compared as doubles, because float cannot hold INT32_MAX exactly.
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

void CKadBaseTest::ReverseData()
{
    std::reverse(Data.begin(), Data.end());
}

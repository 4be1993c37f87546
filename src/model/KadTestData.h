#pragma once

#include <cstdint>

namespace TestParams {

// One minute of a test: the elapsed time at the end of the minute and the
// heart rate read then. Five 32-bit integers, 20 bytes, the same layout the
// sibling program reads from the Data column. The reserved fields are written
// as 0 by this program and carried along unchanged when read.
struct TestData {
    int32_t Time = 0;      // seconds: 60 for the first minute, 120 for the second, ...
    int32_t HeartRate = 0; // beats per minute
    int32_t Reserved1 = 0;
    int32_t Reserved2 = 0;
    int32_t Reserved3 = 0;

    bool operator==(const TestData &) const = default;
};

static_assert(sizeof(TestData) == 20, "a minute record is 20 bytes with no gaps");

} // namespace TestParams

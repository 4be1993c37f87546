#pragma once

#include <vector>

// The heart rate of a run second by second: the test second (counted from
// "Start") and the beats per minute received in it. Seconds without a value
// are left out.
struct HeartRateCurvePoint {
    int Second = 0;
    int Bpm = 0;
    bool operator==(const HeartRateCurvePoint &) const = default;
};

using HeartRateCurve = std::vector<HeartRateCurvePoint>;

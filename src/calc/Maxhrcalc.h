#pragma once

// Prediction of the maximum heart rate from the age, with one of
// three formulas chosen by configurable age ranges (settings F1L..F3H).

#include <exception>

class MaxHrCalculator {
public:
    // Thrown by the constructor; they carry no data.
    struct EAgesOverlap : std::exception {};
    struct ENotAllAgesCovered : std::exception {};

    // Stores the inclusive ranges and validates them. A range takes part only
    // if from >= 0 and to >= from. Throws EAgesOverlap when an age lies in two
    // taking ranges, else ENotAllAgesCovered when the taking ranges do not
    // cover 0 .. their highest end without a gap (also when none takes part).
    MaxHrCalculator(int from1, int to1, int from2, int to2, int from3, int to3);

    // -1 outside 0..999; in range 2: trunc(float(210 - 0.65 x age)); in range
    // 3: trunc(float(205 - 0.5 x age)); otherwise 220 - age, and 1 when that
    // is negative.
    int GetMaxHr(int age) const;

    // What the manual test entry proposes: GetMaxHr(age) of a
    // calculator built from the six settings, or 220 - age when the
    // construction throws.
    static int Propose(int from1, int to1, int from2, int to2, int from3, int to3, int age);

private:
    int from1_, to1_, from2_, to2_, from3_, to3_;
};

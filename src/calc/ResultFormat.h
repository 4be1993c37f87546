#pragma once

// Formatting of calculation results for windows, reports and exports:
// fixed-point with two decimals, and "???" where a calculator has no
// estimate (-1 from WHOCalc and YMCACalc) or a value is not finite.

#include <QString>

#include <string>

namespace ResultFormat {

// "???"
const std::string &unknownText();

// True for -1 (the calculators' "no estimate") and for non-finite values.
bool isNoEstimate(double value);

// Fixed-point with `decimals` decimals ("41.30"); "???" when not finite.
std::string fixed(double value, int decimals = 2);
// As fixed(), but "???" also for -1.
std::string estimate(double value, int decimals = 2);

QString fixedQ(double value, int decimals = 2);
QString estimateQ(double value, int decimals = 2);

} // namespace ResultFormat

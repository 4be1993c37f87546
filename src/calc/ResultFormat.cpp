#include "ResultFormat.h"

#include <cmath>
#include <cstdio>

namespace ResultFormat {

const std::string &unknownText()
{
    static const std::string text = "???";
    return text;
}

// An exact comparison: -1.0001 is formatted as a number.
bool isNoEstimate(double value) { return !std::isfinite(value) || value == -1.0; }

std::string fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return unknownText();
    // Decimals are clamped to 0..17, so -3 gives "41" for 41.3 and 20 is treated as 17.
    const int places = decimals < 0 ? 0 : decimals > 17 ? 17 : decimals;
    return QString::number(value, 'f', places).toStdString();
}

std::string estimate(double value, int decimals)
{
    return isNoEstimate(value) ? unknownText() : fixed(value, decimals);
}

QString fixedQ(double value, int decimals) { return QString::fromStdString(fixed(value, decimals)); }
QString estimateQ(double value, int decimals) { return QString::fromStdString(estimate(value, decimals)); }

} // namespace ResultFormat

/*
 * Converts heights between feet and inches and centimetres, and weights between kilograms and
 * pounds, with fixed factors; each result is truncated or rounded to whole units.
 */
#include "Ckadconversions.h"

#include <cmath>

int CKadConversions::FeetInchesToCm(int feet, int inches) const
{
    const int totalInches = feet * 12 + inches;
    const float cm = static_cast<float>(totalInches * 2.545);
    return static_cast<int>(cm);
}

int CKadConversions::CmToFeetInches(int cm, int &feet, int &inches)
{
    feet = static_cast<int>(cm * 0.03280839895013123);
    // For 182 cm: feet is 5 (5.97 truncated), 182 - 152.4 = 29.6 cm times 0.3937 is 11.65, and
    // adding 0.5 gives 12, which carries into 6 ft 0 in.
    inches = static_cast<int>((cm - feet * 30.48) * 0.39370078740157477 + 0.5);
    if (inches == 12) {
        ++feet;
        inches = 0;
    }
    return inches;
}

double CKadDisplayConverter::RoundHalfUp(double x)
{
    const double up = std::ceil(x);
    return up - x > 0.5 ? std::floor(x) : up;
}

int CKadDisplayConverter::KgToPounds(float kg)
{
    return static_cast<int>(RoundHalfUp(kg * 2.202643171806167));
}

float CKadDisplayConverter::PoundsToKg(int pounds)
{
    return static_cast<float>(pounds * 0.454);
}

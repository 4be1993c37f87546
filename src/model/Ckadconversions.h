#pragma once

// Height conversions. Feet and inches to centimetres use 2.545 cm per inch,
// which is what stored heights were entered with, so a height typed in feet
// and inches round-trips to the same values. Centimetres to feet and inches
// is the one conversion every window and report shows a height with.
class CKadConversions {
public:
    // (feet * 12 + inches) * 2.545, rounded to single precision, truncated.
    // 5 ft 10 in gives 178.
    int FeetInchesToCm(int feet, int inches) const;
    // Whole feet and the remainder rounded half up to inches (12 inches carry
    // into the feet). Returns the inches. 182 cm gives 6 ft 0 in.
    static int CmToFeetInches(int cm, int &feet, int &inches);
};

// Weight conversions for the windows and reports that show weights
// (pre-settings, analysis, test reports): a pound is 0.454 kg. Heights go
// through CKadConversions::CmToFeetInches there too.
class CKadDisplayConverter {
public:
    // Whole pounds, rounded half up.
    static int KgToPounds(float kg);
    static float PoundsToKg(int pounds);

    // Rounds half up: the ceiling of x, unless that lies more than 0.5 above
    // x, then the floor.
    static double RoundHalfUp(double x);
};

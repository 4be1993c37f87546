#pragma once

// Height conversions of the person editor. They use 2.545 cm per inch for
// feet and inches to centimetres, which is what stored heights were entered
// with, so a height typed in feet and inches round-trips to the same values.
class CKadConversions {
public:
    // (feet * 12 + inches) * 2.545, rounded to single precision, truncated.
    // 5 ft 10 in gives 178.
    int FeetInchesToCm(int feet, int inches) const;
    // Whole feet and the remainder rounded half up to inches (12 inches carry
    // into the feet). Returns the inches. 182 cm gives 6 ft 0 in.
    int CmToFeetInches(int cm, int &feet, int &inches) const;
};

// Conversions for the windows and reports that show heights and weights
// (pre-settings, analysis, test reports). They differ from CKadConversions
// on purpose: inches here are cm / 2.545 without carrying 12 inches into
// the feet, and a pound is 0.454 kg.
class CKadDisplayConverter {
public:
    static void CmToFeetAndInches(float cm, int &feet, int &inches);
    // Whole pounds, rounded half up.
    static int KgToPounds(float kg);
    static float PoundsToKg(int pounds);

    // Rounds half up: the ceiling of x, unless that lies more than 0.5 above
    // x, then the floor.
    static double RoundHalfUp(double x);
};

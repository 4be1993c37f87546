#include "Classification.h"

namespace {

const std::array<std::string, TTestClassification::kClassCount> kNames{
    "can't classify", "very poor", "poor", "fair", "average", "good", "very good", "excellent",
};

// VCL colour constants: clPurple, clGray, clOlive, clGreen, clTeal, clBlue,
// clNavy, clBlack.
constexpr std::array<ClassColour, TTestClassification::kClassCount> kColours{{
    {128, 0, 128},
    {128, 128, 128},
    {128, 128, 0},
    {0, 128, 0},
    {0, 128, 128},
    {0, 0, 255},
    {0, 0, 128},
    {0, 0, 0},
}};

} // namespace

void TTestClassification::SetPersonData(int age, const std::string &sex)
{
    age_ = age;
    sex_ = sex;
}

int TTestClassification::AgeBand(int age)
{
    for (int band = 0; band < KadTables::kAgeBands; ++band)
        if (KadTables::kAgeBandList[std::size_t(band)].from <= age && age <= KadTables::kAgeBandList[std::size_t(band)].to)
            return band;
    return -1;
}

int TTestClassification::Classify(double x)
{
    const int band = AgeBand(age_);
    if (band < 0)
        return kCantClassify;
    row_ = &tables_->Thresholds(sex_, band);
    const auto t = [this](int i) { return double((*row_)[std::size_t(i)]); };

    if (x < t(0))
        return 1;
    if (t(0) <= x && x <= t(1))
        return 2;
    for (int i = 1; i + 1 < KadTables::kThresholds; ++i) // fair .. very good
        if (t(i) < x && x <= t(i + 1))
            return i + 2;
    if (x > t(5))
        return 7;
    // The case "none of these holds (thresholds not ascending)": with the
    // rules above every finite x falls in some class whatever the order of the
    // thresholds, so only a NaN gets here.
    return kCantClassify;
}

const std::string &TTestClassification::ClassName(int index)
{
    return kNames[std::size_t(index >= 0 && index < kClassCount ? index : 0)];
}

ClassColour TTestClassification::ClassColourOf(int index)
{
    return kColours[std::size_t(index >= 0 && index < kClassCount ? index : 0)];
}

const std::array<std::string, TTestClassification::kClassCount> &TTestClassification::ClassNames() { return kNames; }
const std::array<ClassColour, TTestClassification::kClassCount> &TTestClassification::ClassColours() { return kColours; }

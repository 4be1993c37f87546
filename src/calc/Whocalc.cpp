/*
 * Holds the WHO test's arithmetic and its workload tables. WHOCalc needs SetPersonData and
 * SetStageData before CalculateVO2Max, which stores the maximum workload and VO2max that the
 * getters return. WhoWorkloadTables keeps the low 16 bits of each stored integer. Lookup turns sex
 * and weight into a weight class and age into an age group, then reads three ranges from the flat
 * arrays through whoValueIndex.
 */
#include "Whocalc.h"

#include "Datafiles.h"

#include <cmath>

void WHOCalc::SetPersonData(int age, int maxHeartRate, float weight)
{
    age_ = age;
    maxHeartRate_ = maxHeartRate;
    weight_ = weight;
}

void WHOCalc::SetStageData(int rate1, int rate2, int rate3, int power1, int power2, int power3)
{
    rate1_ = rate1;
    rate2_ = rate2;
    rate3_ = rate3;
    power1_ = power1;
    power2_ = power2;
    power3_ = power3;
}

// Worked example: powers 50/100/150 and rates 100/120/140 with a maximum rate of 190 give half12 =
// 75, halfR12 = 110, a = 75, b = 30, c = 50 x 75 / 30 = 125 and a maximum workload of 275. At 70
// kg this gives (275 x 12.48 + 217) / 70 = 3649 / 70, about 52.13.
float WHOCalc::CalculateVO2Max()
{
    // Integer means, truncated toward zero.
    const int half12 = (power1_ + power2_) / 2;
    const int halfR12 = (rate1_ + rate2_) / 2;

    // Single precision, every intermediate rounded to float.
    const float a = float(power3_ - half12);
    const float b = float(rate3_ - halfR12);
    if (b == 0.0f) {
        // No slope: no estimate, and the program goes on.
        maxWorkload_ = kNoEstimate;
        vo2Max_ = kNoEstimate;
        return vo2Max_;
    }
    const float product = float(maxHeartRate_ - rate3_) * a;
    const float c = product / b;
    const float maxWorkload = float(power3_) + c;
    // A huge slope ratio can overflow float even when b is not zero.
    if (!std::isfinite(maxWorkload)) {
        maxWorkload_ = kNoEstimate;
        vo2Max_ = kNoEstimate;
        return vo2Max_;
    }
    maxWorkload_ = maxWorkload;

    // 12.48 is a double constant, 217 a float constant; the quotient is
    // rounded to float.
    const float vo2 = float((double(maxWorkload_) * 12.48 + double(217.0f)) / double(weight_));
    // A weight of 0 gives an infinity or a NaN here; the maximum workload found above is kept.
    vo2Max_ = std::isfinite(vo2) ? vo2 : kNoEstimate;
    return vo2Max_;
}

int WhoWorkloadTables::AgeGroup(int age)
{
    if (age <= 35)
        return 0;
    if (age <= 54)
        return 1;
    return 2;
}

int WhoWorkloadTables::WeightClass(const std::string &sex, float weight)
{
    const std::array<int, KadTables::kWhoWeightClasses> *classes = nullptr;
    if (sex == "M")
        classes = &KadTables::kWhoMenWeights;
    else if (sex == "F")
        classes = &KadTables::kWhoWomenWeights;
    else
        return -1;
    // A weight equal to a class weight falls in that class: for men, 70 kg gives class 3 and 72 kg
    // gives class 4. Anything above 120 kg falls through to class 11.
    for (int i = 0; i < KadTables::kWhoWeightClasses; ++i)
        if (!(float((*classes)[i]) < weight))
            return i;
    return KadTables::kWhoWeightClasses - 1;
}

bool WhoWorkloadTables::Load()
{
    Values men;
    Values women;
    // Both files are read into locals before Set, so a failure on the second file leaves the
    // loaded tables untouched.
    if (!DataFiles::readInt32s(KadTables::kWhoMenFile, men.data(), KadTables::kWhoValues)
        || !DataFiles::readInt32s(KadTables::kWhoWomenFile, women.data(), KadTables::kWhoValues))
        return false;
    Set(men, women);
    return true;
}

void WhoWorkloadTables::Set(const Values &men, const Values &women)
{
    // Only the low 16 bits of each integer are used.
    const auto low16 = [](std::int32_t v) { return std::int16_t(std::uint16_t(std::uint32_t(v) & 0xFFFFu)); };
    for (std::size_t i = 0; i < men.size(); ++i) {
        men_[i] = low16(men[i]);
        women_[i] = low16(women[i]);
    }
    loaded_ = true;
}

bool WhoWorkloadTables::Lookup(const std::string &sex, int age, float weight, WhoPowerRanges &ranges) const
{
    const int weightClass = WeightClass(sex, weight);
    if (!loaded_ || weightClass < 0)
        return false;
    // WeightClass has already rejected any sex other than "M" or "F", so "F" is the only text that
    // reaches the women's table.
    const std::int16_t *table = sex == "M" ? men_ : women_;
    const int group = AgeGroup(age);
    for (int level = 0; level < KadTables::kWhoLevels; ++level) {
        // For example, weight class 4, age group 1 and level 2 read index ((4 x 3 + 1) x 3 + 2) x
        // 2 = 82 and 83.
        const int at = KadTables::whoValueIndex(weightClass, group, level);
        ranges[std::size_t(level)] = {table[at], table[at + 1]};
    }
    return true;
}

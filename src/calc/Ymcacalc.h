#pragma once

// The YMCA estimate. Extrapolates the heart-rate / workload line to
// the maximum heart rate (maximum workload, kpm/min) and converts it to
// VO2max (l/min) and energy use (kcal/min) through a five-point table.

#include <string>

class YMCACalc {
public:
    // The value of the results when there is no estimate.
    static constexpr float kNoEstimate = -1.0f;

    // The first level's workload (kpm/min), fixed by the sex: 300 for "M"
    // (exactly), 150 for any other sex.
    static constexpr int FirstWorkload(bool man) { return man ? 300 : 150; }
    static int FirstWorkload(const std::string &sex) { return FirstWorkload(sex == "M"); }

    void SetPersonData(int age, const std::string &sex, int maxHeartRate);
    void SetStageData(int rate1, int rate2, int rate3, float workload2, float workload3, bool passedAllThree);

    // VO2max in l/min, or kNoEstimate when the maximum workload is not inside
    // (300, 2100) or the two chosen points share one workload. Stores
    // workload 1 (300 for "M", else 150), the maximum workload and VO2max.
    float CalculateVO2Max();
    // Energy use at the stored maximum workload, kcal/min, or kNoEstimate.
    // Call after CalculateVO2Max.
    float CalculateKcal() const;

    // Maximum workload (kpm/min) of the last calculation; -1 when the two
    // points share one workload, 0 when their heart rates are equal.
    float GetMaxWorkload() const { return maxWorkload_; }
    // Workload 1 as set by the last calculation.
    float GetWorkload1() const { return workload1_; }

    // The conversion table segment used for a maximum workload: 0..3 for
    // [300,1050), [1050,1350), [1350,1650), [1650,2100); -1 outside
    // (300, 2100).
    static int TableSegment(float maxWorkload);
    // The table lookups themselves (VO2max l/min, energy kcal/min).
    static float VO2MaxAt(float maxWorkload);
    static float KcalAt(float maxWorkload);

private:
    float workload1_ = 0.0f;
    float workload2_ = 0.0f;
    float workload3_ = 0.0f;
    int rate1_ = 0, rate2_ = 0, rate3_ = 0;
    bool passedAllThree_ = false;
    float maxWorkload_ = 0.0f;
    int maxHeartRate_ = 0;
    int age_ = 0;
    std::string sex_;
    float vo2Max_ = 0.0f;
};

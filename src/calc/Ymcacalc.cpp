/*
 * Estimates maximum workload and VO2max for the YMCA test. A line is drawn through two
 * heart-rate/workload points and extrapolated to the maximum heart rate. The points are stages 2
 * and 3 when all three were passed, and otherwise stage 1, whose workload depends on sex, and
 * stage 2. The result is then interpolated on a five-point table of workload against VO2max and
 * kcal. CalculateKcal reads the stored workload, so it reflects the last CalculateVO2Max.
 */
#include "Ymcacalc.h"

#include <cmath>
#include <iterator>

namespace {

struct TablePoint {
    int workload;  // kpm/min
    float vo2Max;  // l/min
    float kcal;    // kcal/min
};

constexpr TablePoint kTable[] = {
    {300, 0.9f, 4.5f},
    {1050, 2.4f, 12.0f},
    {1350, 3.2f, 16.0f},
    {1650, 3.8f, 19.0f},
    {2100, 5.0f, 25.0f},
};
constexpr int kSegments = int(std::size(kTable)) - 1;

float lookup(float maxWorkload, float TablePoint::*column)
{
    const int s = YMCACalc::TableSegment(maxWorkload);
    if (s < 0)
        return YMCACalc::kNoEstimate;
    const TablePoint &lo = kTable[s];
    const TablePoint &hi = kTable[s + 1];
    const float slope = (lo.*column - hi.*column) / float(lo.workload - hi.workload);
    const float intercept = lo.*column - slope * float(lo.workload);
    const float product = slope * maxWorkload;
    return product + intercept;
}

} // namespace

void YMCACalc::SetPersonData(int age, const std::string &sex, int maxHeartRate)
{
    age_ = age;
    sex_ = sex;
    maxHeartRate_ = maxHeartRate;
}

void YMCACalc::SetStageData(int rate1, int rate2, int rate3, float workload2, float workload3, bool passedAllThree)
{
    rate1_ = rate1;
    rate2_ = rate2;
    rate3_ = rate3;
    workload2_ = workload2;
    workload3_ = workload3;
    passedAllThree_ = passedAllThree;
}

int YMCACalc::TableSegment(float maxWorkload)
{
    // Also rejects 0, -1 and NaN.
    if (!(maxWorkload < float(kTable[kSegments].workload)) || !(maxWorkload > float(kTable[0].workload)))
        return -1;
    for (int s = 0; s < kSegments; ++s)
        if (float(kTable[s].workload) <= maxWorkload && maxWorkload < float(kTable[s + 1].workload))
            return s;
    return -1;
}

float YMCACalc::VO2MaxAt(float maxWorkload) { return lookup(maxWorkload, &TablePoint::vo2Max); }
float YMCACalc::KcalAt(float maxWorkload) { return lookup(maxWorkload, &TablePoint::kcal); }

float YMCACalc::CalculateVO2Max()
{
    workload1_ = float(FirstWorkload(sex_));

    // Example: wa = 450, wb = 600, ra = 120 and rb = 135 give a slope of 0.1 and an intercept of
    // 75. A maximum rate of 180 then gives (180 - 75) / 0.1 = 1050, and VO2MaxAt(1050) gives 2.4
    // l/min.
    float wa = workload1_, wb = workload2_;
    int ra = rate1_, rb = rate2_;
    if (passedAllThree_) {
        wa = workload2_;
        wb = workload3_;
        ra = rate2_;
        rb = rate3_;
    }

    // Equal workloads were a floating division by zero, caught silently.
    const float run = wa - wb;
    if (run == 0.0f || !std::isfinite(run)) {
        maxWorkload_ = -1.0f;
    } else {
        const float rise = float(ra) - float(rb);
        const float slope = rise / run;
        const float product = slope * wa;
        const float intercept = float(ra) - product;
        // A flat line gives a workload of 0, which TableSegment rejects, so VO2max becomes
        // kNoEstimate.
        if (slope == 0.0f) {
            maxWorkload_ = 0.0f;
        } else {
            const float maxWorkload = (float(maxHeartRate_) - intercept) / slope;
            maxWorkload_ = std::isfinite(maxWorkload) ? maxWorkload : -1.0f;
        }
    }

    // A workload of -1 also falls outside the table, so every failed extrapolation ends as
    // kNoEstimate here.
    vo2Max_ = VO2MaxAt(maxWorkload_);
    return vo2Max_;
}

float YMCACalc::CalculateKcal() const { return KcalAt(maxWorkload_); }

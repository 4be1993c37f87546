#pragma once

#include "Ckadbasetest.h"

#include <cstdint>

// A YMCA test: up to three levels; the first level's workload follows from
// the sex, the second and third are kept here.
class CKadYMCA : public CKadBaseTest {
public:
    CKadYMCA() = default;
    explicit CKadYMCA(const CKadPerson *person) : CKadBaseTest(person) {}

    // The person completed the third level.
    bool GetPassed3() const { return Passed3; }
    void SetPassed3(bool passed) { Passed3 = passed; }

    // kpm/min; stored truncated toward zero to whole numbers.
    float GetWorkload2() const { return Workload2; }
    void SetWorkload2(float kpm) { Workload2 = kpm; }
    float GetWorkload3() const { return Workload3; }
    void SetWorkload3(float kpm) { Workload3 = kpm; }

    int32_t GetRate1() const { return Rate1; }
    void SetRate1(int32_t bpm) { Rate1 = bpm; }
    int32_t GetRate2() const { return Rate2; }
    void SetRate2(int32_t bpm) { Rate2 = bpm; }
    int32_t GetRate3() const { return Rate3; }
    void SetRate3(int32_t bpm) { Rate3 = bpm; }

private:
    bool Passed3 = false;
    float Workload2 = 0.0f;
    float Workload3 = 0.0f;
    int32_t Rate1 = 0;
    int32_t Rate2 = 0;
    int32_t Rate3 = 0;
};

#pragma once

#include "Ckadbasetest.h"

#include <cstdint>

// A WHO test: three workload levels with the heart rate at the end of each.
class CKadWHO : public CKadBaseTest {
public:
    CKadWHO() = default;
    explicit CKadWHO(const CKadPerson *person) : CKadBaseTest(person) {}

    // Watts. The table keeps whole watts: a power is stored truncated toward
    // zero (87.6 becomes 87) and reads back as a whole number.
    float GetPower1() const { return Power1; }
    void SetPower1(float w) { Power1 = w; }
    float GetPower2() const { return Power2; }
    void SetPower2(float w) { Power2 = w; }
    float GetPower3() const { return Power3; }
    void SetPower3(float w) { Power3 = w; }

    // Beats per minute at the end of each level.
    int32_t GetRate1() const { return Rate1; }
    void SetRate1(int32_t bpm) { Rate1 = bpm; }
    int32_t GetRate2() const { return Rate2; }
    void SetRate2(int32_t bpm) { Rate2 = bpm; }
    int32_t GetRate3() const { return Rate3; }
    void SetRate3(int32_t bpm) { Rate3 = bpm; }

private:
    float Power1 = 0.0f;
    float Power2 = 0.0f;
    float Power3 = 0.0f;
    int32_t Rate1 = 0;
    int32_t Rate2 = 0;
    int32_t Rate3 = 0;
};

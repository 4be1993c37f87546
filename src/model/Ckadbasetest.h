#pragma once

#include "KadDateTime.h"
#include "KadTestData.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CKadPerson;

// The test tables keep workloads and powers as whole numbers: a value is
// stored truncated toward zero (87.6 becomes 87, -0.5 becomes 0). Values
// outside the 32-bit range are clamped and NaN becomes 0, so a corrupt
// value can never make the conversion undefined.
int32_t KadStoredWhole(float value);

// The fields every stored test shares. A plain value record: copying copies
// every field and every list element; the copy points at the same person.
class CKadBaseTest {
public:
    CKadBaseTest() = default;
    explicit CKadBaseTest(const CKadPerson *person) : Person(person) {}

    // Row key in the test's table; -1 until stored.
    int32_t GetID() const { return ID; }
    void SetID(int32_t id) { ID = id; }

    // Key of the test in the old Paradox database; only the import sets it
    // and it is never stored.
    const std::string &GetLegacyId() const { return LegacyId; }
    void SetLegacyId(std::string s) { LegacyId = std::move(s); }
    void SetLegacyId(const char *s) { LegacyId = s ? s : ""; }

    // 0 until set; a test still at 0 when stored gets the current date-time.
    TDateTime GetCreated() const { return Created; }
    void SetCreated(TDateTime t) { Created = t; }

    // The data manager's stored copy of the tested person (not owned).
    const CKadPerson *GetPerson() const { return Person; }
    void SetPerson(const CKadPerson *person) { Person = person; }

    // Only the import fills it (with the old test's date-time as text).
    const std::string &GetName() const { return Name; }
    void SetName(std::string s) { Name = std::move(s); }
    void SetName(const char *s) { Name = s ? s : ""; }

    const std::string &GetSupervisor() const { return Supervisor; }
    void SetSupervisor(std::string s) { Supervisor = std::move(s); }
    void SetSupervisor(const char *s) { Supervisor = s ? s : ""; }

    const std::string &GetAdditionalInfo() const { return AdditionalInfo; }
    void SetAdditionalInfo(std::string s) { AdditionalInfo = std::move(s); }
    void SetAdditionalInfo(const char *s) { AdditionalInfo = s ? s : ""; }

    // Kilograms at test time.
    double GetPersonWeight() const { return PersonWeight; }
    void SetPersonWeight(double kg) { PersonWeight = kg; }

    int32_t GetMaxHeartRate() const { return MaxHeartRate; }
    void SetMaxHeartRate(int32_t bpm) { MaxHeartRate = bpm; }

    // Minute records, latest first once stored.
    const std::vector<TestParams::TestData> &GetData() const { return Data; }
    void SetData(std::vector<TestParams::TestData> data) { Data = std::move(data); }
    void AddData(const TestParams::TestData &record) { Data.push_back(record); }
    // Puts the minute records in the opposite order.
    void ReverseData();

    // The workloads offered during an Astrand test; the other kinds do not
    // store it.
    const std::vector<int32_t> &GetWorkloadInfo() const { return WorkloadInfo; }
    void SetWorkloadInfo(std::vector<int32_t> values) { WorkloadInfo = std::move(values); }

    // Perceived-exertion ratings. This program writes none, but carries along
    // what the sibling program wrote.
    const std::vector<int32_t> &GetBorgScale() const { return BorgScale; }
    void SetBorgScale(std::vector<int32_t> values) { BorgScale = std::move(values); }

    bool GetBorgOn() const { return BorgOn; }
    void SetBorgOn(bool on) { BorgOn = on; }

    // 1 when Data holds a usable minute history (Astrand runs and imports).
    int32_t GetMisc() const { return Misc; }
    void SetMisc(int32_t misc) { Misc = misc; }

private:
    int32_t ID = -1;
    std::string LegacyId = "0";
    TDateTime Created = 0.0;
    const CKadPerson *Person = nullptr;
    std::string Name;
    std::string Supervisor;
    std::string AdditionalInfo;
    double PersonWeight = 0.0;
    int32_t MaxHeartRate = 0;
    std::vector<TestParams::TestData> Data;
    std::vector<int32_t> WorkloadInfo;
    std::vector<int32_t> BorgScale;
    bool BorgOn = false;
    int32_t Misc = 0;
};

/*
 * Maps YMCA tests to Korvel725YMCATests for the generic test controller in the same way as the WHO
 * controller, with Passed3 and two workloads in place of three powers.
 */
#include "Ckadymcadatactrl.h"

namespace {

const KadTestTableSql kSql{
    CKadYMCADataCtrl::TableName,
    CKadYMCADataCtrl::CreateSql,
    "INSERT INTO Korvel725YMCATests (ID, PersonID, Created, Name, Supervisor, AdditionalInfo, PersonWeight, "
    "MaxHeartRate, Passed3, Workload2, Workload3, Rate1, Rate2, Rate3, Misc, BorgOn, BorgScale, Data) VALUES (?, "
    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
    "Select * FROM Korvel725YMCATests WHERE PersonID = ? ORDER BY Name ASC",
    "Select * FROM Korvel725YMCATests",
    "DELETE FROM Korvel725YMCATests WHERE ID = ?",
    "SELECT COUNT(*) as 'Amount' FROM Korvel725YMCATests",
    "Select * FROM Korvel725YMCATests WHERE PersonID = ? AND Created = ? AND Supervisor = ? AND AdditionalInfo = ?",
    18,
};

// Columns 8 to 14 counted from 0; the INSERT positions are one higher, so Passed3 binds at 9 and
// Misc at 15.
enum { colPassed3 = 8, colWorkload2, colWorkload3, colRate1, colRate2, colRate3, colMisc };

} // namespace

CKadYMCADataCtrl::CKadYMCADataCtrl(CKadDatabase_BDE *db) : CaKadTestDataCtrl<CKadYMCA>(db, kSql) {}

void CKadYMCADataCtrl::ReadKindColumns(const KadStore::Statement &s, CKadYMCA &test) const
{
    // Any nonzero value reads as passed; a write stores it through bindBool.
    test.SetPassed3(s.columnInt(colPassed3) != 0);
    // Workloads are bound as integers, so a fractional workload comes back whole.
    test.SetWorkload2(static_cast<float>(s.columnInt(colWorkload2)));
    test.SetWorkload3(static_cast<float>(s.columnInt(colWorkload3)));
    test.SetRate1(s.columnInt(colRate1));
    test.SetRate2(s.columnInt(colRate2));
    test.SetRate3(s.columnInt(colRate3));
    // Misc, BorgOn, BorgScale (only with BorgOn 1), Data; no WorkloadInfo.
    ReadTail(s, test, colMisc, false, true);
}

bool CKadYMCADataCtrl::BindKindColumns(KadStore::Statement &s, const CKadYMCA &test,
                                       const std::vector<TestParams::TestData> &data) const
{
    // BindTail's false matches the missing WorkloadInfo column in this table's CREATE statement.
    return s.bindBool(9, test.GetPassed3()) && s.bindInt(10, KadStoredWhole(test.GetWorkload2()))
           && s.bindInt(11, KadStoredWhole(test.GetWorkload3())) && s.bindInt(12, test.GetRate1())
           && s.bindInt(13, test.GetRate2()) && s.bindInt(14, test.GetRate3()) && BindTail(s, 15, test, data, false);
}

bool CKadYMCADataCtrl::ReadLegacyKindFields(const CaKadLegacyQuery &query, std::size_t row, CKadYMCA &test) const
{
    test.SetPassed3(query.AsBoolean(row, "Passed3"));
    // The old table spells the workload columns WorkLoad2 and WorkLoad3; Misc is set to 0 and no
    // data BLOB is read, so every row succeeds.
    test.SetWorkload2(static_cast<float>(query.AsInteger(row, "WorkLoad2")));
    test.SetWorkload3(static_cast<float>(query.AsInteger(row, "WorkLoad3")));
    test.SetRate1(query.AsInteger(row, "Rate1"));
    test.SetRate2(query.AsInteger(row, "Rate2"));
    test.SetRate3(query.AsInteger(row, "Rate3"));
    test.SetMisc(0);
    return true;
}

/*
 * Maps WHO tests to the Korvel725WHOTests columns for the generic test controller: kSql hands it
 * the statements, ReadKindColumns and BindKindColumns handle the columns after the shared eight,
 * and ReadLegacyKindFields fills the same fields from the old table by column name.
 */
#include "Ckadwhodatactrl.h"

namespace {

const KadTestTableSql kSql{
    CKadWHODataCtrl::TableName,
    CKadWHODataCtrl::CreateSql,
    "INSERT INTO Korvel725WHOTests (ID, PersonID, Created, Name, Supervisor, AdditionalInfo, PersonWeight, "
    "MaxHeartRate, Power1, Power2, Power3, Rate1, Rate2, Rate3, Misc, BorgOn, BorgScale, Data) VALUES (?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
    "Select * FROM Korvel725WHOTests WHERE PersonID = ? ORDER BY Name ASC",
    "Select * FROM Korvel725WHOTests",
    "DELETE FROM Korvel725WHOTests WHERE ID = ?",
    "SELECT COUNT(*) as 'Amount' FROM Korvel725WHOTests",
    "Select * FROM Korvel725WHOTests WHERE PersonID = ? AND Created = ? AND Supervisor = ? AND AdditionalInfo = ?",
    18,
};

// Columns 8 to 14, counted from 0 as the reads use them; the INSERT binds from 1, so column c
// binds at c + 1.
enum { colPower1 = 8, colPower2, colPower3, colRate1, colRate2, colRate3, colMisc };

} // namespace

CKadWHODataCtrl::CKadWHODataCtrl(CKadDatabase_BDE *db) : CaKadTestDataCtrl<CKadWHO>(db, kSql) {}

void CKadWHODataCtrl::ReadKindColumns(const KadStore::Statement &s, CKadWHO &test) const
{
    // Powers are stored as integers and come back as whole-number floats.
    test.SetPower1(static_cast<float>(s.columnInt(colPower1)));
    test.SetPower2(static_cast<float>(s.columnInt(colPower2)));
    test.SetPower3(static_cast<float>(s.columnInt(colPower3)));
    test.SetRate1(s.columnInt(colRate1));
    test.SetRate2(s.columnInt(colRate2));
    test.SetRate3(s.columnInt(colRate3));
    // Misc, BorgOn, BorgScale (only with BorgOn 1), Data; no WorkloadInfo.
    ReadTail(s, test, colMisc, false, true);
}

bool CKadWHODataCtrl::BindKindColumns(KadStore::Statement &s, const CKadWHO &test,
                                      const std::vector<TestParams::TestData> &data) const
{
    // BindTail gets false where the Astrand table, which has a WorkloadInfo column, passes true.
    return s.bindInt(9, KadStoredWhole(test.GetPower1())) && s.bindInt(10, KadStoredWhole(test.GetPower2()))
           && s.bindInt(11, KadStoredWhole(test.GetPower3())) && s.bindInt(12, test.GetRate1())
           && s.bindInt(13, test.GetRate2()) && s.bindInt(14, test.GetRate3()) && BindTail(s, 15, test, data, false);
}

bool CKadWHODataCtrl::ReadLegacyKindFields(const CaKadLegacyQuery &query, std::size_t row, CKadWHO &test) const
{
    test.SetPower1(static_cast<float>(query.AsInteger(row, "Power1")));
    test.SetPower2(static_cast<float>(query.AsInteger(row, "Power2")));
    test.SetPower3(static_cast<float>(query.AsInteger(row, "Power3")));
    test.SetRate1(query.AsInteger(row, "Rate1"));
    test.SetRate2(query.AsInteger(row, "Rate2"));
    test.SetRate3(query.AsInteger(row, "Rate3"));
    // Nothing else is read from the old row: Misc is set to 0 and no data BLOB is taken, unlike
    // the Astrand import, so every row succeeds.
    test.SetMisc(0);
    return true;
}

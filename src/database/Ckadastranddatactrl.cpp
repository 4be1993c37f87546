#include "Ckadastranddatactrl.h"

#include "KadBlob.h"

namespace {

const KadTestTableSql kSql{
    CKadAstrandDataCtrl::TableName,
    CKadAstrandDataCtrl::CreateSql,
    "INSERT INTO Korvel725AstrandTests (ID, PersonID, Created, Name, Supervisor, AdditionalInfo, PersonWeight, "
    "MaxHeartRate, Workload, AcceptedHr, Misc, BorgOn, WorkloadInfo, BorgScale, Data) VALUES (?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?, ?)",
    "Select * FROM Korvel725AstrandTests WHERE PersonID = ? ORDER BY Name ASC",
    "Select * FROM Korvel725AstrandTests",
    "DELETE FROM Korvel725AstrandTests WHERE ID = ?",
    "SELECT COUNT(*) as 'Amount' FROM Korvel725AstrandTests",
    "Select * FROM Korvel725AstrandTests WHERE PersonID = ? AND Created = ? AND Supervisor = ? AND "
    "AdditionalInfo = ?",
    15,
};

// Columns after the shared first eight.
enum { colWorkload = 8, colAcceptedHr = 9, colMisc = 10 };

} // namespace

CKadAstrandDataCtrl::CKadAstrandDataCtrl(CKadDatabase_BDE *db) : CaKadTestDataCtrl<CKadAstrand>(db, kSql) {}

void CKadAstrandDataCtrl::ReadKindColumns(const KadStore::Statement &s, CKadAstrand &test) const
{
    test.SetWorkload(s.columnInt(colWorkload));
    test.SetAcceptedHr(s.columnInt(colAcceptedHr));
    // Misc, BorgOn, WorkloadInfo, BorgScale (always read here), Data.
    ReadTail(s, test, colMisc, true, false);
}

bool CKadAstrandDataCtrl::BindKindColumns(KadStore::Statement &s, const CKadAstrand &test,
                                          const std::vector<TestParams::TestData> &data) const
{
    return s.bindInt(9, test.GetWorkload()) && s.bindInt(10, test.GetAcceptedHr())
           && BindTail(s, 11, test, data, true);
}

bool CKadAstrandDataCtrl::ReadLegacyKindFields(const CaKadLegacyQuery &query, std::size_t row,
                                               CKadAstrand &test) const
{
    test.SetWorkload(query.AsInteger(row, "WorkLoad"));
    test.SetAcceptedHr(query.AsInteger(row, "Rate"));
    test.SetMisc(1);
    test.SetBorgScale({});
    // The old table keeps one heart rate per minute. A BLOB whose bytes
    // cannot be read fails the test: stored without its minute records it
    // would pass for a complete test.
    std::string bytes;
    if (!query.AsBlob(row, "TestData", bytes))
        return false;
    bool oneValueOnly = false;
    test.SetData(KadBlob::buildFromLegacyHeartRates(bytes.data(), bytes.size(), oneValueOnly));
    if (oneValueOnly)
        test.SetMisc(0); // a single value is the old program's "no minute data"
    return true;
}

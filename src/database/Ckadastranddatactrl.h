#pragma once

#include "Ckadastrand.h"
#include "Kadtestdatactrl.h"

// Moves Astrand tests between memory and Korvel725AstrandTests, the table
// this program shares with the sibling program.
class CKadAstrandDataCtrl : public CaKadTestDataCtrl<CKadAstrand> {
public:
    static constexpr const char *TableName = "Korvel725AstrandTests";
    static constexpr const char *CreateSql =
        "CREATE TABLE Korvel725AstrandTests ( ID integer primary key not null, PersonID integer, Created double, "
        "Name varchar(50), Supervisor varchar(50), AdditionalInfo text, PersonWeight double, MaxHeartRate "
        "integer, Workload integer, AcceptedHr integer, Misc integer, BorgOn boolean, WorkloadInfo blob, "
        "BorgScale blob, Data blob );";

    // Creates the table when missing, otherwise installs the change counter.
    explicit CKadAstrandDataCtrl(CKadDatabase_BDE *db);

protected:
    void ReadKindColumns(const KadStore::Statement &s, CKadAstrand &test) const override;
    bool BindKindColumns(KadStore::Statement &s, const CKadAstrand &test,
                         const std::vector<TestParams::TestData> &data) const override;
    bool ReadLegacyKindFields(const CaKadLegacyQuery &query, std::size_t row, CKadAstrand &test) const override;
};

/*
 * Specializes the shared test data controller for YMCA tests: it names the table and the SQL that
 * creates it, and supplies the three hooks for the kind's own columns. One hook reads them from a
 * statement, one binds them for a write together with the test's data rows, and one reads them
 * from one row of a legacy query.
 */
#pragma once

#include "Ckadymca.h"
#include "Kadtestdatactrl.h"

// Moves YMCA tests between memory and Korvel725YMCATests. Workloads are kept
// as whole kpm/min (truncated toward zero).
class CKadYMCADataCtrl : public CaKadTestDataCtrl<CKadYMCA> {
public:
    static constexpr const char *TableName = "Korvel725YMCATests";
    static constexpr const char *CreateSql =
        "CREATE TABLE Korvel725YMCATests ( ID integer primary key not null, PersonID integer, Created double, "
        "Name varchar(50), Supervisor varchar(50), AdditionalInfo text, PersonWeight double, MaxHeartRate "
        "integer, Passed3 boolean, Workload2 integer, Workload3 integer, Rate1 integer, Rate2 integer, Rate3 "
        "integer, Misc integer, BorgOn boolean, BorgScale blob, Data blob );";

    explicit CKadYMCADataCtrl(CKadDatabase_BDE *db);

protected:
    void ReadKindColumns(const KadStore::Statement &s, CKadYMCA &test) const override;
    // Returns false when a value cannot be bound, so the write of the test does not go on.
    bool BindKindColumns(KadStore::Statement &s, const CKadYMCA &test,
                         const std::vector<TestParams::TestData> &data) const override;
    bool ReadLegacyKindFields(const CaKadLegacyQuery &query, std::size_t row, CKadYMCA &test) const override;
};

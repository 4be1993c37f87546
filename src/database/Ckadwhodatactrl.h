/*
 * Declares the WHO test controller with its table name and the CREATE statement the table is made
 * with.
 */
#pragma once

#include "Ckadwho.h"
#include "Kadtestdatactrl.h"

// Moves WHO tests between memory and Korvel725WHOTests. Powers are kept as
// whole watts (truncated toward zero).
class CKadWHODataCtrl : public CaKadTestDataCtrl<CKadWHO> {
public:
    static constexpr const char *TableName = "Korvel725WHOTests";
    // The read enum and the bind positions in the source follow this column order: 18 columns,
    // with Power1 at index 8.
    static constexpr const char *CreateSql =
        "CREATE TABLE Korvel725WHOTests ( ID integer primary key not null, PersonID integer, Created double, Name "
        "varchar(50), Supervisor varchar(50), AdditionalInfo text, PersonWeight double, MaxHeartRate integer, "
        "Power1 integer, Power2 integer, Power3 integer, Rate1 integer, Rate2 integer, Rate3 integer, Misc "
        "integer, BorgOn boolean, BorgScale blob, Data blob );";

    explicit CKadWHODataCtrl(CKadDatabase_BDE *db);

protected:
    void ReadKindColumns(const KadStore::Statement &s, CKadWHO &test) const override;
    bool BindKindColumns(KadStore::Statement &s, const CKadWHO &test,
                         const std::vector<TestParams::TestData> &data) const override;
    // Returns true for every row; no heart-rate data is taken from the old table.
    bool ReadLegacyKindFields(const CaKadLegacyQuery &query, std::size_t row, CKadWHO &test) const override;
};

#pragma once

#include "Ckadperson.h"
#include "Ckadtestref.h"
#include "Kaddatabase.h"

#include <string>
#include <vector>

// TestReferences: which program keeps its tests in which table. Before a
// person is removed, the tables other programs registered are searched for
// the person's tests. Not watched by the change counter. The database is not
// owned.
class CKadTestrefDataCtrl {
public:
    static constexpr const char *TableName = "TestReferences";
    static constexpr const char *CreateSql =
        "CREATE TABLE TestReferences ( ID integer primary key not null, Created double, Software varchar(100), "
        "TableName varchar(100));";

    // Creates the table when missing.
    explicit CKadTestrefDataCtrl(CKadDatabase_BDE *db);
    CKadTestrefDataCtrl(const CKadTestrefDataCtrl &) = delete;
    CKadTestrefDataCtrl &operator=(const CKadTestrefDataCtrl &) = delete;

    // Stores a new reference; on success the record carries its ID and, when
    // it had none, Created = now.
    bool InsertRef(CKadTestref &ref);
    bool DeleteRef(const CKadTestref &ref);
    // Appends one record per row, in the order the table returns them.
    bool LoadRefs(std::vector<CKadTestref> &refs);
    // True when the referenced table holds a row with the person's ID as
    // PersonID. The table name comes from the file, written by any program,
    // so it is quoted as an identifier and can never change the statement.
    // False when the table cannot be queried (no such table, no PersonID).
    bool PersonHasTests(const CKadTestref &ref, const CKadPerson &person);
    // Keeps the references whose table exists; a reference to a missing
    // table is deleted from the file, one whose table state cannot be read is
    // only left out.
    void PruneRefs(std::vector<CKadTestref> &refs);

    // Registers each table that no reference names yet (whoever registered
    // it) under the given software, in the given order.
    bool RegisterTables(const std::string &software, const std::vector<std::string> &tables);

private:
    CKadDatabase_BDE *Database;
};

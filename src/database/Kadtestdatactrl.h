#pragma once

// What the three test table controllers (Astrand, WHO, YMCA) share. The
// tables have the same first eight columns and the same tail (Misc, BorgOn,
// the BLOBs); only the columns in between differ, and each controller reads
// and binds those itself.

#include "Ckadperson.h"
#include "KadProblem.h"
#include "KadTestData.h"
#include "Kaddatactrls.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// The statements of one test table. Every text is fixed; nothing is built
// from outside input.
struct KadTestTableSql {
    const char *table;
    const char *create;
    const char *insert;
    const char *loadForPerson;
    const char *loadAll;
    const char *deleteById;
    const char *count;
    const char *find;
    int columnCount; // columns a row must have
};

// Column positions shared by all three test tables.
namespace KadTestCol {
enum { ID, PersonID, Created, Name, Supervisor, AdditionalInfo, PersonWeight, MaxHeartRate };
}

template <class T>
class CaKadTestDataCtrl : public CaKadDataCtrl<T> {
public:
    // The per-person lists of the data manager, keyed by its stored persons.
    using TestMap = std::map<const CKadPerson *, std::vector<T>>;
    // The rows of a whole table by PersonID; the tests' Person is left null.
    // Lists, so that the data manager can take the tests over as they are.
    using TestsByPersonId = std::unordered_map<int32_t, std::list<T>>;
    // The data manager's persons by ID.
    using PersonsById = std::unordered_map<int32_t, const CKadPerson *>;

    // Tests are stored with AddTest, which assigns ID and Created and can
    // reverse the minute records. Insert stores nothing and says so.
    bool Insert(T &) override { return false; }
    // Stored tests are never rewritten.
    bool Update(const T &) override { return true; }
    // Deletes the row with the test's ID. False (message shown) when the
    // statement fails.
    bool Delete(const T &test) override;

    // Rows whose ID or PersonID is not one of this program's IDs, and rows
    // that share an ID, are left out by both loads and named in a warning
    // (KadStore::LeftOutRows); LoadTests sees only the person's own rows.

    // The tests of one person, by Name. When the person has tests, the map's
    // entry for the person is replaced by them; a person without tests gets
    // no entry. False (message shown) on a database failure; the map is then
    // unchanged.
    bool LoadTests(const CKadPerson *person, TestMap &map);

    // The whole table in one pass, for loading all persons at once: every
    // person's tests in the same order LoadTests gives them (by Name).
    bool LoadAll(TestsByPersonId &byPersonId);
    // The same, handed straight to the persons: each test's Person is set and
    // each person that has tests gets its entry replaced, as LoadTests would
    // do person by person. Rows of persons not in the list are skipped.
    bool LoadAll(const PersonsById &persons, TestMap &map);

    // Stores a new test under the next free ID (MAX(ID)+1, taken in the same
    // short write transaction as the insert). A test with Created 0 gets the
    // current date-time. With reverseData the minute records are stored in
    // the opposite order. On success the caller's record carries the new ID,
    // Created and (if reversed) Data; on failure the SQLite message is handed
    // back for the caller to tell, nothing is stored and the record is
    // unchanged.
    KadStatus AddTest(T &test, bool reverseData);

    // Rows in the table (the tests of both programs); 0 on failure (message
    // shown).
    int CountTests();

    // Whether the person already has a stored test with exactly this
    // Created, Supervisor and AdditionalInfo (import and synchronisation use
    // it to avoid duplicates).
    bool FindTest(const T &test, int personId);

    // Reads the tests of one person from an old Paradox test table (table
    // path without extension): the rows whose ID is the person's LegacyId.
    // Only reads. When the person has old tests, the map's entry for the
    // person is replaced by them (a person without any gets no entry). False
    // when the table or a field of one of the rows cannot be read (the
    // query's LastError says why); the map is then unchanged.
    bool ImportTests(const std::string &tableName, const CKadPerson *person, TestMap &map, CaKadLegacyQuery &query);

    const char *GetTableName() const { return Sql.table; }

protected:
    CaKadTestDataCtrl(CKadDatabase_BDE *db, const KadTestTableSql &sql);

    // Fills the columns that differ between the tables (8 to the end).
    virtual void ReadKindColumns(const KadStore::Statement &s, T &test) const = 0;
    // Binds the parameters from 9 on (the kind's columns, Misc, BorgOn and
    // the BLOBs). False when a bind fails.
    virtual bool BindKindColumns(KadStore::Statement &s, const T &test,
                                 const std::vector<TestParams::TestData> &data) const = 0;

    // Fills the fields the old table of this kind holds beyond the shared
    // ones (Created, Supervisor, AdditionalInfo, PersonWeight, MaxHeartRate).
    // False when a field cannot be read (a damaged memo file); the query's
    // LastError says why.
    virtual bool ReadLegacyKindFields(const CaKadLegacyQuery &query, std::size_t row, T &test) const = 0;

    // Shared parts of a row; id is its ID, already read (see
    // KadStore::columnId).
    static void ReadCommonColumns(const KadStore::Statement &s, int32_t id, T &test);
    // Misc, BorgOn, BorgScale and Data (and WorkloadInfo when the table has
    // it) from the given column on.
    static void ReadTail(const KadStore::Statement &s, T &test, int miscCol, bool hasWorkloadInfo,
                         bool borgScaleOnlyWhenOn);
    static bool BindTail(KadStore::Statement &s, int firstParam, const T &test,
                         const std::vector<TestParams::TestData> &data, bool withWorkloadInfo);

private:
    // Reads every row of s into the test slot(PersonID) returns; a row
    // whose ID or PersonID is not one of this program's IDs goes into
    // leftOut instead.
    template <class Slot>
    bool ReadRows(KadStore::Statement &s, KadStore::LeftOutRows &leftOut, Slot &&slot);

    KadTestTableSql Sql;
};

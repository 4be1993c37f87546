#pragma once

// The table controllers: one per table, each moving records between memory
// and one table of the shared database file (the statement helpers they use
// are in KadStore.h). This header holds the family base and the group and
// person controllers; the import from the old Paradox tables is in
// KadLegacyImport.cpp.

#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "KadStore.h"
#include "Kadlegacyquery.h"

#include <list>
#include <string>

// The family base: one controller per table, instantiated on the record type
// (CKadGroup, CKadPerson, CKadAstrand, CKadWHO, CKadYMCA). The database is
// not owned.
template <class T>
class CaKadDataCtrl {
public:
    explicit CaKadDataCtrl(CKadDatabase_BDE *db) : Database(db) {}
    virtual ~CaKadDataCtrl() = default;
    CaKadDataCtrl(const CaKadDataCtrl &) = delete;
    CaKadDataCtrl &operator=(const CaKadDataCtrl &) = delete;

    virtual bool Insert(T &record) = 0;
    virtual bool Delete(const T &record) = 0;
    virtual bool Update(const T &record) = 0;

    CKadDatabase_BDE *GetDatabase() const { return Database; }

protected:
    CKadDatabase_BDE *Database;
};

// Groups. Loading is by Name (byte order, so "B" comes before "b").
class CGroupKadDataCtrl : public CaKadDataCtrl<CKadGroup> {
public:
    static constexpr const char *TableName = "Groups";
    static constexpr const char *CreateSql =
        "CREATE TABLE Groups ( ID integer primary key not null, Name varchar(50), ContactLastName varchar(50), "
        "ContactFirstName varchar(25), ContactPhone varchar(20), ContactEmail varchar(50), Created double, "
        "AdditionalInfo text );";

    // Creates the table when missing, otherwise installs the change counter.
    explicit CGroupKadDataCtrl(CKadDatabase_BDE *db);

    // Appends every stored group to the list.
    bool LoadGroups(std::list<CKadGroup> &groups);
    // Stores a new group; on success the record carries its new ID and
    // Created. False (message shown) when the row could not be written.
    bool Insert(CKadGroup &group) override;
    // Writes every field, Created included, to the row with the group's ID.
    bool Update(const CKadGroup &group) override;
    bool Delete(const CKadGroup &group) override;

    // Reads the groups of an old Paradox groups table (table path without
    // extension) and appends them to the list. Only reads: each group keeps
    // its old key in LegacyId and has ID 0 until the import stores or
    // matches it. False when the table cannot be read (nothing appended).
    bool ImportGroups(const std::string &tableName, std::list<CKadGroup> &groups, CaKadLegacyQuery &query);
};

// Persons. A person's GroupID is the ID of the group it points at; Created is
// written once by the insert and never by an update.
class CPersonKadDataCtrl : public CaKadDataCtrl<CKadPerson> {
public:
    static constexpr const char *TableName = "Persons";
    static constexpr const char *CreateSql =
        "CREATE TABLE Persons ( ID integer primary key not null, LastName varchar(75), FirstName varchar(50), "
        "StreetAddress varchar(50), PostCode varchar(50), Town varchar(50), Country varchar(50), Phone "
        "varchar(50), EMail varchar(50), GroupID integer, Sex varchar(1), DateOfBirth double, Height integer, "
        "Weight integer, Created double, AdditionalInfo text);";

    explicit CPersonKadDataCtrl(CKadDatabase_BDE *db);

    // Adds the group's stored persons to its members, by LastName.
    bool LoadPersons(CKadGroup &group);
    // All persons of all the given groups in one pass over the table, each
    // group receiving its persons by LastName as LoadPersons would. Persons
    // whose GroupID names none of the groups are not loaded.
    bool LoadAllPersons(std::list<CKadGroup> &groups);
    // The person's Group must be set: its ID is written as GroupID.
    bool Insert(CKadPerson &person) override;
    bool Update(const CKadPerson &person) override;
    // Writes only the columns in which person differs from before (the row
    // as it was read): a value the other program left NULL stays NULL unless
    // it was changed. True without writing when nothing differs.
    bool UpdateChanged(const CKadPerson &before, const CKadPerson &person);
    // Whether UpdateChanged would write anything.
    static bool Differs(const CKadPerson &before, const CKadPerson &person);
    bool Delete(const CKadPerson &person) override;

    // Reads the persons of one old group (those whose GroupID is the group's
    // LegacyId) from an old Paradox persons table and adds them to the
    // group's members. Only reads; each person keeps its old key in LegacyId.
    // False when the table cannot be read (no member added).
    bool ImportPersons(const std::string &tableName, CKadGroup &group, CaKadLegacyQuery &query);

private:
    // Every column but the ID (already read, see KadStore::columnId) and the
    // group.
    static void ReadRow(KadStore::Statement &s, int32_t id, CKadPerson &p);
};

#pragma once

#include "Kaddatabase.h"

#include <string>

// SoftwareVersion: one row per program with the version of that program that
// last opened the file. Rows are found by Software. The database is not owned.
class CKadVersionDataCtrl {
public:
    static constexpr const char *TableName = "SoftwareVersion";
    static constexpr const char *CreateSql =
        "CREATE TABLE SoftwareVersion ( Software varchar(100), Version varchar(50), Created double, LastChange double);";

    // Creates the table when missing.
    explicit CKadVersionDataCtrl(CKadDatabase_BDE *db);
    CKadVersionDataCtrl(const CKadVersionDataCtrl &) = delete;
    CKadVersionDataCtrl &operator=(const CKadVersionDataCtrl &) = delete;

    // version = Version of the last row of that software; unchanged when
    // there is none. False when the table cannot be read.
    bool GetVersion(const std::string &software, std::string &version);
    // Created and LastChange are now.
    bool InsertVersion(const std::string &software, const std::string &version);
    // LastChange is now; Created stays.
    bool UpdateVersion(const std::string &software, const std::string &version);

    // Brings the row of a program up to date with its running version:
    // inserts the row when there is none (or its version is empty), updates
    // it when the stored version differs. True when the row is right.
    bool RecordVersion(const std::string &software, const std::string &ownVersion);

private:
    CKadDatabase_BDE *Database;
};

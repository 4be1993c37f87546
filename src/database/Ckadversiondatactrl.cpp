/*
 * Keeps one SoftwareVersion row per program up to date: RecordVersion reads the stored version
 * with GetVersion, then inserts a row when it finds none and updates the row when its version
 * differs.
 */
#include "Ckadversiondatactrl.h"

#include "KadDateTime.h"
#include "Kaddatactrls.h"

namespace {
const char *const kGet = "SELECT * FROM SoftwareVersion WHERE Software = ?";
const char *const kInsert = "INSERT INTO SoftwareVersion (Software, Version, Created, LastChange) values (?, ?, ?, ?)";
const char *const kUpdate = "UPDATE SoftwareVersion SET Version = ?, LastChange = ? WHERE Software = ?";
} // namespace

CKadVersionDataCtrl::CKadVersionDataCtrl(CKadDatabase_BDE *db) : Database(db)
{
    if (db && db->TableStatus(TableName) == 1)
        db->Exec(CreateSql);
}

bool CKadVersionDataCtrl::GetVersion(const std::string &software, std::string &version)
{
    KadStore::Statement s(Database, kGet);
    if (!s.ok() || !s.bindText(1, software))
        return false;
    while (s.step() == KadStore::Statement::Step::Row)
        version = s.columnText(1);
    return true;
}

bool CKadVersionDataCtrl::InsertVersion(const std::string &software, const std::string &version)
{
    // One time stamp serves both Created and LastChange, so a new row has them equal.
    const TDateTime now = KadDateTime::Now();
    return KadStore::Told(KadStore::ExecChange(Database, kInsert, [&](KadStore::Statement &s) {
        return s.bindText(1, software) && s.bindText(2, version) && s.bindDouble(3, now) && s.bindDouble(4, now);
    }));
}

bool CKadVersionDataCtrl::UpdateVersion(const std::string &software, const std::string &version)
{
    const TDateTime now = KadDateTime::Now();
    return KadStore::Told(KadStore::ExecChange(Database, kUpdate, [&](KadStore::Statement &s) {
        return s.bindText(1, version) && s.bindDouble(2, now) && s.bindText(3, software);
    }));
}

bool CKadVersionDataCtrl::RecordVersion(const std::string &software, const std::string &ownVersion)
{
    std::string stored;
    if (!GetVersion(software, stored))
        return false;
    if (stored.empty()) {
        if (!InsertVersion(software, ownVersion))
            return false;
        // Setting stored to ownVersion after the insert makes the check below pass, so a fresh row
        // is not updated straight away.
        stored = ownVersion;
    }
    // Example: stored 2.1 with 2.2 running gives an update of Version and LastChange; stored 2.2
    // gives nothing.
    if (stored != ownVersion)
        return UpdateVersion(software, ownVersion);
    return true;
}

#pragma once

#include "Kaddatabase.h"

// The heart-rate factor table of the Astrand estimate: a correction factor
// (and a reference age) by maximum heart rate. Not watched by the change
// counter. The database is not owned.
class CKadHrFactorDataCtrl {
public:
    static constexpr const char *TableName = "Korvel725HrFactor";
    static constexpr const char *CreateSql = "CREATE TABLE Korvel725HrFactor ( MaxHR integer, Age integer, Factor double);";
    // The rows a new table is filled with: MaxHR 141 to 221.
    static constexpr int FirstDefaultMaxHr = 141;
    static constexpr int LastDefaultMaxHr = 221;

    // Creates the table when missing and fills it with the default rows.
    explicit CKadHrFactorDataCtrl(CKadDatabase_BDE *db);
    CKadHrFactorDataCtrl(const CKadHrFactorDataCtrl &) = delete;
    CKadHrFactorDataCtrl &operator=(const CKadHrFactorDataCtrl &) = delete;

    bool InsertFactor(int maxHr, int age, double factor);

    // Looks maxHr up. Age and factor start at -1 and -1.0 and take the values
    // of the last matching row, so a heart rate without a row gives true with
    // -1 and -1.0 ("not found" to the Astrand calculation). False, outputs
    // unchanged, when the table cannot be read. Fits the calculation's lookup
    // shape std::function<bool(int &maxHr, int &age, double &factor)>.
    bool LookupFactor(int &maxHr, int &age, double &factor);

    // The default row of a maximum heart rate between 141 and 221.
    static void DefaultRow(int maxHr, int &age, double &factor);

private:
    bool InsertDefaults();

    CKadDatabase_BDE *Database;
};

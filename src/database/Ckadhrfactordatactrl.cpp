/*
 * Keeps the maximum-heart-rate factor table: the constructor creates it when missing and fills it
 * with the 81 default rows from kFactors in one go, and LookupFactor later reads a row by maximum
 * heart rate for the Astrand calculation. DefaultRow turns a heart rate into its age and table
 * entry, InsertDefaults walks 141 to 221 through it and InsertFactor, and a failed insert undoes
 * the whole fill.
 */
#include "Ckadhrfactordatactrl.h"

#include "Kaddatactrls.h"

#include <sqlite3.h>

namespace {

// Factors for MaxHR 141, 142, ... 221. There is no 0.97 to 0.99: 194 is 0.96
// and 195 is 1.00.
constexpr double kFactors[] = {
    0.58, 0.59, 0.59, 0.60, 0.60, 0.61, 0.61, 0.62, 0.62, 0.63, // 141-150
    0.63, 0.64, 0.64, 0.65, 0.65, 0.66, 0.66, 0.67, 0.67, 0.68, // 151-160
    0.68, 0.69, 0.69, 0.70, 0.71, 0.71, 0.72, 0.73, 0.74, 0.75, // 161-170
    0.76, 0.77, 0.78, 0.79, 0.79, 0.80, 0.81, 0.82, 0.83, 0.84, // 171-180
    0.85, 0.85, 0.86, 0.87, 0.88, 0.89, 0.90, 0.91, 0.92, 0.93, // 181-190
    0.94, 0.94, 0.95, 0.96, 1.00, 1.00, 1.01, 1.02, 1.02, 1.03, // 191-200
    1.03, 1.04, 1.04, 1.05, 1.05, 1.06, 1.06, 1.07, 1.07, 1.08, // 201-210
    1.08, 1.09, 1.09, 1.10, 1.10, 1.11, 1.11, 1.12, 1.12, 1.13, // 211-220
    1.13,                                                       // 221
};
// Keeps the table and the 141 to 221 range in step: one factor per heart rate, 81 entries, or the
// build fails.
static_assert(sizeof(kFactors) / sizeof(kFactors[0])
              == CKadHrFactorDataCtrl::LastDefaultMaxHr - CKadHrFactorDataCtrl::FirstDefaultMaxHr + 1);

const char *const kInsert = "INSERT INTO Korvel725HrFactor (MaxHR, Age, Factor) values (?, ?, ?)";
const char *const kLookup = "SELECT * FROM Korvel725HrFactor WHERE MaxHR = ?";

} // namespace

void CKadHrFactorDataCtrl::DefaultRow(int maxHr, int &age, double &factor)
{
    // Up to 205 the reference age is 220 - MaxHR (79 down to 15); above it 1.
    age = maxHr <= 205 ? 220 - maxHr : 1;
    // The index is maxHr - 141: 141 gives entry 0, and 206 gives entry 65 with age 1.
    factor = kFactors[maxHr - FirstDefaultMaxHr];
}

CKadHrFactorDataCtrl::CKadHrFactorDataCtrl(CKadDatabase_BDE *db) : Database(db)
{
    // Status 1 is the case the code treats as a missing table; only then is the table created and
    // filled, so an existing table keeps its rows.
    if (!db || db->TableStatus(TableName) != 1)
        return;
    if (db->Exec(CreateSql))
        InsertDefaults();
    // A table that cannot be created leaves the lookups failing: the factor
    // is then "not found" to the calculation.
}

bool CKadHrFactorDataCtrl::InsertDefaults()
{
    // All rows or none: a half-filled table would give "not found" for some
    // heart rates for good.
    const bool own = sqlite3_get_autocommit(Database->Handle()) != 0;
    if (own && !Database->Exec("BEGIN IMMEDIATE;")) {
        KadStore::ReportError(Database);
        return false;
    }
    for (int maxHr = FirstDefaultMaxHr; maxHr <= LastDefaultMaxHr; ++maxHr) {
        int age = 0;
        double factor = 0.0;
        DefaultRow(maxHr, age, factor);
        if (!InsertFactor(maxHr, age, factor)) {
            if (own)
                Database->Exec("ROLLBACK;");
            return false;
        }
    }
    if (own && !Database->Exec("COMMIT;")) {
        KadStore::ReportError(Database);
        Database->Exec("ROLLBACK;");
        return false;
    }
    return true;
}

bool CKadHrFactorDataCtrl::InsertFactor(int maxHr, int age, double factor)
{
    return KadStore::Told(KadStore::ExecChange(Database, kInsert, [&](KadStore::Statement &s) {
        return s.bindInt(1, maxHr) && s.bindInt(2, age) && s.bindDouble(3, factor);
    }));
}

bool CKadHrFactorDataCtrl::LookupFactor(int &maxHr, int &age, double &factor)
{
    KadStore::Statement s(Database, kLookup);
    if (!s.ok() || !s.bindInt(1, maxHr))
        return false;
    age = -1;
    factor = -1.0;
    // Each matching row overwrites the outputs, so with duplicate rows the last one returned wins;
    // the -1 values set above remain only when no row matches.
    while (s.step() == KadStore::Statement::Step::Row) {
        maxHr = s.columnInt(0);
        age = s.columnInt(1);
        factor = s.columnDouble(2);
    }
    return true;
}

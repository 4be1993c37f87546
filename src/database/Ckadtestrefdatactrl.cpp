/*
 * Reads and writes the TestReferences rows that tell which program keeps tests in which table, and
 * uses them to look for a person's tests in other tables. LoadRefs gathers the references,
 * PruneRefs drops those whose table is gone, PersonHasTests queries each named table, and
 * RegisterTables adds this program's tables. References are matched by ID for removal and by table
 * name for registration.
 */
#include "Ckadtestrefdatactrl.h"

#include "KadDateTime.h"
#include "Kaddatactrls.h"

#include <algorithm>

namespace {
const char *const kInsert = "INSERT INTO TestReferences (ID, Created, Software, TableName) values (?, ?, ?, ?)";
const char *const kDelete = "DELETE FROM TestReferences WHERE ID = ?";
const char *const kLoad = "SELECT * FROM TestReferences";
} // namespace

CKadTestrefDataCtrl::CKadTestrefDataCtrl(CKadDatabase_BDE *db) : Database(db)
{
    if (db && db->TableStatus(TableName) == 1)
        db->Exec(CreateSql);
}

bool CKadTestrefDataCtrl::InsertRef(CKadTestref &ref)
{
    // A Created of 0.0 counts as unset and becomes now; ref gets its ID and Created only after the
    // insert succeeds, so a failure leaves it untouched.
    const TDateTime created = ref.GetCreated() == 0.0 ? KadDateTime::Now() : ref.GetCreated();
    int id = 0;
    const bool ok = KadStore::Told(KadStore::InsertWithNextId(
        Database, TableName, kInsert,
        [&](KadStore::Statement &s, int newId) {
            return s.bindInt(1, newId) && s.bindDouble(2, created) && s.bindText(3, ref.GetSoftware())
                   && s.bindText(4, ref.GetTableName());
        },
        id));
    if (!ok)
        return false;
    ref.SetID(id);
    ref.SetCreated(created);
    return true;
}

bool CKadTestrefDataCtrl::DeleteRef(const CKadTestref &ref)
{
    return KadStore::Told(
        KadStore::ExecChange(Database, kDelete, [&](KadStore::Statement &s) { return s.bindInt(1, ref.GetID()); }));
}

bool CKadTestrefDataCtrl::LoadRefs(std::vector<CKadTestref> &refs)
{
    KadStore::Statement s(Database, kLoad);
    if (!s.ok())
        return false;
    // A reference is removed by its ID: one that is cut or shared would
    // remove another one.
    std::vector<CKadTestref> loaded;
    KadStore::LeftOutRows leftOut(TableName);
    KadStore::Statement::Step step;
    while ((step = s.step()) == KadStore::Statement::Step::Row) {
        int32_t id = 0;
        if (!s.columnId(0, id)) {
            leftOut.addUnusable(s, 0);
            continue;
        }
        CKadTestref &r = loaded.emplace_back();
        r.SetID(id);
        r.SetCreated(s.columnDouble(1));
        r.SetSoftware(s.columnText(2));
        r.SetTableName(s.columnText(3));
    }
    // A step that ends in an error appends nothing to refs, not even the rows already read.
    if (step != KadStore::Statement::Step::Done)
        return false;
    // Every loaded reference whose ID is in the shared set is dropped, not only a later copy,
    // since DeleteRef by that ID would remove them all.
    const auto shared = leftOut.sharedIds(loaded, [](const CKadTestref &r) { return r.GetID(); });
    for (CKadTestref &r : loaded)
        if (shared.count(r.GetID()) == 0)
            refs.push_back(std::move(r));
    leftOut.report();
    return true;
}

bool CKadTestrefDataCtrl::PersonHasTests(const CKadTestref &ref, const CKadPerson &person)
{
    const std::string sql = "SELECT * FROM " + KadSql::quoteIdentifier(ref.GetTableName()) + " WHERE PersonID = ?";
    KadStore::Statement s(Database, sql);
    if (!s.ok() || !s.bindInt(1, person.GetID()))
        return false;
    // One row is enough; the remaining rows are not read.
    return s.step() == KadStore::Statement::Step::Row;
}

void CKadTestrefDataCtrl::PruneRefs(std::vector<CKadTestref> &refs)
{
    std::vector<CKadTestref> kept;
    kept.reserve(refs.size());
    for (const CKadTestref &r : refs) {
        const int status = Database ? Database->TableStatus(r.GetTableName().c_str()) : -1;
        // Status 0 keeps the reference and 1 deletes its row; any other status, including -1 when
        // there is no database, only leaves it out of refs.
        if (status == 0)
            kept.push_back(r);
        else if (status == 1)
            DeleteRef(r);
    }
    refs = std::move(kept);
}

bool CKadTestrefDataCtrl::RegisterTables(const std::string &software, const std::vector<std::string> &tables)
{
    std::vector<CKadTestref> refs;
    if (!LoadRefs(refs))
        return false;
    bool ok = true;
    for (const std::string &table : tables) {
        const bool known = std::any_of(refs.begin(), refs.end(),
                                       [&](const CKadTestref &r) { return r.GetTableName() == table; });
        // refs grows with each insert, so a table named twice in tables is registered once; a
        // failed insert does not stop the rest but makes the result false.
        if (known)
            continue;
        CKadTestref ref;
        ref.SetSoftware(software);
        ref.SetTableName(table);
        if (InsertRef(ref))
            refs.push_back(ref);
        else
            ok = false;
    }
    return ok;
}

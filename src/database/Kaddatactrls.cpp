#include "Kaddatactrls.h"

#include "KadDateTime.h"
#include "Notify.h"

#include <sqlite3.h>

#include <limits>
#include <optional>

namespace KadStore {

Statement::Statement(CKadDatabase_BDE *db, const char *sql)
{
    if (!db || !db->Handle() || !sql)
        return;
    if (sqlite3_prepare_v2(db->Handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

Statement::~Statement()
{
    if (!kept_) {
        sqlite3_finalize(stmt_);
    } else if (stmt_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
}

namespace {
StatementCache *innermostCache = nullptr; // all database work runs on the GUI thread
}

StatementCache::StatementCache(CKadDatabase_BDE *db) : Db(db), Outer(innermostCache) { innermostCache = this; }

StatementCache::~StatementCache()
{
    for (auto &entry : Stmts)
        sqlite3_finalize(entry.second);
    // Caches end in the reverse order of their creation.
    innermostCache = Outer;
}

StatementCache *StatementCache::Active(CKadDatabase_BDE *db)
{
    for (StatementCache *c = innermostCache; c; c = c->Outer)
        if (c->Db == db)
            return c;
    return nullptr;
}

sqlite3_stmt *StatementCache::Get(const std::string &sql)
{
    const auto it = Stmts.find(sql);
    if (it != Stmts.end())
        return it->second;
    sqlite3_stmt *stmt = nullptr;
    if (!Db || !Db->Handle() || sqlite3_prepare_v2(Db->Handle(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    Stmts.emplace(sql, stmt);
    return stmt;
}

bool Statement::bindInt(int index, int32_t value)
{
    return stmt_ && sqlite3_bind_int(stmt_, index, value) == SQLITE_OK;
}

bool Statement::bindDouble(int index, double value)
{
    return stmt_ && sqlite3_bind_double(stmt_, index, value) == SQLITE_OK;
}

bool Statement::bindText(int index, const std::string &bytes)
{
    if (!stmt_ || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    // data() of an empty string is a valid pointer, so an empty field is
    // stored as an empty text rather than NULL.
    return sqlite3_bind_text(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT)
           == SQLITE_OK;
}

bool Statement::bindBlob(int index, const void *data, std::size_t size)
{
    if (!stmt_ || size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    if (size == 0)
        return sqlite3_bind_null(stmt_, index) == SQLITE_OK;
    return sqlite3_bind_blob(stmt_, index, data, static_cast<int>(size), SQLITE_TRANSIENT) == SQLITE_OK;
}

Statement::Step Statement::step()
{
    if (!stmt_) {
        lastCode_ = SQLITE_MISUSE;
        return Step::Error;
    }
    const int rc = sqlite3_step(stmt_);
    lastCode_ = rc == SQLITE_ROW || rc == SQLITE_DONE ? rc : sqlite3_extended_errcode(sqlite3_db_handle(stmt_));
    if (rc == SQLITE_ROW)
        return Step::Row;
    if (rc == SQLITE_DONE)
        return Step::Done;
    return Step::Error;
}

bool Statement::reset() { return stmt_ && sqlite3_reset(stmt_) == SQLITE_OK; }

int32_t Statement::columnInt(int col) const { return stmt_ ? sqlite3_column_int(stmt_, col) : 0; }

double Statement::columnDouble(int col) const { return stmt_ ? sqlite3_column_double(stmt_, col) : 0.0; }

std::string Statement::columnText(int col) const
{
    if (!stmt_)
        return {};
    // Text first, then its length, as SQLite asks: the byte count then refers
    // to the text form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, col));
    const int n = sqlite3_column_bytes(stmt_, col);
    if (!text || n <= 0)
        return {};
    return std::string(text, static_cast<std::size_t>(n));
}

const unsigned char *Statement::columnBlob(int col, std::size_t &size) const
{
    size = 0;
    if (!stmt_)
        return nullptr;
    const auto *data = static_cast<const unsigned char *>(sqlite3_column_blob(stmt_, col));
    const int n = sqlite3_column_bytes(stmt_, col);
    if (!data || n <= 0)
        return nullptr;
    size = static_cast<std::size_t>(n);
    return data;
}

int Statement::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

void ReportError(const std::string &text)
{
    Notify::show(text.empty() ? std::string("unknown database error") : text);
}

void ReportError(CKadDatabase_BDE *db)
{
    ReportError(db ? db->LastError() : std::string("no database"));
}

namespace {

// How often an insert is tried again after its ID turned out to be taken.
constexpr int kInsertAttempts = 5;

// A write transaction of its own, or a savepoint inside one the caller
// already holds (a bulk copy may wrap many inserts in one transaction).
// Runs a statement without results, through the cache when there is one.
bool run(CKadDatabase_BDE *db, StatementCache *cache, const char *sql)
{
    sqlite3_stmt *kept = cache ? cache->Get(sql) : nullptr;
    if (!kept)
        return db->Exec(sql);
    Statement s(kept);
    return s.step() == Statement::Step::Done;
}

class WriteTransaction {
public:
    explicit WriteTransaction(CKadDatabase_BDE *db) : db_(db), cache_(StatementCache::Active(db))
    {
        nested_ = sqlite3_get_autocommit(db_->Handle()) == 0;
        open_ = run(db_, cache_, nested_ ? "SAVEPOINT kad_insert;" : "BEGIN IMMEDIATE;");
    }
    ~WriteTransaction()
    {
        if (open_)
            rollback();
    }
    bool isOpen() const { return open_; }
    bool commit()
    {
        if (!open_)
            return false;
        if (!run(db_, cache_, nested_ ? "RELEASE kad_insert;" : "COMMIT;"))
            return false; // the destructor rolls back
        open_ = false;
        return true;
    }
    void rollback()
    {
        if (nested_) {
            run(db_, cache_, "ROLLBACK TO kad_insert;");
            run(db_, cache_, "RELEASE kad_insert;");
        } else if (sqlite3_get_autocommit(db_->Handle()) == 0) {
            // A failed COMMIT or an I/O error may already have ended it.
            db_->Exec("ROLLBACK;");
        }
        open_ = false;
    }

private:
    CKadDatabase_BDE *db_;
    StatementCache *cache_;
    bool nested_ = false;
    bool open_ = false;
};

} // namespace

namespace {

// The same as the database's NextId, with the query kept in the cache.
int NextIdCached(CKadDatabase_BDE *db, StatementCache &cache, const char *table)
{
    sqlite3_stmt *kept = cache.Get(std::string("SELECT MAX(ID) AS NEXTID FROM ") + KadSql::quoteIdentifier(table));
    if (!kept)
        return db->NextId(table);
    Statement s(kept);
    int next = 1;
    Statement::Step step;
    while ((step = s.step()) == Statement::Step::Row)
        next = s.columnInt(0) + 1;
    return step == Statement::Step::Done ? next : 0;
}

} // namespace

bool InsertWithNextId(CKadDatabase_BDE *db, const char *table, const char *insertSql, const BindRow &bindRow,
                      int &id)
{
    if (!db || !db->Handle()) {
        ReportError(std::string("The database is not open."));
        return false;
    }
    for (int attempt = 0; attempt < kInsertAttempts; ++attempt) {
        WriteTransaction tx(db);
        if (!tx.isOpen()) {
            ReportError(db);
            return false;
        }
        StatementCache *cache = StatementCache::Active(db);
        const int newId = cache ? NextIdCached(db, *cache, table) : db->NextId(table);
        if (newId <= 0) {
            const std::string why = db->LastError();
            tx.rollback();
            ReportError(why);
            return false;
        }
        std::string why;
        bool clash = false;
        {
            sqlite3_stmt *kept = cache ? cache->Get(insertSql) : nullptr;
            std::optional<Statement> own;
            if (!kept)
                own.emplace(db, insertSql);
            std::optional<Statement> borrowed;
            if (kept)
                borrowed.emplace(kept);
            Statement &s = kept ? *borrowed : *own;
            if (!s.ok()) {
                why = db->LastError();
            } else if (!bindRow || !bindRow(s, newId)) {
                why = db->LastError();
                if (why.empty() || why == "not an error")
                    why = "Unable to bind the values of the new row.";
            } else if (s.step() != Statement::Step::Done) {
                clash = s.lastCode() == SQLITE_CONSTRAINT_PRIMARYKEY;
                why = db->LastError();
            }
        }
        if (why.empty()) {
            if (tx.commit()) {
                id = newId;
                return true;
            }
            why = db->LastError();
            tx.rollback();
            ReportError(why);
            return false;
        }
        tx.rollback();
        if (!clash) {
            ReportError(why);
            return false;
        }
        // Someone took the ID between our MAX(ID) and the insert: try again
        // with a fresh one.
    }
    ReportError(std::string("Unable to find a free ID in ") + (table ? table : "") + ".");
    return false;
}

bool ExecChange(CKadDatabase_BDE *db, const char *sql, const BindParams &bind)
{
    if (!db || !db->Handle()) {
        ReportError(std::string("The database is not open."));
        return false;
    }
    Statement s(db, sql);
    if (!s.ok()) {
        ReportError(db);
        return false;
    }
    if (bind && !bind(s)) {
        ReportError(db);
        return false;
    }
    if (s.step() != Statement::Step::Done) {
        ReportError(db);
        return false;
    }
    return true;
}

void CreateOrWatchTable(CKadDatabase_BDE *db, const char *table, const char *createSql)
{
    if (!db)
        return;
    if (db->TableStatus(table) == 1 && db->Exec(createSql))
        return;
    db->InstallChangeCounter(table);
}

} // namespace KadStore

using KadStore::Statement;

// ---------------------------------------------------------------- groups

namespace {

const char *const kLoadGroups = "Select * FROM GROUPS ORDER BY Name ASC";
const char *const kInsertGroup =
    "INSERT INTO Groups (ID, Name, ContactLastName, ContactFirstName, ContactPhone, ContactEmail, Created, "
    "AdditionalInfo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
const char *const kUpdateGroup =
    "UPDATE Groups SET Name = ?, ContactLastName = ?, ContactFirstName = ?, ContactPhone = ?, ContactEmail = ?, "
    "AdditionalInfo = ?, Created = ? WHERE ID = ?";
const char *const kDeleteGroup = "DELETE FROM Groups WHERE ID = ?";

const char *const kLoadPersons = "SELECT * FROM PERSONS WHERE (GroupID = ?) ORDER BY LastName ASC";
const char *const kLoadAllPersons = "SELECT * FROM PERSONS";
const char *const kInsertPerson =
    "INSERT INTO Persons (ID, LastName, FirstName, StreetAddress, PostCode, Town, Country, Phone, Email, GroupID, "
    "Sex, DateOfBirth, Height, Weight, AdditionalInfo, Created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?)";
const char *const kUpdatePerson =
    "UPDATE Persons SET LastName = ?, FirstName = ?, StreetAddress = ?, PostCode = ?, Town = ?, Country = ?, "
    "Phone = ?, Email = ?, GroupID = ?, Sex = ?, DateOfBirth = ?, Height = ?, Weight = ?, AdditionalInfo = ? "
    "WHERE ID = ?";
const char *const kDeletePerson = "DELETE FROM Persons WHERE ID = ?";

// Column positions of Persons.
enum PersonCol {
    pcID, pcLastName, pcFirstName, pcStreetAddress, pcPostCode, pcTown, pcCountry, pcPhone, pcEMail,
    pcGroupID, pcSex, pcDateOfBirth, pcHeight, pcWeight, pcCreated, pcAdditionalInfo
};

int32_t groupIdOf(const CKadPerson &p) { return p.GetGroup() ? p.GetGroup()->GetID() : 0; }

} // namespace

CGroupKadDataCtrl::CGroupKadDataCtrl(CKadDatabase_BDE *db) : CaKadDataCtrl<CKadGroup>(db)
{
    KadStore::CreateOrWatchTable(db, TableName, CreateSql);
}

bool CGroupKadDataCtrl::LoadGroups(std::list<CKadGroup> &groups)
{
    Statement s(Database, kLoadGroups);
    if (!s.ok()) {
        KadStore::ReportError(Database);
        return false;
    }
    Statement::Step step;
    while ((step = s.step()) == Statement::Step::Row) {
        CKadGroup &g = groups.emplace_back();
        g.SetID(s.columnInt(0));
        g.SetName(s.columnText(1));
        g.SetContactLastName(s.columnText(2));
        g.SetContactFirstName(s.columnText(3));
        g.SetContactPhone(s.columnText(4));
        g.SetContactEmail(s.columnText(5));
        g.SetCreated(s.columnDouble(6));
        g.SetAdditionalInfo(s.columnText(7));
    }
    if (step == Statement::Step::Error) {
        KadStore::ReportError(Database);
        return false;
    }
    return true;
}

bool CGroupKadDataCtrl::Insert(CKadGroup &group)
{
    const TDateTime created = KadDateTime::Now();
    int id = 0;
    const bool ok = KadStore::InsertWithNextId(
        Database, "GROUPS", kInsertGroup,
        [&](Statement &s, int newId) {
            return s.bindInt(1, newId) && s.bindText(2, group.GetName()) && s.bindText(3, group.GetContactLastName())
                   && s.bindText(4, group.GetContactFirstName()) && s.bindText(5, group.GetContactPhone())
                   && s.bindText(6, group.GetContactEmail()) && s.bindDouble(7, created)
                   && s.bindText(8, group.GetAdditionalInfo());
        },
        id);
    if (!ok)
        return false;
    group.SetID(id);
    group.SetCreated(created);
    return true;
}

bool CGroupKadDataCtrl::Update(const CKadGroup &group)
{
    return KadStore::ExecChange(Database, kUpdateGroup, [&](Statement &s) {
        return s.bindText(1, group.GetName()) && s.bindText(2, group.GetContactLastName())
               && s.bindText(3, group.GetContactFirstName()) && s.bindText(4, group.GetContactPhone())
               && s.bindText(5, group.GetContactEmail()) && s.bindText(6, group.GetAdditionalInfo())
               && s.bindDouble(7, group.GetCreated()) && s.bindInt(8, group.GetID());
    });
}

bool CGroupKadDataCtrl::Delete(const CKadGroup &group)
{
    return KadStore::ExecChange(Database, kDeleteGroup, [&](Statement &s) { return s.bindInt(1, group.GetID()); });
}

// ---------------------------------------------------------------- persons

CPersonKadDataCtrl::CPersonKadDataCtrl(CKadDatabase_BDE *db) : CaKadDataCtrl<CKadPerson>(db)
{
    KadStore::CreateOrWatchTable(db, TableName, CreateSql);
}

void CPersonKadDataCtrl::ReadRow(Statement &s, CKadPerson &p)
{
    p.SetID(s.columnInt(pcID));
    p.SetLastName(s.columnText(pcLastName));
    p.SetFirstName(s.columnText(pcFirstName));
    p.SetStreetAddress(s.columnText(pcStreetAddress));
    p.SetPostCode(s.columnText(pcPostCode));
    p.SetTown(s.columnText(pcTown));
    p.SetCountry(s.columnText(pcCountry));
    p.SetPhone(s.columnText(pcPhone));
    p.SetEmail(s.columnText(pcEMail));
    // GroupID is not read back: the loading group is the owner.
    p.SetSex(s.columnText(pcSex));
    p.SetDateOfBirth(s.columnDouble(pcDateOfBirth));
    p.SetHeight(s.columnInt(pcHeight));
    p.SetWeight(s.columnInt(pcWeight));
    p.SetCreated(s.columnDouble(pcCreated));
    p.SetAdditionalInfo(s.columnText(pcAdditionalInfo));
}

bool CPersonKadDataCtrl::LoadPersons(CKadGroup &group)
{
    Statement s(Database, kLoadPersons);
    if (!s.ok()) {
        KadStore::ReportError(Database);
        return false;
    }
    if (!s.bindInt(1, group.GetID()))
        return false;
    // Every field but the group is read from the row; copying one blank
    // record is much cheaper than constructing each (which reads the clock).
    const CKadPerson blank(&group);
    Statement::Step step;
    while ((step = s.step()) == Statement::Step::Row)
        ReadRow(s, *group.AddPerson(blank));
    if (step == Statement::Step::Error) {
        KadStore::ReportError(Database);
        return false;
    }
    return true;
}

bool CPersonKadDataCtrl::LoadAllPersons(std::list<CKadGroup> &groups)
{
    Statement s(Database, kLoadAllPersons);
    if (!s.ok()) {
        KadStore::ReportError(Database);
        return false;
    }
    // The persons read for each group, appended to its members at the end.
    struct Incoming {
        CKadGroup *group;
        std::list<CKadPerson> persons;
    };
    std::unordered_map<int32_t, Incoming> byId;
    byId.reserve(groups.size());
    for (CKadGroup &g : groups)
        byId.try_emplace(g.GetID(), Incoming{&g, {}});
    // Every field but the group is read from the row; copying one blank
    // record is much cheaper than constructing each (which reads the clock).
    const CKadPerson blank;
    Statement::Step step;
    while ((step = s.step()) == Statement::Step::Row) {
        const auto it = byId.find(s.columnInt(pcGroupID));
        if (it == byId.end())
            continue;
        CKadPerson &p = it->second.persons.emplace_back(blank);
        p.SetGroup(it->second.group);
        ReadRow(s, p);
    }
    if (step == Statement::Step::Error) {
        KadStore::ReportError(Database);
        return false;
    }
    // Sorting here rather than in the statement spares SQLite copying every
    // whole row into its sorter. Rows come in ID order, so the stable sort
    // leaves persons of the same last name in ID order, as the per-group
    // query does. Text compares byte by byte, like SQLite's default.
    for (auto &[id, in] : byId) {
        in.persons.sort([](const CKadPerson &a, const CKadPerson &b) { return a.GetLastName() < b.GetLastName(); });
        in.group->GetMembers().splice(in.group->GetMembers().end(), in.persons);
    }
    return true;
}

bool CPersonKadDataCtrl::Insert(CKadPerson &person)
{
    const TDateTime created = KadDateTime::Now();
    int id = 0;
    const bool ok = KadStore::InsertWithNextId(
        Database, "PERSONS", kInsertPerson,
        [&](Statement &s, int newId) {
            return s.bindInt(1, newId) && s.bindText(2, person.GetLastName()) && s.bindText(3, person.GetFirstName())
                   && s.bindText(4, person.GetStreetAddress()) && s.bindText(5, person.GetPostCode())
                   && s.bindText(6, person.GetTown()) && s.bindText(7, person.GetCountry())
                   && s.bindText(8, person.GetPhone()) && s.bindText(9, person.GetEmail())
                   && s.bindInt(10, groupIdOf(person)) && s.bindText(11, person.GetSex())
                   && s.bindDouble(12, person.GetDateOfBirth()) && s.bindInt(13, person.GetHeight())
                   && s.bindInt(14, person.GetWeight()) && s.bindText(15, person.GetAdditionalInfo())
                   && s.bindDouble(16, created);
        },
        id);
    if (!ok)
        return false;
    person.SetCreated(created);
    person.SetID(id);
    return true;
}

bool CPersonKadDataCtrl::Update(const CKadPerson &person)
{
    return KadStore::ExecChange(Database, kUpdatePerson, [&](Statement &s) {
        return s.bindText(1, person.GetLastName()) && s.bindText(2, person.GetFirstName())
               && s.bindText(3, person.GetStreetAddress()) && s.bindText(4, person.GetPostCode())
               && s.bindText(5, person.GetTown()) && s.bindText(6, person.GetCountry())
               && s.bindText(7, person.GetPhone()) && s.bindText(8, person.GetEmail())
               && s.bindInt(9, groupIdOf(person)) && s.bindText(10, person.GetSex())
               && s.bindDouble(11, person.GetDateOfBirth()) && s.bindInt(12, person.GetHeight())
               && s.bindInt(13, person.GetWeight()) && s.bindText(14, person.GetAdditionalInfo())
               && s.bindInt(15, person.GetID());
    });
}

bool CPersonKadDataCtrl::Delete(const CKadPerson &person)
{
    return KadStore::ExecChange(Database, kDeletePerson, [&](Statement &s) { return s.bindInt(1, person.GetID()); });
}

// ---------------------------------------------------------------- old database

namespace {

// The whole part of a value read from an old table, toward zero; clamped to
// the 32-bit range, NaN as 0, so a damaged field cannot make it undefined.
int32_t wholePart(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

} // namespace

bool CGroupKadDataCtrl::ImportGroups(const std::string &tableName, std::list<CKadGroup> &groups,
                                     CaKadLegacyQuery &query)
{
    query.Close();
    if (!query.SelectAll(tableName))
        return false;
    std::list<CKadGroup> read;
    for (std::size_t r = 0; r < query.RowCount(); ++r) {
        CKadGroup &g = read.emplace_back();
        g.SetLegacyId(query.AsText(r, "ID"));
        g.SetName(query.AsText(r, "Name"));
        g.SetContactFirstName(query.AsText(r, "ContactFirstName"));
        g.SetContactLastName(query.AsText(r, "ContactLastName"));
        g.SetContactPhone(query.AsText(r, "ContactPhone"));
        g.SetAdditionalInfo(query.AsText(r, "AdditionalInfo"));
        g.SetContactEmail(query.AsText(r, "ContactEmail"));
        g.SetCreated(query.AsDateTime(r, "Created"));
    }
    query.Close();
    groups.splice(groups.end(), read);
    return true;
}

bool CPersonKadDataCtrl::ImportPersons(const std::string &tableName, CKadGroup &group, CaKadLegacyQuery &query)
{
    query.Close();
    if (!query.SelectWhere(tableName, "GroupID", group.GetLegacyId()))
        return false;
    for (std::size_t r = 0; r < query.RowCount(); ++r) {
        CKadPerson p(&group);
        p.SetLegacyId(query.AsText(r, "ID"));
        p.SetFirstName(query.AsText(r, "FirstName"));
        p.SetLastName(query.AsText(r, "LastName"));
        p.SetStreetAddress(query.AsText(r, "StreetAddress"));
        p.SetPostCode(query.AsText(r, "PostCode"));
        p.SetTown(query.AsText(r, "Town"));
        p.SetCountry(query.AsText(r, "Country"));
        p.SetPhone(query.AsText(r, "Phone"));
        p.SetEmail(query.AsText(r, "Email"));
        p.SetSex(query.AsText(r, "Sex"));
        p.SetAdditionalInfo(query.AsText(r, "AdditionalInfo"));
        p.SetDateOfBirth(query.AsDateTime(r, "DateOfBirth"));
        p.SetCreated(query.AsDateTime(r, "Created"));
        // The old table keeps the weight as a floating value; the whole part
        // is taken, as the old program's integer view of it did.
        p.SetWeight(wholePart(query.AsFloat(r, "Weight")));
        p.SetHeight(query.AsInteger(r, "Height"));
        group.AddPerson(p);
    }
    query.Close();
    return true;
}

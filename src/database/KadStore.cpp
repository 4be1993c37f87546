/*
 * Thin SQLite layer for the table controllers. Statement wraps one prepared statement, either
 * owned or borrowed from a StatementCache. Caches link into a stack through Outer, so Active finds
 * the innermost cache for a database, and statements are kept by SQL text or by a caller's key and
 * table. WriteTransaction and ReadSnapshot bracket writes and consistent reads, and
 * InsertWithNextId gives each new row MAX(ID)+1, trying again after a primary-key clash. The
 * remaining functions turn failures and left-out rows into messages shown through Notify.
 */
#include "KadStore.h"

#include "KadDateTime.h"
#include "Notify.h"

#include <sqlite3.h>

#include <limits>
#include <optional>

namespace KadStore {

// On any missing input or a failed prepare, stmt_ stays null. Every bind then fails, each column
// accessor returns 0 or empty, and step reports SQLITE_MISUSE.
Statement::Statement(CKadDatabase_BDE *db, const char *sql)
{
    if (!db || !db->Handle() || !sql)
        return;
    if (sqlite3_prepare_v2(db->Handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        // Finalizing a null statement does nothing in SQLite, so this is harmless when prepare set
        // nothing.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

Statement::~Statement()
{
    // A statement borrowed from a cache is not finalized, only reset with its bindings cleared, so
    // the cache's next user starts from a clean statement.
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

// Pushes this cache onto the stack; the destructor pops it again.
StatementCache::StatementCache(CKadDatabase_BDE *db) : Db(db), Outer(innermostCache) { innermostCache = this; }

StatementCache::~StatementCache()
{
    // Finalizes every statement prepared through Get, so pointers handed out from Addressed or
    // TableStmts must not be used after the cache ends.
    for (auto &entry : Stmts)
        sqlite3_finalize(entry.second);
    // Caches end in the reverse order of their creation.
    innermostCache = Outer;
}

StatementCache *StatementCache::Active(CKadDatabase_BDE *db)
{
    // Searches from the innermost cache outward, so a nested cache for the same database takes
    // precedence.
    for (StatementCache *c = innermostCache; c; c = c->Outer)
        if (c->Db == db)
            return c;
    return nullptr;
}

sqlite3_stmt *StatementCache::Get(const std::string &sql)
{
    // Keyed by the full SQL text. A failed prepare is not stored, so the next call tries to
    // prepare again.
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

sqlite3_stmt *StatementCache::Get(const char *sql)
{
    if (!sql)
        return nullptr;
    // Matching the pointer first makes a repeated call with the same literal a cheap scan, before
    // any string is built.
    for (const ByAddress &a : Addressed)
        if (a.sql == sql && *a.text == sql) // the address may since hold another text
            return a.stmt;
    const std::string text(sql);
    sqlite3_stmt *stmt = Get(text);
    if (stmt)
        Addressed.push_back({sql, &Stmts.find(text)->first, stmt});
    return stmt;
}

sqlite3_stmt *StatementCache::Find(const void *kind, const char *table) const
{
    // Both kind and table are compared as pointers, not as text. Each caller passes the address of
    // its own static char as kind, so two callers on the same table keep separate statements.
    for (const OnTable &t : TableStmts)
        if (t.kind == kind && t.table == table)
            return t.stmt;
    return nullptr;
}

sqlite3_stmt *StatementCache::Keep(const void *kind, const char *table, const std::string &sql)
{
    sqlite3_stmt *stmt = Get(sql);
    if (stmt)
        TableStmts.push_back({kind, table, stmt});
    return stmt;
}

namespace {

// Changes whenever a transaction is committed to the file, by this
// connection or by another one; stays the same inside one transaction.
bool dataVersion(CKadDatabase_BDE *db, unsigned int &version)
{
    return db && db->Handle()
           && sqlite3_file_control(db->Handle(), "main", SQLITE_FCNTL_DATA_VERSION, &version) == SQLITE_OK;
}

} // namespace

int StatementCache::NextIdAfterOwnInsert(const char *table) const
{
    // 0 means "not known, ask the file". A next ID is known only inside an open transaction
    // (autocommit 0).
    if (!table || !Db || !Db->Handle() || sqlite3_get_autocommit(Db->Handle()) != 0)
        return 0;
    for (const NextId &n : NextIds) {
        if (n.table != table)
            continue;
        unsigned int version = 0;
        // The note holds only while the data version is the one seen at the insert. For example,
        // after inserting ID 41, 42 is returned until anything commits to the file.
        return dataVersion(Db, version) && version == n.dataVersion ? n.next : 0;
    }
    return 0;
}

void StatementCache::NoteOwnInsert(const char *table, int id)
{
    unsigned int version = 0;
    // Outside a transaction nothing can be noted. At INT_MAX, id + 1 would overflow, so the
    // table's note is dropped instead.
    if (!table || !Db || !Db->Handle() || sqlite3_get_autocommit(Db->Handle()) != 0 || !dataVersion(Db, version)
        || id >= std::numeric_limits<int>::max()) {
        ForgetNextId(table);
        return;
    }
    for (NextId &n : NextIds) {
        if (n.table == table) {
            n.next = id + 1;
            n.dataVersion = version;
            return;
        }
    }
    NextIds.push_back({table, id + 1, version});
}

void StatementCache::ForgetNextId(const char *table)
{
    if (!table)
        return;
    std::erase_if(NextIds, [table](const NextId &n) { return n.table == table; });
}

bool Statement::bindInt(int index, int32_t value)
{
    return stmt_ && sqlite3_bind_int(stmt_, index, value) == SQLITE_OK;
}

bool Statement::bindDouble(int index, double value)
{
    return stmt_ && sqlite3_bind_double(stmt_, index, value) == SQLITE_OK;
}

namespace {

// data() of an empty string is a valid pointer, so an empty field is stored
// as an empty text rather than NULL.
bool bindBytes(sqlite3_stmt *stmt, int index, const std::string &bytes, sqlite3_destructor_type keep)
{
    // SQLite takes the length as an int, so larger strings are refused instead of being truncated.
    if (!stmt || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    return sqlite3_bind_text(stmt, index, bytes.data(), static_cast<int>(bytes.size()), keep) == SQLITE_OK;
}

} // namespace

bool Statement::bindText(int index, const std::string &bytes) { return bindBytes(stmt_, index, bytes, SQLITE_TRANSIENT); }

bool Statement::bindTextKept(int index, const std::string &bytes)
{
    // SQLITE_STATIC makes SQLite use the bytes in place, so the string must stay unchanged until
    // the statement is reset or rebound.
    return bindBytes(stmt_, index, bytes, SQLITE_STATIC);
}

bool Statement::bindBlob(int index, const void *data, std::size_t size)
{
    if (!stmt_ || size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    // An empty blob is stored as NULL, unlike empty text. columnBlob returns null with size 0 for
    // both.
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
    // Holds SQLITE_ROW, SQLITE_DONE or the connection's extended error code, such as
    // SQLITE_CONSTRAINT_PRIMARYKEY, which InsertWithNextId checks.
    lastCode_ = rc == SQLITE_ROW || rc == SQLITE_DONE ? rc : sqlite3_extended_errcode(sqlite3_db_handle(stmt_));
    if (rc == SQLITE_ROW)
        return Step::Row;
    if (rc == SQLITE_DONE)
        return Step::Done;
    return Step::Error;
}

bool Statement::reset() { return stmt_ && sqlite3_reset(stmt_) == SQLITE_OK; }

int32_t Statement::columnInt(int col) const { return stmt_ ? sqlite3_column_int(stmt_, col) : 0; }

bool Statement::columnId(int col, int32_t &id) const
{
    // Text "12", real 12.0 and NULL are all refused, as is any value outside 32 bits. id is left
    // untouched whenever false is returned.
    if (!stmt_ || sqlite3_column_type(stmt_, col) != SQLITE_INTEGER)
        return false;
    const sqlite3_int64 value = sqlite3_column_int64(stmt_, col);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return false;
    id = static_cast<int32_t>(value);
    return true;
}

bool Statement::columnIsNull(int col) const { return !stmt_ || sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

double Statement::columnDouble(int col) const { return stmt_ ? sqlite3_column_double(stmt_, col) : 0.0; }

std::string Statement::columnText(int col) const
{
    if (!stmt_)
        return {};
    // Text first, then its length, as SQLite asks: the byte count then refers
    // to the text form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, col));
    const int n = sqlite3_column_bytes(stmt_, col);
    // NULL and empty text both come back as an empty string.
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

KadProblem Failure(const std::string &text)
{
    // An empty message is replaced, so a shown failure always has text.
    return KadProblem{text.empty() ? std::string("unknown database error") : text, Notify::Icon::None, {}};
}

KadProblem Failure(CKadDatabase_BDE *db) { return Failure(db ? db->LastError() : std::string("no database")); }

void ReportError(const std::string &text) { Notify::show(Failure(text)); }

bool Told(const KadStatus &status)
{
    if (!status.ok())
        Notify::show(status.problem());
    return status.ok();
}

bool HasColumns(const Statement &s, const std::string &table, int columns)
{
    // Only requires at least that many columns; extra columns are accepted.
    if (s.columnCount() >= columns)
        return true;
    ReportError("The table " + table + " does not have the columns this program expects.");
    return false;
}

namespace {
constexpr std::size_t kValuesShown = 5;
}

void LeftOutRows::addUnusable(const Statement &s, int col)
{
    ++rows_;
    // Only the first five values are kept for the message; later rows are only counted.
    if (shown_.size() < kValuesShown) {
        shown_.push_back(s.columnIsNull(col) ? std::string("NULL") : s.columnText(col));
    }
}

void LeftOutRows::addShared(int32_t id, std::size_t count)
{
    rows_ += count;
    if (shown_.size() < kValuesShown)
        shown_.push_back(std::to_string(id) + " (" + std::to_string(count) + " rows)");
}

std::string LeftOutRows::text() const
{
    if (rows_ == 0)
        return {};
    std::string values;
    for (const std::string &v : shown_)
        values += (values.empty() ? "" : ", ") + v;
    // For example, 7 unusable rows show five values followed by ", ...".
    if (rows_ > shown_.size())
        values += ", ...";
    return "The table " + table_ + " holds " + std::to_string(rows_) + (rows_ == 1 ? " row" : " rows")
           + " with an ID this program cannot use (not a whole number of 32 bits, or the same ID on more than "
             "one row): "
           + values + ". They are left out and were not changed.";
}

namespace {
int leftOutReports = 0;
}

void LeftOutRows::report() const
{
    if (rows_ == 0)
        return;
    // Counted for the whole process only when there is something to show. Reported returns this
    // count.
    ++leftOutReports;
    Notify::show(text(), Notify::Icon::Warning);
}

int LeftOutRows::Reported() { return leftOutReports; }

void ReportError(CKadDatabase_BDE *db) { Notify::show(Failure(db)); }

namespace {

// How often an insert is tried again after its ID turned out to be taken.
constexpr int kInsertAttempts = 5;

// Runs a statement without results, through the cache when there is one.
bool run(CKadDatabase_BDE *db, StatementCache *cache, const char *sql)
{
    // The statement is prepared once per cache. Without a cache, or when prepare fails, the text
    // is run through Exec each time.
    sqlite3_stmt *kept = cache ? cache->Get(sql) : nullptr;
    if (!kept)
        return db->Exec(sql);
    Statement s(kept);
    return s.step() == Statement::Step::Done;
}

} // namespace

namespace {

// The same as the database's NextId, with the query kept in the cache; after
// an insert of this connection inside the same open transaction, the ID
// after it without asking.
int NextIdCached(CKadDatabase_BDE *db, StatementCache &cache, const char *table)
{
    // Returns the noted ID without a query when this connection's own insert in the open
    // transaction allows it.
    if (const int known = cache.NextIdAfterOwnInsert(table))
        return known;
    // The address of this static char is the key that sets this query apart from other statements
    // kept per table.
    static const char kind = 0;
    sqlite3_stmt *kept = cache.Find(&kind, table);
    if (!kept)
        kept = cache.Keep(&kind, table, std::string("SELECT MAX(ID) AS NEXTID FROM ") + KadSql::quoteIdentifier(table));
    if (!kept)
        return db->NextId(table);
    Statement s(kept);
    sqlite3_int64 next = 1;
    Statement::Step step;
    while ((step = s.step()) == Statement::Step::Row) {
        const sqlite3_int64 max = sqlite3_column_int64(kept, 0);
        // MAX(ID) of an empty table is NULL, read as 0, so next is 1. A maximum at INT_MAX gives
        // 0, meaning no free ID.
        next = max < std::numeric_limits<int>::max() ? max + 1 : 0;
    }
    // A negative maximum also ends at 0 or below, and is reported as no ID.
    return step == Statement::Step::Done && next > 0 ? static_cast<int>(next) : 0;
}

} // namespace

WriteTransaction::WriteTransaction(CKadDatabase_BDE *db, LockWait wait)
    : db_(db), cache_(StatementCache::Active(db))
{
    if (!db_ || !db_->Handle())
        return;
    // Autocommit off means a transaction is already open, so a savepoint is used instead of BEGIN.
    nested_ = sqlite3_get_autocommit(db_->Handle()) == 0;
    // A savepoint inside an open transaction already holds the lock.
    const bool noWait = wait == LockWait::NoWait && !nested_;
    // Lock waiting is switched off only around this BEGIN IMMEDIATE and switched back on right
    // after.
    if (noWait)
        db_->WaitForLocks(false);
    // Saved so that rollback can return the connection's change count to its value before this
    // transaction.
    changeCountAtStart_ = db_->ChangeCount();
    open_ = run(db_, cache_, nested_ ? "SAVEPOINT kad_insert;" : "BEGIN IMMEDIATE;");
    // Masking with 0xff reduces extended codes to the primary code, so every SQLITE_BUSY variant
    // counts as busy.
    busy_ = !open_ && (sqlite3_errcode(db_->Handle()) & 0xff) == SQLITE_BUSY;
    if (noWait)
        db_->WaitForLocks(true);
}

WriteTransaction::~WriteTransaction()
{
    if (open_)
        rollback();
}

bool WriteTransaction::commit()
{
    if (!open_)
        return false;
    if (!run(db_, cache_, nested_ ? "RELEASE kad_insert;" : "COMMIT;"))
        return false; // the destructor rolls back
    open_ = false;
    return true;
}

void WriteTransaction::rollback()
{
    // The IDs of rows rolled back are free again.
    if (cache_)
        cache_->ForgetNextIds();
    if (nested_) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE is still needed
        // to remove it.
        run(db_, cache_, "ROLLBACK TO kad_insert;");
        run(db_, cache_, "RELEASE kad_insert;");
    } else if (sqlite3_get_autocommit(db_->Handle()) == 0) {
        // A failed COMMIT or an I/O error may already have ended it.
        db_->Exec("ROLLBACK;");
        // The rows this connection counted in it are gone from the file
        // again. (A savepoint's rows are left to the transaction around it,
        // which may count them all at once, see CKadWriteBatch.)
        db_->SetChangeCount(changeCountAtStart_);
    }
    open_ = false;
}

ReadSnapshot::ReadSnapshot(CKadDatabase_BDE *db) : db_(db)
{
    // Inside an open transaction no snapshot is taken; the transaction already fixes the view.
    if (!db_ || !db_->Handle() || sqlite3_get_autocommit(db_->Handle()) == 0)
        return;
    // BEGIN alone takes no lock; the first read does, and fixes the view.
    open_ = db_->Exec("BEGIN;");
    ok_ = open_;
    if (open_) {
        // Reading the schema table takes the shared lock, and ok_ records whether that read
        // succeeded.
        Statement first(db_, "SELECT count(*) FROM sqlite_master");
        ok_ = first.ok() && first.step() == Statement::Step::Row;
    }
}

ReadSnapshot::~ReadSnapshot()
{
    // Skipped when something has already ended the transaction.
    if (open_ && sqlite3_get_autocommit(db_->Handle()) == 0)
        db_->Exec("COMMIT;");
}

KadStatus InsertWithNextId(CKadDatabase_BDE *db, const char *table, const char *insertSql, const BindRow &bindRow,
                           int &id)
{
    if (!db || !db->Handle()) {
        return Failure(std::string("The database is not open."));
    }
    // Inside a transaction the caller holds, the lock is held already and
    // the row needs no savepoint of its own: an insert that fails leaves
    // nothing behind (SQLite undoes the statement, its trigger included).
    const bool nested = sqlite3_get_autocommit(db->Handle()) == 0;
    StatementCache *cache = StatementCache::Active(db);
    // Up to kInsertAttempts tries; only a primary-key clash leads to another.
    for (int attempt = 0; attempt < kInsertAttempts; ++attempt) {
        std::optional<WriteTransaction> tx;
        if (!nested) {
            // Outside a caller's transaction, each attempt has its own transaction, so the ID read
            // and the insert happen under one lock.
            tx.emplace(db);
            if (!tx->isOpen())
                return Failure(db);
        }
        const int newId = cache ? NextIdCached(db, *cache, table) : db->NextId(table);
        if (newId <= 0) {
            std::string why = db->LastError();
            // "not an error" is SQLite's message for a call that did not fail, so it is replaced
            // with the actual reason.
            if (why.empty() || why == "not an error")
                why = std::string("The table ") + (table ? table : "") + " has no free ID left.";
            if (tx)
                tx->rollback();
            return Failure(why);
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
                // Any other failure returns at once below without a retry.
                clash = s.lastCode() == SQLITE_CONSTRAINT_PRIMARYKEY;
                why = db->LastError();
            }
        }
        if (why.empty()) {
            if (!tx || tx->commit()) {
                // Noted only when nested. Otherwise the commit has ended the transaction, and
                // NextIdAfterOwnInsert needs one to be open.
                if (cache && nested)
                    cache->NoteOwnInsert(table, newId);
                id = newId;
                return {};
            }
            why = db->LastError();
            tx->rollback();
            return Failure(why);
        }
        if (tx)
            tx->rollback();
        // Forces the next attempt to read MAX(ID) from the file again.
        if (cache)
            cache->ForgetNextId(table);
        if (!clash)
            return Failure(why);
        // Someone took the ID between our MAX(ID) and the insert: try again
        // with a fresh one.
    }
    return Failure(std::string("Unable to find a free ID in ") + (table ? table : "") + ".");
}

KadStatus ExecChange(CKadDatabase_BDE *db, const char *sql, const BindParams &bind)
{
    if (!db || !db->Handle()) {
        return Failure(std::string("The database is not open."));
    }
    Statement s(db, sql);
    // The statement is prepared on every call; it is not taken from a cache.
    if (!s.ok() || (bind && !bind(s)) || s.step() != Statement::Step::Done)
        return Failure(db);
    return {};
}

Change RowPresent(CKadDatabase_BDE *db, const char *table, int id, double created)
{
    if (!db || !db->Handle())
        return Change::Error;
    const auto sqlText = [table] {
        return std::string("SELECT 1 FROM ") + KadSql::quoteIdentifier(table) + " WHERE " + SameRecordSql;
    };
    // A bulk copy proves every person it adds tests to: the query stays prepared.
    static const char kind = 0;
    StatementCache *cache = StatementCache::Active(db);
    sqlite3_stmt *kept = cache ? cache->Find(&kind, table) : nullptr;
    if (cache && !kept)
        kept = cache->Keep(&kind, table, sqlText());
    std::optional<Statement> own;
    std::optional<Statement> borrowed;
    if (kept)
        borrowed.emplace(kept);
    else
        own.emplace(db, sqlText());
    Statement &s = kept ? *borrowed : *own;
    // Parameter 1 is the ID and parameter 2 is Created, in the order SameRecordSql uses them.
    if (!s.ok() || !s.bindInt(1, id) || !s.bindDouble(2, created))
        return Change::Error;
    switch (s.step()) {
    case Statement::Step::Row:
        // A row found means the record is still there: Done. No row gives NoRow, and a failed step
        // gives Error.
        return Change::Done;
    case Statement::Step::Done:
        return Change::NoRow;
    case Statement::Step::Error:
        break;
    }
    return Change::Error;
}

void CreateOrWatchTable(CKadDatabase_BDE *db, const char *table, const char *createSql)
{
    if (!db)
        return;
    // Returns without installing the counter only when TableStatus gives 1 and the create
    // succeeds. In every other case the change counter is installed on the table.
    if (db->TableStatus(table) == 1 && db->Exec(createSql))
        return;
    db->InstallChangeCounter(table);
}

} // namespace KadStore

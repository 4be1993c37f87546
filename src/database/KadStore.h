#pragma once

// The statement helpers every table controller uses: one prepared statement,
// the statement cache of a bulk copy, and the checked insert, change and
// table creation.
//
// Writing a new row (for every controller)
// ----------------------------------------
// IDs are assigned by the application (MAX(ID)+1 of the table), because the
// sibling program that shares the file does the same and relies on it. To
// keep two programs from taking the same ID, and to notice when a row did not
// reach the file, every insert goes through
//
//     bool KadStore::InsertWithNextId(CKadDatabase_BDE *db, const char *table,
//                                     const char *insertSql,
//                                     const KadStore::BindRow &bindRow,
//                                     int &id);
//
//     using BindRow = std::function<bool(KadStore::Statement &insert, int id)>;
//
// It opens one short write transaction (BEGIN IMMEDIATE; when the caller
// already has a transaction open the row goes into that one, since an insert
// that fails leaves nothing behind), takes id = NextId(table) (inside a
// transaction with a StatementCache, the ID after the cache's last insert
// into the table, without asking again), prepares insertSql, calls
// bindRow(statement, id) to bind every parameter of the row (bind the id
// itself as parameter 1 or wherever the statement wants it; return false
// when a bind fails), steps, and commits. A primary-key
// clash is retried with a fresh ID; any other failure rolls back and hands
// the connection's error text back (a KadStatus, for the caller to tell). On
// success `id` holds the ID the row was stored under; on failure it is
// unchanged.
// Example (a test table controller):
//
//     int id = 0;
//     const KadStatus ok = KadStore::InsertWithNextId(db, "Korvel725WHOTests", kInsertSql,
//         [&](KadStore::Statement &s, int newId) {
//             return s.bindInt(1, newId) && s.bindInt(2, personId) && s.bindDouble(3, created)
//                 && s.bindText(4, t.GetName()) && ...;
//         }, id);
//     if (ok) t.SetID(id);
//
// Updates and deletes go through KadStore::ExecChange, which hands a failed
// prepare, bind or step back the same way. Reads use KadStore::Statement directly
// (columnText keeps the stored bytes exactly, columnBlob gives the raw bytes).

#include "KadProblem.h"
#include "Kaddatabase.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3_stmt;

namespace KadStore {

// One prepared statement on the database's connection, finalized when the
// object goes. Parameters are numbered from 1, columns from 0.
class Statement {
public:
    enum class Step { Row, Done, Error };

    Statement(CKadDatabase_BDE *db, const char *sql);
    Statement(CKadDatabase_BDE *db, const std::string &sql) : Statement(db, sql.c_str()) {}
    // Uses a statement that stays prepared (see StatementCache): it is reset
    // and its parameters cleared when the object goes, not finalized.
    explicit Statement(sqlite3_stmt *kept) : stmt_(kept), kept_(true) {}
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // False when the statement could not be prepared (no connection, no such
    // table, a syntax error); the reason is the connection's error text.
    bool ok() const { return stmt_ != nullptr; }
    sqlite3_stmt *get() const { return stmt_; }

    bool bindInt(int index, int32_t value);
    bool bindDouble(int index, double value);
    bool bindBool(int index, bool value) { return bindInt(index, value ? 1 : 0); }
    // The string's bytes as they are; an empty string is stored as an empty
    // text, never as NULL.
    bool bindText(int index, const std::string &bytes);
    // The same without a copy: for a string of a record that stays as it is
    // until the statement has been stepped and reset (a bulk insert binds
    // millions of texts).
    bool bindTextKept(int index, const std::string &bytes);
    bool bindTextKept(int, std::string &&) = delete;
    // Raw bytes; no bytes store SQL NULL.
    bool bindBlob(int index, const void *data, std::size_t size);

    Step step();
    // The extended result code of the last step (SQLITE_DONE after success).
    int lastCode() const { return lastCode_; }
    bool reset();

    int32_t columnInt(int col) const;
    // An ID column as this program's ID, a 32-bit integer (the shared file's
    // integers are 32-bit values). False, id untouched, when the stored
    // value is not an integer or does not fit: such a row is left out, never
    // read under a cut ID (4294967297 would otherwise be taken as 1).
    bool columnId(int col, int32_t &id) const;
    bool columnIsNull(int col) const;
    double columnDouble(int col) const;
    bool columnBool(int col) const { return columnInt(col) != 0; }
    // The stored bytes exactly (embedded zero bytes included); NULL reads
    // as an empty string.
    std::string columnText(int col) const;
    // Raw bytes of a BLOB column; size 0 (and possibly a null pointer) for
    // NULL or an empty BLOB.
    const unsigned char *columnBlob(int col, std::size_t &size) const;
    int columnCount() const;

private:
    sqlite3_stmt *stmt_ = nullptr;
    bool kept_ = false;
    int lastCode_ = 0;
};

// Prepared statements kept while a bulk copy writes many rows into the same
// few tables. While one is alive on a database, InsertWithNextId takes its
// statements (the insert, the MAX(ID) query, the savepoint) from it instead
// of preparing them for every row, which otherwise costs more than writing
// the row, and inside one transaction it remembers each table's next ID. The
// rows are written exactly as without it. The cache must go before the
// database is closed.
class StatementCache {
public:
    explicit StatementCache(CKadDatabase_BDE *db);
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // The innermost cache alive on db, or null.
    static StatementCache *Active(CKadDatabase_BDE *db);
    // The statement for sql, prepared on first use; null when it cannot be
    // prepared.
    sqlite3_stmt *Get(const std::string &sql);
    // The same for a text that stays where it is (a constant): found again
    // by its address, and the text, without building a string each time.
    sqlite3_stmt *Get(const char *sql);
    // A statement of a kind (its address names it) on one table, whose text
    // is built per table: found again without building the text, or null.
    sqlite3_stmt *Find(const void *kind, const char *table) const;
    // Prepares the text built for the kind and table; null on failure.
    sqlite3_stmt *Keep(const void *kind, const char *table, const std::string &sql);

    // The next free ID of a table as this connection's own last insert into
    // it left it, while the write transaction of that insert is still open
    // and nothing else has been committed to the file since; 0 otherwise
    // (the table's MAX(ID) is to be asked then).
    int NextIdAfterOwnInsert(const char *table) const;
    // Notes a row stored under id inside the open transaction. Forget drops
    // what is known of the table (a row under a noted ID was refused), or of
    // every table (rows were rolled back).
    void NoteOwnInsert(const char *table, int id);
    void ForgetNextId(const char *table);
    void ForgetNextIds() { NextIds.clear(); }

private:
    struct ByAddress {
        const char *sql;
        const std::string *text;
        sqlite3_stmt *stmt;
    };
    struct OnTable {
        const void *kind;
        std::string table;
        sqlite3_stmt *stmt;
    };
    CKadDatabase_BDE *Db;
    std::unordered_map<std::string, sqlite3_stmt *> Stmts;
    // A copy uses a handful of statements, each thousands of times.
    std::vector<ByAddress> Addressed;
    std::vector<OnTable> TableStmts;
    struct NextId {
        std::string table;
        int next;
        unsigned int dataVersion; // of the file when noted
    };
    std::vector<NextId> NextIds;
    StatementCache *Outer;
};

// Whether the rows of a SELECT * on the table have at least `columns`
// columns; when not, says that the table does not have the columns this
// program expects (rows read by position would be misread or hidden).
bool HasColumns(const Statement &s, const std::string &table, int columns);

// The rows a load leaves out of one table: those whose ID, or the ID of the
// group or person they belong to, is not an integer that fits this
// program's IDs, and all rows that share an ID (a damaged file: reading one
// of them would merge them, and a change by ID would hit them all). Named
// in one warning for the table when the load ends; nothing in the file is
// changed.
class LeftOutRows {
public:
    explicit LeftOutRows(std::string table) : table_(std::move(table)) {}
    // The row s stands on, because of the value in column col.
    void addUnusable(const Statement &s, int col);
    // count rows that share the ID id.
    void addShared(int32_t id, std::size_t count);
    bool empty() const { return rows_ == 0; }
    // The warning's text (empty when no row was left out).
    std::string text() const;
    // Shows the warning (Notify, warning icon) when rows were left out.
    void report() const;
    // How many warnings report() has shown in this process: a load that
    // left rows out is told from one that read every row.
    static int Reported();

    // The IDs that more than one of the records carry (getId(record) gives
    // a record's ID), counted into this report in ascending order; the
    // caller leaves out every record of those IDs.
    template <class Range, class GetId>
    std::unordered_map<int32_t, std::size_t> sharedIds(const Range &records, GetId getId)
    {
        // The IDs sorted side by side rather than counted in a hash table:
        // a load checks every row of a table, and one node per row cost more
        // than reading the row.
        std::vector<int32_t> ids;
        ids.reserve(static_cast<std::size_t>(std::distance(std::begin(records), std::end(records))));
        for (const auto &r : records)
            ids.push_back(getId(r));
        std::sort(ids.begin(), ids.end());
        std::unordered_map<int32_t, std::size_t> shared;
        for (auto it = ids.begin(); it != ids.end();) {
            auto next = it + 1;
            while (next != ids.end() && *next == *it)
                ++next;
            const auto n = static_cast<std::size_t>(next - it);
            if (n > 1) {
                shared.emplace(*it, n);
                addShared(*it, n);
            }
            it = next;
        }
        return shared;
    }

private:
    std::string table_;
    std::size_t rows_ = 0;
    std::vector<std::string> shown_; // the first few values, as stored
};

// What a failed statement hands back: the connection's last error text (or
// the text given) for a plain message box, no icon, the program's caption.
KadProblem Failure(CKadDatabase_BDE *db);
KadProblem Failure(const std::string &text);

// Shows the connection's last error text in a plain message box. (For the
// table controllers and data manager paths that do not hand their problems
// back yet; see Told.)
void ReportError(CKadDatabase_BDE *db);
void ReportError(const std::string &text);
// Shows the problem, if any, as ReportError shows it; true when there was
// none. For callers that do not hand the status on yet.
bool Told(const KadStatus &status);

using BindRow = std::function<bool(Statement &insert, int id)>;
using BindParams = std::function<bool(Statement &statement)>;

// See the header comment above; the failure is handed back (Failure), not
// shown.
KadStatus InsertWithNextId(CKadDatabase_BDE *db, const char *table, const char *insertSql, const BindRow &bindRow,
                           int &id);

// Prepares sql, binds through bind (may be empty), steps once. Fine only
// when the statement ran to completion; otherwise the failure is handed back
// (Failure), not shown.
KadStatus ExecChange(CKadDatabase_BDE *db, const char *sql, const BindParams &bind);

// Whether beginning a write transaction waits while the other program holds
// the write lock (the connection's busy handler, minutes at most) or gives up
// at once, so that a window can say so and stay responsive.
enum class LockWait { Wait, NoWait };

// A write transaction of its own (BEGIN IMMEDIATE), or a savepoint inside
// one the caller already holds, so that a check and the change it guards see
// the same file. Rolled back when it goes without commit; the rollback of a
// transaction of its own also puts the connection's count of its own
// changes back (the rows it counted are gone from the file again, see
// CKadDatabase_BDE::ChangeCount).
class WriteTransaction {
public:
    explicit WriteTransaction(CKadDatabase_BDE *db, LockWait wait = LockWait::Wait);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;
    bool isOpen() const { return open_; }
    // Not open because another program holds the write lock.
    bool busy() const { return busy_; }
    bool commit();
    void rollback();

private:
    CKadDatabase_BDE *db_;
    StatementCache *cache_;
    bool nested_ = false;
    bool open_ = false;
    bool busy_ = false;
    int changeCountAtStart_ = 0;
};

// One consistent read of a file: from its start until it ends, every
// statement on the connection sees the file as it was at the start, whatever
// other programs commit meanwhile (they wait to commit until it ends). None
// when the connection is inside a transaction already, which is as
// consistent. ok() is false when the read could not begin (the reason is
// the connection's error text).
class ReadSnapshot {
public:
    explicit ReadSnapshot(CKadDatabase_BDE *db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;
    bool ok() const { return ok_; }

private:
    CKadDatabase_BDE *db_ = nullptr;
    bool open_ = false;
    bool ok_ = true;
};

// A record shown to the user is proven by ID and Created together before a
// change to it (the data manager does so in the change's transaction). IDs are MAX(ID)+1, so
// once the other program has removed the highest row and stored a new one,
// the ID names a different record; Created is written once by the insert and
// never changed, so the pair still tells them apart. NULL or non-numeric
// Created reads as 0, as the loaders read it.
inline constexpr const char *SameRecordSql = "ID = ? AND IFNULL(CAST(Created AS REAL), 0.0) = ?";

// What the user is told when a record shown to them is no longer in the file
// as it was shown.
inline constexpr const char *ChangedElsewhereText =
    "The record was changed or removed by another program.\nNothing was written; the data are read again.";

enum class Change { Done, NoRow, Error };

// Whether the table holds the row of that ID and Created. Error (not shown:
// the connection's error text says why) when the table cannot be read.
Change RowPresent(CKadDatabase_BDE *db, const char *table, int id, double created);

// Constructor step shared by the watched tables: when the table is missing,
// create it (the change counter then goes on at the next construction on
// this connection); otherwise install the change counter, whose result is
// ignored because installing twice on one connection fails by design.
void CreateOrWatchTable(CKadDatabase_BDE *db, const char *table, const char *createSql);

} // namespace KadStore

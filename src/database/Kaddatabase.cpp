#include "Kaddatabase.h"

#include "AppPaths.h"
#include "KadRegularFile.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>

namespace {

const char *const watchedTables[] = {"Groups", "Persons", "Korvel725AstrandTests", "Korvel725YMCATests",
                                     "Korvel725WHOTests"};

// The change counter's triggers are named <table> + this + insert, update
// or delete.
constexpr const char *counterTriggerInfix = "_counter_trigger_";

// Counts add as the low 32 bits of the file's 64-bit counter do: past the
// largest int they wrap to the smallest, never overflow.
int wrappingAdd(int value, long long add)
{
    return static_cast<int>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(add));
}

bool isWatched(const char *table)
{
    for (const char *watched : watchedTables)
        if (std::strcmp(table, watched) == 0)
            return true;
    return false;
}

// The other program holds the lock: retry every millisecond, for at least
// 120000 attempts, before the statement reports the busy error.
int busyHandler(void *, int count)
{
    if (count > 120000)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

struct Statement {
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

} // namespace

namespace KadSql {

std::string quoteLiteral(const std::string &text)
{
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

std::string quoteIdentifier(const std::string &name)
{
    std::string out = "\"";
    for (const char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace KadSql

CKadDatabase_BDE::CKadDatabase_BDE(const char *name) : CaKadDatabase(name) {}

CKadDatabase_BDE::~CKadDatabase_BDE()
{
    DropChangeCounter();
    Close();
}

bool CKadDatabase_BDE::Open(const char *path)
{
    changeCount_ = 0;
    Close();
    busy_ = false;
    path_ = path ? path : "";
    // Only files on disk: an in-memory or temporary database, or one named
    // by a URI, would run normally and keep nothing.
    if (!AppPaths::isPlainFilePath(QString::fromStdString(path_)))
        return false;
    // An existing name must be a regular file: SQLite takes a device such as
    // /dev/zero for an empty database, and every table would then be missing.
    const QString name = QString::fromStdString(path_);
    if (QFileInfo(name).exists() && !KadRegularFile::isRegular(name))
        return false;
    sqlite3 *db = nullptr;
    // A connection is used by the thread that opened it only, so SQLite need
    // not lock it around every call (a load makes millions of them).
    const int flags =
        (readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path_.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    db_ = db;
    sqlite3_update_hook(db_, &CKadDatabase_BDE::UpdateHook, this);
    // The undo records of statements and savepoints inside a transaction
    // stay in memory: once they had outgrown a small buffer SQLite would
    // keep them in a temporary file for the rest of the transaction, and a
    // copy of many rows then wrote every changed page twice. Set before
    // anything is made in the connection's temporary schema (the change
    // counter's triggers), which a later change of this setting would drop.
    sqlite3_exec(db_, "PRAGMA temp_store = MEMORY;", nullptr, nullptr, nullptr);
    // SQLite opens lazily; a file that is not a database, or one this process
    // may only read, would otherwise fail at the first write with the data
    // already in memory. Unless the caller waits, a file another program
    // holds locked is reported as busy at once rather than after minutes of
    // retries.
    if (openWaits_)
        sqlite3_busy_handler(db_, busyHandler, nullptr);
    bool usable = IsUsable();
    busy_ = !usable && (sqlite3_errcode(db_) & 0xff) == SQLITE_BUSY;
    // A reading look passes while another program holds a write lock that
    // still lets others read; the tables made and the registration written
    // right after the open would then wait for it. Asked at once, that lock
    // is reported like any other.
    if (usable && !openWaits_ && !readOnly_) {
        if (Exec("BEGIN IMMEDIATE;")) {
            Exec("ROLLBACK;");
        } else {
            busy_ = (sqlite3_errcode(db_) & 0xff) == SQLITE_BUSY;
            usable = false;
        }
    }
    if (!usable) {
        Close();
        return false;
    }
    sqlite3_busy_handler(db_, busyHandler, nullptr);
    IsUnchanged();
    return true;
}

bool CKadDatabase_BDE::IsUsable(std::string *why)
{
    if (!db_) {
        if (why)
            *why = "not open";
        return false;
    }
    if (!readOnly_ && sqlite3_db_readonly(db_, "main") == 1) {
        if (why)
            *why = "the file is read-only";
        return false;
    }
    Statement s;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &s.stmt, nullptr) != SQLITE_OK
        || sqlite3_step(s.stmt) != SQLITE_ROW) {
        if (why)
            *why = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

void CKadDatabase_BDE::WaitForLocks(bool wait)
{
    if (db_)
        sqlite3_busy_handler(db_, wait ? busyHandler : nullptr, nullptr);
}

bool CKadDatabase_BDE::ReadBlocked()
{
    if (!db_ || sqlite3_get_autocommit(db_) == 0)
        return false; // inside a transaction this connection can read
    WaitForLocks(false);
    bool blocked = false;
    {
        Statement s;
        if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &s.stmt, nullptr) == SQLITE_OK)
            blocked = (sqlite3_step(s.stmt) & 0xff) == SQLITE_BUSY;
    }
    WaitForLocks(true);
    return blocked;
}

void CKadDatabase_BDE::Close()
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

int CKadDatabase_BDE::TableStatus(const char *table)
{
    if (!db_)
        return -1;
    Statement s;
    if (sqlite3_prepare_v2(db_, "select * from sqlite_master where type='table' and name=?", -1, &s.stmt,
                           nullptr)
            != SQLITE_OK
        || sqlite3_bind_text(s.stmt, 1, table ? table : "", -1, SQLITE_TRANSIENT) != SQLITE_OK)
        return -1;
    // sqlite_master compares names exactly, so "groups" does not find "Groups".
    const int rc = sqlite3_step(s.stmt);
    return rc == SQLITE_ROW ? 0 : 1;
}

int CKadDatabase_BDE::NextId(const char *table)
{
    if (!db_ || !table)
        return 0;
    const std::string sql = std::string("SELECT MAX(ID) AS NEXTID FROM ") + KadSql::quoteIdentifier(table);
    Statement s;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s.stmt, nullptr) != SQLITE_OK)
        return 0;
    // Read whole: a cut maximum would hand out an ID that is taken or far
    // below the others. A table whose highest ID is the last 32-bit one (or
    // beyond) has no next ID: 0, as for a failure.
    sqlite3_int64 next = 1;
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        const sqlite3_int64 max = sqlite3_column_int64(s.stmt, 0);
        next = max < std::numeric_limits<int>::max() ? max + 1 : 0;
    }
    if (rc != SQLITE_DONE || next <= 0)
        return 0;
    return static_cast<int>(next);
}

bool CKadDatabase_BDE::Exec(const char *sql)
{
    if (!db_)
        return false;
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string CKadDatabase_BDE::LastError() const { return db_ ? sqlite3_errmsg(db_) : std::string(); }

void CKadDatabase_BDE::UpdateHook(void *self, int, const char *database, const char *table, long long)
{
    if (!table)
        return;
    auto *me = static_cast<CKadDatabase_BDE *>(self);
    if (!me)
        return;
    if (isWatched(table))
        me->changeCount_ = wrappingAdd(me->changeCount_, 1);
    if (me->suspended_ && database && std::strcmp(database, "main") == 0) {
        const auto &tables = me->suspended_->tables;
        // Table names compare as SQL compares them, without regard to case.
        if (std::any_of(tables.begin(), tables.end(),
                        [table](const std::string &t) { return sqlite3_stricmp(t.c_str(), table) == 0; }))
            ++me->suspended_->rows;
    }
}

bool CKadDatabase_BDE::SuspendChangeCounter()
{
    if (!db_ || suspended_ || sqlite3_get_autocommit(db_) != 0)
        return false;
    SuspendedCounter counter;
    std::vector<std::string> names;
    {
        Statement s;
        if (sqlite3_prepare_v2(db_,
                               "SELECT name, tbl_name FROM sqlite_temp_master WHERE type = 'trigger' AND "
                               "instr(name, ?) > 0 ORDER BY name",
                               -1, &s.stmt, nullptr)
                != SQLITE_OK
            || sqlite3_bind_text(s.stmt, 1, counterTriggerInfix, -1, SQLITE_STATIC) != SQLITE_OK)
            return false;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
            const auto text = [&](int col) {
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s.stmt, col));
                return std::string(t ? t : "");
            };
            names.push_back(text(0));
            const std::string table = text(1);
            if (std::find(counter.tables.begin(), counter.tables.end(), table) == counter.tables.end())
                counter.tables.push_back(table);
        }
        if (rc != SQLITE_DONE)
            return false;
    }
    if (names.empty())
        return false; // nothing counts here: nothing to take out
    // Taken out inside a savepoint, so a failure leaves every trigger in.
    if (!Exec("SAVEPOINT kad_counter;"))
        return false;
    for (const std::string &name : names) {
        const std::string drop = "DROP TRIGGER temp." + KadSql::quoteIdentifier(name) + ";";
        if (!Exec(drop.c_str())) {
            Exec("ROLLBACK TO kad_counter;");
            Exec("RELEASE kad_counter;");
            return false;
        }
    }
    if (!Exec("RELEASE kad_counter;")) {
        Exec("ROLLBACK TO kad_counter;");
        Exec("RELEASE kad_counter;");
        return false;
    }
    suspended_ = std::move(counter);
    return true;
}

bool CKadDatabase_BDE::ResumeChangeCounter()
{
    if (!suspended_)
        return true;
    const SuspendedCounter counter = std::move(*suspended_);
    suspended_.reset();
    if (!db_ || sqlite3_get_autocommit(db_) != 0)
        return false;
    // Made again as they were made, in the connection's temporary schema.
    for (const std::string &table : counter.tables)
        if (InstallChangeCounter(table.c_str()) != 0)
            return false;
    if (counter.rows == 0)
        return true;
    Statement s;
    if (sqlite3_prepare_v2(db_, "UPDATE counter_table SET n = n + ?", -1, &s.stmt, nullptr) != SQLITE_OK
        || sqlite3_bind_int64(s.stmt, 1, counter.rows) != SQLITE_OK)
        return false;
    return sqlite3_step(s.stmt) == SQLITE_DONE;
}

void CKadDatabase_BDE::ForgetSuspendedCounter() { suspended_.reset(); }

int CKadDatabase_BDE::InstallChangeCounter(const char *table)
{
    if (!db_ || !table)
        return -1;
    const std::string t = table;
    const auto kinds = {"insert AFTER INSERT", "update AFTER UPDATE", "delete AFTER DELETE"};
    const auto suffixOf = [](const std::string &kind) { return kind.substr(0, kind.find(' ')); };
    // Something else under the counter's name (a view) cannot be counted in:
    // triggers made before it came would make every write of the table fail.
    if (ChangeCounterState() == CounterState::NotATable) {
        for (const char *kind : kinds) {
            const std::string drop =
                "DROP TRIGGER IF EXISTS temp." + KadSql::quoteIdentifier(t + counterTriggerInfix + suffixOf(kind)) + ";";
            Exec(drop.c_str());
        }
        return -1;
    }
    if (TableStatus("counter_table") == 1
        && !Exec("CREATE TABLE counter_table(n INTEGER);INSERT INTO counter_table VALUES(0);"))
        return -1;
    for (const char *kind : kinds) {
        const std::string k = kind;
        const std::string suffix = suffixOf(k);
        const std::string event = k.substr(k.find(' ') + 1);
        const std::string sql = "CREATE TEMP TRIGGER " + t + counterTriggerInfix + suffix + " " + event + " ON "
                                + t + " FOR EACH ROW BEGIN UPDATE counter_table SET n = n + 1; END;";
        if (!Exec(sql.c_str()))
            return -1;
    }
    return 0;
}

int CKadDatabase_BDE::DropChangeCounter()
{
    // The statement lacks the word TABLE, so SQLite rejects it: counter_table
    // and its count stay in the file from one run to the next, which the
    // sibling program relies on.
    return Exec("DROP counter_table;") ? 0 : -1;
}

int CKadDatabase_BDE::ReadChangeCounter(int &value)
{
    ReadCounter(value);
    return 0;
}

CKadDatabase_BDE::CounterState CKadDatabase_BDE::ReadCounter(int &value)
{
    value = 0;
    if (!db_)
        return CounterState::Missing;
    CounterState state = CounterState::NoValue;
    {
        Statement s;
        if (sqlite3_prepare_v2(db_, "SELECT type FROM sqlite_master WHERE name = 'counter_table'", -1, &s.stmt,
                               nullptr)
                != SQLITE_OK
            || sqlite3_step(s.stmt) != SQLITE_ROW)
            return CounterState::Missing;
        const auto *type = reinterpret_cast<const char *>(sqlite3_column_text(s.stmt, 0));
        if (!type || std::strcmp(type, "table") != 0)
            state = CounterState::NotATable;
    }
    Statement s;
    if (sqlite3_prepare_v2(db_, "SELECT * FROM counter_table", -1, &s.stmt, nullptr) != SQLITE_OK)
        return state;
    // The low 32 bits of a count the triggers took past the int range.
    int type = SQLITE_NULL;
    while (sqlite3_step(s.stmt) == SQLITE_ROW) {
        value = wrappingAdd(0, sqlite3_column_int64(s.stmt, 0));
        type = sqlite3_column_type(s.stmt, 0);
    }
    // Inside a bulk write the rows not yet added count already, as the
    // triggers would have counted them.
    if (suspended_)
        value = wrappingAdd(value, suspended_->rows);
    if (state == CounterState::NoValue && type == SQLITE_INTEGER)
        state = CounterState::Usable;
    return state;
}

CKadDatabase_BDE::CounterState CKadDatabase_BDE::ChangeCounterState()
{
    int value = 0;
    return ReadCounter(value);
}

std::optional<int> CKadDatabase_BDE::ChangeCounterValue()
{
    int value = 0;
    if (ReadCounter(value) != CounterState::Usable)
        return std::nullopt;
    return value;
}

std::optional<long long> CKadDatabase_BDE::DataVersion()
{
    if (!db_)
        return std::nullopt;
    Statement s;
    if (sqlite3_prepare_v2(db_, "PRAGMA data_version;", -1, &s.stmt, nullptr) != SQLITE_OK
        || sqlite3_step(s.stmt) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(s.stmt, 0);
}

bool CKadDatabase_BDE::IsUnchanged()
{
    int counter = 0;
    ReadChangeCounter(counter);
    if (counter == changeCount_)
        return true;
    changeCount_ = counter;
    return false;
}

const char *CKadDatabase_BDE::EngineVersion() const { return db_ ? sqlite3_libversion() : nullptr; }

bool CKadDatabase_BDE::IntegrityCheck(std::string &report)
{
    if (!db_)
        return false;
    Statement s;
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check;", -1, &s.stmt, nullptr) != SQLITE_OK) {
        report = sqlite3_errmsg(db_);
        return false;
    }
    while (sqlite3_step(s.stmt) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s.stmt, 0));
        report += text ? text : "";
        report += "\n";
    }
    return true;
}

bool CKadDatabase_BDE::Vacuum() { return Exec("VACUUM;"); }

std::string CKadDatabase_BDE::UserVersion()
{
    if (!db_)
        return {};
    Statement s;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version;", -1, &s.stmt, nullptr) != SQLITE_OK)
        return {}; // LastError says why
    if (sqlite3_step(s.stmt) != SQLITE_ROW)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s.stmt, 0));
    return text ? text : "";
}

int CKadDatabase_BDE::Attach(const char *path, const char *alias)
{
    if (!db_ || !path || !alias)
        return 0;
    const std::string sql = "ATTACH DATABASE " + KadSql::quoteLiteral(path) + " AS " + KadSql::quoteIdentifier(alias);
    return Exec(sql.c_str()) ? 1 : 0;
}

int CKadDatabase_BDE::Detach(const char *alias)
{
    if (!db_ || !alias)
        return 0;
    const std::string sql = "DETACH DATABASE " + KadSql::quoteIdentifier(alias);
    return Exec(sql.c_str()) ? 1 : 0;
}

#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// The database abstraction: one SQLite file shared with the sibling program.
class CaKadDatabase {
public:
    explicit CaKadDatabase(const char *name) : name_(name ? name : "") {}
    virtual ~CaKadDatabase() = default;
    CaKadDatabase(const CaKadDatabase &) = delete;
    CaKadDatabase &operator=(const CaKadDatabase &) = delete;

    virtual bool Open(const char *path) = 0;
    virtual void Close() = 0;
    virtual std::string GetPath() const { return {}; }
    virtual bool Open(const std::string &path) = 0;
    virtual int TableStatus(const char *) { return 0; }
    virtual sqlite3 *Handle() const { return nullptr; }
    virtual int NextId(const char *) { return 0; }
    virtual int InstallChangeCounter(const char *) { return 0; }
    virtual int DropChangeCounter() { return 0; }
    virtual int ReadChangeCounter(int &value) { value = 0; return 0; }
    virtual bool IsUnchanged() { return false; }
    virtual const char *EngineVersion() const { return nullptr; }
    virtual bool IntegrityCheck(std::string &) { return false; }
    virtual bool Vacuum() { return false; }
    virtual std::string UserVersion() { return {}; }
    virtual int Attach(const char *, const char *) { return 0; }
    virtual int Detach(const char *) { return 0; }

    const std::string &Name() const { return name_; }

private:
    std::string name_;
};

// The SQLite store.
class CKadDatabase_BDE final : public CaKadDatabase {
public:
    explicit CKadDatabase_BDE(const char *name);
    ~CKadDatabase_BDE() override;

    bool Open(const char *path) override;
    void Close() override;
    std::string GetPath() const override { return path_; }
    bool Open(const std::string &path) override { return Open(path.c_str()); }
    int TableStatus(const char *table) override;
    sqlite3 *Handle() const override { return db_; }
    int NextId(const char *table) override;
    int InstallChangeCounter(const char *table) override;
    int DropChangeCounter() override;
    int ReadChangeCounter(int &value) override;
    bool IsUnchanged() override;
    const char *EngineVersion() const override;
    // Appends SQLite's integrity report (one line per finding, "ok" for a
    // sound file). False when the check could not run; report then holds
    // why.
    bool IntegrityCheck(std::string &report) override;
    bool Vacuum() override;
    // Empty when it cannot be read (LastError says why).
    std::string UserVersion() override;
    int Attach(const char *path, const char *alias) override;
    int Detach(const char *alias) override;

    // What the change counter in the file is good for. Only a one-column
    // table whose last row holds an integer moves with every counted write;
    // one that is missing, holds no row or NULL, or is a view or anything
    // else never moves, and whoever polls it learns of no write.
    enum class CounterState { Usable, Missing, NoValue, NotATable };
    CounterState ChangeCounterState();
    // The counter's value (column 0 of the last row, its low 32 bits, as
    // ReadChangeCounter reads it), or nothing unless the counter is usable.
    std::optional<int> ChangeCounterValue();
    // SQLite's data version of the connection: it moves whenever another
    // connection commits a change to the file, counted or not. Nothing when
    // closed or when it cannot be read.
    std::optional<long long> DataVersion();

    // The number of watched row changes this connection made since its count
    // was last synchronised with counter_table (IsUnchanged, Open). Each
    // connection counts its own writes: two files open at once (a
    // synchronisation) do not move each other's count. Counts wrap at the
    // ends of the 32-bit range, as the counter read from the file does.
    int ChangeCount() const { return changeCount_; }
    // Puts the count back to an earlier value: a write transaction that was
    // rolled back took its rows, and the change counter's count of them, out
    // of the file again.
    void SetChangeCount(int count) { changeCount_ = count; }

    // For a bulk write inside a write transaction this connection holds:
    // the change counter's triggers are taken out for the rest of the
    // transaction and the rows changed meanwhile in the tables they watch
    // are counted here instead. ResumeChangeCounter, still inside the
    // transaction, puts the triggers back and adds the count to
    // counter_table in one step, so the file ends with the same count and
    // the same triggers as if they had counted each row (a trigger per row
    // costs more than the row). A rollback of the transaction brings the
    // triggers back by itself; ForgetSuspendedCounter then drops the count.
    // Suspend is false (and nothing changes) outside a transaction or when
    // the triggers cannot be taken out; Resume is false when they cannot be
    // put back or the count not added, and the caller rolls back.
    bool SuspendChangeCounter();
    bool ResumeChangeCounter();
    void ForgetSuspendedCounter();
    bool ChangeCounterSuspended() const { return suspended_.has_value(); }

    // Executes SQL text; shows nothing. True on success.
    bool Exec(const char *sql);
    // The connection's last error message ("" when closed).
    std::string LastError() const;
    // True when the file on disk is really an SQLite database that this
    // connection can read and write (Open alone succeeds on any file because
    // SQLite opens lazily).
    bool IsUsable(std::string *why = nullptr);
    // Whether the last Open failed only because another program holds the
    // file locked: the file may be a sound database that is busy, not an
    // invalid one. The open does not wait for the lock; the caller decides.
    bool OpenFoundBusy() const { return busy_; }
    // Whether Open waits for a lock another program holds (as every
    // statement does, see the busy handler) or reports it at once through
    // OpenFoundBusy. Waits unless told otherwise.
    void SetOpenWaits(bool waits) { openWaits_ = waits; }
    // Whether statements wait (retrying) while another program holds the
    // lock they need, or fail at once with SQLITE_BUSY. An open connection
    // waits; see KadStore::WriteTransaction for a write that must not.
    void WaitForLocks(bool wait);
    // Whether another program holds the file so that it cannot even be read
    // now; asked without waiting.
    bool ReadBlocked();
    // Whether Open takes the file for reading only: it must exist (nothing is
    // created), no statement on the connection can change it, and the data
    // manager neither creates tables nor registers this program in it. Set
    // before Open; for tools that only look at a file.
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool ReadOnly() const { return readOnly_; }

private:
    // The counter's value as ReadChangeCounter gives it, and what it is good
    // for, in one read.
    CounterState ReadCounter(int &value);
    static void UpdateHook(void *self, int op, const char *database, const char *table, long long rowid);

    sqlite3 *db_ = nullptr;
    std::string path_;
    // While the change counter is suspended: the tables whose triggers were
    // taken out and the rows changed in those since.
    struct SuspendedCounter {
        std::vector<std::string> tables;
        long long rows = 0;
    };
    std::optional<SuspendedCounter> suspended_;
    // Watched row changes this connection made (see ChangeCount).
    int changeCount_ = 0;
    bool busy_ = false;
    bool openWaits_ = true;
    bool readOnly_ = false;
};

// SQL quoting helpers: a string literal ('...') and an identifier ("...").
namespace KadSql {
std::string quoteLiteral(const std::string &text);
std::string quoteIdentifier(const std::string &name);
}

#pragma once

// Helpers the benchmark programs share: the --smoke switch, timing on the
// steady clock and on this process's CPU clock, a few checked raw SQLite
// calls for filling large files quickly, and the rows the load and sync
// benchmarks write.

#include "Kaddatabase.h"

#include <sqlite3.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bench {

// "--smoke" anywhere on the command line: run once on a tiny data set, only
// to show that the benchmark still builds, runs and checks its results (CI
// does this for every benchmark). The switch is taken out of argv, so the
// other arguments keep their places.
inline bool takeSmoke(int &argc, char **argv)
{
    bool smoke = false;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            smoke = true;
        else
            argv[out++] = argv[i];
    }
    argc = out;
    argv[argc] = nullptr;
    return smoke;
}

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }
inline double msSince(Clock::time_point t0) { return secondsSince(t0) * 1e3; }

// CPU time of this process: on a machine shared with other work the wall
// clock mostly measures the neighbours.
inline double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
inline double cpuMs() { return cpuSeconds() * 1e3; }

inline void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

inline void exec(sqlite3 *db, const char *sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql); }

struct Stmt {
    Stmt(sqlite3 *db, const char *sql) { check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql); }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;
    void run(sqlite3 *db)
    {
        check(sqlite3_step(s), db, "step");
        sqlite3_reset(s);
    }
    sqlite3_stmt *s = nullptr;
};

inline void text(sqlite3_stmt *s, int i, const std::string &v)
{
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// The rows of a table, -1 when they cannot be counted.
inline int rows(CKadDatabase_BDE *db, const char *table)
{
    sqlite3_stmt *s = nullptr;
    const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
    int n = -1;
    if (sqlite3_prepare_v2(db->Handle(), sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return n;
}

// Writes rows straight into the five tables of a file whose tables a data
// manager has created, all in one transaction (committed when the writer
// goes). Every field but the ones given is the same in every row.
class RowWriter {
public:
    explicit RowWriter(const std::string &path)
        : file_(path), db_(file_.db), groups_(db_, "INSERT INTO Groups VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
          persons_(db_, "INSERT INTO Persons VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          astrand_(db_, "INSERT INTO Korvel725AstrandTests VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          who_(db_, "INSERT INTO Korvel725WHOTests VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          ymca_(db_, "INSERT INTO Korvel725YMCATests VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
    {
        for (int m = 0; m < 8; ++m) {
            minutes_[m * 5] = (8 - m) * 60; // latest first
            minutes_[m * 5 + 1] = 150 - m * 3;
        }
    }
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    void group(int id, const std::string &name, double created)
    {
        sqlite3_stmt *g = groups_.s;
        sqlite3_bind_int(g, 1, id);
        text(g, 2, name);
        text(g, 3, "Contact");
        text(g, 4, "Person");
        text(g, 5, "+358 40 1234567");
        text(g, 6, "contact@example.org");
        sqlite3_bind_double(g, 7, created);
        text(g, 8, "A group of test persons");
        groups_.run(db_);
    }

    // n varies the sex, birth date, height and weight.
    void person(int id, const std::string &lastName, int groupId, int n)
    {
        sqlite3_stmt *p = persons_.s;
        sqlite3_bind_int(p, 1, id);
        text(p, 2, lastName);
        text(p, 3, "Firstname");
        text(p, 4, "Street 12 B");
        text(p, 5, "00100");
        text(p, 6, "Helsinki");
        text(p, 7, "Finland");
        text(p, 8, "+358 40 7654321");
        text(p, 9, "person@example.org");
        sqlite3_bind_int(p, 10, groupId);
        text(p, 11, n % 2 ? "M" : "F");
        sqlite3_bind_double(p, 12, 29000.0 + n % 9000);
        sqlite3_bind_int(p, 13, 160 + n % 40);
        sqlite3_bind_int(p, 14, 55000 + n % 40000);
        sqlite3_bind_double(p, 15, 45100.25);
        text(p, 16, "");
        persons_.run(db_);
    }

    // kind 0 is an Astrand test (with an 8-minute record, and the offered
    // workloads when withWorkloads), 1 a WHO test, 2 a YMCA test.
    void test(int kind, int id, int personId, double created, bool withWorkloads)
    {
        static const int32_t workloads[9] = {300, 450, 600, 750, 900, 1050, 1200, 1350, 1500};
        Stmt &st = kind == 0 ? astrand_ : kind == 1 ? who_ : ymca_;
        sqlite3_stmt *s = st.s;
        sqlite3_bind_int(s, 1, id);
        sqlite3_bind_int(s, 2, personId);
        sqlite3_bind_double(s, 3, created);
        text(s, 4, "");
        text(s, 5, "Supervisor");
        text(s, 6, "Felt fine, slight headwind.");
        sqlite3_bind_double(s, 7, 72.5);
        sqlite3_bind_int(s, 8, 190);
        if (kind == 0) {
            sqlite3_bind_int(s, 9, 900);
            sqlite3_bind_int(s, 10, 138);
            sqlite3_bind_int(s, 11, 1);
            sqlite3_bind_int(s, 12, 0);
            if (withWorkloads)
                sqlite3_bind_blob(s, 13, workloads, sizeof workloads, SQLITE_STATIC);
            else
                sqlite3_bind_null(s, 13);
            sqlite3_bind_null(s, 14);
            sqlite3_bind_blob(s, 15, minutes_, sizeof minutes_, SQLITE_STATIC);
        } else {
            for (int c = 9; c <= 14; ++c)
                sqlite3_bind_int(s, c, 100 + c);
            sqlite3_bind_int(s, 15, 0);
            sqlite3_bind_int(s, 16, 0);
            sqlite3_bind_null(s, 17);
            sqlite3_bind_null(s, 18);
        }
        st.run(db_);
    }

private:
    // The connection and its transaction; goes after the statements.
    struct File {
        explicit File(const std::string &path)
        {
            check(sqlite3_open(path.c_str(), &db), db, "open");
            exec(db, "BEGIN");
        }
        ~File()
        {
            exec(db, "COMMIT");
            sqlite3_close(db);
        }
        File(const File &) = delete;
        File &operator=(const File &) = delete;
        sqlite3 *db = nullptr;
    };

    File file_;
    sqlite3 *db_;
    Stmt groups_, persons_, astrand_, who_, ymca_;
    int32_t minutes_[8 * 5] = {};
};

// The large file of the load, export and browser benchmarks: groups,
// persons spread over them and tests spread over the persons (a third of
// each kind; Astrand tests carry an 8-minute record), written into a file
// whose tables a data manager has just created.
struct FileSize {
    int groups;
    int persons;
    int tests;
};
constexpr FileSize kLargeFile{200, 20000, 100000};
constexpr FileSize kSmokeFile{4, 40, 120};

inline void fillLargeDatabase(const std::string &path, const FileSize &size)
{
    RowWriter w(path);
    for (int i = 1; i <= size.groups; ++i)
        w.group(i, "Group " + std::to_string(i * 7919 % size.groups), 45000.5 + i);
    for (int i = 1; i <= size.persons; ++i)
        w.person(i, "Lastname" + std::to_string(i * 104729LL % size.persons), (i - 1) % size.groups + 1, i);
    for (int i = 0; i < size.tests; ++i)
        w.test(i % 3, i / 3 + 1, i % size.persons + 1, 45200.0 + i * 0.01, true);
}

} // namespace bench

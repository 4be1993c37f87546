#pragma once

// Helpers the benchmark programs share: timing on the steady clock and on
// this process's CPU clock, and a few checked raw SQLite calls for filling
// large files quickly.

#include <sqlite3.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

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

} // namespace bench

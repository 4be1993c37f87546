#pragma once

// Shared pieces of the table controller and data manager tests: a database
// file in a temporary directory, a message recorder, a clock fixed by hand,
// and a few raw SQL helpers that look at the file behind the code's back.

#include "FixedClock.h"
#include "KadDateTime.h"
#include "Kaddatabase.h"
#include "RecordingSink.h"
#include "TestEnv.h"
#include "Version.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

class KadStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.Open(dbPath())); }

    std::string dbPath() const { return env.pathStd(QStringLiteral("kad.s3db")); }

    // The first column of the first row as text ("" without a row; "NULL" for
    // SQL NULL).
    std::string scalar(const std::string &sql)
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot prepare " << sql << ": " << sqlite3_errmsg(db.Handle());
            return {};
        }
        std::string out;
        if (sqlite3_step(s) == SQLITE_ROW) {
            if (sqlite3_column_type(s, 0) == SQLITE_NULL) {
                out = "NULL";
            } else {
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
                out.assign(t, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
            }
        }
        sqlite3_finalize(s);
        return out;
    }
    int scalarInt(const std::string &sql)
    {
        const std::string s = scalar(sql);
        return s.empty() || s == "NULL" ? 0 : std::stoi(s);
    }
    // Read as a double, not through text, so the value is exact.
    double scalarDouble(const std::string &sql)
    {
        sqlite3_stmt *s = nullptr;
        double out = -12345.0;
        if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = sqlite3_column_double(s, 0);
        else
            ADD_FAILURE() << "no value from " << sql << ": " << sqlite3_errmsg(db.Handle());
        sqlite3_finalize(s);
        return out;
    }
    void exec(const std::string &sql) { ASSERT_TRUE(db.Exec(sql.c_str())) << sql << ": " << db.LastError(); }
    int counter()
    {
        int n = 0;
        db.ReadChangeCounter(n);
        return n;
    }

    static TDateTime at(int y, int m, int d, int hh = 12, int mm = 0)
    {
        return KadDateTime::fromQDateTime(QDateTime(QDate(y, m, d), QTime(hh, mm)));
    }
    void setNow(int y, int m, int d, int hh = 12, int mm = 0)
    {
        clock.set(QDateTime(QDate(y, m, d), QTime(hh, mm)));
    }

    TestEnv env;
    RecordingSink sink;
    FixedClock clock{QDateTime(QDate(2024, 3, 1), QTime(9, 30))};
    CKadDatabase_BDE db{"Kad Database v.3.0"};
};

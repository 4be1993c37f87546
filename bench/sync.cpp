// Synchronising two large database files.
//
// Builds two files of 200 groups, 20,000 persons and 100,000 tests each (five
// tests per person, the three kinds in turn; Astrand tests carry an 8-minute
// record). The groups are the same in both; half of the persons, with all
// their tests, are in both files, the other half only in one. Then runs the
// synchronisation window's "Synchronize" command (import, then export, then
// the reload of both models) and checks that both files end up with the same
// 30,000 persons and 150,000 tests. Prints the parts: the plan and the writes
// of each direction, and the whole command.
//
//   bench_sync [directory]     (default: a temporary directory)

#include "AppPaths.h"
#include "BenchSupport.h"
#include "DialogRunner.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Kadsync.h"
#include "Notify.h"
#include "Settings.h"
#include "Synchronizeform.h"

#include <QApplication>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace bench;

constexpr int kGroups = 200;
constexpr int kPersons = 20000;
constexpr int kTestsPerPerson = 5;

// Fills a file whose tables a data manager has created. side 0 and 1 share
// the persons with an even number; the odd ones differ by side. IDs are
// numbered differently on the two sides, as in two real files.
void fill(const std::string &path, int side)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db, "open");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    {
        Stmt g(db, "INSERT INTO Groups VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 1; i <= kGroups; ++i) {
            sqlite3_bind_int(g.s, 1, side ? kGroups + 1 - i : i);
            text(g.s, 2, "Group " + std::to_string(i));
            text(g.s, 3, "Contact");
            text(g.s, 4, "Person");
            text(g.s, 5, "+358 40 1234567");
            text(g.s, 6, "contact@example.org");
            sqlite3_bind_double(g.s, 7, 45000.5 + i);
            text(g.s, 8, "A group of test persons");
            g.run(db);
        }
        Stmt p(db, "INSERT INTO Persons VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Stmt a(db, "INSERT INTO Korvel725AstrandTests VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Stmt w(db, "INSERT INTO Korvel725WHOTests VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Stmt y(db, "INSERT INTO Korvel725YMCATests VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        int32_t data[8 * 5] = {};
        for (int m = 0; m < 8; ++m) {
            data[m * 5] = (8 - m) * 60;
            data[m * 5 + 1] = 150 - m * 3;
        }
        int testIds[3] = {0, 0, 0};
        for (int i = 0; i < kPersons; ++i) {
            const bool shared = i % 2 == 0;
            const int personId = side ? kPersons - i : i + 1;
            const std::string name = "Lastname" + std::to_string(i) + (shared ? "" : side ? "-b" : "-a");
            sqlite3_bind_int(p.s, 1, personId);
            text(p.s, 2, name);
            text(p.s, 3, "Firstname");
            text(p.s, 4, "Street 12 B");
            text(p.s, 5, "00100");
            text(p.s, 6, "Helsinki");
            text(p.s, 7, "Finland");
            text(p.s, 8, "+358 40 7654321");
            text(p.s, 9, "person@example.org");
            const int group = i % kGroups + 1;
            sqlite3_bind_int(p.s, 10, side ? kGroups + 1 - group : group);
            text(p.s, 11, i % 2 ? "M" : "F");
            sqlite3_bind_double(p.s, 12, 29000.0 + i % 9000);
            sqlite3_bind_int(p.s, 13, 160 + i % 40);
            sqlite3_bind_int(p.s, 14, 55000 + i % 40000);
            sqlite3_bind_double(p.s, 15, 45100.25);
            text(p.s, 16, "");
            p.run(db);

            for (int k = 0; k < kTestsPerPerson; ++k) {
                const int kind = (i * kTestsPerPerson + k) % 3;
                Stmt &s = kind == 0 ? a : kind == 1 ? w : y;
                sqlite3_bind_int(s.s, 1, ++testIds[kind]);
                sqlite3_bind_int(s.s, 2, personId);
                sqlite3_bind_double(s.s, 3, 45200.0 + i * 0.01 + k * 0.001 + (shared ? 0 : side * 0.0001));
                text(s.s, 4, "");
                text(s.s, 5, "Supervisor");
                text(s.s, 6, "Felt fine, slight headwind.");
                sqlite3_bind_double(s.s, 7, 72.5);
                sqlite3_bind_int(s.s, 8, 190);
                if (kind == 0) {
                    sqlite3_bind_int(s.s, 9, 900);
                    sqlite3_bind_int(s.s, 10, 138);
                    sqlite3_bind_int(s.s, 11, 1);
                    sqlite3_bind_int(s.s, 12, 0);
                    sqlite3_bind_null(s.s, 13);
                    sqlite3_bind_null(s.s, 14);
                    sqlite3_bind_blob(s.s, 15, data, sizeof data, SQLITE_STATIC);
                } else {
                    for (int c = 9; c <= 14; ++c)
                        sqlite3_bind_int(s.s, c, 100 + c);
                    sqlite3_bind_int(s.s, 15, 0);
                    sqlite3_bind_int(s.s, 16, 0);
                    sqlite3_bind_null(s.s, 17);
                    sqlite3_bind_null(s.s, 18);
                }
                s.run(db);
            }
        }
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

int rows(CKadDatabase_BDE *db, const char *table)
{
    sqlite3_stmt *s = nullptr;
    const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
    int n = -1;
    if (sqlite3_prepare_v2(db->Handle(), sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return n;
}

bool report(const char *what, CKadDatabase_BDE *db)
{
    const int persons = rows(db, "Persons");
    const int tests = rows(db, "Korvel725AstrandTests") + rows(db, "Korvel725WHOTests") + rows(db, "Korvel725YMCATests");
    std::printf("%-8s groups %d, persons %d, tests %d\n", what, rows(db, "Groups"), persons, tests);
    return persons == kPersons * 3 / 2 && tests == kPersons * kTestsPerPerson * 3 / 2
           && rows(db, "Groups") == kGroups;
}

std::string prepare(const QString &dir, const char *name, int side)
{
    const std::string path = (dir + "/" + name).toStdString();
    {
        auto *db = new CKadDatabase_BDE("setup");
        if (!db->Open(path))
            std::exit(1);
        CKadBDataManager creates(db); // creates the tables
    }
    fill(path, side);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    AppPaths::setProgramDir(dir); // the window saves its recent targets there
    Settings::Instance().Reload();

    const std::string current = prepare(dir, "current.s3db", 0);
    const std::string target = prepare(dir, "target.s3db", 1);

    // The engine alone, on copies of the two files: plan and writes.
    {
        const std::string c2 = (dir + "/engine-current.s3db").toStdString();
        const std::string t2 = (dir + "/engine-target.s3db").toStdString();
        std::remove(c2.c_str());
        std::remove(t2.c_str());
        QFile::copy(QString::fromStdString(current), QString::fromStdString(c2));
        QFile::copy(QString::fromStdString(target), QString::fromStdString(t2));
        auto *cdb = new CKadDatabase_BDE("engine current");
        auto *tdb = new CKadDatabase_BDE("engine target");
        cdb->Open(c2);
        tdb->Open(t2);
        auto t0 = Clock::now();
        CKadBDataManager cm(cdb), tm(tdb);
        std::printf("load both models          %.3f s\n", secondsSince(t0));
        for (int dirn = 0; dirn < 2; ++dirn) {
            CKadBDataManager &from = dirn == 0 ? tm : cm;
            CKadBDataManager &to = dirn == 0 ? cm : tm;
            CKadManagerMergeSource source(from);
            t0 = Clock::now();
            const KadMergePlan plan = KadMerge::Plan(source, to);
            const double planS = secondsSince(t0);
            t0 = Clock::now();
            const KadMergeResult r = KadMerge::Apply(plan, to);
            std::printf("%s plan %.3f s, write %.3f s: %d groups, %d persons, %d tests%s\n",
                        dirn == 0 ? "import" : "export", planS, secondsSince(t0), r.GroupsAdded, r.PersonsAdded,
                        r.TestsAdded, r.Ok ? "" : " (FAILED)");
        }
    }

    // The window's command, as the user runs it.
    auto *db = new CKadDatabase_BDE("Kad Database v.3.0");
    if (!db->Open(current))
        return 1;
    CKadBDataManager::Instance().SetDatabase(db);
    double seconds = 0.0;
    bool ok = false;
    {
        TSyncForm form;
        form.OpenTarget(QString::fromStdString(target));
        const auto t0 = Clock::now();
        const double c0 = cpuSeconds();
        form.SyncSpeedButtonClick();
        seconds = secondsSince(t0);
        std::printf("synchronize command: %.3f s processor time\n", cpuSeconds() - c0);
        ok = report("current", db) & report("target", form.TargetManager()->GetDatabase());
    }
    CKadBDataManager::Instance().SetDatabase(nullptr);
    delete db;
    if (!ok)
        std::printf("the two files differ after synchronising\n");
    std::printf("synchronize seconds = %.3f\n", seconds);
    return ok ? 0 : 1;
}

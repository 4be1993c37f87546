// Synchronising two large database files.
//
// Builds two files of 200 groups, 20,000 persons and 100,000 tests each (five
// tests per person, the three kinds in turn; Astrand tests carry an 8-minute
// record). The groups are the same in both; half of the persons, with all
// their tests, are in both files, the other half only in one. Then runs the
// synchronisation window's "Synchronize" command (import, then export, then
// the reload of both models) and checks that both files end up with the same
// 30,000 persons and 150,000 tests. With --smoke: 4 groups and 40 persons. Prints the parts: the plan and the writes
// of each direction, and the whole command.
//
//   bench_sync [--smoke] [directory]     (default: a temporary directory)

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
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace bench;

constexpr int kTestsPerPerson = 5;

// The groups and persons of each file.
struct Size {
    int groups;
    int persons;
};
constexpr Size kLarge{200, 20000};
constexpr Size kSmoke{4, 40};

// Fills a file whose tables a data manager has created. side 0 and 1 share
// the persons with an even number; the odd ones differ by side. IDs are
// numbered differently on the two sides, as in two real files.
void fill(const std::string &path, int side, const Size &size)
{
    RowWriter w(path);
    for (int i = 1; i <= size.groups; ++i)
        w.group(side ? size.groups + 1 - i : i, "Group " + std::to_string(i), 45000.5 + i);
    int testIds[3] = {0, 0, 0};
    for (int i = 0; i < size.persons; ++i) {
        const bool shared = i % 2 == 0;
        const int personId = side ? size.persons - i : i + 1;
        const std::string name = "Lastname" + std::to_string(i) + (shared ? "" : side ? "-b" : "-a");
        const int group = i % size.groups + 1;
        w.person(personId, name, side ? size.groups + 1 - group : group, i);
        for (int k = 0; k < kTestsPerPerson; ++k) {
            const int kind = (i * kTestsPerPerson + k) % 3;
            w.test(kind, ++testIds[kind], personId,
                   45200.0 + i * 0.01 + k * 0.001 + (shared ? 0 : side * 0.0001), false);
        }
    }
}

bool report(const char *what, CKadDatabase_BDE *db, const Size &size)
{
    const int persons = rows(db, "Persons");
    const int tests = rows(db, "Korvel725AstrandTests") + rows(db, "Korvel725WHOTests") + rows(db, "Korvel725YMCATests");
    std::printf("%-8s groups %d, persons %d, tests %d\n", what, rows(db, "Groups"), persons, tests);
    return persons == size.persons * 3 / 2 && tests == size.persons * kTestsPerPerson * 3 / 2
           && rows(db, "Groups") == size.groups;
}

std::string prepare(const QString &dir, const char *name, int side, const Size &size)
{
    const std::string path = (dir + "/" + name).toStdString();
    {
        auto db = std::make_unique<CKadDatabase_BDE>("setup");
        if (!db->Open(path))
            std::exit(1);
        CKadBDataManager creates(std::move(db)); // creates the tables
    }
    fill(path, side, size);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    const bool smoke = takeSmoke(argc, argv);
    const Size size = smoke ? kSmoke : kLarge;
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    AppPaths::setProgramDir(dir); // the window saves its recent targets there
    Settings::Instance().Reload();

    const std::string current = prepare(dir, "current.s3db", 0, size);
    const std::string target = prepare(dir, "target.s3db", 1, size);

    // The engine alone, on copies of the two files: plan and writes.
    bool engineOk = true;
    {
        const std::string c2 = (dir + "/engine-current.s3db").toStdString();
        const std::string t2 = (dir + "/engine-target.s3db").toStdString();
        std::remove(c2.c_str());
        std::remove(t2.c_str());
        QFile::copy(QString::fromStdString(current), QString::fromStdString(c2));
        QFile::copy(QString::fromStdString(target), QString::fromStdString(t2));
        auto cdb = std::make_unique<CKadDatabase_BDE>("engine current");
        auto tdb = std::make_unique<CKadDatabase_BDE>("engine target");
        if (!cdb->Open(c2) || !tdb->Open(t2)) {
            std::fprintf(stderr, "cannot open the copies in %s\n", qPrintable(dir));
            return 1;
        }
        auto t0 = Clock::now();
        CKadBDataManager cm(std::move(cdb)), tm(std::move(tdb));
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
            engineOk = engineOk && r.Ok;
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
        ok = report("current", db, size) & report("target", form.TargetManager()->GetDatabase(), size);
    }
    CKadBDataManager::Instance().SetDatabase(nullptr);
    delete db;
    if (!ok)
        std::printf("the two files differ after synchronising\n");
    std::printf("synchronize seconds = %.3f\n", seconds);
    return ok && engineOk ? 0 : 1;
}

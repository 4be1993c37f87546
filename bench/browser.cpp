// Building the browser's views over a large group, and the main window over
// a large file.
//
// Fills a database file with one group of 20,000 persons (and 3,000 tests of
// one person of them), then times, each as the median of several runs:
//   - the database tree (Build with a person selected, which also fills the
//     person view);
//   - the group view of the 20,000 persons (list rows and counts);
//   - a header click in the group view (sorting 20,000 rows by name);
//   - the person view of the person with 3,000 tests.
// Then writes the load benchmark's file (200 groups, 20,000 persons, 100,000
// tests) and times the main window as the program starts on it: opening and
// loading the file, the window with its tree, shown and painted once. The
// last line is
//   main window seconds = <s>
// Runs headless (QT_QPA_PLATFORM=offscreen unless set). With --smoke: 40
// persons, 10 tests, the tiny file, one run each.
//
//   bench_browser [--smoke] [directory]     (default: a temporary directory)

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "AppPaths.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Kaddbtree.h"
#include "Mainbrowser.h"
#include "Mainform.h"
#include "Settings.h"
#include "Tablelayout.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench;

// Persons in the group, tests of the one person, runs of each measure.
struct Size {
    int persons;
    int tests;
    int repeats;
};
constexpr Size kLarge{20000, 3000, 7};
constexpr Size kSmoke{40, 10, 1};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timeIt(int repeats, const std::function<void()> &f)
{
    std::vector<double> runs;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = Clock::now();
        f();
        runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return median(runs);
}

bool exec(CKadDatabase_BDE &db, const std::string &sql)
{
    if (db.Exec(sql.c_str()))
        return true;
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), db.LastError().c_str());
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    const Size size = takeSmoke(argc, argv) ? kSmoke : kLarge;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    AppPaths::setProgramDir(dir); // the main window's settings file is written there
    AppPaths::setDataHome(dir);
    const std::string path = (dir + QStringLiteral("/bench_browser.s3db")).toStdString();
    std::remove(path.c_str());

    auto *db = new CKadDatabase_BDE("Kad Database v.3.0");
    if (!db->Open(path))
        return 1;
    auto &dm = CKadBDataManager::Instance();
    dm.SetDatabase(db); // creates the tables

    // Filled in one transaction with plain SQL; the data manager writes row
    // by row, which is not what is measured here.
    const auto f0 = Clock::now();
    bool ok = exec(*db, "BEGIN") && exec(*db, "INSERT INTO Groups (ID, Name, Created) VALUES (1, 'Everybody', 45000.5)");
    for (int i = 1; ok && i <= size.persons; ++i) {
        const std::string n = std::to_string(i);
        ok = exec(*db, "INSERT INTO Persons (ID, LastName, FirstName, GroupID, Sex, DateOfBirth, Height, Weight, "
                       "Created) VALUES (" + n + ", 'Person" + std::to_string((i * 7919) % size.persons) + "', 'First"
                           + n + "', 1, 'M', 30000.0, 180, 80000, " + std::to_string(45000.0 + i / 100.0) + ")");
    }
    for (int i = 1; ok && i <= size.tests; ++i)
        ok = exec(*db, "INSERT INTO Korvel725AstrandTests (ID, PersonID, Created, Supervisor, Workload, AcceptedHr) "
                       "VALUES (" + std::to_string(i) + ", 1, " + std::to_string(45000.0 + i) + ", 'S"
                           + std::to_string(i % 13) + "', 600, 140)");
    if (!ok || !exec(*db, "COMMIT"))
        return 2;
    dm.SetDatabase(db);
    const double fillMs = std::chrono::duration<double, std::milli>(Clock::now() - f0).count();
    CKadGroup *group = dm.FindGroupById(1);
    CKadPerson *person = dm.FindPersonById(1);
    if (!group || group->GetPersonCount() != static_cast<std::size_t>(size.persons) || !person)
        return 3;

    // The views only: no window that calculates opens, so unloaded reference tables do.
    TMainBrowserForm browser(nullptr, std::make_shared<KadReferenceTables>());
    browser.resize(1200, 800);
    const double treeMs = timeIt(size.repeats, [&] { browser.Tree()->Build(-1, 1); });
    const double groupMs = timeIt(size.repeats, [&] { browser.ShowGroupView(group); });
    const double sortMs = timeIt(size.repeats, [&] { browser.ContentsDrawTreeHeaderClick(0); });
    const double personMs = timeIt(size.repeats, [&] { browser.ShowPersonView(person); });
    if (browser.Contents().List().Rows().size() != 1)
        return 4;

    std::printf("database: %d persons in one group, %d tests of one person (filled and loaded in %.0f ms)\n",
                size.persons, size.tests, fillMs);
    std::printf("median of %d runs:\n", size.repeats);
    std::printf("  tree Build with a person selected   %8.1f ms\n", treeMs);
    std::printf("  group view of %d persons        %8.1f ms\n", size.persons, groupMs);
    std::printf("  header click (sort %d rows)     %8.1f ms\n", size.persons, sortMs);
    std::printf("  person view with %d tests        %8.1f ms\n", size.tests, personMs);
    dm.SetDatabase(nullptr);
    delete db;

    // The main window on the large file, as the program starts: the settings
    // name the file; no welcome screen, no question about old tables.
    const FileSize large = size.repeats > 1 ? kLargeFile : kSmokeFile;
    const std::string largePath = (dir + QStringLiteral("/bench_main.s3db")).toStdString();
    std::remove(largePath.c_str());
    {
        auto file = std::make_unique<CKadDatabase_BDE>("setup");
        if (!file->Open(largePath))
            return 5;
        CKadBDataManager creates(std::move(file)); // creates the tables
    }
    fillLargeDatabase(largePath, large);
    if (!bench::installProgram(dir, largePath))
        return 6;
    std::vector<double> mainRuns;
    for (int i = 0; i < size.repeats; ++i) {
        const auto t0 = Clock::now();
        TMainForm form;
        if (!form.StartupSucceeded())
            return 7;
        form.resize(1200, 800);
        form.show();
        QApplication::processEvents(); // the first paint
        mainRuns.push_back(secondsSince(t0));
        if (dm.PersonCount() != large.persons || form.Browser()->Tree()->topLevelItemCount() != 2)
            return 8;
    }
    std::printf("main window on %d groups, %d persons, %d tests, runs (s):", large.groups, large.persons, large.tests);
    for (double r : mainRuns)
        std::printf(" %.3f", r);
    std::printf("\nmain window seconds = %.3f\n", median(mainRuns));
    return 0;
}

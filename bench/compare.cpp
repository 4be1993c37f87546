// The group comparison of a large group.
//
// Fills a database file with one group of 2,000 persons and 10,000 WHO tests
// (five a person), then times, as the median of several runs, the opening of
// the group comparison up to the shown window: collecting and computing the
// rows, the statistics, the grid and the chart (offscreen). With --smoke: 20
// persons, one run. The last line is
//   group comparison seconds = <s>
//
//   bench_compare [--smoke] [directory]     (default: a temporary directory; the
//                                          classification tables are read
//                                          from the program's own directory)

#include "BenchSupport.h"
#include "AppPaths.h"
#include "KadReferenceTables.h"
#include "Compareform.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr int kTestsEach = 5;
constexpr int kRepeats = 5;

} // namespace

int main(int argc, char **argv)
{
    const bool smoke = takeSmoke(argc, argv);
    const int persons = smoke ? 20 : 2000;
    const int repeats = smoke ? 1 : kRepeats;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    AppPaths::setProgramDir(QCoreApplication::applicationDirPath());
    AppPaths::setDataHome(dir);
    const auto classes = std::make_shared<KadReferenceTables>();
    if (!classes->Load().ok())
        return 1;
    const std::string path = (dir + QStringLiteral("/bench_compare.s3db")).toStdString();
    std::remove(path.c_str());

    auto *db = new CKadDatabase_BDE("Kad Database v.3.0");
    if (!db->Open(path))
        return 2;
    auto &dm = CKadBDataManager::Instance();
    dm.SetDatabase(db); // creates the tables
    {
        RowWriter rows(path);
        rows.group(1, "Everybody", 45000.5);
        for (int i = 1; i <= persons; ++i)
            rows.person(i, "Person" + std::to_string(i), 1, i);
    }
    {
        sqlite3 *raw = nullptr;
        check(sqlite3_open(path.c_str(), &raw), raw, "open");
        exec(raw, "BEGIN");
        Stmt insert(raw, "INSERT INTO Korvel725WHOTests (ID, PersonID, Created, Name, Supervisor, AdditionalInfo, "
                         "PersonWeight, MaxHeartRate, Power1, Power2, Power3, Rate1, Rate2, Rate3, Misc, BorgOn) "
                         "VALUES (?, ?, ?, '', 'Supervisor', '', ?, 190, 50, 100, 150, ?, ?, ?, 0, 0)");
        int id = 0;
        for (int p = 1; p <= persons; ++p) {
            for (int t = 0; t < kTestsEach; ++t) {
                ++id;
                sqlite3_bind_int(insert.s, 1, id);
                sqlite3_bind_int(insert.s, 2, p);
                sqlite3_bind_double(insert.s, 3, 43000.0 + id * 0.37);
                sqlite3_bind_double(insert.s, 4, 55.0 + id % 40);
                sqlite3_bind_int(insert.s, 5, 95 + id % 11);
                sqlite3_bind_int(insert.s, 6, 118 + id % 13);
                sqlite3_bind_int(insert.s, 7, 140 + id % 17);
                insert.run(raw);
            }
        }
        exec(raw, "COMMIT");
        sqlite3_close(raw);
    }
    dm.SetDatabase(db);
    if (!dm.FindGroupById(1) || dm.CountTestsOfKind(TestKind::WHO, dm.FindGroupById(1)) != persons * kTestsEach)
        return 3;

    QWidget owner;
    std::vector<double> runs;
    int shownRows = 0;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = Clock::now();
        TCompareForm *form = TCompareForm::Present(new TWithinGroupCompareForm(&owner, 1, TestKind::WHO, classes));
        if (!form)
            return 4;
        QApplication::processEvents(); // the first paint of grid and chart
        runs.push_back(secondsSince(t0));
        shownRows = form->Grid()->model()->rowCount();
        delete form;
        if (shownRows != persons * kTestsEach) {
            std::fprintf(stderr, "the comparison shows %d rows, expected %d\n", shownRows, persons * kTestsEach);
            return 5;
        }
    }
    std::sort(runs.begin(), runs.end());
    std::printf("database: %d persons in one group, %d WHO tests; %d rows compared\n", persons,
                persons * kTestsEach, shownRows);
    std::printf("runs (s):");
    for (double r : runs)
        std::printf(" %.3f", r);
    std::printf("\n");
    dm.SetDatabase(nullptr);
    delete db;
    std::printf("group comparison seconds = %.3f\n", runs[runs.size() / 2]);
    return 0;
}

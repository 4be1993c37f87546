// Loading a large database file into the data manager.
//
// Builds a file with 200 groups, 20,000 persons and 100,000 tests (a third of
// each kind; Astrand tests carry an 8-minute record) and compares
// SetDatabase with the floor: one pass in this process over every row and
// column of the five tables with the plain SQLite API. Also prints what the
// person-by-person test queries would cost, the memory the model takes and
// the cost of the change poll. With --large the file is ten times the
// persons and six times the tests (200,000 and 600,000), run once, for the
// peak memory; with --smoke it is tiny.
//
//   bench_load [--smoke | --large] [directory]     (default: a temporary directory)

#include "Ckadastranddatactrl.h"
#include "Ckadwhodatactrl.h"
#include "Ckadymcadatactrl.h"
#include "BenchSupport.h"
#include "Kadbdatamanager.h"

#include <QTemporaryDir>
#include <sqlite3.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <memory>
#include <vector>

namespace {

using namespace bench;

constexpr int kRepeats = 7;
constexpr int kPerPersonSample = 30;
constexpr int kPolls = 2000;

struct Timing {
    double wall = 0.0;
    double cpu = 0.0;
};

// Every row and column of the five tables, read as the controllers read
// them, once.
Timing floorPass(const std::string &path, uint64_t &checksum)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db, "open");
    const auto t0 = Clock::now();
    const double c0 = cpuMs();
    for (const char *table : {"Groups", "Persons", "Korvel725AstrandTests", "Korvel725WHOTests", "Korvel725YMCATests"}) {
        const std::string sql = std::string("SELECT * FROM ") + table;
        Stmt s(db, sql.c_str());
        const int n = sqlite3_column_count(s.s);
        while (sqlite3_step(s.s) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(s.s, c)) {
                case SQLITE_INTEGER: checksum += (uint32_t)sqlite3_column_int(s.s, c); break;
                case SQLITE_FLOAT: checksum += (uint64_t)sqlite3_column_double(s.s, c); break;
                case SQLITE_TEXT: {
                    const auto *t = sqlite3_column_text(s.s, c);
                    const int len = sqlite3_column_bytes(s.s, c);
                    checksum += len ? t[0] + len : 0;
                    break;
                }
                case SQLITE_BLOB: {
                    const auto *b = static_cast<const unsigned char *>(sqlite3_column_blob(s.s, c));
                    const int len = sqlite3_column_bytes(s.s, c);
                    checksum += len ? b[0] + len : 0;
                    break;
                }
                default: break;
                }
            }
        }
    }
    const Timing t{msSince(t0), cpuMs() - c0};
    sqlite3_close(db);
    return t;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long maxRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

std::size_t heapInUse() { return mallinfo2().uordblks; }

} // namespace

int main(int argc, char **argv)
{
    const bool smoke = takeSmoke(argc, argv);
    const bool large = argc > 1 && std::strcmp(argv[1], "--large") == 0;
    if (large) {
        --argc;
        ++argv;
    }
    constexpr FileSize kMemoryFile{2000, 200000, 600000};
    const FileSize size = smoke ? kSmokeFile : large ? kMemoryFile : kLargeFile;
    const int repeats = smoke || large ? 1 : kRepeats;
    const int polls = smoke ? 10 : kPolls;
    QTemporaryDir tmp;
    const std::string dir = argc > 1 ? argv[1] : tmp.path().toStdString();
    const std::string path = dir + "/bench_load.s3db";
    std::remove(path.c_str());

    auto owned = std::make_unique<CKadDatabase_BDE>("Kad Database v.3.0");
    CKadDatabase_BDE *file = owned.get();
    if (!file->Open(path.c_str())) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return 1;
    }
    CKadBDataManager dm(std::move(owned)); // creates the tables
    auto t0 = Clock::now();
    fillLargeDatabase(path, size);
    std::printf("file: %d groups, %d persons, %d tests, built in %.0f ms\n", size.groups, size.persons, size.tests,
                msSince(t0));

    const std::size_t heapEmpty = heapInUse();
    const long rssBefore = maxRssKb();

    std::vector<double> floors, loads, floorsCpu, loadsCpu;
    uint64_t checksum = 0;
    for (int r = 0; r < repeats; ++r) {
        const Timing f = floorPass(path, checksum);
        floors.push_back(f.wall);
        floorsCpu.push_back(f.cpu);
        t0 = Clock::now();
        const double c0 = cpuMs();
        dm.SetDatabase(file);
        loadsCpu.push_back(cpuMs() - c0);
        loads.push_back(msSince(t0));
    }
    const std::size_t heapLoaded = heapInUse();
    // Before the breakdown below holds a second copy of every row.
    const long rssLoaded = maxRssKb();
    int stored = 0;
    for (CKadGroup *g = dm.FirstGroup(); g; g = dm.NextGroup())
        stored += dm.CountAstrandTests(g) + dm.CountWHOTests(g) + dm.CountYMCATests(g);
    if (dm.PersonCount() != size.persons || stored != size.tests) {
        std::fprintf(stderr, "loaded %d persons and %d tests, expected %d and %d\n", dm.PersonCount(), stored,
                     size.persons, size.tests);
        return 1;
    }

    // Where the time of one load goes.
    {
        std::list<CKadGroup> groups;
        CGroupKadDataCtrl gc(file);
        CPersonKadDataCtrl pc(file);
        t0 = Clock::now();
        gc.LoadGroups(groups);
        pc.LoadAllPersons(groups);
        const double gp = msSince(t0);
        CKadAstrandDataCtrl a(file);
        CKadWHODataCtrl w(file);
        CKadYMCADataCtrl y(file);
        CKadAstrandDataCtrl::TestsByPersonId ar;
        CKadWHODataCtrl::TestsByPersonId wr;
        CKadYMCADataCtrl::TestsByPersonId yr;
        t0 = Clock::now();
        a.LoadAll(ar);
        const double am = msSince(t0);
        t0 = Clock::now();
        w.LoadAll(wr);
        y.LoadAll(yr);
        const double wy = msSince(t0);
        std::printf("breakdown: groups+persons %.1f ms, Astrand table %.1f ms, WHO+YMCA tables %.1f ms\n", gp, am, wy);
    }

    // Person-by-person queries (one per person and kind, each a scan of the
    // whole table), measured on a sample and scaled to all persons (too slow
    // to sample on the large file).
    if (!large) {
        CKadAstrandDataCtrl a(file);
        CKadWHODataCtrl w(file);
        CKadYMCADataCtrl y(file);
        CKadAstrandDataCtrl::TestMap am;
        CKadWHODataCtrl::TestMap wm;
        CKadYMCADataCtrl::TestMap ym;
        int n = 0;
        t0 = Clock::now();
        for (CKadGroup *g = dm.FirstGroup(); g && n < kPerPersonSample; g = dm.NextGroup()) {
            for (CKadPerson *p = g->FirstPerson(); p && n < kPerPersonSample; p = g->NextPerson(), ++n) {
                a.LoadTests(p, am);
                w.LoadTests(p, wm);
                y.LoadTests(p, ym);
            }
        }
        const double sample = msSince(t0);
        std::printf("per-person test queries: %.0f ms for %d persons, about %.1f s for all %d\n", sample, n,
                    sample / n * size.persons / 1000.0, size.persons);
    }

    // The change poll the main window runs every five seconds.
    t0 = Clock::now();
    int unchanged = 0;
    for (int i = 0; i < polls; ++i)
        unchanged += file->IsUnchanged() ? 1 : 0;
    const double pollUs = msSince(t0) * 1000.0 / polls;

    const double floorMs = median(floors), floorCpu = median(floorsCpu);
    const double loadMs = median(loads), loadCpu = median(loadsCpu);
    std::printf("floor (one pass over all rows and columns): median %.1f ms wall, %.1f ms CPU (checksum %llu)\n",
                floorMs, floorCpu, (unsigned long long)(checksum % 1000));
    std::printf("SetDatabase: median %.1f ms wall, %.1f ms CPU over %d runs\n", loadMs, loadCpu, repeats);
    std::printf("wall-clock ratio: %.2f\n", loadMs / floorMs);
    std::printf("peak memory (ru_maxrss) after loading: %ld KiB (%ld KiB before loading)\n", rssLoaded, rssBefore);
    std::printf("model heap: %.1f MiB, %.0f bytes per stored test (groups and persons included)\n",
                (double)(heapLoaded - heapEmpty) / (1024.0 * 1024.0), (double)(heapLoaded - heapEmpty) / size.tests);
    std::printf("IsUnchanged: %.2f us per call (%d of %d unchanged)\n", pollUs, unchanged, polls);
    std::printf("SetDatabase/floor = %.2f\n", loadCpu / floorCpu);
    return 0;
}

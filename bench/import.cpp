// Importing a large old Paradox database.
//
// Writes the five old tables with pxlib (50 groups, 5,000 persons, 20,000
// tests: per person two Astrand tests with an 8-minute heart-rate record, one
// WHO and one YMCA test), then imports them into a new database file through
// the data manager, as the import window does, and runs the import a second
// time (which must add nothing). Prints the times. With --smoke: 2 groups
// and 20 persons.
//
//   bench_import [--smoke] [directory]     (default: a temporary directory)

#include "BenchSupport.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Kadparadoxquery.h"
#include "ParadoxFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

using namespace ParadoxFixture;

namespace {

using namespace bench;

// The groups and persons of the old tables.
struct Size {
    int groups;
    int persons;
};
constexpr Size kLarge{50, 5000};
constexpr Size kSmoke{2, 20};

// Builds every row in memory first, then writes the five tables in order. The || chain stops at
// the first writer that fails, so later tables are not written, and that writer's reason is
// printed.
bool writeOldDatabase(const QString &dir, const Size &size)
{
    std::vector<GroupRow> groups;
    for (int g = 1; g <= size.groups; ++g)
        groups.push_back({g, "Group " + std::to_string(g), "Eva", "Meier", "555-1", "old group", "g@example.org",
                          40000.0 + g});
    std::vector<PersonRow> persons;
    std::vector<AstrandRow> astrand;
    std::vector<WhoRow> who;
    std::vector<YmcaRow> ymca;
    // One heart-rate string is built before the loop and shared by every Astrand row.
    const std::string minutes = heartRates({110, 120, 128, 133, 136, 138, 139, 139});
    for (int p = 1; p <= size.persons; ++p) {
        PersonRow r;
        r.id = p;
        // Persons go to the groups in turn. With 50 groups, person 50 lands in group 50 and person
        // 51 in group 1, so each group gets 100 persons.
        r.groupId = (p - 1) % size.groups + 1;
        r.firstName = "First" + std::to_string(p);
        r.lastName = "Last" + std::to_string(p);
        r.town = "Helsinki";
        r.sex = p % 2 ? "M" : "F";
        r.dateOfBirth = 25000.0 + p % 9000;
        r.created = 41000.0;
        r.weight = 60000.0 + p % 30000 + 0.5;
        r.height = static_cast<int16_t>(160 + p % 40);
        persons.push_back(r);
        for (int k = 0; k < 2; ++k) {
            AstrandRow a;
            a.id = p;
            // k * 0.001 keeps a person's two Astrand tests apart: person 3 gets 42000.03 and
            // 42000.031. This stays distinct from the next person's 0.01 step because k is only 0
            // or 1.
            a.created = 42000.0 + p * 0.01 + k * 0.001;
            a.supervisor = "Supervisor";
            a.personWeight = 72.0;
            a.maxHeartRate = 190;
            a.workLoad = 900;
            a.rate = 138;
            a.testData = minutes;
            astrand.push_back(a);
        }
        WhoRow w;
        w.id = p;
        w.created = 43000.0 + p * 0.01;
        w.supervisor = "Supervisor";
        w.power1 = 50;
        w.power2 = 100;
        w.power3 = 150;
        w.rate1 = 100;
        who.push_back(w);
        YmcaRow y;
        y.id = p;
        y.created = 44000.0 + p * 0.01;
        y.supervisor = "Supervisor";
        y.passed3 = true;
        y.workLoad2 = 450;
        y.workLoad3 = 600;
        ymca.push_back(y);
    }
    std::string why;
    // Each writer fills why only when it fails, so the message always names the first failure.
    if (!writeGroups(dir, groups, &why) || !writePersons(dir, persons, &why) || !writeAstrand(dir, astrand, &why)
        || !writeWho(dir, who, &why) || !writeYmca(dir, ymca, &why)) {
        std::fprintf(stderr, "cannot write the old tables: %s\n", why.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const Size size = takeSmoke(argc, argv) ? kSmoke : kLarge;
    QCoreApplication app(argc, argv);
    // tmp lives until main returns, so its directory, the default for dir, lasts through both
    // runs.
    QTemporaryDir tmp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const QString oldDir = dir + "/KadDB20";
    QDir().mkpath(oldDir);

    auto t0 = Clock::now();
    if (!writeOldDatabase(oldDir, size))
        return 1;
    std::printf("write old tables          %.3f s\n", secondsSince(t0));

    const std::string path = (dir + "/kad.s3db").toStdString();
    // Deleting any earlier file makes run 1 start from an empty database. Otherwise the counts
    // checked at the end would include old rows.
    std::remove(path.c_str());
    auto owned = std::make_unique<CKadDatabase_BDE>("Kad Database v.3.0");
    if (!owned->Open(path))
        return 1;
    // The raw pointer is taken before ownership moves into dm. It stays valid as long as dm lives.
    CKadDatabase_BDE *db = owned.get();
    CKadBDataManager dm(std::move(owned));
    // The trailing slash makes the old directory a prefix the import can put table file names
    // after.
    const std::string prefix = (oldDir + "/").toStdString();

    double first = 0.0;
    for (int run = 1; run <= 2; ++run) {
        CKadParadoxQuery query;
        t0 = Clock::now();
        const bool ok = dm.ImportLegacyDatabase(prefix, query, {}, {}, true);
        const double importS = secondsSince(t0);
        t0 = Clock::now();
        // The model is reloaded from the file after each import and timed separately. Run 2
        // therefore starts from what run 1 wrote.
        dm.SetDatabase(db);
        const double reloadS = secondsSince(t0);
        // Only run 1, import plus reload, goes into the final "import seconds" line.
        if (run == 1)
            first = importS + reloadS;
        std::printf("import run %d: %s, import %.3f s, reload %.3f s: groups %d, persons %d, Astrand %d, WHO %d, "
                    "YMCA %d\n",
                    run, ok ? "ok" : "FAILED", importS, reloadS, rows(db, "Groups"), rows(db, "Persons"),
                    rows(db, "Korvel725AstrandTests"), rows(db, "Korvel725WHOTests"), rows(db, "Korvel725YMCATests"));
        if (!ok)
            return 1;
    }
    const int persons = size.persons;
    // The counts must match exactly, for example 50 groups, 5,000 persons and 10,000 Astrand
    // tests. A second run that added rows again would double them and fail this check.
    const bool complete = rows(db, "Groups") == size.groups && rows(db, "Persons") == persons
                          && rows(db, "Korvel725AstrandTests") == 2 * persons
                          && rows(db, "Korvel725WHOTests") == persons && rows(db, "Korvel725YMCATests") == persons;
    if (!complete)
        std::printf("the import is incomplete or has duplicates\n");
    std::printf("import seconds = %.3f\n", first);
    return complete ? 0 : 1;
}

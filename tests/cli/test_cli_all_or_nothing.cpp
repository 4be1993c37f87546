// The import of old tables and the synchronisation from the command line are
// all or nothing: the real executable, killed with SIGKILL half-way through
// or running out of file space, leaves the file it writes into exactly as it
// was (sound, and with the same records).

#include "CliFixture.h"
#include "Kadparadoxquery.h"
#include "OldTablesFixture.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace CliTest;
using MigrationTest::Counts;

namespace {

// Enough groups, persons and tests that the copy writes many thousand rows:
// far more than fit in one commit of a writer that commits as it goes.
constexpr int kGroups = 60;
constexpr int kPersonsPerGroup = 100;

// An old database of kGroups groups with kPersonsPerGroup persons each and
// one Astrand test per person.
void writeBigOldDatabase(const QString &dir)
{
    using namespace ParadoxFixture;
    std::vector<GroupRow> groups;
    std::vector<PersonRow> persons;
    std::vector<AstrandRow> tests;
    for (int g = 1; g <= kGroups; ++g) {
        groups.push_back({g, "Group " + std::to_string(g), "Eva", "Meier", "", "", "", MigrationTest::at(2001, 1, 2)});
        for (int p = 1; p <= kPersonsPerGroup; ++p) {
            const int id = g * 1000 + p;
            persons.push_back({id, g, "First" + std::to_string(p), "Last" + std::to_string(id), "", "", "", "", "",
                               "", p % 2 ? "M" : "F", "", MigrationTest::at(1970 + p % 30, 1 + p % 12, 1 + p % 28, 0),
                               MigrationTest::at(2003, 1, 1), 70000.0, 175});
            AstrandRow t;
            t.id = id;
            t.created = MigrationTest::at(2004, 1 + p % 12, 1 + p % 28, 10, p % 60);
            t.supervisor = "Sup";
            t.personWeight = 70;
            t.maxHeartRate = 190;
            t.workLoad = 600;
            t.rate = 135;
            t.testData = heartRates({120, 130, 135});
            tests.push_back(t);
        }
    }
    std::string why;
    ASSERT_TRUE(writeGroups(dir, groups, &why)) << why;
    ASSERT_TRUE(writePersons(dir, persons, &why)) << why;
    ASSERT_TRUE(writeAstrand(dir, tests, &why)) << why;
}

// What a file holds, read by a connection of its own: SQLite's own check
// (a hot journal a killed writer left is rolled back first) and the rows.
struct FileState {
    std::string integrity;
    Counts counts{};
};

FileState stateOf(const QString &path)
{
    CKadDatabase_BDE db("Check");
    EXPECT_TRUE(db.Open(path.toStdString()));
    FileState s;
    KadStore::Statement check(&db, "PRAGMA integrity_check;");
    while (check.step() == KadStore::Statement::Step::Row)
        s.integrity += check.columnText(0);
    s.counts = {MigrationTest::rows(&db, "Groups"), MigrationTest::rows(&db, "Persons"),
                MigrationTest::rows(&db, "Korvel725AstrandTests"), MigrationTest::rows(&db, "Korvel725WHOTests"),
                MigrationTest::rows(&db, "Korvel725YMCATests")};
    return s;
}

// The executable on a pseudo-terminal, so that it shows its progress line
// as it does for a user. What it writes is read as it comes; when
// inTheMiddle says so, the process is killed with SIGKILL. True when it was
// killed by that signal (not finished before); seen receives what it wrote.
bool killWhen(const QStringList &args, const std::function<bool(const QString &seen)> &inTheMiddle,
              std::string &seen)
{
    std::vector<std::string> words{KAD_CLI_EXE};
    for (const QString &a : args)
        words.push_back(a.toStdString());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return false;
    }
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    bool sent = false;
    char buffer[4096];
    for (;;) {
        pollfd p{terminal, POLLIN, 0};
        // A bound against a hang, not a measure: the copy takes seconds.
        if (::poll(&p, 1, 300000) <= 0)
            break;
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0)
            break; // the process has ended
        seen.append(buffer, static_cast<std::size_t>(n));
        if (inTheMiddle(QString::fromStdString(seen.size() > 400 ? seen.substr(seen.size() - 400) : seen))) {
            ::kill(pid, SIGKILL);
            sent = true;
            break;
        }
    }
    if (!sent)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(terminal);
    return sent && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The last "<word> done/total" of the progress line.
bool pastHalf(const QString &seen, const QString &word)
{
    const QRegularExpression number(word + QStringLiteral(" (\\d+)/(\\d+)"));
    QRegularExpressionMatch last;
    for (auto it = number.globalMatch(seen); it.hasNext();)
        last = it.next();
    return last.hasMatch() && last.captured(1).toInt() * 2 > last.captured(2).toInt();
}

// The executable with at most limit bytes per file it writes (SIGXFSZ
// ignored, so that a write beyond that fails as on a full disk).
Result runWithFileLimit(const QStringList &args, rlim_t limit)
{
    QProcess p;
    p.setChildProcessModifier([limit] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
    });
    p.start(QStringLiteral(KAD_CLI_EXE), args);
    Result r;
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "kad614-cli did not finish";
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

enum class Command { ImportParadox, SyncImport, SyncExport };

struct Case {
    const char *what;
    Command command;
};

class CliAllOrNothingTest : public CliTestBase, public ::testing::WithParamInterface<Case> {
protected:
    // The big old database and a database made from it, shared by the cases
    // (neither is ever written by them).
    static void SetUpTestSuite()
    {
        shared = new QTemporaryDir;
        ASSERT_TRUE(shared->isValid());
        oldDir = shared->filePath(QStringLiteral("KadDB20"));
        bigDb = shared->filePath(QStringLiteral("big.s3db"));
        ASSERT_TRUE(QDir().mkpath(oldDir));
        writeBigOldDatabase(oldDir);
        auto dm = MigrationTest::openManager(bigDb.toStdString());
        CKadParadoxQuery query;
        ASSERT_TRUE(dm->ImportLegacyDatabase((oldDir + "/").toStdString(), query, {}, {}, true));
        MigrationTest::reload(*dm);
        ASSERT_EQ(dm->PersonCount(), kGroups * kPersonsPerGroup);
    }
    static void TearDownTestSuite()
    {
        delete shared;
        shared = nullptr;
    }

    void SetUp() override
    {
        CliTestBase::SetUp();
        // The file that receives: a database with records of its own.
        makeFixtureDatabase(dbPath);
        before = stateOf(dbPath);
        ASSERT_EQ(before.integrity, "ok");
        ASSERT_GT(before.counts.persons, 0);
    }

    // The command line of the case; dbPath receives.
    QStringList arguments(Command c) const
    {
        switch (c) {
        case Command::ImportParadox:
            return {"import-paradox", oldDir, "--db", dbPath};
        case Command::SyncImport:
            return {"sync", bigDb, "--db", dbPath, "--import"};
        case Command::SyncExport:
            break;
        }
        return {"sync", dbPath, "--db", bigDb, "--export"};
    }

    static QTemporaryDir *shared;
    static QString oldDir;
    static QString bigDb;
    FileState before;
};

QTemporaryDir *CliAllOrNothingTest::shared = nullptr;
QString CliAllOrNothingTest::oldDir;
QString CliAllOrNothingTest::bigDb;

TEST_P(CliAllOrNothingTest, KilledHalfWayLeavesTheFileAsItWas)
{
    const Command c = GetParam().command;
    // The middle: half of the tests written (the import writes them after
    // all groups and persons), or half of the groups copied with their
    // persons and tests (the synchronisation).
    const auto inTheMiddle = [c](const QString &seen) {
        return c == Command::ImportParadox ? pastHalf(seen, QStringLiteral("Tests"))
                                           : pastHalf(seen, QStringLiteral("Groups"));
    };
    std::string seen;
    ASSERT_TRUE(killWhen(arguments(c), inTheMiddle, seen)) << "not killed in the middle; it wrote:\n" << seen;
    const FileState after = stateOf(dbPath);
    EXPECT_EQ(after.integrity, "ok");
    EXPECT_EQ(after.counts, before.counts);
    const FileState big = stateOf(bigDb);
    EXPECT_EQ(big.counts.persons, kGroups * kPersonsPerGroup);
}

TEST_P(CliAllOrNothingTest, AFullDiskFailsAndLeavesTheFileAsItWas)
{
    // Room for about half of what the command adds: a writer that commits
    // as it goes would keep that half.
    const rlim_t room = static_cast<rlim_t>(QFileInfo(dbPath).size() + QFileInfo(bigDb).size() / 2);
    const Result r = runWithFileLimit(arguments(GetParam().command), room);
    EXPECT_EQ(r.code, CliCommands::Failure) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
    const FileState after = stateOf(dbPath);
    EXPECT_EQ(after.integrity, "ok");
    EXPECT_EQ(after.counts, before.counts);
    // With room enough the same command goes through: it was the space.
    const Result done = runExe(arguments(GetParam().command));
    ASSERT_EQ(done.code, CliCommands::Success) << done.err;
    EXPECT_EQ(stateOf(dbPath).counts.persons, before.counts.persons + kGroups * kPersonsPerGroup);
}

INSTANTIATE_TEST_SUITE_P(Commands, CliAllOrNothingTest,
                         ::testing::Values(Case{"import_paradox", Command::ImportParadox},
                                           Case{"sync_import", Command::SyncImport},
                                           Case{"sync_export", Command::SyncExport}),
                         NameByWhat());

} // namespace

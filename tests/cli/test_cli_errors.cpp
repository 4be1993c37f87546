// Every command on a file it cannot use: one line on the error stream, a
// non-zero exit code, and nothing written to any file. Commands that only
// read never change the file they read.

#include "CliFixture.h"
#include "OldTablesFixture.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

using namespace CliTest;

namespace {

enum class Bad { NotADatabase, Missing, ReadOnly };

struct ErrorCase {
    const char *what;
    // The arguments; "{bad}" is the unusable file, "{good}" a sound database,
    // "{old}" a directory of sound Paradox tables, "{out}" an output file.
    QStringList args;
    Bad bad;
    // Whether the command fails (a read-only file only stops what would
    // write it; what may succeed may write the sound file).
    bool fails;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.what; }

class CliErrorTest : public CliTestBase, public ::testing::WithParamInterface<ErrorCase> {
protected:
    void SetUp() override
    {
        CliTestBase::SetUp();
        good = env.path(QStringLiteral("good.s3db"));
        makeFixtureDatabase(good);
        oldDir = env.path(QStringLiteral("KadDB20"));
        ASSERT_TRUE(QDir().mkpath(oldDir));
        OldTables::writeGroupsAndPersons(oldDir);
        out = env.path(QStringLiteral("out.csv"));
    }

    QString good, oldDir, out;
};

TEST_P(CliErrorTest, OneLineNonZeroExitAndNothingWritten)
{
    const ErrorCase &c = GetParam();
    // Under the superuser a read-only file can still be written, so a ReadOnly case would not
    // prove anything there.
    if (c.bad == Bad::ReadOnly && ::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    const QString bad = env.path(QStringLiteral("bad.s3db"));
    switch (c.bad) {
    case Bad::NotADatabase:
        // The text is a comma-separated list, so the file exists and can be read but is not a
        // database.
        ASSERT_TRUE(writeFile(bad, "name,comment\nAnna,this is a list, not a database\n"));
        break;
    case Bad::Missing:
        break;
    case Bad::ReadOnly:
        makeFixtureDatabase(bad);
        // Only the owner may read the file and nobody may write it, so a command that opens it to
        // write must fail.
        ASSERT_TRUE(QFile::setPermissions(bad, QFile::ReadOwner));
        break;
    }
    const std::string badBefore = readFile(bad);
    const std::string goodBefore = readFile(good);

    QStringList args;
    // The loop variable is a copy, so replace() changes only that copy and c.args stays intact for
    // later cases; "{bad}" becomes the full path of bad.s3db.
    for (QString a : c.args)
        args << a.replace(QStringLiteral("{bad}"), bad)
                    .replace(QStringLiteral("{good}"), good)
                    .replace(QStringLiteral("{old}"), oldDir)
                    .replace(QStringLiteral("{out}"), out);
    const Result r = runExe(args);

    // A failing case must give a non-zero exit, an empty output stream and exactly one error line
    // with the program's prefix. It must also leave no output file.
    if (c.fails) {
        EXPECT_NE(r.code, 0);
        EXPECT_EQ(r.out, "");
        ASSERT_EQ(r.errLines().size(), 1) << r.err;
        EXPECT_TRUE(r.errLines().first().startsWith(QStringLiteral("kad614-cli: "))) << r.err;
        EXPECT_FALSE(QFile::exists(out));
    } else {
        EXPECT_EQ(r.code, 0) << r.err;
    }
    // The unusable file must be unchanged in every case, including the read-only ones that
    // succeed.
    EXPECT_EQ(readFile(bad), badBefore);
    // The sound file is checked only on failure, because a successful sync_from_read_only imports
    // into it.
    if (c.fails) {
        EXPECT_EQ(readFile(good), goodBefore);
    }
    // The command must neither create a missing file nor delete an existing one.
    EXPECT_EQ(QFileInfo::exists(bad), c.bad != Bad::Missing);
    // No journal may be left beside the bad file.
    EXPECT_FALSE(QFile::exists(bad + QStringLiteral("-journal")));
}

const QStringList kInfo = {"info", "--db", "{bad}"};
const QStringList kExport = {"export-csv", "--db", "{bad}", "--out", "{out}"};
const QStringList kImport = {"import-paradox", "{old}", "--db", "{bad}"};
const QStringList kReport = {"report", "--db", "{bad}", "--test-id", "1", "--kind", "astrand", "--pdf", "{out}"};
const QStringList kCompare = {"compare", "--db", "{bad}", "--person", "1", "--kind", "astrand", "--pdf", "{out}"};
// Here the bad file is the destination of an import.
const QStringList kSyncIntoBad = {"sync", "{good}", "--db", "{bad}", "--import"};
// Here the bad file is the source and the sound database receives.
const QStringList kSyncFromBad = {"sync", "{bad}", "--db", "{good}", "--import"};
// With --export the bad file is the one written, and the sound database is only read.
const QStringList kSyncToBad = {"sync", "{bad}", "--db", "{good}", "--export"};

// A read-only file fails only the commands that would write it: import, sync into it and sync to
// it. Every other command still reads it and succeeds.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliErrorTest,
    ::testing::Values(ErrorCase{"info_not_a_database", kInfo, Bad::NotADatabase, true},
                      ErrorCase{"info_missing", kInfo, Bad::Missing, true},
                      ErrorCase{"info_read_only", kInfo, Bad::ReadOnly, false},
                      ErrorCase{"export_not_a_database", kExport, Bad::NotADatabase, true},
                      ErrorCase{"export_missing", kExport, Bad::Missing, true},
                      ErrorCase{"export_read_only", kExport, Bad::ReadOnly, false},
                      ErrorCase{"report_not_a_database", kReport, Bad::NotADatabase, true},
                      ErrorCase{"report_missing", kReport, Bad::Missing, true},
                      ErrorCase{"report_read_only", kReport, Bad::ReadOnly, false},
                      ErrorCase{"compare_not_a_database", kCompare, Bad::NotADatabase, true},
                      ErrorCase{"compare_missing", kCompare, Bad::Missing, true},
                      ErrorCase{"compare_read_only", kCompare, Bad::ReadOnly, false},
                      ErrorCase{"import_not_a_database", kImport, Bad::NotADatabase, true},
                      ErrorCase{"import_missing", kImport, Bad::Missing, true},
                      ErrorCase{"import_read_only", kImport, Bad::ReadOnly, true},
                      ErrorCase{"sync_into_not_a_database", kSyncIntoBad, Bad::NotADatabase, true},
                      ErrorCase{"sync_into_missing", kSyncIntoBad, Bad::Missing, true},
                      ErrorCase{"sync_into_read_only", kSyncIntoBad, Bad::ReadOnly, true},
                      ErrorCase{"sync_from_not_a_database", kSyncFromBad, Bad::NotADatabase, true},
                      ErrorCase{"sync_from_missing", kSyncFromBad, Bad::Missing, true},
                      ErrorCase{"sync_from_read_only", kSyncFromBad, Bad::ReadOnly, false},
                      ErrorCase{"sync_to_not_a_database", kSyncToBad, Bad::NotADatabase, true},
                      ErrorCase{"sync_to_missing", kSyncToBad, Bad::Missing, true},
                      ErrorCase{"sync_to_read_only", kSyncToBad, Bad::ReadOnly, true}),
    NameByWhat());

// The commands that only read: the file's bytes stay exactly as they were.
TEST_F(CliTestBase, ReadingCommandsLeaveTheFileByteForByte)
{
    makeFixtureDatabase(dbPath);
    const std::string before = readFile(dbPath);
    // The third list also filters by kind and writes to a file, so that an output path does not
    // turn the database into something written.
    for (const QStringList &args :
         {QStringList{"info", "--db", dbPath}, QStringList{"export-csv", "--db", dbPath},
          QStringList{"export-csv", "--db", dbPath, "--kind", "astrand", "--out", env.path("a.csv")}}) {
        const Result r = runExe(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(readFile(dbPath), before) << args.join(' ').toStdString();
    }
}

TEST_F(CliTestBase, AnOutputFileThatIsTheDatabaseIsRefused)
{
    makeFixtureDatabase(dbPath);
    const std::string before = readFile(dbPath);
    // The output path is the database itself; it must be refused before anything opens it for
    // writing.
    const Result r = run({"export-csv", "--db", dbPath, "--out", dbPath});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.errLines().size(), 1) << r.err;
    EXPECT_EQ(readFile(dbPath), before);
}

// A database whose test table cannot be read is not exported in part.
TEST_F(CliTestBase, ATableThatCannotBeReadFailsTheExport)
{
    makeFixtureDatabase(dbPath);
    {
        // The block closes the connection before the bytes are taken, so the later comparison sees
        // the damaged file as stored.
        CKadDatabase_BDE db("Damage");
        ASSERT_TRUE(db.Open(dbPath.toStdString()));
        // With the WHO test table dropped, the export must fail with a line naming that table,
        // rather than writing the other tables' rows.
        ASSERT_TRUE(db.Exec("DROP TABLE Korvel725WHOTests;"));
    }
    const std::string before = readFile(dbPath);
    const Result r = runExe({"export-csv", "--db", dbPath});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(r.errLines().size(), 1) << r.err;
    EXPECT_TRUE(r.errLines().first().contains(QStringLiteral("Korvel725WHOTests"))) << r.err;
    EXPECT_EQ(readFile(dbPath), before);
}

// Usage faults exit with 2 and one line; --help of every command answers
// on the output stream and exits with 0.
TEST(CliUsage, HelpAndUsageFaults)
{
    // Every command's help must start with its own usage line, write nothing on the error stream
    // and exit with 0.
    for (const char *command : {"info", "export-csv", "report", "compare", "import-paradox", "sync"}) {
        const Result help = run({QString::fromLatin1(command), "--help"});
        EXPECT_EQ(help.code, 0) << command;
        EXPECT_EQ(help.err, "");
        EXPECT_TRUE(QString::fromStdString(help.out).startsWith(QStringLiteral("Usage: kad614-cli ") + command))
            << help.out;
    }
    EXPECT_EQ(run({"--help"}).code, 0);
    // The faults checked are no arguments, an unknown command, an unknown option, --out with no
    // value, and sync given only a file.
    for (const QStringList &args : {QStringList{}, QStringList{"frobnicate"}, QStringList{"info", "--colour"},
                                    QStringList{"export-csv", "--out"}, QStringList{"sync", "x.s3db"}}) {
        const Result r = run(args);
        // Each fault must give the usage exit code, exactly one error line and an empty output
        // stream.
        EXPECT_EQ(r.code, CliCommands::UsageError) << args.join(' ').toStdString();
        EXPECT_EQ(r.errLines().size(), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

} // namespace

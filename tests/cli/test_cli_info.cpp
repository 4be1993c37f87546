// info: the counts, the integrity check and the change counter; the
// database the program itself would open when no file is named; and a
// command that waits while the sibling program holds the file locked.

#include "CliFixture.h"

#include <QDir>

using namespace CliTest;

namespace {

TEST_F(CliTestBase, InfoShowsCountsIntegrityAndTheChangeCounter)
{
    makeFixtureDatabase(dbPath);
    // A later session's writes are counted.
    MigrationTest::addGroup(*openDb(dbPath), "Cyclists");
    int counter = -1;
    {
        CKadDatabase_BDE db("Counter");
        ASSERT_TRUE(db.Open(dbPath.toStdString()));
        db.ReadChangeCounter(counter);
    }
    ASSERT_GT(counter, 0);
    const Result r = runExe({"info", "--db", dbPath});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "File: " + QFileInfo(dbPath).absoluteFilePath().toStdString()
                         + "\nGroups: 3\nPersons: 3\nAstrand tests: 3\nWHO tests: 2\nYMCA tests: 2\n"
                           "Integrity check: ok\nChange counter: "
                         + std::to_string(counter) + "\n");
}

// Without --db: the file the settings name, a relative name taken from the
// settings file's directory, as the program finds it.
TEST_F(CliTestBase, WithoutDbTheSettingsNameTheFile)
{
    const QString beside = QFileInfo(AppPaths::settingsFile()).absolutePath() + "/data";
    ASSERT_TRUE(QDir().mkpath(beside));
    makeFixtureDatabase(beside + "/labs.s3db");
    ASSERT_TRUE(writeFile(AppPaths::settingsFile(), "[Database]\nOptional Path=data/labs.s3db\n"));
    Settings::Instance().Reload();
    EXPECT_EQ(QFileInfo(CliCommands::ProgramDatabase()).canonicalFilePath(),
              QFileInfo(beside + "/labs.s3db").canonicalFilePath());
    const Result r = run({"info"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Persons: 3\n"), std::string::npos) << r.out;

    // No setting: the default location, which here holds nothing.
    ASSERT_TRUE(writeFile(AppPaths::settingsFile(), "[Database]\n"));
    Settings::Instance().Reload();
    EXPECT_EQ(CliCommands::ProgramDatabase(), AppPaths::defaultDatabasePath());
    const Result none = run({"export-csv"});
    EXPECT_NE(none.code, 0);
    EXPECT_NE(none.err.find(AppPaths::defaultDatabasePath().toStdString()), std::string::npos) << none.err;
    EXPECT_FALSE(QFile::exists(AppPaths::defaultDatabasePath()));
}

// The sibling program holds the file locked; the export waits for it, as the
// program's statements do, and then reads everything.
TEST_F(CliTestBase, AnExportWaitsWhileTheSiblingHoldsTheLock)
{
    makeFixtureDatabase(dbPath);
    QProcess sibling;
    sibling.start(QStringLiteral(KAD_SIBLING_EXE), {"hold-lock", dbPath, "1500"});
    ASSERT_TRUE(sibling.waitForReadyRead(30000));
    ASSERT_EQ(sibling.readLine().trimmed(), "locked");
    const Result r = runExe({"export-csv", "--db", dbPath});
    EXPECT_EQ(r.code, 0) << r.err;
    bool ok = false;
    EXPECT_EQ(parseCsv(QString::fromStdString(r.out), ok).size(), 8u);
    EXPECT_TRUE(ok);
    ASSERT_TRUE(sibling.waitForFinished(30000));
    EXPECT_EQ(sibling.exitCode(), 0);
}

} // namespace

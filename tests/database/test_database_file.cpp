/*
 * Exercises CKadDatabase_BDE against real SQLite files in a temporary directory. It covers opening
 * and creating files, exact-name table lookup, NextId, integrity checks, attach and detach,
 * refusal of unusable or read-only files, and the change counter that tells this connection's own
 * writes apart from another process's. Each fixture test gets a fresh directory and an unopened
 * database. openWithPersons creates Persons and installs the counter on it, which the counter
 * tests build on. Cross-process cases start a helper executable through runSibling or QProcess and
 * then check what this connection sees.
 */
#include "Kaddatabase.h"
#include "Kaddatactrls.h"
#include "Kadbdatamanager.h"
#include "TestFiles.h"
#include "RecordingSink.h"
#include "TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

namespace {

class DatabaseFile : public ::testing::Test {
protected:
    // The path is rebuilt from the temporary directory on each call, so each test gets its own
    // file, removed together with the directory when the fixture is destroyed.
    std::string dbPath() const { return dir.path().toStdString() + "/kad.s3db"; }
    // The ASSERTs return only from this helper, not from the calling test, so a failed step here
    // still lets the caller continue.
    void openWithPersons()
    {
        ASSERT_TRUE(db.Open(dbPath()));
        ASSERT_TRUE(db.Exec(CPersonKadDataCtrl::CreateSql));
        // InstallChangeCounter returns 0 on success; a second call on the same connection returns
        // -1, as a later test checks.
        ASSERT_EQ(db.InstallChangeCounter("Persons"), 0);
    }
    void insertOwnPerson(int id)
    {
        // For id 7 this builds INSERT INTO Persons (ID, LastName) VALUES (7, 'Own'); each call is
        // a write by this connection, so it moves the counter without counting as an outside
        // change.
        const std::string sql = "INSERT INTO Persons (ID, LastName) VALUES (" + std::to_string(id) + ", 'Own');";
        ASSERT_TRUE(db.Exec(sql.c_str()));
    }

    QTemporaryDir dir;
    CKadDatabase_BDE db{"Kad Database v.3.0"};
};

TEST_F(DatabaseFile, OpeningAMissingFileCreatesAnEmptyDatabase)
{
    ASSERT_TRUE(db.Open(dbPath()));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dbPath())));
    EXPECT_EQ(db.GetPath(), dbPath());
    // TableStatus reports 1 for a table the file lacks, so a freshly created file has no Groups
    // table yet.
    EXPECT_EQ(db.TableStatus("Groups"), 1);
    EXPECT_NE(db.Handle(), nullptr);
    db.Close();
    EXPECT_EQ(db.Handle(), nullptr);
    // After Close both the handle and the engine version report null.
    EXPECT_EQ(db.EngineVersion(), nullptr);
}

TEST_F(DatabaseFile, TableStatusComparesTheNameExactly)
{
    ASSERT_TRUE(db.Open(dbPath()));
    ASSERT_TRUE(db.Exec("CREATE TABLE Groups ( ID integer primary key not null, Name varchar(50));"));
    EXPECT_EQ(db.TableStatus("Groups"), 0);
    // Other spellings report missing (1), even though SQLite itself matches table names without
    // regard to case.
    EXPECT_EQ(db.TableStatus("groups"), 1);
    EXPECT_EQ(db.TableStatus("GROUPS"), 1);
    db.Close();
    // -1 means there is no open connection, distinct from 1 for a missing table.
    EXPECT_EQ(db.TableStatus("Groups"), -1);
}

TEST_F(DatabaseFile, NextIdIsMaxPlusOneAndReusesADeletedHighestId)
{
    ASSERT_TRUE(db.Open(dbPath()));
    ASSERT_TRUE(db.Exec(CPersonKadDataCtrl::CreateSql));
    // An empty table has no maximum, so the next id is 1; unlike TableStatus, the name PERSONS is
    // accepted for Persons.
    EXPECT_EQ(db.NextId("PERSONS"), 1);
    insertOwnPerson(1);
    insertOwnPerson(7);
    // Rows 1 and 7 give max 7 + 1 = 8; the gap between them is not filled.
    EXPECT_EQ(db.NextId("PERSONS"), 8);
    ASSERT_TRUE(db.Exec("DELETE FROM Persons WHERE ID = 7;"));
    // With 7 deleted the maximum falls to 1, so 2 comes back and the freed highest id can be
    // issued again later.
    EXPECT_EQ(db.NextId("Persons"), 2);
    // An unknown table yields 0 rather than a valid id.
    EXPECT_EQ(db.NextId("NoSuchTable"), 0);
}

TEST_F(DatabaseFile, NextIdCannotBeTurnedIntoAnotherStatement)
{
    ASSERT_TRUE(db.Open(dbPath()));
    ASSERT_TRUE(db.Exec(CPersonKadDataCtrl::CreateSql));
    insertOwnPerson(3);
    // A name carrying a second statement yields 0, and the next check shows Persons still exists,
    // so that text was not run as SQL.
    EXPECT_EQ(db.NextId("Persons; DROP TABLE Persons"), 0);
    EXPECT_EQ(db.TableStatus("Persons"), 0);
}

TEST_F(DatabaseFile, IntegrityCheckOfASoundFileAppendsOk)
{
    ASSERT_TRUE(db.Open(dbPath()));
    std::string report = "before:";
    // IntegrityCheck appends to the string rather than replacing it, so the existing text stays in
    // front of the report.
    EXPECT_TRUE(db.IntegrityCheck(report));
    EXPECT_EQ(report, "before:ok\n");
    // UserVersion comes back as text, and a new file is at version 0.
    EXPECT_EQ(db.UserVersion(), "0");
    EXPECT_TRUE(db.Vacuum());
    db.Close();
    // On a closed connection both calls return false.
    EXPECT_FALSE(db.IntegrityCheck(report));
    EXPECT_FALSE(db.Vacuum());
}

TEST_F(DatabaseFile, CounterIsZeroAndUnchangedBeforeCounterTableExists)
{
    ASSERT_TRUE(db.Open(dbPath()));
    int value = -1;
    // Without counter_table the read returns 0 and overwrites the -1 seed with 0, and IsUnchanged
    // reports true.
    EXPECT_EQ(db.ReadChangeCounter(value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(db.IsUnchanged());
}

TEST_F(DatabaseFile, InstallingTheCounterTwiceOnOneConnectionFails)
{
    openWithPersons();
    // Installing the counter creates counter_table in the file itself.
    EXPECT_EQ(db.TableStatus("counter_table"), 0);
    // A second install on the same connection fails with -1, and so does installing on a table
    // that does not exist.
    EXPECT_EQ(db.InstallChangeCounter("Persons"), -1);
    EXPECT_EQ(db.InstallChangeCounter("NoSuchTable"), -1);
}

TEST_F(DatabaseFile, OwnWritesLeaveTheDatabaseUnchanged)
{
    openWithPersons();
    EXPECT_TRUE(db.IsUnchanged());
    insertOwnPerson(1);
    ASSERT_TRUE(db.Exec("UPDATE Persons SET LastName = 'Changed' WHERE ID = 1;"));
    ASSERT_TRUE(db.Exec("DELETE FROM Persons WHERE ID = 1;"));
    int value = 0;
    db.ReadChangeCounter(value);
    // Insert, update and delete each add one, giving 3; the counter moves on own writes too, yet
    // IsUnchanged still does not report them.
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(db.IsUnchanged());
}

TEST_F(DatabaseFile, AnotherProgramsInsertIsSeenOnce)
{
    openWithPersons();
    ASSERT_TRUE(db.IsUnchanged());
    // The helper runs as a separate process, inserts one person and exits with 0.
    ASSERT_EQ(runSibling({QStringLiteral("insert-person"), QString::fromStdString(dbPath())}), 0);
    // The first check after the outside write reports it and takes it as seen, so the second check
    // is unchanged again, and own writes after that still do not count.
    EXPECT_FALSE(db.IsUnchanged());
    EXPECT_TRUE(db.IsUnchanged());
    insertOwnPerson(50);
    EXPECT_TRUE(db.IsUnchanged());
}

TEST_F(DatabaseFile, CounterTableOutlivesTheConnection)
{
    openWithPersons();
    insertOwnPerson(1);
    // DropChangeCounter returns -1 here and the table stays: a new connection still reads the 1
    // left by the single insert and starts out unchanged.
    EXPECT_EQ(db.DropChangeCounter(), -1);
    db.Close();
    CKadDatabase_BDE again("Kad Database v.3.0");
    ASSERT_TRUE(again.Open(dbPath()));
    int value = 0;
    again.ReadChangeCounter(value);
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(again.IsUnchanged());
}

TEST_F(DatabaseFile, AStatementWaitsOutALockHeldBrieflyByAnotherProcess)
{
    openWithPersons();
    QProcess sibling;
    sibling.start(QStringLiteral(KAD_SIBLING_EXE),
                  {QStringLiteral("hold-lock"), QString::fromStdString(dbPath()), QStringLiteral("300")});
    // The helper prints locked once it holds the lock, so waiting for that line makes sure the
    // insert really meets the lock; 20000 is the Qt timeout in milliseconds.
    ASSERT_TRUE(sibling.waitForReadyRead(20000));
    ASSERT_EQ(sibling.readLine().trimmed(), "locked");
    // The other process now holds an exclusive lock; the insert must wait
    // for it instead of failing.
    insertOwnPerson(1);
    ASSERT_TRUE(sibling.waitForFinished(20000));
    EXPECT_EQ(sibling.exitCode(), 0);
    // NextId of 2 shows that the row with id 1 was written once the lock was released.
    EXPECT_EQ(db.NextId("Persons"), 2);
}

TEST_F(DatabaseFile, AttachAndDetachQuoteThePathAndTheAlias)
{
    ASSERT_TRUE(db.Open(dbPath()));
    // The apostrophe in the file name must be quoted for ATTACH to work; Attach and Detach return
    // 1 on success.
    const std::string other = dir.path().toStdString() + "/it's other.s3db";
    EXPECT_EQ(db.Attach(other.c_str(), "sync"), 1);
    EXPECT_EQ(db.Detach("sync"), 1);
    // An alias that tries to smuggle in a second statement is just a name.
    EXPECT_EQ(db.Attach(other.c_str(), "x; DROP TABLE counter_table"), 1);
    // Detaching by the same text shows the whole alias was stored as one name; an alias that was
    // never attached gives 0.
    EXPECT_EQ(db.Detach("x; DROP TABLE counter_table"), 1);
    EXPECT_EQ(db.Detach("never attached"), 0);
}

TEST(DatabaseFileErrors, FilesThatCannotServeAsTheDatabaseAreRefused)
{
    QTemporaryDir dir;
    const QString garbage = dir.path() + QStringLiteral("/garbage.s3db");
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();

    // Each path must be refused: 4096 bytes of x carry no SQLite header, a directory cannot be
    // opened as a file, and a file cannot be created under a parent that does not exist.
    struct Case {
        const char *what;
        std::string path;
    } cases[] = {
        {"not a database", garbage.toStdString()},
        {"a directory", dir.path().toStdString()},
        {"missing directory", dir.path().toStdString() + "/no/such/dir/kad.s3db"},
    };
    for (const auto &c : cases) {
        CKadDatabase_BDE db("Kad Database v.3.0");
        EXPECT_FALSE(db.Open(c.path)) << c.what;
        // A failed Open leaves no handle behind.
        EXPECT_EQ(db.Handle(), nullptr) << c.what;
    }
}

TEST(DatabaseFileErrors, AReadOnlyFileIsRefused)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/ro.s3db";
    {
        CKadDatabase_BDE db("w");
        ASSERT_TRUE(db.Open(path));
        ASSERT_TRUE(db.Exec(CPersonKadDataCtrl::CreateSql));
    }
    // With only owner read permission, Open in its default mode must fail.
    QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner);
    CKadDatabase_BDE db("r");
    EXPECT_FALSE(db.Open(path));
}

// A file opened only to be read: nothing is created, the model loads, and
// neither loading nor a change asked of the manager writes a byte.
TEST(DatabaseFileReadOnly, LoadsTheModelAndNeverWrites)
{
    RecordingSink sink;
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/kad.s3db";
    {
        // The manager takes ownership of this database, and AddGroup writes through it; leaving
        // the scope destroys both before the file is read.
        auto owned = std::make_unique<CKadDatabase_BDE>("w");
        ASSERT_TRUE(owned->Open(path));
        CKadBDataManager dm(std::move(owned));
        CKadGroup g;
        g.SetName("Runners");
        ASSERT_NE(dm.AddGroup(g), nullptr);
    }
    const QString file = QString::fromStdString(path);
    // The raw bytes are compared after the read-only session to show that nothing was written.
    const std::string before = readFile(file);

    CKadDatabase_BDE db("r");
    // Read-only mode is set before Open, and ReadOnly() reports it back afterwards.
    db.SetReadOnly(true);
    ASSERT_TRUE(db.Open(path));
    EXPECT_TRUE(db.ReadOnly());
    {
        // This manager borrows db through SetDatabase instead of owning it, so it is detached with
        // SetDatabase(nullptr) before db is closed.
        CKadBDataManager dm;
        ASSERT_TRUE(dm.SetDatabase(&db));
        ASSERT_EQ(dm.GetGroups().size(), 1u);
        EXPECT_EQ(dm.GetGroups().front().GetName(), "Runners");
        CKadGroup g;
        g.SetName("Rowers");
        // In read-only mode AddGroup refuses with nullptr, and the model keeps its single group.
        EXPECT_EQ(dm.AddGroup(g), nullptr);
        EXPECT_EQ(dm.GetGroups().size(), 1u);
        dm.SetDatabase(nullptr);
    }
    db.Close();
    EXPECT_EQ(readFile(file), before);

    CKadDatabase_BDE missing("r");
    missing.SetReadOnly(true);
    // In read-only mode a missing file is not created, so Open fails and no file appears.
    EXPECT_FALSE(missing.Open(dir.path().toStdString() + "/none.s3db"));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/none.s3db")));
}

} // namespace

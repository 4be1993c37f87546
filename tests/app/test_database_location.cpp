// Where the working database may live: only a file on disk, a relative path
// taken from the settings file's directory; and a file another program holds
// locked at start-up.

#include "AppPaths.h"
#include "DialogRunner.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Mainform.h"
#include "RecordingSink.h"
#include "Settings.h"
#include "SettingsFile.h"
#include "StartupText.h"
#include "TestEnv.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <string>

namespace {

class DatabaseLocation : public ::testing::Test {
protected:
    DatabaseLocation() : dialogs([](QDialog &) { return int(QDialog::Rejected); })
    {
        env.installDataFiles();
        Notify::clearTermination();
        // The current directory is where a URI or a misread relative path
        // would leave its traces.
        previousDir_ = QDir::currentPath();
        QDir().mkpath(env.path(QStringLiteral("cwd")));
        QDir::setCurrent(env.path(QStringLiteral("cwd")));
    }
    ~DatabaseLocation() override
    {
        QDir::setCurrent(previousDir_);
        Notify::clearTermination();
        Settings::Instance().Reload();
    }

    // Every file and directory below the test's temporary directory whose
    // name holds text.
    QStringList entriesNamed(const QString &text) const
    {
        QStringList out;
        QDirIterator it(env.path(QString()), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString entry = it.next();
            if (QFileInfo(entry).fileName().contains(text))
                out << entry;
        }
        return out;
    }

    TestEnv env;
    RecordingSink sink;
    DialogRunner::ScopedHandler dialogs;

private:
    QString previousDir_;
};

struct NotAFile {
    const char *name;
    const char *configured; // %1: the test's temporary directory
};

class ADatabaseThatIsNotAFile : public DatabaseLocation, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(ADatabaseThatIsNotAFile, IsRefusedAtStartUpAndCreatesNothing)
{
    const QString configured = QString::fromLatin1(GetParam().configured).arg(env.path(QStringLiteral("db")));
    writeSettingsFile(quietStartSettings(configured));
    sink.answers = {true, true}; // any question about creating a directory is answered yes

    TMainForm form;

    EXPECT_FALSE(form.StartupSucceeded());
    EXPECT_TRUE(Notify::terminationRequested());
    EXPECT_EQ(sink.texts(), std::vector<std::string>{StartupText::databaseNotValid(configured).toStdString()});
    EXPECT_EQ(CKadBDataManager::Instance().GetDatabase(), nullptr);
    EXPECT_TRUE(entriesNamed(QStringLiteral("file:")).isEmpty())
        << entriesNamed(QStringLiteral("file:")).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(entriesNamed(QStringLiteral("memory")).isEmpty());
    EXPECT_FALSE(QDir(env.path(QStringLiteral("db"))).exists());
    // The database layer refuses the name as well.
    CKadDatabase_BDE db("Direct");
    EXPECT_FALSE(db.Open(configured.toStdString()));
    EXPECT_EQ(db.Handle(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ADatabaseThatIsNotAFile,
    ::testing::Values(NotAFile{"InMemory", ":memory:"},
                      NotAFile{"RelativeUri", "file:kad.s3db?mode=memory"},
                      NotAFile{"AbsoluteUri", "file:%1/kad.s3db?mode=memory&cache=shared"},
                      NotAFile{"UpperCaseUri", "FILE:%1/kad.s3db"}),
    [](const ::testing::TestParamInfo<NotAFile> &info) { return std::string(info.param.name); });

// A name that is there but is not a regular file: SQLite would take a
// device for an empty database (every table missing) and would wait for
// good on a FIFO.
struct SpecialFile {
    const char *name;
    bool fifo; // made in the temporary directory; otherwise path
    const char *path;
};

class ADatabaseThatIsASpecialFile : public DatabaseLocation, public ::testing::WithParamInterface<SpecialFile> {};

TEST_P(ADatabaseThatIsASpecialFile, IsRefusedWithOneMessageAndLeftAsItIs)
{
    QString configured = QString::fromLatin1(GetParam().path);
    if (GetParam().fifo) {
        configured = env.path(QStringLiteral("kad.s3db"));
        ASSERT_EQ(QProcess::execute(QStringLiteral("mkfifo"), {configured}), 0);
    }
    if (!QFileInfo::exists(configured))
        GTEST_SKIP() << configured.toStdString() << " is not on this system";
    writeSettingsFile(quietStartSettings(configured));

    TMainForm form;

    EXPECT_FALSE(form.StartupSucceeded());
    EXPECT_TRUE(Notify::terminationRequested());
    EXPECT_EQ(sink.texts(),
              std::vector<std::string>{StartupText::databaseNotValid(AppPaths::databaseFile(configured)).toStdString()});
    EXPECT_EQ(CKadBDataManager::Instance().GetDatabase(), nullptr);
    EXPECT_FALSE(QFileInfo(configured).isFile()) << "still what it was";
}

INSTANTIATE_TEST_SUITE_P(Files, ADatabaseThatIsASpecialFile,
                         ::testing::Values(SpecialFile{"Device", false, "/dev/zero"},
                                           SpecialFile{"Fifo", true, ""}),
                         [](const ::testing::TestParamInfo<SpecialFile> &info) { return std::string(info.param.name); });

TEST_F(DatabaseLocation, ARelativePathIsTakenFromTheSettingsFilesDirectory)
{
    writeSettingsFile(quietStartSettings(QStringLiteral("data/kad.s3db")));
    sink.answers = {true}; // create the directory

    TMainForm form;

    ASSERT_TRUE(form.StartupSucceeded());
    const QString expected =
        QFileInfo(AppPaths::settingsFile()).absoluteDir().absoluteFilePath(QStringLiteral("data/kad.s3db"));
    EXPECT_TRUE(QFileInfo(expected).isFile());
    EXPECT_FALSE(QFileInfo::exists(QDir::current().absoluteFilePath(QStringLiteral("data"))))
        << "nothing in the current directory";
    ASSERT_NE(CKadBDataManager::Instance().GetDatabase(), nullptr);
    EXPECT_EQ(QString::fromStdString(CKadBDataManager::Instance().GetDatabase()->GetPath()), expected);
}

// Another program holds the file locked for a few seconds as the program
// starts: the file is busy, not invalid.
struct LockedAnswer {
    const char *name;
    bool wait;
    // The other program has begun a write transaction (others may still
    // read) rather than taken the file for itself.
    bool reserved;
};

class ALockedDatabaseAtStartUp : public DatabaseLocation, public ::testing::WithParamInterface<LockedAnswer> {};

TEST_P(ALockedDatabaseAtStartUp, IsReportedAsInUseAndOpensAfterWaiting)
{
    const QString path = env.path(QStringLiteral("kad.s3db"));
    {
        CKadDatabase_BDE db("Setup");
        ASSERT_TRUE(db.Open(path.toStdString()));
        ASSERT_TRUE(db.Exec("CREATE TABLE Groups ( ID integer primary key not null, Name varchar(50), "
                            "ContactLastName varchar(50), ContactFirstName varchar(25), ContactPhone varchar(20), "
                            "ContactEmail varchar(50), Created double, AdditionalInfo text );"
                            "INSERT INTO Groups VALUES (1, 'Team', '', '', '', '', 45000.0, '');"));
    }
    writeSettingsFile(quietStartSettings(path));
    QProcess sibling;
    QStringList args{QStringLiteral("hold-lock"), path, QStringLiteral("3000")};
    if (GetParam().reserved)
        args << QStringLiteral("reserved");
    sibling.start(QStringLiteral(KAD_SIBLING_EXE), args);
    ASSERT_TRUE(sibling.waitForReadyRead(20000));
    ASSERT_EQ(sibling.readLine().trimmed(), "locked");
    sink.answers = {GetParam().wait};

    TMainForm form;

    const std::string inUse = StartupText::databaseInUse(path).toStdString();
    ASSERT_FALSE(sink.messages.empty());
    EXPECT_TRUE(sink.messages[0].question);
    EXPECT_EQ(sink.messages[0].text, inUse);
    EXPECT_FALSE(sink.saw(StartupText::databaseNotValid(path).toStdString()));
    EXPECT_EQ(form.StartupSucceeded(), GetParam().wait);
    EXPECT_EQ(Notify::terminationRequested(), !GetParam().wait);
    if (GetParam().wait) {
        EXPECT_EQ(sink.texts(), std::vector<std::string>{inUse}) << "asked once, then opened";
        ASSERT_EQ(CKadBDataManager::Instance().GetGroups().size(), 1u);
        EXPECT_EQ(CKadBDataManager::Instance().GetGroups().front().GetName(), "Team");
    }
    ASSERT_TRUE(sibling.waitForFinished(20000));
    EXPECT_EQ(sibling.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, ALockedDatabaseAtStartUp,
                         ::testing::Values(LockedAnswer{"Wait", true, false}, LockedAnswer{"Quit", false, false},
                                           LockedAnswer{"WaitReserved", true, true},
                                           LockedAnswer{"QuitReserved", false, true}),
                         [](const ::testing::TestParamInfo<LockedAnswer> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

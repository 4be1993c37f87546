/*
 * Runs the main window's start-up through the TMainForm constructor and checks what it asks, what
 * it writes and what it leaves on disk. Each StartUp test gets fresh test files, a cleared
 * termination request and reloaded settings, so the form reads only the settings file as it now
 * stands. The destructor repeats the clearing for the next test. sink.answers holds the replies to
 * the questions in the order they are asked. The dialog handler records and rejects every modal
 * dialog, so no test waits on a window. MainWindow starts each test from settings naming a
 * database inside the test directory.
 */
#include "AppPaths.h"
#include "Ckadperson.h"
#include "Dbtools.h"
#include "DialogRunner.h"
#include "Editfindgrouppersonctrls.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Mainform.h"
#include "RecordingSink.h"
#include "ReportCommands.h"
#include "Settings.h"
#include "SettingsFile.h"
#include "TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class StartUp : public ::testing::Test {
protected:
    // Members are built in declaration order, so shownDialogs exists before the handler that fills
    // it. They are destroyed in reverse, so the handler is removed before the list goes away.
    StartUp()
        : dialogs([this](QDialog &d) {
              shownDialogs.push_back(QString::fromLatin1(d.metaObject()->className()));
              return int(QDialog::Rejected);
          })
    {
        // Start-up reads the reference data files and fails without them, so they are put in place
        // before any form is built.
        env.installDataFiles();
        // The termination request is process-wide state; without this, a request left by an
        // earlier test would look like this test's result.
        Notify::clearTermination();
        // The Settings singleton keeps values in memory, so it is reloaded to read the file of
        // this test's environment.
        Settings::Instance().Reload();
    }
    ~StartUp() override
    {
        // Repeated on the way out, so a failing test cannot hand its termination request or cached
        // settings to the next one.
        Notify::clearTermination();
        Settings::Instance().Reload();
    }

    // Reads the file itself rather than the Settings object, so the checks see what was really
    // saved.
    QString settingsText() const { return QString::fromStdString(readFile(AppPaths::settingsFile())); }
    // Ends in a slash; tests append "kad.s3db" to get the default database file.
    QString defaultDir() const { return env.dataHome() + QStringLiteral("/KadDB30/"); }

    TestEnv env;
    RecordingSink sink;
    QStringList shownDialogs;
    DialogRunner::ScopedHandler dialogs;
};

TEST_F(StartUp, FirstRunAnsweredNoEndsWithoutAWindowButKeepsThePath)
{
    // Only one question is expected on a first run without an old database: whether to create the
    // directory.
    sink.answers = {false};
    TMainForm form;
    EXPECT_FALSE(form.StartupSucceeded());
    EXPECT_TRUE(Notify::terminationRequested());
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_TRUE(sink.messages[0].question);
    EXPECT_EQ(sink.messages[0].caption, "Korvel 614K Analysis Software");
    // The directory is named on a line of its own, between the two fixed parts of the question.
    EXPECT_EQ(QString::fromStdString(sink.messages[0].text),
              QStringLiteral("Directory: \n") + defaultDir()
                  + QStringLiteral("\nDoesn't exists! Would you like to create this directory?"));
    // Answering no must leave the file system untouched, apart from the settings file checked
    // below.
    EXPECT_FALSE(QDir(defaultDir()).exists());
    EXPECT_TRUE(shownDialogs.isEmpty());
    // The default path was written at once, before the question.
    EXPECT_TRUE(settingsText().contains(QStringLiteral("Optional Path=") + defaultDir()
                                        + QStringLiteral("kad.s3db")));
}

TEST_F(StartUp, FirstRunAnsweredYesCreatesTheDatabaseAndOpensTheSettings)
{
    // Yes to creating the directory; the import question is not asked, so no second answer is
    // needed.
    sink.answers = {true};
    TMainForm form;
    ASSERT_TRUE(form.StartupSucceeded());
    EXPECT_TRUE(QFile::exists(defaultDir() + QStringLiteral("kad.s3db")));
    // The database settings dialog is the only dialog opened on the first successful start.
    EXPECT_EQ(shownDialogs, QStringList{QStringLiteral("TDBSettingsForm")});
    EXPECT_EQ(sink.messages.size(), 1u) << "no import question without an old database";
    auto *db = CKadBDataManager::Instance().GetDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->TableStatus("Persons"), 0);
    // The refresh timer is already running when the constructor returns, with a period of 5000 ms.
    EXPECT_TRUE(form.TriggerTimer()->isActive());
    EXPECT_EQ(form.TriggerTimer()->interval(), 5000);
    // The import flag is saved as 1 even though, with no old database, no import question was
    // asked.
    EXPECT_TRUE(settingsText().contains(QStringLiteral("ParadoxImported=1")));
}

TEST_F(StartUp, ASecondStartAsksNothing)
{
    sink.answers = {true};
    { TMainForm first; ASSERT_TRUE(first.StartupSucceeded()); }
    // The first form was destroyed at the closing brace above, so the second start uses the
    // settings and database it left behind.
    sink.messages.clear();
    shownDialogs.clear();
    // The second form must see what the first one saved, not values cached in memory.
    Settings::Instance().Reload();
    TMainForm second;
    EXPECT_TRUE(second.StartupSucceeded());
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_TRUE(shownDialogs.isEmpty());
}

TEST_F(StartUp, TheImportQuestionComesOnlyWhenTheOldDatabaseExists)
{
    // The old database directory only has to exist for the import question to be asked.
    ASSERT_TRUE(QDir().mkpath(AppPaths::oldDatabaseDir()));
    // Yes to creating the directory, then no to importing.
    sink.answers = {true, false};
    { TMainForm form; ASSERT_TRUE(form.StartupSucceeded()); }
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[1].text, "Would you like to import an older database?");
    // Asked at most once.
    sink.messages.clear();
    // Even after a no, the next start asks nothing, because the question is not repeated once
    // asked.
    Settings::Instance().Reload();
    TMainForm again;
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(StartUp, AFileThatIsNotADatabaseEndsCleanly)
{
    const QString bad = env.path(QStringLiteral("bad.s3db"));
    // A file of 2048 identical bytes, which is not a database, is named by the settings below.
    ASSERT_TRUE(writeFile(bad, std::string(2048, '\x7f')));
    writeSettingsFile(QStringLiteral("[Database]\nOptional Path=") + bad + QStringLiteral("\n"));

    TMainForm form;
    EXPECT_FALSE(form.StartupSucceeded());
    EXPECT_TRUE(Notify::terminationRequested());
    ASSERT_EQ(sink.messages.size(), 1u);
    // The message says "Directory:" although it names the file.
    EXPECT_EQ(QString::fromStdString(sink.messages[0].text),
              QStringLiteral("Directory: ") + bad + QStringLiteral(" is not valid!"));
    EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Error);
    // The file is left as it was.
    EXPECT_EQ(QFileInfo(bad).size(), 2048);
}

// The error is not turned into a message; it leaves the TMainForm constructor as
// std::runtime_error.
TEST_F(StartUp, ADirectoryThatCannotBeCreatedRaisesTheError)
{
    const QString blocker = env.path(QStringLiteral("plainfile"));
    ASSERT_TRUE(writeFile(blocker, std::string()));
    // The path runs through a plain file, so its "sub" directory can never be created.
    writeSettingsFile(QStringLiteral("[Database]\nOptional Path=") + blocker + QStringLiteral("/sub/kad.s3db\n"));
    sink.answers = {true};
    try {
        TMainForm form;
        // Reached only if the constructor returned; then the test fails here and the catch below
        // is skipped.
        FAIL() << "start-up went on";
    } catch (const std::runtime_error &e) {
        // The reported directory is the database path without the file name, trailing slash kept.
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Cannot create directory: ") + blocker + QStringLiteral("/sub/"));
    }
}

class MainWindow : public StartUp {
protected:
    // SetUp runs after the StartUp constructor, so this settings file replaces whatever the
    // environment installed.
    void SetUp() override { writeSettingsFile(quietStartSettings(env.path(QStringLiteral("kad.s3db")))); }
};

TEST_F(MainWindow, EveryWindowFollowsTheUnitsTheSettingsDialogShows)
{
    // The settings file has two unit keys that may disagree. Each case checks which one wins.
    const struct {
        const char *siUnits; // [General] "SI Units", shown by the settings dialog
        const char *si;      // [Settings] "SI", read by the person dialog
        bool metric;
    } cases[] = {{"0", "1", false}, {"1", "0", true}, {"0", "0", false}, {"1", "1", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("SI Units=") + c.siUnits + ", SI=" + c.si);
        writeSettingsFile(QStringLiteral("[General]\nWelcoming Screen=0\nSI Units=%1\n[Database]\nOptional Path=%2\n"
                                         "[Settings]\nParadoxImported=1\nSI=%3\n")
                              .arg(QString::fromLatin1(c.siUnits), env.path(QStringLiteral("kad.s3db")),
                                   QString::fromLatin1(c.si)));
        // Preset to the opposite of the expected value, so the check below proves start-up set it.
        SIUnitsInUse = !c.metric;
        TMainForm form;
        ASSERT_TRUE(form.StartupSucceeded());
        EXPECT_EQ(SIUnitsInUse, c.metric);
        // A person-edit control built after start-up must report the same unit system as the
        // global flag.
        EXPECT_EQ(CKadEditPersonCtrl().Units().Metric(), c.metric);
    }
}

// The reference tables are read as the main window starts: a data file that
// is missing or short ends the start with one message.
TEST_F(MainWindow, UnreadableReferenceTablesEndTheStart)
{
    const struct {
        const char *file;
        bool shortFile; // false: missing
    } cases[] = {{"Male_class.num", false},         {"Female_class.num", false},
                 {"Male_class.num", true},          {"Female_class.num", true},
                 {"menAstrand.bin", false},         {"womenAstrand.bin", true},
                 {"heartRateFactorAstrand.bin", false}, {"heartRateFactorAstrand.bin", true},
                 {"whomenpar.bin", true},           {"whowomenpar.bin", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.shortFile ? " short" : " missing"));
        const QString path = env.programDir() + QLatin1Char('/') + QLatin1String(c.file);
        // A .bin file is cut by one byte. Any other case deletes the file first, a short .num file
        // included.
        if (c.shortFile && path.endsWith(QLatin1String(".bin"))) {
            ASSERT_TRUE(QFile(path).resize(QFile(path).size() - 1)); // one byte too few
        } else {
            ASSERT_TRUE(QFile::remove(path));
        }
        // A short .num file is then rewritten with 95 integers, so the file exists but cannot fill
        // its table.
        if (c.shortFile && path.endsWith(QLatin1String(".num"))) {
            std::string text; // 95 of the 96 integers
            for (int i = 0; i < 95; ++i)
                text += "40 ";
            ASSERT_TRUE(writeFile(path, text));
        }
        // Each case starts with no recorded messages and no termination request, so the checks
        // count only this case.
        sink.messages.clear();
        Notify::clearTermination();
        {
            TMainForm form;
            EXPECT_FALSE(form.StartupSucceeded());
        }
        EXPECT_TRUE(Notify::terminationRequested());
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, "Unable to read from data files. Application will be terminated.");
        EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Error);
        // Removes the damaged file and reinstalls the full set, so each later case breaks exactly
        // one file.
        QFile::remove(path);
        env.installDataFiles();
    }
}

TEST_F(MainWindow, StatusBarShowsDashesWithoutSelectionAndNamesWithIt)
{
    TMainForm form;
    ASSERT_TRUE(form.StartupSucceeded());
    // With nothing selected, both the group and the person panel show three dashes.
    EXPECT_EQ(form.GroupStatusText(), QStringLiteral(" - - - "));
    EXPECT_EQ(form.PersonStatusText(), QStringLiteral(" - - - "));

    auto &dm = CKadBDataManager::Instance();
    CKadGroup g;
    g.SetName("Runners");
    CKadGroup *group = dm.AddGroup(g);
    ASSERT_NE(group, nullptr);
    CKadPerson p(group);
    p.SetLastName("Virtanen");
    p.SetFirstName("Aino");
    CKadPerson *person = dm.AddPerson(p);
    ASSERT_NE(person, nullptr);

    // Selecting a group without a person names the group and leaves the person panel at dashes.
    form.SelectionChanged(group, nullptr);
    EXPECT_EQ(form.GroupStatusText(), QStringLiteral("Runners"));
    EXPECT_EQ(form.PersonStatusText(), QStringLiteral(" - - - "));
    form.SelectionChanged(group, person);
    // The person panel shows the last name, then the first name, separated by one space.
    EXPECT_EQ(form.PersonStatusText(), QStringLiteral("Virtanen Aino"));
    EXPECT_EQ(form.CurrentPerson(), person);
    // Clearing the selection returns both panels to dashes and the current group to null.
    form.SelectionChanged(nullptr, nullptr);
    EXPECT_EQ(form.GroupStatusText(), QStringLiteral(" - - - "));
    EXPECT_EQ(form.CurrentGroup(), nullptr);
}

TEST_F(MainWindow, RefreshTimerReloadsOnceAfterAnotherProgramWrites)
{
    // A first start creates the tables; the change triggers are installed
    // from the next load on, as for any existing file.
    { TMainForm first; ASSERT_TRUE(first.StartupSucceeded()); }
    TMainForm form;
    ASSERT_TRUE(form.StartupSucceeded());
    auto &dm = CKadBDataManager::Instance();
    CKadGroup g;
    g.SetName("Team");
    CKadGroup *group = dm.AddGroup(g);
    ASSERT_NE(group, nullptr);
    form.SelectionChanged(group, nullptr);

    // A timer tick right after the form's own insert must not count as a foreign change.
    form.TriggerTimerTimer();
    EXPECT_EQ(form.ReloadCount(), 0) << "own writes are not a change by the other program";

    // A second process inserts a person into the same database file and must exit with status 0.
    ASSERT_EQ(runSibling({QStringLiteral("insert-person"), env.path(QStringLiteral("kad.s3db"))}), 0);
    // The next tick sees the foreign change and reloads. The inserted person is the only one, so
    // the count becomes 1.
    form.TriggerTimerTimer();
    EXPECT_EQ(form.ReloadCount(), 1);
    EXPECT_EQ(dm.PersonCount(), 1);
    // The selection survives the reload, found again by its key.
    ASSERT_NE(form.CurrentGroup(), nullptr);
    EXPECT_EQ(form.CurrentGroup()->GetName(), "Team");
    EXPECT_EQ(form.GroupStatusText(), QStringLiteral("Team"));

    // With no new foreign write since the last reload, this tick must not reload again.
    form.TriggerTimerTimer();
    EXPECT_EQ(form.ReloadCount(), 1);
}

TEST_F(MainWindow, TestCommandsNeedAPerson)
{
    TMainForm form;
    ASSERT_TRUE(form.StartupSucceeded());
    // No person is selected, so the test command stops with a message instead of starting a test.
    form.TestCommand(TestKind::Astrand);
    EXPECT_TRUE(sink.saw("Please select a test person from the database first."));
}

TEST_F(MainWindow, ExportReportsCompletionOnlyWhenTheHandlerExported)
{
    TMainForm form;
    ASSERT_TRUE(form.StartupSucceeded());
    // The export action stays disabled until some window registers report commands.
    EXPECT_FALSE(form.action(QStringLiteral("ExportToolButtonAction"))->isEnabled());
    bool result = false;
    QObject window;
    // The window object only identifies the owner. The fourth callback's return value decides
    // whether the export counts as done.
    ReportCommands::SetActive(&window, {[] {}, {}, {}, [&result] { return result; }});
    EXPECT_TRUE(form.action(QStringLiteral("ExportToolButtonAction"))->isEnabled());
    // When the export callback returns false, no message at all is shown.
    form.ExportToolButtonClick();
    EXPECT_TRUE(sink.messages.empty());
    result = true;
    form.ExportToolButtonClick();
    EXPECT_TRUE(sink.saw("Data export completed."));
    // Releasing with the same owner disables the action again.
    ReportCommands::Release(&window);
    EXPECT_FALSE(form.action(QStringLiteral("ExportToolButtonAction"))->isEnabled());
}

TEST_F(MainWindow, HelpContentsWithoutTheManualSaysSo)
{
    TMainForm form;
    // The test program directory holds no manual, so the menu item reports it missing.
    form.ContentsMenuItemClick();
    EXPECT_TRUE(sink.saw("614KManual.pdf not found!"));
}

TEST_F(MainWindow, WelcomeWindowIsShownOncePerRunWhenEnabled)
{
    Settings::Instance().SetWelcomingScreen(true);
    TMainForm form;
    ASSERT_TRUE(form.StartupSucceeded());
    // Showing, hiding and showing again must not open a second welcome window.
    form.show();
    form.hide();
    form.show();
    int welcomes = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("TWelcomeScreenForm") && w->isVisible())
            ++welcomes;
    EXPECT_EQ(welcomes, 1);
}

} // namespace

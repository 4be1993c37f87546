// The import of the predecessor's Paradox database, on tables written by the
// test with pxlib: field conversions, the minute data, recognising what is
// already there, missing and damaged tables, and the import window.

#include "AppPaths.h"
#include "BoundedRun.h"
#include "DialogRunner.h"
#include "FileDialogs.h"
#include "Fkaddbconvert.h"
#include "KadDatabaseOwner.h"
#include "KadBlob.h"
#include "Mainbrowser.h"
#include "Mainform.h"
#include "Migrationcommands.h"
#include "Kadparadoxquery.h"
#include "MigrationTestSupport.h"
#include "OldTablesFixture.h"
#include "ParadoxFixture.h"
#include "Settings.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <sys/stat.h>

using namespace MigrationTest;
using namespace ParadoxFixture;

namespace {

// Fixture for the import tests: it writes the old tables into oldDir and runs ImportLegacyDatabase
// on the working database dm.
class ImportTest : public OldDatabaseTest {
protected:
    void writeGroupsAndPersons() { OldTables::writeGroupsAndPersons(oldDir); }
    void writeTests() { OldTables::writeTests(oldDir); }

    // Runs the import with a fresh CKadParadoxQuery; withTests decides whether the three test
    // tables are read. Progress reports are ignored.
    bool import(bool withTests = true, std::vector<std::string> *statuses = nullptr)
    {
        CKadParadoxQuery query;
        return dm->ImportLegacyDatabase(
            prefix(), query,
            [&](const std::string &s) {
                // Consecutive repeats of a status are collapsed, so statuses lists each phase once
                // in order, such as Groups, Persons, Tests, however often each is reported.
                if (statuses && (statuses->empty() || statuses->back() != s))
                    statuses->push_back(s);
            },
            [](int, int) {}, withTests);
    }
};

} // namespace

// Counts hold groups, persons, Astrand, WHO and YMCA tests, in that order; the broken-table cases
// confirm this by which figure drops to 0.
TEST_F(ImportTest, GroupsPersonsAndAllThreeTestKindsArriveConverted)
{
    writeGroupsAndPersons();
    writeTests();
    std::vector<std::string> statuses;
    ASSERT_TRUE(import(true, &statuses));
    EXPECT_EQ(statuses, (std::vector<std::string>{"Groups", "Persons", "Tests"}));
    // The streamed text is evaluated only when the check fails, so front() is read only when at
    // least one message exists.
    EXPECT_TRUE(sink.messages.empty()) << sink.texts().front();
    reload(*dm);
    EXPECT_EQ(counts(*dm), (Counts{2, 3, 3, 1, 1}));

    CKadGroup *runners = nullptr;
    for (CKadGroup &g : dm->GetGroups())
        if (g.GetName() == "Runners")
            runners = &g;
    ASSERT_NE(runners, nullptr);
    EXPECT_EQ(runners->GetContactFirstName(), "Eva");
    EXPECT_EQ(runners->GetContactLastName(), "Meier");
    EXPECT_EQ(runners->GetContactPhone(), "555-1");
    EXPECT_EQ(runners->GetContactEmail(), "eva@example.org");
    EXPECT_EQ(runners->GetAdditionalInfo(), "morning group");

    const CKadPerson *anna = findPerson(*dm, "Runners", "Virtanen", "Anna");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->GetWeight(), 72900); // the whole part
    EXPECT_EQ(anna->GetHeight(), 168);
    EXPECT_EQ(anna->GetSex(), "F");
    EXPECT_EQ(anna->GetStreetAddress(), "Main St 1");
    EXPECT_EQ(anna->GetPostCode(), "00100");
    EXPECT_EQ(anna->GetTown(), "Helsinki");
    EXPECT_EQ(anna->GetCountry(), "Finland");
    EXPECT_EQ(anna->GetPhone(), "555-9");
    EXPECT_EQ(anna->GetEmail(), "anna@example.org");
    EXPECT_EQ(anna->GetAdditionalInfo(), "likes hills");
    EXPECT_DOUBLE_EQ(anna->GetDateOfBirth(), at(1980, 2, 3, 0));

    // Astrand: three minutes latest first; one value means no minute data.
    std::map<double, const CKadAstrand *> astrand;
    // Keyed by creation time so that the two tests can be picked out whatever order AstrandTestsOf
    // returns them in.
    for (const CKadAstrand &t : dm->AstrandTestsOf(anna))
        astrand[t.GetCreated()] = &t;
    ASSERT_EQ(astrand.size(), 2u);
    const CKadAstrand &three = *astrand.at(at(2004, 5, 6, 10, 30));
    EXPECT_EQ(three.GetData(), (std::vector<TestParams::TestData>{{180, 135, 0, 0, 0}, {120, 130, 0, 0, 0},
                                                                   {60, 120, 0, 0, 0}}));
    EXPECT_EQ(three.GetMisc(), 1);
    EXPECT_EQ(three.GetSupervisor(), "Dr. Who");
    EXPECT_EQ(three.GetAdditionalInfo(), "first");
    EXPECT_EQ(three.GetName(), "6.5.2004 10:30:00");
    EXPECT_DOUBLE_EQ(three.GetPersonWeight(), 73.0); // taken as a whole number
    EXPECT_EQ(three.GetMaxHeartRate(), 190);
    EXPECT_EQ(three.GetWorkload(), 600);
    // The expected accepted rate equals the heart rate of the first, latest entry in the data
    // above, 135.
    EXPECT_EQ(three.GetAcceptedHr(), 135);
    EXPECT_FALSE(three.GetBorgOn());
    const CKadAstrand &single = *astrand.at(at(2004, 6, 6, 9, 0));
    EXPECT_TRUE(single.GetData().empty());
    EXPECT_EQ(single.GetMisc(), 0);

    const CKadPerson *cay = findPerson(*dm, "Rowers", "Carlsson", "Cay");
    ASSERT_NE(cay, nullptr);
    ASSERT_EQ(dm->AstrandTestsOf(cay).size(), 1u);
    EXPECT_TRUE(dm->AstrandTestsOf(cay).front().GetData().empty());
    EXPECT_EQ(dm->AstrandTestsOf(cay).front().GetMisc(), 1); // no BLOB at all is not "one value"

    ASSERT_EQ(dm->WHOTestsOf(anna).size(), 1u);
    const CKadWHO &who = dm->WHOTestsOf(anna).front();
    EXPECT_FLOAT_EQ(who.GetPower1(), 50.0f);
    EXPECT_FLOAT_EQ(who.GetPower2(), 100.0f);
    EXPECT_FLOAT_EQ(who.GetPower3(), 150.0f);
    EXPECT_EQ(who.GetRate1(), 100);
    EXPECT_EQ(who.GetRate2(), 120);
    EXPECT_EQ(who.GetRate3(), 140);
    EXPECT_EQ(who.GetMisc(), 0);
    EXPECT_TRUE(who.GetData().empty());

    ASSERT_EQ(dm->YMCATestsOf(cay).size(), 1u);
    const CKadYMCA &ymca = dm->YMCATestsOf(cay).front();
    EXPECT_TRUE(ymca.GetPassed3());
    EXPECT_FLOAT_EQ(ymca.GetWorkload2(), 450.0f);
    EXPECT_FLOAT_EQ(ymca.GetWorkload3(), 600.0f);
    EXPECT_EQ(ymca.GetRate1(), 110);
    EXPECT_EQ(ymca.GetRate3(), 140);
    EXPECT_EQ(ymca.GetSupervisor(), "Coach");
    EXPECT_EQ(ymca.GetMisc(), 0);
}

// The second run must recognise every record as already present: the counts stay equal and no
// message is raised.
TEST_F(ImportTest, RunningTheImportTwiceAddsNothing)
{
    writeGroupsAndPersons();
    writeTests();
    ASSERT_TRUE(import());
    reload(*dm);
    const Counts once = counts(*dm);
    ASSERT_TRUE(import());
    EXPECT_EQ(counts(*dm), once);
    EXPECT_TRUE(sink.messages.empty());
}

// Statuses are collected to show that the Tests phase is never reported when tests are switched
// off.
TEST_F(ImportTest, WithoutTheTestOptionOnlyGroupsAndPersonsArriveAndTestsIsNeverShown)
{
    writeGroupsAndPersons();
    writeTests();
    std::vector<std::string> statuses;
    ASSERT_TRUE(import(false, &statuses));
    EXPECT_EQ(counts(*dm), (Counts{2, 3, 0, 0, 0}));
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Tests"), 0);
}

TEST_F(ImportTest, AnEqualOldGroupMergesAndAPersonDifferingInBirthDateIsNew)
{
    // The working database already has the runners with Anna in it.
    CKadGroup g;
    g.SetName("Runners");
    g.SetContactFirstName("Eva");
    g.SetContactLastName("Meier");
    g.SetContactPhone("555-1");
    g.SetContactEmail("eva@example.org");
    g.SetAdditionalInfo("morning group");
    CKadGroup *runners = dm->AddGroup(g);
    ASSERT_NE(runners, nullptr);
    addPerson(*dm, runners, "Virtanen", "Anna", "F", at(1980, 2, 3, 0));
    // Bert is there too, but born a day later than the old table says.
    addPerson(*dm, runners, "Berg", "Bert", "M", at(1975, 6, 8, 0));
    const int runnersId = runners->GetID(); // the record goes with the reload

    writeGroupsAndPersons();
    ASSERT_TRUE(import(false));
    reload(*dm);
    // Bert's differing birth date makes the old Bert a new person. Anna, both Berts and Cay give 4
    // persons, and Runners plus Rowers give 2 groups.
    EXPECT_EQ(counts(*dm), (Counts{2, 4, 0, 0, 0}));
    for (const CKadGroup &group : dm->GetGroups()) {
        if (group.GetName() == "Runners") {
            EXPECT_EQ(group.GetID(), runnersId);
            EXPECT_EQ(group.GetPersonCount(), 3u); // Anna once, Bert twice (two birth dates)
        }
    }
}

// Only the two base tables exist. Even with tests requested, the missing test tables are no error
// and produce no message.
TEST_F(ImportTest, WithoutTestTablesGroupsAndPersonsArriveAndTheImportSucceeds)
{
    writeGroupsAndPersons();
    ASSERT_TRUE(import(true));
    EXPECT_EQ(counts(*dm), (Counts{2, 3, 0, 0, 0}));
    EXPECT_TRUE(sink.messages.empty());
}

// Missing and damaged tables: a groups or persons table that cannot be read
// fails the import before anything is written; a test table that cannot be
// read leaves out that kind only.
struct BrokenTableCase {
    const char *what;
    const char *file; // inside the old directory
    // Fifo: a FIFO without a writer in the table's place (its open would
    // block for good).
    enum { Remove, Truncate, Garbage, GarbageMemo, Fifo } damage;
    // succeeds is the value import(true) must return; after is the set of counts expected
    // afterwards.
    bool succeeds;
    Counts after;
};

class ImportBrokenTableTest : public ImportTest, public ::testing::WithParamInterface<BrokenTableCase> {};

TEST_P(ImportBrokenTableTest, IsReportedWithoutACrashAndWithoutPartialWrites)
{
    const BrokenTableCase &c = GetParam();
    writeGroupsAndPersons();
    writeTests();
    // Each case damages exactly one file in an otherwise complete set of tables.
    const QString path = QDir(oldDir).filePath(QString::fromLatin1(c.file));
    ASSERT_TRUE(QFile::exists(path)) << c.file;
    QFile f(path);
    switch (c.damage) {
    case BrokenTableCase::Remove:
        ASSERT_TRUE(QFile::remove(path));
        break;
    case BrokenTableCase::Fifo:
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case BrokenTableCase::Truncate:
        ASSERT_TRUE(f.resize(100)); // the header is cut off
        break;
    case BrokenTableCase::Garbage:
    case BrokenTableCase::GarbageMemo: {
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // Garbage overwrites every seventh byte starting at offset 0, and GarbageMemo does the
        // same starting at offset 1.
        for (qsizetype i = c.damage == BrokenTableCase::Garbage ? 0 : 1; i < bytes.size(); i += 7)
            bytes[i] = static_cast<char>(0xA5 ^ i);
        f.seek(0);
        f.write(bytes);
        f.close();
        break;
    }
    }
    // Starts as the opposite of the expectation, so the check passes only if the import ran and
    // returned the expected value.
    bool imported = !c.succeeds;
    // Bounded because, in the FIFO cases, opening the table would otherwise block.
    runBounded([&] { imported = import(true); }, c.what);
    EXPECT_EQ(imported, c.succeeds) << c.what;
    EXPECT_EQ(counts(*dm), c.after) << c.what;
}

// A bad groups or persons table leaves every count at 0. A bad test table removes only its own
// kind; in the Astrand case, for example, 2 groups, 3 persons, 1 WHO and 1 YMCA test remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportBrokenTableTest,
    ::testing::Values(
        BrokenTableCase{"missing persons", "PERSONS.DB", BrokenTableCase::Remove, false, {0, 0, 0, 0, 0}},
        BrokenTableCase{"missing groups", "GROUPS.DB", BrokenTableCase::Remove, false, {0, 0, 0, 0, 0}},
        BrokenTableCase{"truncated groups", "GROUPS.DB", BrokenTableCase::Truncate, false, {0, 0, 0, 0, 0}},
        BrokenTableCase{"garbage persons", "PERSONS.DB", BrokenTableCase::Garbage, false, {0, 0, 0, 0, 0}},
        BrokenTableCase{"garbage Astrand table", "Astra604.DB", BrokenTableCase::Garbage, true, {2, 3, 0, 1, 1}},
        BrokenTableCase{"truncated WHO table", "WHO604.DB", BrokenTableCase::Truncate, true, {2, 3, 3, 0, 1}},
        BrokenTableCase{"missing YMCA table", "YMCA604.DB", BrokenTableCase::Remove, true, {2, 3, 3, 1, 0}},
        BrokenTableCase{"FIFO persons", "PERSONS.DB", BrokenTableCase::Fifo, false, {0, 0, 0, 0, 0}},
        BrokenTableCase{"FIFO Astrand table", "Astra604.DB", BrokenTableCase::Fifo, true, {2, 3, 0, 1, 1}}),
    NameByWhat());

// The own group added first is part of before, so it must survive the taken-back import while
// every imported record disappears.
TEST_F(ImportTest, AFailedWriteNamesThePersonAndNothingOfTheImportStays)
{
    writeGroupsAndPersons();
    writeTests();
    addGroup(*dm, "Own");
    const Counts before = counts(*dm);
    // The working file refuses Anna's WHO test (Runners), after the groups,
    // the persons and the Astrand tests have gone in.
    ASSERT_TRUE(dm->GetDatabase()->Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON Korvel725WHOTests BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"));
    // import still returns true here; the failure shows only in the messages and in the unchanged
    // counts.
    ASSERT_TRUE(import(true));
    EXPECT_TRUE(sink.saw("disk says no"));
    EXPECT_TRUE(sink.saw("Error converting 'Anna Virtanen'-person content"));
    EXPECT_EQ(counts(*dm), before);
    // After the failed write the manager must ask for a reload of its model.
    EXPECT_TRUE(dm->ReloadWanted());
}

// ---------------------------------------------------------------- the window

class ImportFormTest : public ImportTest {
protected:
    // The form works on the shared CKadBDataManager, so it is pointed at this test's database;
    // TearDown detaches it again and removes any file-dialog handler.
    void SetUp() override
    {
        ImportTest::SetUp();
        CKadBDataManager::Instance().SetDatabase(dm->GetDatabase());
    }
    void TearDown() override
    {
        CKadBDataManager::Instance().SetDatabase(nullptr);
        FileDialogs::setHandler({});
    }
};

TEST_F(ImportFormTest, ConvertImportsReloadsAndRestoresTheRefreshTimer)
{
    writeGroupsAndPersons();
    writeTests();
    KadDatabaseOwner owner(CKadBDataManager::Instance());
    QTimer &timer = owner.RefreshTimer();
    timer.start(5000);
    bool timerOffWhileOpen = false;
    bool pausedWhileOpen = false;
    // Runs while the form is open. It records whether the refresh timer stopped and the owner
    // paused, checks the form's defaults, and presses Convert on oldDir.
    DialogRunner::ScopedHandler answer([&](QDialog &d) {
        auto &form = dynamic_cast<TDBConvertForm &>(d);
        timerOffWhileOpen = !timer.isActive();
        pausedWhileOpen = owner.Paused();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Database Conversion"));
        EXPECT_EQ(form.DirEdit->text(), AppPaths::oldDatabaseDir() + "/");
        EXPECT_TRUE(form.GroupsCheckBox->isChecked());
        EXPECT_TRUE(form.OtherCheckBox->isChecked());
        form.DirEdit->setText(oldDir); // without the trailing separator
        form.ConvertButton->click();
        return d.result();
    });
    // Generation must rise across the import, which shows the model was rebuilt.
    const uint64_t generation = CKadBDataManager::Instance().Generation();
    int rebuilt = 0;
    // The callback counts how often the view is rebuilt; exactly one rebuild is expected.
    EXPECT_TRUE(TDBConvertForm::ImportOldParadoxDatabase(nullptr, &owner, [&] { ++rebuilt; }));
    EXPECT_TRUE(timerOffWhileOpen);
    EXPECT_TRUE(pausedWhileOpen);
    // Once the dialog closes, the timer runs again and the owner is no longer paused.
    EXPECT_TRUE(timer.isActive());
    EXPECT_FALSE(owner.Paused());
    EXPECT_EQ(rebuilt, 1);
    auto &model = CKadBDataManager::Instance();
    EXPECT_GT(model.Generation(), generation);
    EXPECT_EQ(model.PersonCount(), 3);
    EXPECT_NE(findPerson(model, "Rowers", "Carlsson", "Cay"), nullptr);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(ImportFormTest, MissingTablesAreReportedAndCancelDoesNothing)
{
    // An empty directory: no tables at all.
    DialogRunner::ScopedHandler answer([&](QDialog &d) {
        auto &form = dynamic_cast<TDBConvertForm &>(d);
        form.DirEdit->setText(oldDir + "/");
        form.ConvertButton->click();
        return d.result();
    });
    // The empty directory yields only the missing-tables message and no import.
    EXPECT_FALSE(TDBConvertForm::ImportOldParadoxDatabase(nullptr, nullptr));
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Some of the old database table files are missing!"});

    sink.messages.clear();
    writeGroupsAndPersons();
    // With tables present, rejecting the dialog must import nothing and report nothing.
    DialogRunner::ScopedHandler cancel([](QDialog &) { return int(QDialog::Rejected); });
    EXPECT_FALSE(TDBConvertForm::ImportOldParadoxDatabase(nullptr, nullptr));
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(counts(*dm).groups, 0);
}

TEST_F(ImportFormTest, CheckBoxesAndDirectoryChoice)
{
    TDBConvertForm form;
    // Groups and persons cannot be switched off.
    form.GroupsCheckBox->click();
    EXPECT_TRUE(form.GroupsCheckBox->isChecked());
    // Switching the tests off and on again leaves the groups on.
    form.OtherCheckBox->click();
    EXPECT_FALSE(form.OtherCheckBox->isChecked());
    form.OtherCheckBox->click();
    EXPECT_TRUE(form.OtherCheckBox->isChecked());
    EXPECT_TRUE(form.GroupsCheckBox->isChecked());

    // The dialog returns a file inside oldDir; the form must turn it into that file's directory
    // with a trailing separator.
    FileDialogs::setHandler([&](const FileDialogs::Request &req) {
        EXPECT_EQ(req.caption, QStringLiteral("Select old database"));
        return oldDir + "/GROUPS.DB";
    });
    form.DirButtonClick();
    EXPECT_EQ(form.DirEdit->text(), oldDir + "/");
    // The table prefix is derived from the chosen directory and must equal the fixture's prefix().
    EXPECT_EQ(form.TablePrefix(), prefix());

    // The bar never gets a position beyond its maximum.
    form.ShowProgress(150, 300);
    EXPECT_EQ(form.ProgressBar->maximum(), 300);
    EXPECT_EQ(form.ProgressBar->value(), 150);
    form.ShowProgress(2, 5);
    EXPECT_EQ(form.ProgressBar->maximum(), 5);
    EXPECT_EQ(form.ProgressBar->value(), 2);
    form.ShowStatus("Persons");
    EXPECT_EQ(form.ProgressLabel->text(), QStringLiteral("Persons"));
}

// A write that fails takes the whole import back; the window reads the model
// again, so that it shows what the file holds.
TEST_F(ImportFormTest, AFailedWriteLeavesTheFileAndTheModelAsTheyWere)
{
    writeGroupsAndPersons();
    writeTests();
    // The trigger refuses inserts into the YMCA tests table, the kind that fails on Cay's test.
    ASSERT_TRUE(dm->GetDatabase()->Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON Korvel725YMCATests BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"));
    DialogRunner::ScopedHandler answer([&](QDialog &d) {
        auto &form = dynamic_cast<TDBConvertForm &>(d);
        form.DirEdit->setText(oldDir + "/");
        form.ConvertButton->click();
        return d.result();
    });
    int rebuilt = 0;
    TDBConvertForm::ImportOldParadoxDatabase(nullptr, nullptr, [&] { ++rebuilt; });
    EXPECT_TRUE(sink.saw("Error converting 'Cay Carlsson'-person content"));
    // The file and the model are both empty: the whole import was taken back, and the model was
    // read again exactly once to show it.
    EXPECT_EQ(counts(*dm), (Counts{0, 0, 0, 0, 0}));
    auto &model = CKadBDataManager::Instance();
    EXPECT_EQ(model.GetGroups().size(), 0u);
    EXPECT_EQ(model.PersonCount(), 0);
    EXPECT_EQ(rebuilt, 1);
}

// The main window's import command on an old database whose Astrand memo
// file is damaged: the message names the table, the other tables arrive,
// nothing of the damaged one does.
TEST(ImportFromTheMainWindow, ADamagedMemoFileIsNamedAndNothingOfItsTableIsImported)
{
    TestEnv env;
    env.installDataFiles();
    Settings::Instance().Reload();
    Notify::clearTermination();
    RecordingSink sink;
    // The single answer replies to the question about creating the database directory during
    // startup.
    sink.answers = {true}; // create the database directory
    InstallMigrationCommands();

    const QString oldDir = env.path(QStringLiteral("old tables"));
    ASSERT_TRUE(QDir().mkpath(oldDir));
    OldTables::writeGroupsAndPersons(oldDir);
    OldTables::writeTests(oldDir);
    QFile memo(QDir(oldDir).filePath(QStringLiteral("Astra604.MB")));
    // The memo file must exceed 4096 bytes for the cut to remove heart-rate data; resize keeps
    // only the first 4096 bytes.
    ASSERT_GT(memo.size(), 4096);
    ASSERT_TRUE(memo.resize(4096)); // the header block stays, the heart rates go

    // Only the conversion form is answered, by pressing Convert on oldDir; every other dialog is
    // rejected.
    DialogRunner::ScopedHandler dialogs([&](QDialog &d) {
        if (auto *convert = dynamic_cast<TDBConvertForm *>(&d)) {
            convert->DirEdit->setText(oldDir + "/");
            convert->ConvertButton->click();
            return d.result();
        }
        return int(QDialog::Rejected);
    });
    {
        TMainForm form;
        ASSERT_TRUE(form.StartupSucceeded());
        sink.messages.clear();
        QAction *command = form.findChild<QAction *>(QStringLiteral("ImportOldParadoxDatabase1"));
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(command->isEnabled());
        command->trigger();

        const std::vector<std::string> texts = sink.texts();
        // Exactly one message is expected: it must begin by naming Astra604 and also say the table
        // is damaged.
        ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
        EXPECT_EQ(texts[0].rfind("The old table \"Astra604\" cannot be read; none of its tests were imported.", 0), 0u)
            << texts[0];
        EXPECT_NE(texts[0].find("is damaged"), std::string::npos) << texts[0];
        auto &dm = CKadBDataManager::Instance();
        // No Astrand test arrives, while the groups, persons, WHO and YMCA tests do.
        EXPECT_EQ(counts(dm), (Counts{2, 3, 0, 1, 1}));
        EXPECT_EQ(dm.PersonCount(), 3);
        const CKadPerson *anna = findPerson(dm, "Runners", "Virtanen", "Anna");
        ASSERT_NE(anna, nullptr);
        EXPECT_TRUE(dm.AstrandTestsOf(anna).empty());
        EXPECT_EQ(dm.WHOTestsOf(anna).size(), 1u);
    }
    // The global runners, the termination state and the settings are reset so that later tests do
    // not inherit them.
    TMainForm::SetImportRunner({});
    TMainBrowserForm::SetSyncRunner({});
    Notify::clearTermination();
    Settings::Instance().Reload();
}

// The import offered at the first start, with the commands installed as the
// program installs them.
TEST(ImportAtFirstStart, AnsweringYesImportsTheOldDatabaseBeforeTheWindowOpens)
{
    TestEnv env;
    env.installDataFiles();
    Settings::Instance().Reload();
    Notify::clearTermination();
    RecordingSink sink;
    // The second answer accepts the offer to import the old database at first start.
    sink.answers = {true, true}; // create the database directory; import the old database
    InstallMigrationCommands();
    ASSERT_TRUE(TMainBrowserForm::HasSyncRunner());

    // The tables go into the default old-database directory, so the form finds them without a path
    // being typed.
    const QString oldDir = AppPaths::oldDatabaseDir();
    ASSERT_TRUE(QDir().mkpath(oldDir));
    std::string why;
    // The row structs are filled by position, and their empty strings become NULL cells.
    ASSERT_TRUE(writeGroups(oldDir, {{1, "Runners", "Eva", "Meier", "", "", "", at(2001, 1, 2)}}, &why)) << why;
    ASSERT_TRUE(writePersons(oldDir,
                             {{5, 1, "Anna", "Virtanen", "", "", "", "", "", "", "F", "", at(1980, 2, 3, 0),
                               at(2003, 1, 1), 70000.0, 168}},
                             &why))
        << why;
    QStringList shown;
    DialogRunner::ScopedHandler dialogs([&](QDialog &d) {
        shown.push_back(QString::fromLatin1(d.metaObject()->className()));
        if (auto *convert = dynamic_cast<TDBConvertForm *>(&d)) {
            convert->ConvertButton->click();
            return d.result();
        }
        return int(QDialog::Rejected);
    });
    {
        TMainForm form;
        ASSERT_TRUE(form.StartupSucceeded());
        // Building the main form alone shows the conversion dialog. Afterwards the model holds the
        // imported person and the trigger timer runs.
        EXPECT_TRUE(shown.contains(QStringLiteral("TDBConvertForm")));
        EXPECT_EQ(CKadBDataManager::Instance().PersonCount(), 1);
        EXPECT_NE(findPerson(CKadBDataManager::Instance(), "Runners", "Virtanen", "Anna"), nullptr);
        EXPECT_TRUE(form.TriggerTimer()->isActive());
    }
    TMainForm::SetImportRunner({});
    TMainBrowserForm::SetSyncRunner({});
    Notify::clearTermination();
    Settings::Instance().Reload();
}

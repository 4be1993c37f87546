// The manual entry of a test: its rules (plain class) and its dialog, on a
// started main window with a fresh database in a temporary program directory.

#include "AddTestValues.h"
#include "Addtest.h"
#include "AppPaths.h"
#include "BusyWaitForm.h"
#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "Classification.h"
#include "Dbtools.h"
#include "DialogRunner.h"
#include "FixedClock.h"
#include "Keys.h"
#include "KadDateTime.h"
#include "KadTestKind.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Mainbrowser.h"
#include "Mainform.h"
#include "Notify.h"
#include "ParamNames.h"
#include "RecordingSink.h"
#include "ResultFormat.h"
#include "Settings.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The fixed "today" of every case: the clock starts on it, and a person born on 15 March 1986 is
// 39 years old on it and 40 on the next day, which the maximum heart rate cases rely on.
const QDate kToday(2026, 3, 14);

// Each case gets a temporary program directory, a settings file that points the database there, a
// started main window and one group. Members are built in declaration order (env, sink, clock,
// main, group) before the constructor body runs, so the directory exists when the settings file is
// written.
class ManualEntry : public ::testing::Test {
protected:
    ManualEntry() : clock(QDateTime(kToday, QTime(9, 30, 15)))
    {
        // The data files go in first, so that the main window built in SetUp finds them in the
        // temporary directory.
        env.installDataFiles();
        // Starts with the termination flag cleared, so the terminationRequested checks below see
        // only what the current case asked for.
        Notify::clearTermination();
        // The welcoming screen is switched off, the database is the temporary kad.s3db, and the
        // supervisor name is the one the dialog proposes; the storing case expects "Eva Ek" in its
        // supervisor field.
        EXPECT_TRUE(writeFile(AppPaths::settingsFile(),
                              "[General]\nWelcoming Screen=0\n[Database]\nOptional Path=" + env.pathStd("kad.s3db")
                                  + "\n[Settings]\nParadoxImported=1\n[Supervisor]\nName=Eva Ek\n"));
        // The settings object reads the file just written; without this it would keep whatever an
        // earlier case left in it.
        Settings::Instance().Reload();
    }
    ~ManualEntry() override
    {
        // The main window goes first, while the settings, the global unit flag and the termination
        // flag it may read are still as the case left them; the restore steps follow.
        main.reset();
        // A global that the US units case sets to false; without restoring it, every later case
        // would show pounds.
        SIUnitsInUse = true;
        Notify::clearTermination();
        // Reads the settings file again, so that changes a case made through the settings object,
        // such as its age ranges, do not reach the next case.
        Settings::Instance().Reload();
    }
    void SetUp() override
    {
        main = std::make_unique<TMainForm>();
        // ASSERT in SetUp ends the case before its body runs, so no case runs against a window
        // whose startup failed.
        ASSERT_TRUE(main->StartupSucceeded());
        // The same reference tables are handed to every dialog and calculator here, so the
        // expected estimates are computed from the very tables the dialog uses.
        ASSERT_TRUE(tables.Load().ok());
        CKadGroup g;
        g.SetName("Runners");
        // Every person added by addPerson belongs to this one stored group.
        group = dm().AddGroup(g);
        ASSERT_NE(group, nullptr);
    }

    CKadBDataManager &dm() { return CKadBDataManager::Instance(); }

    // The reference tables the dialog is given, loaded as the main window
    // loads its own.
    KadReferenceTables tables;

    // A stored person born on 15 March 1986: 39 years old today, 40 from
    // tomorrow.
    CKadPerson *addPerson(const std::string &sex, int grams = 70000, QDate birth = QDate(1986, 3, 15))
    {
        // The group decides where the person is stored; the names show up in the dialog's title.
        CKadPerson p(group);
        p.SetFirstName("Aino");
        p.SetLastName("Virtanen");
        p.SetSex(sex);
        p.SetWeight(grams);
        // The person's date of birth is stored as the program's own date type, converted from the
        // QDate.
        p.SetDateOfBirth(KadDateTime::fromQDate(birth));
        CKadPerson *stored = dm().AddPerson(p);
        // EXPECT rather than ASSERT: gtest's ASSERT macros can only be used in functions returning
        // void, and this one returns the stored person.
        EXPECT_NE(stored, nullptr);
        return stored;
    }
    // Counts the rows of a table straight through SQLite on the data manager's own handle, so the
    // count does not depend on what the data manager has loaded.
    int rows(const char *table)
    {
        sqlite3_stmt *s = nullptr;
        // Stays -1 when the statement cannot be prepared or yields no row, so a missing table
        // shows up as a mismatch instead of as zero.
        int n = -1;
        const std::string sql = std::string("SELECT COUNT(*) FROM ") + table + ";";
        if (sqlite3_prepare_v2(dm().GetDatabase()->Handle(), sql.c_str(), -1, &s, nullptr) == SQLITE_OK
            && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int(s, 0);
        // Also reached when preparing failed and s is still null; SQLite's finalize does nothing
        // for a null statement.
        sqlite3_finalize(s);
        return n;
    }
    int allTestRows()
    {
        // The three test tables together: a store that lands in the wrong table still counts here,
        // so "nothing stored" means nothing in any of them.
        return rows(CKadAstrandDataCtrl::TableName) + rows(CKadWHODataCtrl::TableName)
               + rows(CKadYMCADataCtrl::TableName);
    }
    // The SQL is streamed into the failure message, so a refused statement is named in the output.
    void exec(const std::string &sql) { ASSERT_TRUE(dm().GetDatabase()->Exec(sql.c_str())) << sql; }
    // Only the kind and the date are set; every other field keeps the default ManualTestEntry
    // gives it, which the estimate and storing cases count on.
    static ManualTestEntry entry(TestKind kind, QDate date = kToday)
    {
        ManualTestEntry e;
        e.Kind = kind;
        e.TestDate = date;
        return e;
    }

    TestEnv env;
    RecordingSink sink;
    // Built on kToday at 9:30:15 by the constructor's initializer; cases that store move it to set
    // the time of day the test is entered at.
    FixedClock clock;
    std::unique_ptr<TMainForm> main;
    CKadGroup *group = nullptr;
};

// Counts how often a dialog ended.
int watchFinished(QDialog &d, int &count)
{
    // The dialog itself is the connection's context, so the connection ends with the dialog; count
    // is captured by reference and must outlive the dialog.
    QObject::connect(&d, &QDialog::finished, &d, [&count](int) { ++count; });
    // Returns the count as it was when the watch began, not a later one.
    return count;
}

// ---------------------------------------------------------------- workloads

struct WorkloadCase {
    // Used as the generated case name by NameByWhat.
    const char *what;
    const char *sex;
    // Whether 375 kpm/min is among the nine workloads.
    bool offers375;
    // The ninth and last workload of the list.
    int last;
};

class ManualEntryWorkloads : public ManualEntry, public ::testing::WithParamInterface<WorkloadCase> {};

// The list is built from the person's sex once, when the dialog is made; its first entry, 300, is
// both selected and what the entry reports as its workload.
TEST_P(ManualEntryWorkloads, TheListFollowsTheSex)
{
    const WorkloadCase &c = GetParam();
    TAddTestForm form(*addPerson(c.sex), tables);
    QComboBox &box = *form.AWorkloadComboBox;
    // ASSERT, so that itemText(8) below reads an entry that exists.
    ASSERT_EQ(box.count(), 9);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.itemText(0), QStringLiteral("300"));
    EXPECT_EQ(box.itemText(8), QString::number(c.last));
    // findText gives -1 for a text the list lacks, so the comparison turns into true or false.
    EXPECT_EQ(box.findText(QStringLiteral("375")) >= 0, c.offers375);
    EXPECT_EQ(form.Entry().AWorkload, 300);
}

// Only the exact string "M" counts as a man: "m" gets the women's list, ending at 900 and offering
// 375.
INSTANTIATE_TEST_SUITE_P(Sexes, ManualEntryWorkloads,
                         ::testing::Values(WorkloadCase{"woman", "F", true, 900}, WorkloadCase{"man", "M", false, 1500},
                                           WorkloadCase{"lower_case_m_is_a_woman", "m", true, 900}),
                         NameByWhat());

// ---------------------------------------------------------------- maximum heart rate

struct MaxHrCase {
    const char *what;
    Settings::AgeRanges ranges;
    QDate birth;
    QDate testDate;
    int proposed;
};

class ManualEntryMaxHr : public ManualEntry, public ::testing::WithParamInterface<MaxHrCase> {};

// The proposal is checked twice: computed by the values class for the date, and shown by the
// dialog once its date field is set to that date.
TEST_P(ManualEntryMaxHr, ProposedFromTheSettingsRanges)
{
    const MaxHrCase &c = GetParam();
    // Set before the values and the dialog are built, so both use these ranges.
    Settings::Instance().SetAgeRanges(c.ranges);
    CKadPerson *p = addPerson("M", 70000, c.birth);
    EXPECT_EQ(CKadAddTestValues(*p, tables).ProposedMaxHr(c.testDate), c.proposed);
    TAddTestForm form(*p, tables);
    form.TestDateTimePicker->setDate(c.testDate);
    EXPECT_EQ(form.MaxHRCSpinEdit->value(), c.proposed);
}

// Six bounds, read as three age ranges of low and high. In the default, the second and third
// ranges are both 0 to 0 and so overlap at age 0, which gives 220 minus the age for everyone: 220
// - 39 = 181 and 220 - 40 = 180.
const Settings::AgeRanges kDefaultRanges{0, 999, 0, 0, 0, 0};
// Ages 0-39, 40-59 and 60-999 without overlap: age 30 falls into the first range and gets 220 - 30
// = 190, while the other ranges give the proposals listed in the cases.
const Settings::AgeRanges kThreeRanges{0, 39, 40, 59, 60, 999};
// The first two ranges share age 39; with that overlap, age 41 gets 220 - 41 = 179 as under the
// default, not the 183 that the non-overlapping ranges give at 41.
const Settings::AgeRanges kOverlapping{0, 39, 39, 59, 60, 999};

INSTANTIATE_TEST_SUITE_P(
    Cases, ManualEntryMaxHr,
    ::testing::Values(
        // The default ranges overlap at age 0: 220 - age for everyone.
        MaxHrCase{"default_age_39", kDefaultRanges, QDate(1986, 3, 15), QDate(2026, 3, 14), 181},
        MaxHrCase{"default_age_40", kDefaultRanges, QDate(1986, 3, 15), QDate(2026, 3, 15), 180},
        MaxHrCase{"ranges_age_30", kThreeRanges, QDate(1996, 1, 1), QDate(2026, 3, 14), 190},
        MaxHrCase{"ranges_age_40", kThreeRanges, QDate(1986, 3, 15), QDate(2026, 3, 15), 184},
        MaxHrCase{"ranges_age_41", kThreeRanges, QDate(1985, 3, 15), QDate(2026, 3, 15), 183},
        MaxHrCase{"ranges_age_65", kThreeRanges, QDate(1961, 3, 15), QDate(2026, 3, 15), 172},
        MaxHrCase{"overlap_falls_back", kOverlapping, QDate(1985, 3, 15), QDate(2026, 3, 15), 179},
        // A date before the birth would propose 221: the field ends at 220.
        MaxHrCase{"before_birth_capped", kDefaultRanges, QDate(1986, 3, 15), QDate(1986, 3, 14), 220}),
    NameByWhat());

// Moving the date to 15 March makes the person 40, so the proposal drops from 181 to 180 and the
// WHO estimate is computed again with the new age and maximum.
TEST_F(ManualEntry, ALaterDateThatAddsAYearLowersTheProposalAndRecomputes)
{
    CKadPerson *p = addPerson("M");
    TAddTestForm form(*p, tables);
    // The WHO tab makes the dialog's estimate a WHO one, which the calculator below reproduces.
    form.TestTypePageControl->setCurrentWidget(form.WHOTabSheet);
    ASSERT_EQ(form.MaxHRCSpinEdit->value(), 181);
    const QString before = form.VO2mlkgminEdit->text();

    form.TestDateTimePicker->setDate(QDate(2026, 3, 15));
    EXPECT_EQ(form.MaxHRCSpinEdit->value(), 180);
    WHOCalc who;
    // Age 40 and maximum 180 after the date change; 70 kg is addPerson's default of 70000 g.
    who.SetPersonData(40, 180, 70.0f);
    // The same stage values the dialog starts with, since no WHO field is typed in this case.
    who.SetStageData(100, 130, 150, 50, 100, 150);
    const float expected = who.CalculateVO2Max();
    EXPECT_EQ(form.VO2mlkgminEdit->text(), ResultFormat::fixedQ(expected));
    // Proves the estimate changed, not just that it matches a calculation that might equal the old
    // one.
    EXPECT_NE(form.VO2mlkgminEdit->text(), before);
}

// The maximum heart rate as the supervisor meets it: typed (or left as
// proposed) in the focused field, Tab, then the day of the test's date
// stepped with the arrow keys. A typed value stays whatever the date; the
// proposal follows the date only when the age changes. The WHO estimate uses
// what the field shows.
struct DateAfterMaxHrCase {
    const char *what;
    const char *typed; // empty: the proposal is left as it is
    int daysFromToday; // -1: still 39 years old, +1: 40
    int shown;
};

// Parameterised over DateAfterMaxHrCase on top of the ManualEntry fixture.
class ManualEntryMaxHrAndDate : public ManualEntry, public ::testing::WithParamInterface<DateAfterMaxHrCase> {};

TEST_P(ManualEntryMaxHrAndDate, ATypedValueStaysAndTheProposalFollowsTheAge)
{
    const DateAfterMaxHrCase &c = GetParam();
    TAddTestForm form(*addPerson("M"), tables);
    form.TestTypePageControl->setCurrentWidget(form.WHOTabSheet);
    // Shown and made active, so that keyboard focus and key presses reach its fields.
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_EQ(form.MaxHRCSpinEdit->value(), 181);

    form.MaxHRCSpinEdit->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), form.MaxHRCSpinEdit);
    // An empty typed string starts with the terminating zero, so nothing is typed and the proposal
    // stays.
    if (*c.typed)
        Keys::typeOver(QApplication::focusWidget(), QString::fromLatin1(c.typed));
    // At most five Tab presses to reach the date field; the bound keeps a tab order that never
    // reaches it from looping forever, and the ASSERT then reports it.
    for (int i = 0; i < 5 && QApplication::focusWidget() != form.TestDateTimePicker; ++i)
        Keys::press(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form.TestDateTimePicker);
    // Home puts the cursor in the first section of the date; the date check below proves that Up
    // and Down then step the day.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    for (int i = 0; i < std::abs(c.daysFromToday); ++i)
        QTest::keyClick(QApplication::focusWidget(), c.daysFromToday > 0 ? Qt::Key_Up : Qt::Key_Down);
    const QDate date = kToday.addDays(c.daysFromToday);
    ASSERT_EQ(form.TestDateTimePicker->date(), date);

    EXPECT_EQ(form.MaxHRCSpinEdit->value(), c.shown);
    WHOCalc who;
    // The age comes from the dialog's own values for the chosen date: 39 for one day back, 40 for
    // one day ahead.
    who.SetPersonData(form.Values().AgeAt(date), c.shown, 70.0f);
    who.SetStageData(100, 130, 150, 50, 100, 150);
    EXPECT_EQ(form.VO2mlkgminEdit->text(), ResultFormat::fixedQ(who.CalculateVO2Max()));

    // Back to today: the typed value still stays, the proposal is today's.
    for (int i = 0; i < std::abs(c.daysFromToday); ++i)
        QTest::keyClick(QApplication::focusWidget(), c.daysFromToday > 0 ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(form.TestDateTimePicker->date(), kToday);
    // Back on today the proposal is again 181 for age 39, unless a value was typed, which stays.
    EXPECT_EQ(form.MaxHRCSpinEdit->value(), *c.typed ? c.shown : 181);
}

// In typed_below_the_proposal, 172 stays at age 40 even though the proposal there would be 180.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManualEntryMaxHrAndDate,
    ::testing::Values(DateAfterMaxHrCase{"typed_same_age", "185", -1, 185},
                      DateAfterMaxHrCase{"typed_one_year_older", "185", 1, 185},
                      DateAfterMaxHrCase{"typed_below_the_proposal", "172", 1, 172},
                      DateAfterMaxHrCase{"proposed_same_age", "", -1, 181},
                      DateAfterMaxHrCase{"proposed_one_year_older", "", 1, 180}),
    [](const auto &info) { return std::string(info.param.what); });

// A number typed out of a field's range, as the supervisor types it: Tab does
// not leave the field, the number stays selected to be typed over, and the
// field's hint and the main window's status bar say what is wrong. A number
// in range then leaves the field as usual.
struct OutOfRangeCase {
    const char *what;
    // Index of the dialog's tab that holds the field.
    int tab; // 0 Astrand, 1 WHO
    // The object name the field is looked up by.
    const char *field;
    const char *typed;
    // The text expected both in the field's tooltip and in the main window's status bar.
    const char *message;
    // An in-range number typed over the selected out-of-range one.
    const char *corrected;
};

class ManualEntryOutOfRange : public ManualEntry, public ::testing::WithParamInterface<OutOfRangeCase> {};

// Covers three ways of meeting a bad number: Tab is refused, a good number then leaves the field,
// and leaving by mouse focus puts the old value back.
TEST_P(ManualEntryOutOfRange, TheFieldSaysSoAndKeepsTheTypedNumberSelected)
{
    const OutOfRangeCase &c = GetParam();
    TAddTestForm form(*addPerson("M"), tables);
    form.TestTypePageControl->setCurrentIndex(c.tab);
    form.show();
    QApplication::setActiveWindow(&form);
    // Looked up by object name, so a renamed field fails here rather than at the first key press.
    auto *field = form.findChild<QSpinBox *>(QString::fromLatin1(c.field));
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), field);

    Keys::typeOver(QApplication::focusWidget(), QString::fromLatin1(c.typed));
    Keys::press(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), field) << "Tab stays in the field";
    // The field shows the typed text even though its value is not updated to it.
    EXPECT_EQ(field->text(), QString::fromLatin1(c.typed));
    // The whole typed number is selected, so the next keys replace it rather than add to it.
    EXPECT_EQ(field->findChild<QLineEdit *>()->selectedText(), QString::fromLatin1(c.typed));
    EXPECT_NE(field->value(), QString::fromLatin1(c.typed).toInt());
    EXPECT_EQ(main->StatusHintText(), QString::fromLatin1(c.message));
    EXPECT_EQ(field->toolTip(), QString::fromLatin1(c.message));

    // Plain typing, not typeOver: it relies on the selection above to replace the out-of-range
    // number.
    Keys::type(QApplication::focusWidget(), QString::fromLatin1(c.corrected));
    Keys::press(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), field);
    EXPECT_EQ(field->value(), QString::fromLatin1(c.corrected).toInt());
    // An empty tooltip after a good number shows the out-of-range hint is taken away again.
    EXPECT_TRUE(field->toolTip().isEmpty());

    // Left for another field while out of range (a click elsewhere): the
    // field goes back to its value before the typing, and says so.
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), field);
    const int kept = field->value();
    Keys::typeOver(QApplication::focusWidget(), QString::fromLatin1(c.typed));
    // Moving focus elsewhere while the text is out of range puts the field back to the value kept
    // before the typing.
    form.SupervisorEdit->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(field->value(), kept);
    EXPECT_EQ(field->text(), QString::number(kept));
    EXPECT_TRUE(main->StatusHintText().startsWith(QString::fromLatin1(c.typed) + QStringLiteral(" is outside")));
    // The status text tells both the rejected number and the value it was put back to.
    EXPECT_TRUE(main->StatusHintText().endsWith(QStringLiteral("it was put back to %1.").arg(kept)))
        << main->StatusHintText().toStdString();
}

// The accepted heart rate runs from 120 to 181, the proposal for this 39-year-old man; the WHO
// rate and the maximum heart rate run from 0 to 220.
INSTANTIATE_TEST_SUITE_P(
    Fields, ManualEntryOutOfRange,
    ::testing::Values(
        OutOfRangeCase{"accepted_heart_rate_300", 0, "ARateCSpinEdit", "300",
                       "300 is outside the range of this field, 120 to 181: correct it to store it.", "150"},
        OutOfRangeCase{"test_time_2", 0, "ATestTimeCSpinEdit", "2",
                       "2 is outside the range of this field, 4 to 100: correct it to store it.", "8"},
        OutOfRangeCase{"who_rate_300", 1, "WRate2CSpinEdit", "300",
                       "300 is outside the range of this field, 0 to 220: correct it to store it.", "135"},
        OutOfRangeCase{"max_heart_rate_250", 0, "MaxHRCSpinEdit", "250",
                       "250 is outside the range of this field, 0 to 220: correct it to store it.", "190"}),
    [](const auto &info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- accepted heart rate

TEST(ManualEntryAcceptedHr, HeldBetween120AndTheProposedMaximum)
{
    // Each case: the value asked for, the proposed maximum, and the value the rule holds it at.
    const struct {
        int value, proposed, held;
    } cases[] = {{60, 181, 120}, {119, 181, 120}, {120, 181, 120}, {150, 181, 150},
                 {181, 181, 181}, {200, 181, 181}, {130, 110, 120}};
    for (const auto &c : cases)
        EXPECT_EQ(CKadAddTestValues::ClampAcceptedHr(c.value, c.proposed), c.held) << c.value << "/" << c.proposed;
}

TEST_F(ManualEntry, TheAcceptedHeartRateFieldKeepsToItsRange)
{
    TAddTestForm form(*addPerson("F"), tables);
    QSpinBox &rate = *form.ARateCSpinEdit;
    // 130 is the starting accepted rate; its range is 120 up to whatever the maximum heart rate
    // field shows.
    EXPECT_EQ(rate.value(), 130);
    EXPECT_EQ(rate.minimum(), 120);
    EXPECT_EQ(rate.maximum(), form.MaxHRCSpinEdit->value());
    rate.setValue(250);
    // The spin box clamps values set from code as well: 250 becomes the maximum 181, and 60 below
    // becomes the minimum 120.
    EXPECT_EQ(rate.value(), 181);
    rate.setValue(60);
    EXPECT_EQ(rate.value(), 120);
}

// ---------------------------------------------------------------- units

TEST_F(ManualEntry, USUnitsShowPoundsButCalculateWithThePersonsKilograms)
{
    // A global unit switch; the fixture's destructor sets it back to true.
    SIUnitsInUse = false;
    TAddTestForm form(*addPerson("M", 80700), tables);
    EXPECT_EQ(form.WeightLabel->text(), QStringLiteral("Weight [lbs]"));
    // 80700 g is about 177.9 lb, shown as 178.
    EXPECT_EQ(form.WeightCSpinEdit->value(), 178);
    form.TestTypePageControl->setCurrentWidget(form.WHOTabSheet);

    WHOCalc who;
    // The calculation uses whole kilograms: 80700 g gives 80, not the pound field's value.
    who.SetPersonData(39, 181, 80.0f);
    who.SetStageData(100, 130, 150, 50, 100, 150);
    const float ml = who.CalculateVO2Max();
    EXPECT_EQ(form.VO2mlkgminEdit->text(), ResultFormat::fixedQ(ml));
    // Litres are the ml/kg/min estimate times the 80 kg, divided by 1000.
    EXPECT_EQ(form.VO2Edit->text(), ResultFormat::fixedQ(80 * double(ml) * 0.001));
    // What the pound field shows does not change the kilograms.
    form.WeightCSpinEdit->setValue(250);
    EXPECT_EQ(form.VO2mlkgminEdit->text(), ResultFormat::fixedQ(ml));
}

TEST_F(ManualEntry, SIUnitsCalculateWithTheWeightField)
{
    TAddTestForm form(*addPerson("M", 80700), tables);
    EXPECT_EQ(form.WeightLabel->text(), QStringLiteral(" Weight in Test [kg]"));
    // In kilograms the field shows 80 for 80700 g, and here the field's own value is what the
    // estimate divides by.
    EXPECT_EQ(form.WeightCSpinEdit->value(), 80);
    form.WeightCSpinEdit->setValue(90);
    form.TestTypePageControl->setCurrentWidget(form.YMCATabSheet);
    YMCACalc ymca;
    ymca.SetPersonData(39, "M", 181);
    // The YMCA values the dialog starts with, since none are typed in this case.
    ymca.SetStageData(100, 130, 150, 600.0f, 900.0f, true);
    const float litres = ymca.CalculateVO2Max();
    // Checked first, so the division below is made with a real estimate.
    ASSERT_NE(litres, YMCACalc::kNoEstimate);
    // YMCA gives litres; the ml/kg/min shown is litres times 1000 divided by the 90 kg just set.
    EXPECT_EQ(form.VO2mlkgminEdit->text(), ResultFormat::fixedQ(litres * 1000.0 / 90));
}

// ---------------------------------------------------------------- estimates

TEST_F(ManualEntry, SwitchingTabsRecomputesForTheNewProtocolAtOnce)
{
    // A woman, so that 375 is in the workload list; 61000 g gives 61 kg.
    CKadPerson *p = addPerson("F", 61000);
    TAddTestForm form(*p, tables);
    form.AWorkloadComboBox->setCurrentIndex(form.AWorkloadComboBox->findText(QStringLiteral("375")));
    form.ARateCSpinEdit->setValue(140);

    // The Astrand estimate needs the nomogram table and the data manager's heart rate factor
    // lookup, as the dialog has them.
    AstrandCalc astrand(tables.Astrand(), CKadBDataManager::Instance().HrFactorLookup());
    astrand.SetPersonData(39, "F", 181);
    astrand.SetTestData(375, 140);
    const double a = astrand.CalculateVO2Max();
    // Makes sure the Astrand value is a real estimate, so its match below means something.
    ASSERT_GT(a, 0.0);
    WHOCalc who;
    who.SetPersonData(39, 181, 61.0f);
    who.SetStageData(100, 130, 150, 50, 100, 150);
    const float w = who.CalculateVO2Max();
    YMCACalc ymca;
    ymca.SetPersonData(39, "F", 181);
    ymca.SetStageData(100, 130, 150, 600.0f, 900.0f, true);
    const float y = ymca.CalculateVO2Max();

    const struct {
        QWidget *tab;
        QString litres;
    } steps[] = {{form.WHOTabSheet, ResultFormat::fixedQ(61 * double(w) * 0.001)},
                 {form.YMCATabSheet, ResultFormat::fixedQ(y)},
                 {form.AstrandTabSheet, ResultFormat::fixedQ(a)}};
    // Astrand comes last, so its value is also checked after a tab switch rather than only as it
    // was when the dialog opened.
    for (const auto &s : steps) {
        form.TestTypePageControl->setCurrentWidget(s.tab);
        EXPECT_EQ(form.VO2Edit->text(), s.litres) << s.tab->objectName().toStdString();
    }
}

struct NoEstimateCase {
    const char *what;
    TestKind kind;
    int weight;
    // Changes the entry from its defaults to make the estimate impossible.
    void (*fill)(ManualTestEntry &);
    bool litresShown; // the absolute value exists, only the relative one is missing
};

class ManualEntryNoEstimate : public ManualEntry, public ::testing::WithParamInterface<NoEstimateCase> {};

TEST_P(ManualEntryNoEstimate, ShowsUnknownAndCannotClassify)
{
    const NoEstimateCase &c = GetParam();
    CKadAddTestValues values(*addPerson("M"), tables);
    ManualTestEntry e = entry(c.kind);
    e.ShownWeight = c.weight;
    c.fill(e);
    // Cleared, so that only messages coming from Calculate would be counted.
    sink.messages.clear();
    const ManualEstimate r = values.Calculate(e);
    EXPECT_FALSE(r.HasEstimate);
    EXPECT_EQ(r.MlPerKgText, QStringLiteral("???"));
    EXPECT_EQ(r.LitresText == QStringLiteral("???"), !c.litresShown) << r.LitresText.toStdString();
    EXPECT_EQ(r.ClassIndex, TTestClassification::kCantClassify);
    EXPECT_EQ(r.ClassName, QStringLiteral("can't classify"));
    // An entry without an estimate gets the colour of class 0.
    EXPECT_EQ(r.Colour, TTestClassification::ClassColourOf(0));
    // Typing on: no message, and the program is not told to end.
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_FALSE(Notify::terminationRequested());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManualEntryNoEstimate,
    ::testing::Values(
        // Rate 3 equals the truncated mean of rates 1 and 2: the line has no slope.
        NoEstimateCase{"who_flat_line", TestKind::WHO, 70, [](ManualTestEntry &e) { e.WRate = {100, 131, 115}; },
                       false},
        NoEstimateCase{"who_weight_0", TestKind::WHO, 0, [](ManualTestEntry &) {}, false},
        NoEstimateCase{"ymca_equal_workloads", TestKind::YMCA, 70,
                       [](ManualTestEntry &e) { e.YWorkload3 = e.YWorkload2; }, false},
        NoEstimateCase{"ymca_beyond_the_table", TestKind::YMCA, 70,
                       [](ManualTestEntry &e) { e.YRate = {100, 101, 102}; }, false},
        NoEstimateCase{"astrand_weight_0", TestKind::Astrand, 0, [](ManualTestEntry &e) { e.ARate = 140; },
                       true},
        NoEstimateCase{"ymca_weight_0", TestKind::YMCA, 0, [](ManualTestEntry &) {}, true}),
    NameByWhat());

// A rate of 175 has no nomogram row; the estimate is then 0.00 in both units and still counts as
// an estimate.
TEST_F(ManualEntry, AnAstrandRateWithoutANomogramRowShowsZeroAsTheAnalysisDoes)
{
    CKadAddTestValues values(*addPerson("M"), tables);
    ManualTestEntry e = entry(TestKind::Astrand);
    e.ShownWeight = 70;
    e.ARate = 175;
    const ManualEstimate r = values.Calculate(e);
    EXPECT_TRUE(r.HasEstimate);
    EXPECT_EQ(r.LitresText, QStringLiteral("0.00"));
    EXPECT_EQ(r.MlPerKgText, QStringLiteral("0.00"));
    EXPECT_FALSE(Notify::terminationRequested());
}

TEST_F(ManualEntry, TheClassComesFromTheComputedNumberWhateverTheLocale)
{
    const QLocale previous;
    // The dialog is built under a German locale, where the decimal separator is a comma, and the
    // old default comes back right afterwards.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TAddTestForm form(*addPerson("M"), tables);
    form.TestTypePageControl->setCurrentWidget(form.WHOTabSheet);
    QLocale::setDefault(previous);

    WHOCalc who;
    who.SetPersonData(39, 181, 70.0f);
    who.SetStageData(100, 130, 150, 50, 100, 150);
    const float ml = who.CalculateVO2Max();
    TTestClassification classifier(tables.Classes());
    classifier.SetPersonData(39, "M");
    // QString::number always uses the C locale, so the expected class comes from the estimate
    // rounded to two decimals with a point.
    const int expected = classifier.Classify(QString::number(ml, 'f', 2).toDouble());
    ASSERT_NE(expected, TTestClassification::kCantClassify);
    EXPECT_EQ(form.Shown().ClassIndex, expected);
    EXPECT_EQ(form.ClassifyEdit->text(), QString::fromStdString(TTestClassification::ClassName(expected)));
    // The palette colour's top byte is its alpha, masked off so only the red, green and blue are
    // compared.
    EXPECT_EQ(form.ClassifyPanel->palette().color(QPalette::Window).rgb() & 0xFFFFFF,
              TTestClassification::ClassColourOf(expected).rgb());
}

// ---------------------------------------------------------------- storing

struct StoreCase {
    const char *what;
    TestKind kind;
};

class ManualEntryStore : public ManualEntry, public ::testing::WithParamInterface<StoreCase> {};

// Each case fills in every tab and selects one; only the selected tab's test may be stored, as the
// single row checked below shows.
TEST_P(ManualEntryStore, EachTabStoresItsTestAsReadBackFromTheFile)
{
    const TestKind kind = GetParam().kind;
    CKadPerson *p = addPerson("F", 61800);
    const int personId = p->GetID();
    TAddTestForm form(*p, tables);
    EXPECT_EQ(form.SupervisorEdit->text(), QStringLiteral("Eva Ek"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Add Manually Test for Aino Virtanen"));
    // A date before today, to show the stored day is the chosen one and not the clock's.
    const QDate chosen(2025, 11, 3);
    form.TestDateTimePicker->setDate(chosen);
    form.MaxHRCSpinEdit->setValue(185);
    form.WeightCSpinEdit->setValue(66); // shown only, never stored
    // A name with a character outside ASCII, to check how it is stored.
    form.SupervisorEdit->setText(QStringLiteral("Olli \u00d6hman"));
    form.AddInfoMemo->setPlainText(QStringLiteral("after a cold"));
    form.AWorkloadComboBox->setCurrentIndex(form.AWorkloadComboBox->findText(QStringLiteral("525")));
    form.ARateCSpinEdit->setValue(152);
    form.WPower1CSpinEdit->setValue(55);
    form.WPower2CSpinEdit->setValue(85);
    form.WPower3CSpinEdit->setValue(115);
    form.WRate1CSpinEdit->setValue(104);
    form.WRate2CSpinEdit->setValue(121);
    form.WRate3CSpinEdit->setValue(139);
    form.YWorkload2CSpinEdit->setValue(450);
    form.YWorkload3CSpinEdit->setValue(600);
    form.YRate1CSpinEdit->setValue(99);
    form.YRate2CSpinEdit->setValue(118);
    form.YRate3CSpinEdit->setValue(131);
    form.Passed3CheckBox->setChecked(false);
    // The tab index is the kind's code, so the tabs must stay in the order of the kinds' codes.
    form.TestTypePageControl->setCurrentIndex(KadTestKinds::Of(kind).Code);
    int finished = 0;
    watchFinished(form, finished);
    // The time of day the test is entered at, which the stored timestamp combines with the chosen
    // date.
    clock.set(QDateTime(kToday, QTime(16, 45, 30)));

    form.OKBitBtn->click();
    ASSERT_EQ(finished, 1);
    ASSERT_EQ(form.result(), QDialog::Accepted);
    ASSERT_GE(form.StoredTestId(), 0);
    // Exactly one row across the three tables, so no other tab's test was stored as well.
    EXPECT_EQ(allTestRows(), 1);

    // A second data manager reads the file afresh.
    auto db = std::make_unique<CKadDatabase_BDE>("Reader");
    ASSERT_TRUE(db->Open(env.pathStd("kad.s3db")));
    // The fresh data manager takes ownership of the reader database.
    CKadBDataManager fresh(std::move(db));
    const CKadBaseTest *base = nullptr;
    switch (kind) {
    case TestKind::Astrand: {
        const CKadAstrand *t = fresh.FindAstrandTestById(form.StoredTestId());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetWorkload(), 525);
        EXPECT_EQ(t->GetAcceptedHr(), 152);
        base = t;
        break;
    }
    case TestKind::WHO: {
        const CKadWHO *t = fresh.FindWHOTestById(form.StoredTestId());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetPower1(), 55.0f);
        EXPECT_EQ(t->GetPower2(), 85.0f);
        EXPECT_EQ(t->GetPower3(), 115.0f);
        EXPECT_EQ(t->GetRate1(), 104);
        EXPECT_EQ(t->GetRate2(), 121);
        EXPECT_EQ(t->GetRate3(), 139);
        base = t;
        break;
    }
    case TestKind::YMCA: {
        const CKadYMCA *t = fresh.FindYMCATestById(form.StoredTestId());
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->GetPassed3());
        EXPECT_EQ(t->GetWorkload2(), 450.0f);
        EXPECT_EQ(t->GetWorkload3(), 600.0f);
        EXPECT_EQ(t->GetRate1(), 99);
        EXPECT_EQ(t->GetRate2(), 118);
        EXPECT_EQ(t->GetRate3(), 131);
        base = t;
        break;
    }
    }
    ASSERT_NE(base, nullptr);
    ASSERT_NE(base->GetPerson(), nullptr);
    EXPECT_EQ(base->GetPerson()->GetID(), personId);
    // Stored as the Windows programs read it: Windows-1252 bytes.
    EXPECT_EQ(base->GetSupervisor(), "Olli \xD6hman");
    EXPECT_EQ(base->GetAdditionalInfo(), "after a cold");
    EXPECT_EQ(base->GetMaxHeartRate(), 185);
    // The person's 61800 g stored as 61 kg, not the 66 shown in the field.
    EXPECT_EQ(base->GetPersonWeight(), 61.0);
    // Fields that a manual entry does not fill are stored empty or zero.
    EXPECT_FALSE(base->GetBorgOn());
    EXPECT_TRUE(base->GetBorgScale().empty());
    EXPECT_TRUE(base->GetData().empty());
    EXPECT_TRUE(base->GetWorkloadInfo().empty());
    EXPECT_EQ(base->GetMisc(), 0);
    // The chosen day, at the time of day the test was entered.
    EXPECT_EQ(KadDateTime::toQDateTime(base->GetCreated()), QDateTime(chosen, QTime(16, 45, 30)));
}

INSTANTIATE_TEST_SUITE_P(Tabs, ManualEntryStore,
                         ::testing::Values(StoreCase{"astrand", TestKind::Astrand},
                                           StoreCase{"who", TestKind::WHO},
                                           StoreCase{"ymca", TestKind::YMCA}),
                         NameByWhat());

// Both tests get the same day but keep the entering times 10:00 and 10:07, so their timestamps
// stay in the order they were entered.
TEST_F(ManualEntry, TwoTestsEnteredForOneDayKeepTheirOrder)
{
    CKadPerson *p = addPerson("M");
    const CKadAddTestValues values(*p, tables);
    const QDate day(2025, 6, 2);
    int first = -1, second = -1;
    clock.set(QDateTime(kToday, QTime(10, 0)));
    // Store reports the new test's ID through the pointer; entry() leaves all values at their
    // defaults.
    ASSERT_EQ(values.Store(entry(TestKind::Astrand, day), dm(), &first), CKadAddTestValues::StoreResult::Stored);
    clock.set(QDateTime(kToday, QTime(10, 7)));
    ASSERT_EQ(values.Store(entry(TestKind::Astrand, day), dm(), &second), CKadAddTestValues::StoreResult::Stored);
    const TDateTime a = dm().FindAstrandTestById(first)->GetCreated();
    const TDateTime b = dm().FindAstrandTestById(second)->GetCreated();
    EXPECT_EQ(KadDateTime::toQDate(a), day);
    EXPECT_EQ(KadDateTime::toQDate(b), day);
    EXPECT_LT(a, b);
}

// The dialog opens on the Astrand tab, so this trigger makes the store fail.
TEST_F(ManualEntry, AFailedStoreKeepsTheDialogOpenWithEverythingTyped)
{
    TAddTestForm form(*addPerson("M"), tables);
    form.ARateCSpinEdit->setValue(147);
    form.SupervisorEdit->setText(QStringLiteral("Kim"));
    int finished = 0;
    watchFinished(form, finished);
    // A SQLite trigger that aborts every insert into the Astrand table, making the store fail.
    exec(std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") + CKadAstrandDataCtrl::TableName
         + " BEGIN SELECT RAISE(ABORT, 'refused'); END;");

    form.OKBitBtn->click();
    // No finished signal, so the dialog is still open.
    EXPECT_EQ(finished, 0);
    ASSERT_FALSE(sink.messages.empty());
    EXPECT_EQ(sink.messages.back().text, "Unable to update database.");
    EXPECT_EQ(sink.messages.back().icon, Notify::Icon::Error);
    EXPECT_EQ(form.ARateCSpinEdit->value(), 147);
    EXPECT_EQ(form.SupervisorEdit->text(), QStringLiteral("Kim"));
    // Nothing in any test table, so the failed attempt left no row behind.
    EXPECT_EQ(allTestRows(), 0);

    // Once the cause is gone the same values are stored, once.
    exec("DROP TRIGGER refuse;");
    form.OKBitBtn->click();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // A single row after the retry: the failed attempt was not stored as well.
    EXPECT_EQ(rows(CKadAstrandDataCtrl::TableName), 1);
    EXPECT_EQ(dm().FindAstrandTestById(form.StoredTestId())->GetAcceptedHr(), 147);
}

// The date typed as a supervisor types it: the day stepped with the arrow
// keys in the focused date field. A refused date keeps the dialog open with
// everything typed; the message says why.
struct TestDateCase {
    const char *what;
    QDate birth;
    int daysFromToday; // Up or Down presses on the day
    // The Up or Down presses begin from today; the sign picks the key.
    const char *refusal; // empty: stored
};

class ManualEntryTestDate : public ManualEntry, public ::testing::WithParamInterface<TestDateCase> {};

// The rate is typed first, so that a refusal can be shown to keep it.
TEST_P(ManualEntryTestDate, OnlyDatesFromTheBirthToTodayAreStored)
{
    const TestDateCase &c = GetParam();
    TAddTestForm form(*addPerson("F", 70000, c.birth), tables);
    int finished = 0;
    watchFinished(form, finished);
    form.show();
    QApplication::setActiveWindow(&form);
    form.ARateCSpinEdit->setFocus(Qt::OtherFocusReason);
    Keys::typeOver(QApplication::focusWidget(), QStringLiteral("147"));
    form.TestDateTimePicker->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), form.TestDateTimePicker);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    for (int i = 0; i < std::abs(c.daysFromToday); ++i)
        QTest::keyClick(QApplication::focusWidget(), c.daysFromToday > 0 ? Qt::Key_Up : Qt::Key_Down);
    // Today plus the day steps, which the date field must now show.
    const QDate typed = kToday.addDays(c.daysFromToday);
    ASSERT_EQ(form.TestDateTimePicker->date(), typed);

    form.OKBitBtn->click();
    // A non-empty refusal text means the date is refused.
    if (*c.refusal) {
        EXPECT_TRUE(sink.saw(c.refusal));
        EXPECT_EQ(finished, 0);
        EXPECT_EQ(allTestRows(), 0);
        EXPECT_EQ(form.TestDateTimePicker->date(), typed);
        EXPECT_EQ(form.ARateCSpinEdit->value(), 147);
    } else {
        // On success neither refusal message shows.
        EXPECT_FALSE(sink.saw(CKadAddTestValues::DateAfterTodayText()));
        EXPECT_FALSE(sink.saw(CKadAddTestValues::DateBeforeBirthText()));
        EXPECT_EQ(finished, 1);
        ASSERT_EQ(allTestRows(), 1);
        EXPECT_EQ(KadDateTime::toQDate(dm().FindAstrandTestById(form.StoredTestId())->GetCreated()), typed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dates, ManualEntryTestDate,
    ::testing::Values(TestDateCase{"today", QDate(1986, 3, 15), 0, ""},
                      TestDateCase{"yesterday", QDate(1986, 3, 15), -1, ""},
                      TestDateCase{"tomorrow", QDate(1986, 3, 15), 1,
                                   "The test's date is after today. A test can only be entered once it has been run."},
                      TestDateCase{"next_week", QDate(1986, 3, 15), 7,
                                   "The test's date is after today. A test can only be entered once it has been run."},
                      // The birthday itself is a valid test date; the day before is not.
                      TestDateCase{"birthday", QDate(2026, 3, 12), -2, ""},
                      TestDateCase{"before_birth", QDate(2026, 3, 12), -3,
                                   "The test's date is before the person's date of birth."}),
    [](const auto &info) { return std::string(info.param.what); });

// Return is sent straight to each field; every one accepts the event, and the dialog neither
// finishes nor stores.
TEST_F(ManualEntry, TheEnterKeyNeverStoresTheTest)
{
    TAddTestForm form(*addPerson("F"), tables);
    int finished = 0;
    watchFinished(form, finished);
    for (QWidget *w : std::initializer_list<QWidget *>{form.ARateCSpinEdit, form.SupervisorEdit,
                                                        form.TestDateTimePicker, form.WRate2CSpinEdit}) {
        // A fresh event for every widget, since an event that was accepted once stays marked as
        // accepted.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(w, &press);
        EXPECT_TRUE(press.isAccepted()) << w->objectName().toStdString();
    }
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(allTestRows(), 0);
}

// ---------------------------------------------------------------- main window

TEST_F(ManualEntry, TheCommandFollowsTheSelectedPerson)
{
    // The person is stored but not yet selected, so the command starts disabled.
    CKadPerson *p = addPerson("M");
    QAction *command = main->action(QStringLiteral("AddManuallyItem"));
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->isEnabled());
    main->SelectionChanged(group, p);
    EXPECT_TRUE(command->isEnabled());
    main->SelectionChanged(group, nullptr);
    EXPECT_FALSE(command->isEnabled());

    int shown = 0;
    // Counts any dialog that would be shown; none must be when no person is selected.
    DialogRunner::ScopedHandler handler([&shown](QDialog &) {
        ++shown;
        return int(QDialog::Rejected);
    });
    // With no person selected, the click shows a message instead of the dialog.
    main->AddManuallyItemClick();
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(sink.saw("Please select a test person from the database first."));
}

// The other program writes while the dialog is open. With a reload in
// between (the refresh timer follows a manual entry) the dialog finds the
// person again by ID; without one, the data manager proves the person in the
// file as it stores. A person that is gone, or another person under the
// freed ID, gets nothing; the dialog stays open with everything typed.
enum class SiblingDoes { AddsAnotherPerson, RemovesThePerson, ReplacesThePerson };

struct SiblingCase {
    const char *what;
    SiblingDoes does;
    bool reloaded;
    int tab; // 0 Astrand, 1 WHO, 2 YMCA
    const char *shown; // the message, or nothing when stored
};

class ManualEntrySibling : public ManualEntry, public ::testing::WithParamInterface<SiblingCase> {
protected:
    // Counts only the rows with supervisor "Kim", the dialog's own, so the other program's own
    // test of its new person is left out.
    int ownRows()
    {
        int n = 0;
        for (const char *table : {CKadAstrandDataCtrl::TableName, CKadWHODataCtrl::TableName,
                                  CKadYMCADataCtrl::TableName}) {
            sqlite3_stmt *s = nullptr;
            const std::string sql = std::string("SELECT COUNT(*) FROM ") + table + " WHERE Supervisor = 'Kim'";
            if (sqlite3_prepare_v2(dm().GetDatabase()->Handle(), sql.c_str(), -1, &s, nullptr) == SQLITE_OK
                && sqlite3_step(s) == SQLITE_ROW)
                n += sqlite3_column_int(s, 0);
            sqlite3_finalize(s);
        }
        return n;
    }
};

TEST_P(ManualEntrySibling, AWriteOfTheSiblingWhileTheDialogIsOpen)
{
    const SiblingCase &c = GetParam();
    // A case without a message is one that stores.
    const bool stores = c.shown == nullptr;
    CKadPerson *p = addPerson("F");
    const int personId = p->GetID();
    main->SelectionChanged(group, p);
    const QString dbPath = env.path(QStringLiteral("kad.s3db"));
    int result = -1;
    int rate = -1;
    QString supervisor;
    // Runs in place of the dialog's own event loop, with the dialog handed in.
    DialogRunner::ScopedHandler handler([&](QDialog &d) {
        auto &form = dynamic_cast<TAddTestForm &>(d);
        // -1 is neither Accepted nor Rejected, so a result still at -1 after OK means the dialog
        // stayed open.
        d.setResult(-1);
        form.TestTypePageControl->setCurrentIndex(c.tab);
        form.SupervisorEdit->setText(QStringLiteral("Kim"));
        switch (c.does) {
        case SiblingDoes::AddsAnotherPerson:
            // A write through the change triggers, which the refresh timer counts.
            EXPECT_EQ(runSibling({QStringLiteral("insert-person"), dbPath}), 0);
            break;
        case SiblingDoes::RemovesThePerson:
            EXPECT_EQ(runSibling({QStringLiteral("exec"), dbPath,
                                  QStringLiteral("DELETE FROM Persons WHERE ID=%1;").arg(personId)}),
                      0);
            break;
        case SiblingDoes::ReplacesThePerson:
            EXPECT_EQ(runSibling({QStringLiteral("replace-person"), dbPath, QString::number(personId)}), 0);
            break;
        }
        if (c.reloaded) {
            // A write through the change triggers, which the refresh timer
            // counts (the freed ID, if any, goes to this new person).
            if (c.does != SiblingDoes::AddsAnotherPerson) {
                EXPECT_EQ(runSibling({QStringLiteral("insert-person"), dbPath}), 0);
            }
            // The refresh timer sees the write and reloads every record.
            main->TriggerTimerTimer();
            // Exactly one reload, so the dialog meets reloaded records when OK is clicked.
            EXPECT_EQ(main->ReloadCount(), 1);
        }
        form.ARateCSpinEdit->setValue(141); // the estimate runs on the copies
        form.OKBitBtn->click();
        // Read straight after OK, while the typed values are still in the fields.
        result = d.result();
        rate = form.ARateCSpinEdit->value();
        supervisor = form.SupervisorEdit->text();
        return d.result();
    });
    main->AddManuallyItemClick();

    // Accepted when stored; otherwise still -1, open with everything typed.
    EXPECT_EQ(result, stores ? int(QDialog::Accepted) : -1) << "open until stored or cancelled";
    EXPECT_EQ(ownRows(), stores ? 1 : 0);
    if (stores) {
        EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.texts());
        // Looked up again by ID, since a reload may have replaced the record p pointed to.
        const CKadPerson *again = dm().FindPersonById(personId);
        ASSERT_NE(again, nullptr);
        ASSERT_EQ(dm().AstrandTestsOf(again).size(), 1u);
        EXPECT_EQ(dm().AstrandTestsOf(again).front().GetAcceptedHr(), 141);
        // The browser shows the person's tests with the new one selected.
        const ContentsRow *selected = main->Browser()->SelectedRow();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->Kind, RowAstrand);
        EXPECT_EQ(selected->ID, dm().AstrandTestsOf(again).front().GetID());
        // The filter's first item counts the person's tests: exactly one.
        EXPECT_EQ(main->Browser()->FilterItemText(0).toStdString(), "All Tests - 1");
        return;
    }
    // Exactly one message, the case's own.
    EXPECT_EQ(sink.texts(), std::vector<std::string>{c.shown});
    EXPECT_EQ(rate, 141);
    EXPECT_EQ(supervisor, QStringLiteral("Kim"));
    // The other program's own test of the person it stored stays its own.
    EXPECT_EQ(rows(CKadAstrandDataCtrl::TableName), c.does == SiblingDoes::ReplacesThePerson ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManualEntrySibling,
    ::testing::Values(
        SiblingCase{"adds_another_person", SiblingDoes::AddsAnotherPerson, true, 0, nullptr},
        SiblingCase{"removes_the_person_reloaded", SiblingDoes::RemovesThePerson, true, 0,
                    "The person no longer exists in the database."},
        SiblingCase{"replaces_the_person_reloaded", SiblingDoes::ReplacesThePerson, true, 1,
                    "The person no longer exists in the database."},
        SiblingCase{"astrand_removed_before_ok", SiblingDoes::RemovesThePerson, false, 0, KadStore::ChangedElsewhereText},
        SiblingCase{"astrand_replaced_before_ok", SiblingDoes::ReplacesThePerson, false, 0,
                    KadStore::ChangedElsewhereText},
        SiblingCase{"who_removed_before_ok", SiblingDoes::RemovesThePerson, false, 1, KadStore::ChangedElsewhereText},
        SiblingCase{"who_replaced_before_ok", SiblingDoes::ReplacesThePerson, false, 1, KadStore::ChangedElsewhereText},
        SiblingCase{"ymca_removed_before_ok", SiblingDoes::RemovesThePerson, false, 2, KadStore::ChangedElsewhereText},
        SiblingCase{"ymca_replaced_before_ok", SiblingDoes::ReplacesThePerson, false, 2,
                    KadStore::ChangedElsewhereText}),
    NameByWhat());

// The other program holds the database when "Add Test" is pressed: a window
// says so and waits; "Cancel" leaves the dialog open with everything typed,
// and a later "Add Test" stores it once the database is free.
TEST_F(ManualEntry, WhileTheOtherProgramHoldsTheDatabaseTheEntryWaitsOrStaysOpen)
{
    // The person is selected so the command opens the dialog.
    CKadPerson *p = addPerson("M");
    main->SelectionChanged(group, p);
    QProcess sibling;
    // Another program holds a lock on the database file and reports once it has it.
    sibling.start(QStringLiteral(KAD_SIBLING_EXE), {QStringLiteral("hold-lock"), env.path(QStringLiteral("kad.s3db")),
                                                    QStringLiteral("1500"), QStringLiteral("reserved")});
    ASSERT_TRUE(sibling.waitForReadyRead(20000));
    // Waits for "locked", so the lock is held before the dialog opens and OK must meet it.
    ASSERT_EQ(sibling.readLine().trimmed(), "locked");
    std::vector<std::string> waits;
    int afterCancel = -1;
    int looks = -1;
    // One handler serves both dialogs: wait windows and the manual entry dialog.
    DialogRunner::ScopedHandler handler([&](QDialog &d) {
        if (auto *wait = dynamic_cast<TBusyWaitForm *>(&d)) {
            waits.push_back(wait->TextLabel->text().toStdString());
            // The first wait window is cancelled; the second runs its own event loop until it
            // ends, and its BusyLooks count is kept.
            if (waits.size() == 1) {
                wait->CancelButton->click();
                return wait->result();
            }
            const int r = wait->exec();
            looks = wait->BusyLooks();
            return r;
        }
        auto &form = dynamic_cast<TAddTestForm &>(d);
        // The -1 marker, so a cancelled wait shows up as a dialog still open.
        d.setResult(-1);
        form.ARateCSpinEdit->setValue(152);
        // The first OK meets the lock and its wait window is cancelled, so the dialog stays open
        // with 152 and nothing stored.
        form.OKBitBtn->click();
        afterCancel = d.result();
        EXPECT_EQ(form.ARateCSpinEdit->value(), 152);
        EXPECT_EQ(allTestRows(), 0);
        // The second OK waits in the second window until the lock is gone, then stores.
        form.OKBitBtn->click();
        return d.result();
    });
    main->AddManuallyItemClick();
    // The wait window's event loop may have seen the other program end already.
    ASSERT_TRUE(sibling.state() == QProcess::NotRunning || sibling.waitForFinished(20000));

    EXPECT_EQ(afterCancel, -1);
    // Two wait windows, each showing the busy text.
    EXPECT_EQ(waits, std::vector<std::string>(2, CKadAddTestValues::BusyText()));
    EXPECT_GT(looks, 0);
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.texts());
    // One row: the cancelled attempt stored nothing and the second stored once.
    ASSERT_EQ(rows(CKadAstrandDataCtrl::TableName), 1);
    ASSERT_EQ(dm().AstrandTestsOf(p).size(), 1u);
    EXPECT_EQ(dm().AstrandTestsOf(p).front().GetAcceptedHr(), 152);
}

} // namespace

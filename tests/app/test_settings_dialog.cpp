// The settings dialog: filled from the settings when opened, OK stores and
// saves, Cancel leaves memory and file as they were.

#include "AppPaths.h"
#include "BrowserFixture.h"
#include "Dbsettings.h"
#include "Dbtools.h"
#include "HeartRateMonitorBox.h"
#include "DialogRunner.h"
#include "Editfindgrouppersonctrls.h"
#include "Ckadperson.h"
#include "RecordingSink.h"
#include "Settings.h"
#include "TestEnv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Every member in one string, so that "nothing changed" is one comparison.
std::string describe(const Settings &s)
{
    // Fields are joined with a bar so that neighbouring values cannot run together: user "ab" with
    // phone "c" gives "ab|c", and user "a" with phone "bc" gives "a|bc". The unit system is cast
    // to int so the enum streams as a number.
    std::ostringstream out;
    out << s.GetUserName() << '|' << s.GetUserPhone() << '|' << s.GetHeartRateOption() << '|'
        << s.GetSupervisorName() << '|' << s.GetDatabaseAlias() << '|' << s.GetDatabasePath() << '|'
        << s.GetCountry() << '|' << s.GetParadoxImported() << '|' << s.GetSyncSelection() << '|'
        << s.GetWelcomingScreen() << '|' << int(s.GetUnitSystem()) << '|' << s.GetSIUnits();
    // The entries of both lists follow the fixed members in their stored order, each with its own
    // separator.
    for (const auto &db : s.GetSyncDBs())
        out << '|' << db;
    for (int a : s.GetAgeRanges())
        out << '|' << a;
    return out.str();
}

// The checked radio button of a group box found by name, as the user sees it.
int checkedItem(const QWidget &form, const char *groupName)
{
    // Returns -2 when no group box of that name exists, and -1 when the box exists but no radio
    // button in it is checked. The "formula out of range" case expects -1, so a missing box, which
    // gives -2, cannot pass for it.
    const auto *group = form.findChild<QGroupBox *>(groupName);
    if (!group)
        return -2;
    const auto buttons = group->findChildren<QRadioButton *>();
    // The index follows findChildren order. The tests rely on item 0 being the first caption: SI
    // for units, "220 - age" for the formula.
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    return -1;
}

// Gives an empty list when the group box is missing, so a comparison with the expected captions
// fails instead of crashing.
QStringList itemTexts(const QWidget &form, const char *groupName)
{
    QStringList texts;
    if (const auto *group = form.findChild<QGroupBox *>(groupName))
        for (const auto *b : group->findChildren<QRadioButton *>())
            texts << b->text();
    return texts;
}

// EXPECT_NE records the name of a missing control but still returns the pointer. A caller that
// must stop on null adds its own ASSERT_NE, as the tab widget check does.
template <typename W>
W *control(const QWidget &form, const char *name)
{
    W *w = form.findChild<W *>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The members are built before SetUp, so the Reload there already reads the settings file of this
// test's TestEnv. TearDown runs before the members are destroyed, so the singleton is reloaded
// while that environment still stands.
class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::Instance().Reload(); }
    void TearDown() override { Settings::Instance().Reload(); }

    QString file() const { return AppPaths::settingsFile(); }
    // An empty text writes an empty file, and the settings come back as their defaults: country
    // Finland, SI units, first formula. An ASSERT failing here returns only from this helper, not
    // from the calling test.
    void loadFrom(const std::string &text)
    {
        ASSERT_TRUE(writeFile(file(), text));
        ASSERT_TRUE(Settings::Instance().Reload());
    }

    TestEnv env;
    RecordingSink sink;
};

TEST_F(SettingsDialogTest, CaptionsPagesAndItems)
{
    TDBSettingsForm form;
    EXPECT_EQ(form.windowTitle(), "Database Settings");
    auto *pages = control<QTabWidget>(form, "PageControl");
    ASSERT_NE(pages, nullptr);
    // The count is asserted, not expected, so that tabText(2) below never reads past the last
    // page.
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "Misc");
    EXPECT_EQ(pages->tabText(1), "Persons");
    EXPECT_EQ(pages->tabText(2), "User Settings");

    EXPECT_EQ(control<QGroupBox>(form, "UnitsRadioGroup")->title(), "Measurement Units");
    EXPECT_EQ(itemTexts(form, "UnitsRadioGroup"),
              (QStringList{"SI  [kilograms, meters]", "U.S.  [pounds, feet, inches]"}));
    EXPECT_EQ(control<QGroupBox>(form, "DefaultHRCalculateRadioGroup")->title(), "Default Heart Rate Calculation");
    EXPECT_EQ(itemTexts(form, "DefaultHRCalculateRadioGroup"),
              (QStringList{"MaxHR = 220 - age", "MaxHR = 210 - 0.65*age"}));
    EXPECT_EQ(control<QPushButton>(form, "BitBtn1")->text(), "OK");
    EXPECT_EQ(control<QPushButton>(form, "BitBtn2")->text(), "Cancel");

    // Every country, in alphabetical order.
    auto *countries = control<QComboBox>(form, "CountryComboBox");
    // Each neighbouring pair is compared without case, so the list must never go down in order.
    // "Sokoja" must be present and must not be the last entry, so it has to sit in its sorted
    // place.
    ASSERT_EQ(countries->count(), 238);
    for (int i = 1; i < countries->count(); ++i)
        EXPECT_LE(countries->itemText(i - 1).compare(countries->itemText(i), Qt::CaseInsensitive), 0) << i;
    EXPECT_GE(countries->findText("Sokoja"), 0);
    EXPECT_NE(countries->itemText(countries->count() - 1), "Sokoja");
}

// unitsItem and formulaItem are the indices of the radio buttons expected to be checked, with -1
// for none. The text fields are UTF-8, for QString::fromUtf8.
struct OpeningCase {
    const char *name;
    std::string file;
    int unitsItem;
    int formulaItem;
    const char *country; // nullptr: no selection
    const char *supervisor;
    const char *user;
    const char *phone;
};

// The title shows whole in a title bar whose font is half as wide again as
// the dialog's, beside the icon and the frame's buttons; the text fields
// take a company's name of thirty characters without scrolling.
TEST_F(SettingsDialogTest, TheTitleAndTheFieldsHaveRoom)
{
    TDBSettingsForm form;
    form.show();
    const QFontMetrics metrics = form.fontMetrics();
    // The dialog must be at least one and a half title widths plus six line heights wide. For
    // example, a title 120 px wide and a line height of 15 px need 120*3/2 + 6*15 = 270 px.
    EXPECT_GE(form.width(), metrics.horizontalAdvance(form.windowTitle()) * 3 / 2 + 6 * metrics.height());
    const QString company = QStringLiteral("Institute of Sport Physiology ");
    // Only the fields on the current page are visible, so each page is made current in turn, and
    // every field is measured on the page where it shows. Hidden fields are skipped.
    for (int page = 0; page < form.PageControl->count(); ++page) {
        form.PageControl->setCurrentIndex(page);
        for (const char *name : {"CountryComboBox", "DefaultSupervisorNameEdit", "UserNameEdit", "PhoneEdit"}) {
            QWidget *field = form.findChild<QWidget *>(QString::fromLatin1(name));
            ASSERT_NE(field, nullptr) << name;
            if (field->isVisible()) {
                EXPECT_GE(field->width(), metrics.horizontalAdvance(company)) << name;
            }
        }
    }
}

TEST_F(SettingsDialogTest, OpeningFillsTheControlsFromTheSettings)
{
    // An unknown country, one in the wrong case and an empty one all leave the combo box with no
    // selection, and the text is not matched loosely. Option=7 leaves no formula button checked.
    // The bytes 0xFC and 0xF6 must appear as ü and ö.
    const OpeningCase cases[] = {
        {"defaults", "", 0, 0, "Finland", "", "", ""},
        {"U.S. units, second formula",
         "[General]\nSI Units=0\nCountry=Sweden\n[Heart Rate]\nOption=1\n[Supervisor]\nName=Dr. Ann\n"
         "[User]\nName=Sport Institute\nPhone=+46 8 123\n",
         1, 1, "Sweden", "Dr. Ann", "Sport Institute", "+46 8 123"},
        {"unknown country", "[General]\nCountry=Atlantis\n", 0, 0, nullptr, "", "", ""},
        {"country with wrong case", "[General]\nCountry=sweden\n", 0, 0, nullptr, "", "", ""},
        {"empty country", "[General]\nCountry=\n", 0, 0, nullptr, "", "", ""},
        {"country with punctuation", "[General]\nCountry=Cote D'Ivoire\n", 0, 0, "Cote D'Ivoire", "", "", ""},
        {"formula out of range", "[Heart Rate]\nOption=7\n", 0, -1, "Finland", "", "", ""},
        {"names in an old code page", "[User]\nName=M\xFCller & S\xF6hne\n", 0, 0, "Finland", "",
         "M\u00fcller & S\u00f6hne", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        loadFrom(c.file);
        // Because the flag starts at the wrong value, the check after opening can only pass if
        // building the form wrote it.
        SIUnitsInUse = c.unitsItem != 0; // the opposite of what opening must set
        TDBSettingsForm form;
        EXPECT_EQ(checkedItem(form, "UnitsRadioGroup"), c.unitsItem);
        EXPECT_EQ(SIUnitsInUse, c.unitsItem == 0);
        EXPECT_EQ(checkedItem(form, "DefaultHRCalculateRadioGroup"), c.formulaItem);
        auto *country = control<QComboBox>(form, "CountryComboBox");
        if (c.country) {
            EXPECT_EQ(country->currentText(), c.country);
        } else {
            EXPECT_EQ(country->currentIndex(), -1);
            EXPECT_EQ(country->currentText(), "");
        }
        EXPECT_EQ(control<QLineEdit>(form, "DefaultSupervisorNameEdit")->text(), QString::fromUtf8(c.supervisor));
        EXPECT_EQ(control<QLineEdit>(form, "UserNameEdit")->text(), QString::fromUtf8(c.user));
        EXPECT_EQ(control<QLineEdit>(form, "PhoneEdit")->text(), QString::fromUtf8(c.phone));
    }
    // None of the eight cases, not even the unknown country or the out-of-range formula, may raise
    // a message.
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(SettingsDialogTest, OKStoresEveryControlAndSaves)
{
    // The database path is not set by any control this test touches. Checking it afterwards shows
    // that OK keeps values the dialog leaves alone.
    loadFrom("[General]\nCountry=Finland\nSI Units=1\n[Database]\nOptional Path=/db/kad.s3db\n");
    TDBSettingsForm form;
    auto *country = control<QComboBox>(form, "CountryComboBox");
    country->setCurrentIndex(country->findText("United Kingdom"));
    // Index 1 is the second caption in each group: U.S. units and the "210 - 0.65*age" formula.
    control<QGroupBox>(form, "UnitsRadioGroup")->findChildren<QRadioButton *>()[1]->click();
    control<QGroupBox>(form, "DefaultHRCalculateRadioGroup")->findChildren<QRadioButton *>()[1]->click();
    control<QLineEdit>(form, "DefaultSupervisorNameEdit")->setText("Bob");
    control<QLineEdit>(form, "UserNameEdit")->setText(QString::fromUtf8("J\u00e4rvi Sports"));
    control<QLineEdit>(form, "PhoneEdit")->setText("+44 20 7946 0000");

    control<QPushButton>(form, "BitBtn1")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);

    // The same checks run twice: on the singleton right after OK, and again after Reload, which
    // shows that OK wrote the file.
    const auto expectStored = [](const Settings &s) {
        EXPECT_EQ(s.GetCountry(), "United Kingdom");
        EXPECT_FALSE(s.GetSIUnits());
        EXPECT_EQ(s.GetHeartRateOption(), 1);
        EXPECT_EQ(s.GetSupervisorName(), "Bob");
        EXPECT_EQ(s.GetUserName(), "J\xE4rvi Sports"); // Windows-1252, like the database
        EXPECT_EQ(s.GetUserPhone(), "+44 20 7946 0000");
        EXPECT_EQ(s.GetDatabasePath(), "/db/kad.s3db");
    };
    {
        SCOPED_TRACE("in memory");
        expectStored(Settings::Instance());
        // The global units flag follows the choice as soon as OK is pressed, without a reload.
        EXPECT_FALSE(SIUnitsInUse);
    }
    {
        SCOPED_TRACE("on disk");
        ASSERT_TRUE(Settings::Instance().Reload());
        expectStored(Settings::Instance());
    }
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(SettingsDialogTest, OKWithoutACountryKeepsThePreviousOne)
{
    // Atlantis is not among the countries, so the combo box opens with no selection.
    loadFrom("[General]\nCountry=Atlantis\n");
    TDBSettingsForm form;
    ASSERT_EQ(control<QComboBox>(form, "CountryComboBox")->currentIndex(), -1);
    control<QLineEdit>(form, "UserNameEdit")->setText("Saved anyway");
    control<QPushButton>(form, "BitBtn1")->click();
    ASSERT_TRUE(Settings::Instance().Reload());
    // With no country selected, OK keeps the stored one but still saves the other fields.
    EXPECT_EQ(Settings::Instance().GetCountry(), "Atlantis");
    EXPECT_EQ(Settings::Instance().GetUserName(), "Saved anyway");
}

TEST_F(SettingsDialogTest, OKReportsASaveThatFailed)
{
    loadFrom("[General]\nCountry=Chad\n");
    // The file is removed first, because mkpath cannot make a directory where a file still stands.
    QFile::remove(file());
    QDir().mkpath(file()); // a directory in the file's place cannot be replaced
    TDBSettingsForm form;
    control<QLineEdit>(form, "UserNameEdit")->setText("Kept in memory");
    control<QPushButton>(form, "BitBtn1")->click();
    // The failed save still leaves the new value in memory, and exactly one warning names the
    // path.
    EXPECT_EQ(Settings::Instance().GetUserName(), "Kept in memory");
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "The settings could not be saved to " + file().toStdString() + ".");
    EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Warning);
}

struct CancelCase {
    const char *name;
    bool fileExists;
    std::string file;
};

// The flag checks show that opening the dialog sets SIUnitsInUse from the settings, and that
// Cancel does not undo that.
TEST_F(SettingsDialogTest, CancelChangesNothingButTheUnitsFlagWasRefreshed)
{
    const CancelCase cases[] = {
        {"no file", false, ""},
        {"U.S. units", true, "[General]\nSI Units=0\nCountry=Chad\n[User]\nName=Old\n"},
        {"SI units", true, "[General]\nSI Units=1\nCountry=Atlantis\n[Heart Rate]\nOption=1\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first lets the "no file" case start without one, since the previous
        // case left its file behind.
        QFile::remove(file());
        if (c.fileExists)
            loadFrom(c.file);
        else
            ASSERT_TRUE(Settings::Instance().Reload());
        const std::string memoryBefore = describe(Settings::Instance());
        const std::string diskBefore = readFile(file());
        const bool si = Settings::Instance().GetSIUnits();
        // The flag is set to the opposite of the stored unit, so opening must correct it for the
        // check below.
        SIUnitsInUse = !si;

        TDBSettingsForm form;
        EXPECT_EQ(SIUnitsInUse, si);
        auto *country = control<QComboBox>(form, "CountryComboBox");
        country->setCurrentIndex(country->findText("Peru"));
        // The button clicked is the unit opposite to the stored one, so a Cancel that leaked would
        // change both the flag and the settings.
        control<QGroupBox>(form, "UnitsRadioGroup")->findChildren<QRadioButton *>()[si ? 1 : 0]->click();
        control<QGroupBox>(form, "DefaultHRCalculateRadioGroup")->findChildren<QRadioButton *>()[0]->click();
        control<QLineEdit>(form, "UserNameEdit")->setText("Changed");
        control<QLineEdit>(form, "PhoneEdit")->setText("000");
        control<QLineEdit>(form, "DefaultSupervisorNameEdit")->setText("Changed");
        control<QPushButton>(form, "BitBtn2")->click();

        EXPECT_EQ(form.result(), QDialog::Rejected);
        // Memory is compared through describe and the disk through the raw file text, so a change
        // in any member or byte shows up.
        EXPECT_EQ(describe(Settings::Instance()), memoryBefore);
        EXPECT_EQ(readFile(file()), diskBefore);
        EXPECT_EQ(SIUnitsInUse, si);
    }
}

// The units chosen in the settings dialog reach the person dialog, also after
// a restart, whichever of the two unit keys an older file carried.
TEST_F(SettingsDialogTest, TheChosenUnitsReachThePersonDialog)
{
    // The two unit keys in the older files may disagree. The outcome must follow only the button
    // clicked, and metric is true for item 0.
    const struct {
        const char *name;
        std::string file;
        int item;
        bool metric;
    } cases[] = {
        {"to U.S. from SI", "[General]\nSI Units=1\n[Settings]\nSI=1\n", 1, false},
        {"to SI from U.S.", "[General]\nSI Units=0\n[Settings]\nSI=0\n", 0, true},
        {"to U.S. with keys that disagree", "[General]\nSI Units=0\n[Settings]\nSI=1\n", 1, false},
        {"to SI with keys that disagree", "[General]\nSI Units=1\n[Settings]\nSI=0\n", 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        loadFrom(c.file);
        {
            TDBSettingsForm form;
            control<QGroupBox>(form, "UnitsRadioGroup")->findChildren<QRadioButton *>()[c.item]->click();
            control<QPushButton>(form, "BitBtn1")->click();
        }
        // The first pass uses the singleton as OK left it, and the second reloads it from the
        // file, as a restart would.
        for (const bool restarted : {false, true}) {
            SCOPED_TRACE(restarted ? "after a restart" : "at once");
            if (restarted) {
                ASSERT_TRUE(Settings::Instance().Reload());
            }
            EXPECT_EQ(Settings::Instance().GetSIUnits(), c.metric);
            QString height, weight;
            bool inchesShown = false;
            // The handler receives the person dialog, reads its two labels and whether the inch
            // control would show, and rejects it, so the dialog is never left waiting.
            DialogRunner::ScopedHandler answer([&](QDialog &d) {
                height = d.findChild<QLabel *>(QStringLiteral("HeightLabel"))->text();
                weight = d.findChild<QLabel *>(QStringLiteral("WeightLabel"))->text();
                // isVisibleTo is used because the dialog itself is never shown, and plain
                // isVisible would be false for every child.
                inchesShown = d.findChild<QWidget *>(QStringLiteral("InchUpDown"))->isVisibleTo(&d);
                return int(QDialog::Rejected);
            });
            CKadEditPersonCtrl ctrl;
            CKadPerson p;
            ctrl.Edit(p, true);
            // The expected labels come from CKadPersonUnits for the expected system, so only the
            // system chosen is tested, not the wording.
            EXPECT_EQ(height, CKadPersonUnits(c.metric).HeightLabel());
            EXPECT_EQ(weight, CKadPersonUnits(c.metric).WeightLabel());
            EXPECT_EQ(inchesShown, !c.metric);
        }
    }
    EXPECT_TRUE(sink.messages.empty());
}

} // namespace

namespace {

// The heart-rate strap: found straps are listed with name, address and
// signal; the chosen one is kept by OK in the program's own section and
// forgotten the same way. This computer's real Bluetooth is asked: where
// it has no adapter, the group says so in words and nothing waits.
TEST_F(SettingsDialogTest, HeartRateMonitorSearchChooseAndForget)
{
    QString why;
    // The outcome depends on this machine, so the no-adapter checks run only where no adapter is
    // found. The text in why is not used.
    const bool adapter = BluetoothHeartRate::AdapterPresent(why);
    {
        TDBSettingsForm form;
        auto *box = control<HeartRateMonitorBox>(form, "HeartRateMonitorGroupBox");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title(), "Heart Rate Monitor");
        EXPECT_EQ(box->ChosenLabel->text(), "No strap chosen: heart rates are typed in.");
        EXPECT_FALSE(box->ForgetButton->isEnabled());
        if (!adapter) {
            EXPECT_EQ(box->StatusLabel->text(), BluetoothHeartRate::NoAdapterText());
            // The search answers at once, in words, and can be tried again.
            box->SearchButton->click();
            EXPECT_EQ(box->StatusLabel->text(), BluetoothHeartRate::NoAdapterText());
            EXPECT_TRUE(box->SearchButton->isEnabled());
        }
        // What a search reports (the radio itself cannot be reached here).
        box->Search->Stop();
        // The first and third reports share one address, so the list holds two rows, and the later
        // signal of -58 replaces -61. An empty name shows as "(no name)", and a signal of 0 shows
        // as "signal unknown".
        emit box->Search->Found({QStringLiteral("HRM-Pro 42"), QStringLiteral("C4:7C:8D:6A:12:F0"), -61});
        emit box->Search->Found({QString(), QStringLiteral("00:22:D0:11:22:33"), 0});
        emit box->Search->Found({QStringLiteral("HRM-Pro 42"), QStringLiteral("C4:7C:8D:6A:12:F0"), -58});
        ASSERT_EQ(box->StrapList->count(), 2);
        EXPECT_EQ(box->StrapList->item(0)->text(), "HRM-Pro 42   C4:7C:8D:6A:12:F0   signal -58 dBm");
        EXPECT_EQ(box->StrapList->item(1)->text(), "(no name)   00:22:D0:11:22:33   signal unknown");
        box->StrapList->setCurrentRow(0);
        box->ChooseButton->click();
        EXPECT_EQ(box->ChosenLabel->text(), "Chosen strap: HRM-Pro 42 (C4:7C:8D:6A:12:F0)");
        // Pressing OK inside the block lets the form be destroyed before the settings are checked.
        control<QPushButton>(form, "BitBtn1")->click();
    }
    // The address is in memory right after OK. The name is read after Reload, and the raw file
    // must hold the program's section with Address before Name.
    EXPECT_EQ(Settings::Instance().GetHeartRateStrapAddress(), "C4:7C:8D:6A:12:F0");
    ASSERT_TRUE(Settings::Instance().Reload());
    EXPECT_EQ(Settings::Instance().GetHeartRateStrapName(), "HRM-Pro 42");
    EXPECT_NE(readFile(file()).find("[Heart Rate Monitor]\nAddress=C4:7C:8D:6A:12:F0\nName=HRM-Pro 42\n"),
              std::string::npos);
    {
        TDBSettingsForm form;
        auto *box = control<HeartRateMonitorBox>(form, "HeartRateMonitorGroupBox");
        EXPECT_EQ(box->ChosenLabel->text(), "Chosen strap: HRM-Pro 42 (C4:7C:8D:6A:12:F0)");
        // Forget must clear the label at once, and after OK and a reload the stored address must
        // be empty.
        box->ForgetButton->click();
        EXPECT_EQ(box->ChosenLabel->text(), "No strap chosen: heart rates are typed in.");
        control<QPushButton>(form, "BitBtn1")->click();
    }
    ASSERT_TRUE(Settings::Instance().Reload());
    EXPECT_EQ(Settings::Instance().GetHeartRateStrapAddress(), "");
    EXPECT_TRUE(sink.messages.empty());
}

// The user opens the settings from the main window's menu, goes to the page
// of the "Heart Rate Monitor" group, picks a strap the search found and
// presses OK; the main window's settings hold the strap from then on.
class SettingsFromTheMainWindow : public BrowserFixture {};

TEST_F(SettingsFromTheMainWindow, TheMenuOpensTheDialogWhoseStrapGroupKeepsTheChoice)
{
    QString why;
    // The adapter is asked before the menu opens the dialog, so the handler knows whether the
    // no-adapter text must show.
    const bool adapter = BluetoothHeartRate::AdapterPresent(why);
    form->show();
    bool reached = false;
    onDialog = [&](QDialog &d) {
        auto *settings = qobject_cast<TDBSettingsForm *>(&d);
        EXPECT_NE(settings, nullptr) << d.metaObject()->className();
        if (!settings)
            return int(QDialog::Rejected);
        // The dialog is shown and exposed because the mouse clicks below need real geometry for
        // the tab, the list row and the buttons.
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        auto *box = d.findChild<HeartRateMonitorBox *>(QStringLiteral("HeartRateMonitorGroupBox"));
        EXPECT_NE(box, nullptr);
        if (!box)
            return int(QDialog::Rejected);
        // Its page, by a click on the page's tab.
        QTabBar *tabs = settings->PageControl->tabBar();
        // The page is found by whichever tab holds the box, not by a fixed index, so a reordering
        // of the pages still passes.
        int page = -1;
        for (int i = 0; i < settings->PageControl->count(); ++i)
            if (settings->PageControl->widget(i)->isAncestorOf(box))
                page = i;
        EXPECT_GE(page, 0);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->title(), QStringLiteral("Heart Rate Monitor"));
        if (!adapter) {
            EXPECT_EQ(box->StatusLabel->text(), BluetoothHeartRate::NoAdapterText());
        }
        // What a search reports (the radio itself cannot be reached here).
        box->Search->Stop();
        emit box->Search->Found({QStringLiteral("Chest Strap 7A"), QStringLiteral("A0:9E:1A:44:55:66"), -70});
        // If the report did not yield exactly one row, the handler leaves before clicking item(0).
        // reached then stays false and the test fails.
        if (box->StrapList->count() != 1)
            return int(QDialog::Rejected);
        QTest::mouseClick(box->StrapList->viewport(), Qt::LeftButton, {},
                          box->StrapList->visualItemRect(box->StrapList->item(0)).center());
        QTest::mouseClick(box->ChooseButton, Qt::LeftButton);
        EXPECT_EQ(box->ChosenLabel->text(), QStringLiteral("Chosen strap: Chest Strap 7A (A0:9E:1A:44:55:66)"));
        reached = true;
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        // The handler returns the result the OK click set, so the menu action sees the dialog as
        // accepted.
        return d.result();
    };
    // The action runs the dialog through onDialog before trigger returns, so reached and the strap
    // can be checked right after.
    form->action(QStringLiteral("SettingsMenuItem"))->trigger();
    EXPECT_TRUE(reached);
    EXPECT_EQ(Settings::Instance().GetHeartRateStrapAddress(), "A0:9E:1A:44:55:66");
    ASSERT_TRUE(Settings::Instance().Reload());
    EXPECT_EQ(Settings::Instance().GetHeartRateStrapName(), "Chest Strap 7A");
}

} // namespace

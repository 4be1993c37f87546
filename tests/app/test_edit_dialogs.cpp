/*
 * Checks the person and group edit dialogs and the unit rules behind the person dialog's body
 * fields. The unit tests call CKadPersonUnits directly: ToFields turns a stored height in
 * centimetres and weight in grams into the fields the dialog shows, and FromFields turns those
 * fields back. The dialog tests run CKadEditPersonCtrl::Edit or CKadEditGroupCtrl::Edit through
 * DialogRunner: the fixture's answer installs a handler that receives the modal dialog, lets the
 * test read and fill its widgets by object name, then clicks OK or Cancel and returns the dialog's
 * result. Each test then checks what Edit stored in the record, or that it left the record
 * untouched, and the messages the dialogs raised into the RecordingSink.
 */
#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "DialogRunner.h"
#include "Editfindgrouppersonctrls.h"
#include "Editgroup.h"
#include "Editperson.h"
#include "KadDateTime.h"
#include "Keys.h"
#include "ParamNames.h"
#include "RecordingSink.h"
#include "Settings.h"
#include "TestEnv.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <functional>

namespace {

// ---------------------------------------------------------------- unit rules

struct UnitCase {
    // One row of the unit table: the stored height and weight, the fields the dialog shows for
    // them, and what OK stores when exactly those fields come back.
    bool metric;
    int heightCm;
    int grams;
    // Height, Inches, Weight in that order: centimetres, 0 and whole kilograms in metric; feet,
    // inches and pounds otherwise.
    PersonBodyFields shown;
    // Can differ from heightCm and grams because the shown units lose precision: 182 cm shows as 6
    // ft 0 in and comes back as 183.
    int storedHeight; // after OK with the shown values
    int storedGrams;
};

class PersonUnitRules : public ::testing::TestWithParam<UnitCase> {};

TEST_P(PersonUnitRules, ShowAndStore)
{
    const UnitCase &c = GetParam();
    const CKadPersonUnits units(c.metric);
    // ToFields is checked against shown, and FromFields then starts from shown itself, so each
    // direction is checked on its own.
    EXPECT_EQ(units.ToFields(c.heightCm, c.grams), c.shown);
    int height = 0, grams = 0;
    units.FromFields(c.shown, height, grams);
    EXPECT_EQ(height, c.storedHeight);
    EXPECT_EQ(grams, c.storedGrams);
}

// Imperial heights round to the nearest inch and come back as inches times 2.545, truncated: 182
// cm is 71.7 in, shown 6 ft 0 in, and 72 x 2.545 = 183.2 stores 183; 190 cm is 74.8 in, shown 6 ft
// 3 in, and 75 x 2.545 = 190.9 stores 190. Weight: 70500 g / 454 = 155.3, shown 155 lb, and 155 x
// 454 = 70370 g stores 70500. 227 g is half a pound, shown 1 lb, and 454 g comes back as 500.
INSTANTIATE_TEST_SUITE_P(
    Cases, PersonUnitRules,
    ::testing::Values(
        // Whole kilograms, the fraction dropped.
        UnitCase{true, 175, 70000, {175, 0, 70}, 175, 70000}, UnitCase{true, 180, 70500, {180, 0, 70}, 180, 70000},
        UnitCase{true, 160, 999, {160, 0, 0}, 160, 0},
        // Pounds: grams / 454 to the nearest pound; back to the nearest half
        // kilogram (154 lb are 69.9 kg, stored as 70 kg).
        UnitCase{false, 175, 70000, {5, 9, 154}, 175, 70000}, UnitCase{false, 182, 80000, {6, 0, 176}, 183, 80000},
        UnitCase{false, 190, 70500, {6, 3, 155}, 190, 70500}, UnitCase{false, 0, 227, {0, 0, 1}, 0, 500}));

// The new-person test compares the dialog's height label with these texts, so the dialog's labels
// follow the chosen units.
TEST(PersonUnitLabels, FollowTheUnits)
{
    EXPECT_EQ(CKadPersonUnits(true).HeightLabel(), QStringLiteral("Height [cm]"));
    EXPECT_EQ(CKadPersonUnits(true).WeightLabel(), QStringLiteral("Weight [kg]"));
    EXPECT_EQ(CKadPersonUnits(false).HeightLabel(), QStringLiteral("Height [ft, in]"));
    EXPECT_EQ(CKadPersonUnits(false).WeightLabel(), QStringLiteral("Weight [lb]"));
}

TEST(PersonNames, BothAreNeeded)
{
    // A name counts as missing when its string is empty; either missing one refuses the pair.
    const struct {
        const char *first, *last;
        bool ok;
    } cases[] = {{"Aino", "Virtanen", true}, {"Aino", "", false}, {"", "Virtanen", false}, {"", "", false}};
    for (const auto &c : cases)
        EXPECT_EQ(CKadEditPersonCtrl::NamesComplete(QString::fromUtf8(c.first), QString::fromUtf8(c.last)), c.ok)
            << c.first << "/" << c.last;
}

// ---------------------------------------------------------------- dialogs

class EditDialogs : public ::testing::Test {
protected:
    // Each test starts from reloaded settings with Finland as the country, which the new-person
    // dialog opens with; the destructor reloads again so the change ends with the test.
    EditDialogs()
    {
        Settings::Instance().Reload();
        Settings::Instance().SetCountry("Finland");
    }
    ~EditDialogs() override { Settings::Instance().Reload(); }

    // Answers the next dialog: fill runs on it, then OK (or Cancel) is
    // clicked; the result is what the dialog ended with.
    void answer(std::function<void(QDialog &)> fill, bool ok = true)
    {
        // The old handler goes first: its end clears whatever is installed.
        handler_.reset();
        // setResult(Rejected) comes before the fill, so an OK click that the dialog refuses leaves
        // Rejected instead of a result from an earlier run; shown counts the dialogs answered.
        handler_ = std::make_unique<DialogRunner::ScopedHandler>([fill, ok, this](QDialog &d) {
            d.setResult(QDialog::Rejected);
            fill(d);
            // OK runs the dialog's own checks, so the result returned afterwards is what those
            // checks allowed.
            d.findChild<QPushButton *>(ok ? QStringLiteral("OKBitBtn") : QStringLiteral("CancelBitBtn"))->click();
            ++shown;
            return d.result();
        });
    }
    template <class T>
    static T *child(QDialog &d, const char *name)
    {
        // ASSERT_* cannot be used in a function that returns a value, so a missing widget is
        // reported by EXPECT_NE with its object name.
        T *w = d.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Differs from the new-person defaults (male, Finland, 175 cm, 70 kg, 1970) in every checked
    // field, so a test can tell a kept value from a default.
    static CKadPerson samplePerson()
    {
        CKadPerson p;
        p.SetID(7);
        p.SetFirstName("Aino");
        p.SetLastName("Virtanen");
        p.SetSex("F");
        p.SetCountry("Sweden");
        p.SetHeight(168);
        p.SetWeight(61000);
        p.SetDateOfBirth(KadDateTime::fromQDate(QDate(1985, 6, 15)));
        p.SetTown("Turku");
        return p;
    }

    TestEnv env;
    RecordingSink sink;
    int shown = 0;
    // The installed dialog handler; every test resets it before installing another one.
    std::unique_ptr<DialogRunner::ScopedHandler> handler_;
};

struct NewPersonCase {
    bool metric;
    // Height is centimetres or feet, inches is 0 in metric, weight is kilograms or pounds.
    int height, inches, weight;
};

class NewPersonDialog : public EditDialogs, public ::testing::WithParamInterface<NewPersonCase> {};

TEST_P(NewPersonDialog, OpensWithTheDefaultsAndStoresThem)
{
    const NewPersonCase &c = GetParam();
    // Edit with true opens for a new person: the dialog shows the defaults and only the names are
    // typed, so 175 cm and 70 kg, shown in imperial as 5 ft 9 in and 154 lb, are stored as 175 and
    // 70000 in both modes.
    CKadEditPersonCtrl ctrl(c.metric);
    answer([&](QDialog &d) {
        EXPECT_EQ(child<QSpinBox>(d, "HeightUpDown")->value(), c.height);
        EXPECT_EQ(child<QSpinBox>(d, "InchUpDown")->value(), c.inches);
        // isVisibleTo works on the unshown dialog: the inches field is only visible in imperial.
        EXPECT_EQ(child<QSpinBox>(d, "InchUpDown")->isVisibleTo(&d), !c.metric);
        EXPECT_EQ(child<QSpinBox>(d, "WeightUpDown")->value(), c.weight);
        EXPECT_EQ(child<QDateEdit>(d, "DateTimePicker")->date(), QDate(1970, 1, 1));
        EXPECT_TRUE(child<QRadioButton>(d, "MaleRadioButton")->isChecked());
        EXPECT_EQ(child<QComboBox>(d, "CountryComboBox")->currentText(), QStringLiteral("Finland"));
        EXPECT_FALSE(child<QLineEdit>(d, "HeightEdit")->isReadOnly());
        EXPECT_FALSE(child<QLineEdit>(d, "WeightEdit")->isReadOnly());
        EXPECT_EQ(child<QLabel>(d, "HeightLabel")->text(), CKadPersonUnits(c.metric).HeightLabel());
        child<QLineEdit>(d, "FirstNameEdit")->setText(QStringLiteral("Jan"));
        // A non-ASCII last name, stored below as one byte per character.
        child<QLineEdit>(d, "LastNameEdit")->setText(QStringLiteral("M\u00fcller"));
    });
    CKadPerson p;
    ASSERT_TRUE(ctrl.Edit(p, true));
    EXPECT_EQ(p.GetHeight(), 175);
    EXPECT_EQ(p.GetWeight(), 70000);
    EXPECT_EQ(KadDateTime::toQDate(p.GetDateOfBirth()), QDate(1970, 1, 1));
    EXPECT_EQ(p.GetCountry(), "Finland");
    EXPECT_EQ(p.GetSex(), "M");
    EXPECT_EQ(p.GetLastName(), "M\xFCller"); // Windows-1252, as the sibling program reads it
}

INSTANTIATE_TEST_SUITE_P(BothUnits, NewPersonDialog,
                         ::testing::Values(NewPersonCase{true, 175, 0, 70}, NewPersonCase{false, 5, 9, 154}));

TEST_F(EditDialogs, ARoundTripWithoutChangesKeepsEveryValueInBothUnits)
{
    // Each unit mode gets its own controller and copy of the sample; OK with nothing touched must
    // return every stored value, even where the shown fields would convert to something else.
    for (bool metric : {true, false}) {
        CKadEditPersonCtrl ctrl(metric);
        const CKadPerson before = samplePerson();
        CKadPerson p = before;
        answer([](QDialog &) {});
        ASSERT_TRUE(ctrl.Edit(p, false));
        EXPECT_EQ(p.GetFirstName(), before.GetFirstName());
        EXPECT_EQ(p.GetSex(), "F");
        EXPECT_EQ(p.GetCountry(), "Sweden");
        EXPECT_EQ(p.GetTown(), "Turku");
        EXPECT_EQ(p.GetDateOfBirth(), before.GetDateOfBirth());
        // 168 cm show as 5 ft 6 in, which would come back as 167 cm
        // (66 * 2.545 = 167.97, truncated); untouched, the height stays.
        EXPECT_EQ(p.GetHeight(), 168);
        EXPECT_EQ(p.GetWeight(), 61000);
    }
}

TEST_F(EditDialogs, WeightsShowAndStoreByTheUnitRules)
{
    // typed < 0: the field is left as shown, and the stored grams stay.
    const struct {
        // Worked: 70300 g / 454 = 154.8, shown 155 lb, and left alone the grams stay 70300; typed
        // 154 gives 154 x 454 = 69916 g, stored as the nearest half kilogram 70000; typed 156
        // gives 70824 g, stored 71000. In metric 70500 g shows 70 kg and typed 71 stores 71000.
        bool metric;
        int grams;
        int shown;
        int typed;
        int stored;
    } cases[] = {{true, 70500, 70, -1, 70500}, {true, 70500, 70, 71, 71000}, {false, 70000, 154, -1, 70000},
                 {false, 70300, 155, -1, 70300}, {false, 70300, 155, 154, 70000}, {false, 70300, 155, 156, 71000}};
    for (const auto &c : cases) {
        CKadEditPersonCtrl ctrl(c.metric);
        CKadPerson p = samplePerson();
        p.SetWeight(c.grams);
        // Starts at -1, so a handler that never ran fails the comparison with shown.
        int seen = -1;
        answer([&seen, &c](QDialog &d) {
            auto *weight = d.findChild<QSpinBox *>(QStringLiteral("WeightUpDown"));
            seen = weight->value();
            if (c.typed >= 0)
                weight->setValue(c.typed);
        });
        ASSERT_TRUE(ctrl.Edit(p, false));
        EXPECT_EQ(seen, c.shown) << c.grams;
        EXPECT_EQ(p.GetWeight(), c.stored) << c.grams << " typed " << c.typed;
    }
}

TEST_F(EditDialogs, AnUnknownCountryLeavesTheBoxEmptyAndIsStoredEmpty)
{
    CKadEditPersonCtrl ctrl(true);
    CKadPerson p = samplePerson();
    p.SetCountry("Atlantis");
    // Starts at 0, so the -1 expected below can only come from the dialog: an unknown country
    // selects no entry, and OK then stores an empty country in place of the old text.
    int index = 0;
    answer([&index](QDialog &d) { index = d.findChild<QComboBox *>(QStringLiteral("CountryComboBox"))->currentIndex(); });
    ASSERT_TRUE(ctrl.Edit(p, false));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(p.GetCountry(), "");
}

// The sex as stored, the button the dialog opens with, and what OK stores
// when the user leaves the buttons alone and when the user picks the other.
struct SexCase {
    const char *what;
    const char *stored;
    // Of the letters tried, only F and f open with the female button checked.
    bool opensFemale;
    const char *afterOk;
    const char *afterSwitch;
};

class EditPersonSex : public EditDialogs, public ::testing::WithParamInterface<SexCase> {};

TEST_P(EditPersonSex, OpensWithTheButtonOfTheLetterAndKeepsItUnlessSwitched)
{
    const SexCase &c = GetParam();
    // Each case runs twice: once leaving the buttons alone, once clicking the one not checked.
    for (bool switchIt : {false, true}) {
        CKadEditPersonCtrl ctrl(true);
        CKadPerson p = samplePerson();
        p.SetSex(c.stored);
        bool female = false;
        answer([&](QDialog &d) {
            auto *femaleButton = d.findChild<QRadioButton *>(QStringLiteral("FemaleRadioButton"));
            female = femaleButton->isChecked();
            if (switchIt)
                (female ? d.findChild<QRadioButton *>(QStringLiteral("MaleRadioButton")) : femaleButton)->click();
        });
        ASSERT_TRUE(ctrl.Edit(p, false));
        EXPECT_EQ(female, c.opensFemale);
        EXPECT_EQ(p.GetSex(), switchIt ? c.afterSwitch : c.afterOk) << (switchIt ? "switched" : "left alone");
    }
}

INSTANTIATE_TEST_SUITE_P(Letters, EditPersonSex,
                         ::testing::Values(SexCase{"upper_f", "F", true, "F", "M"},
                                           SexCase{"lower_f", "f", true, "f", "M"},
                                           SexCase{"upper_m", "M", false, "M", "F"},
                                           SexCase{"unusual", "x", false, "x", "F"},
                                           SexCase{"empty", "", false, "", "F"}),
                         NameByWhat());

TEST_F(EditDialogs, AMissingNameKeepsTheDialogOpenUntilItIsGiven)
{
    CKadEditPersonCtrl ctrl(true);
    CKadPerson p = samplePerson();
    std::vector<int> results;
    // A handler of its own, as both OK clicks must happen in one showing of the dialog, which
    // answer's single click cannot do.
    handler_.reset();
    handler_ = std::make_unique<DialogRunner::ScopedHandler>([&results, this](QDialog &d) {
        d.setResult(QDialog::Rejected);
        auto *ok = d.findChild<QPushButton *>(QStringLiteral("OKBitBtn"));
        // With the last name cleared, the first OK is refused: the result stays the Rejected set
        // above, an Information message is raised and the dialog stays open.
        d.findChild<QLineEdit *>(QStringLiteral("LastNameEdit"))->clear();
        ok->click();
        results.push_back(d.result());
        EXPECT_TRUE(sink.saw("Please enter both first and last name."));
        EXPECT_EQ(sink.messages.back().icon, Notify::Icon::Information);
        // With a name given, the second click in the same dialog accepts, and that result ends
        // Edit.
        d.findChild<QLineEdit *>(QStringLiteral("LastNameEdit"))->setText(QStringLiteral("Korhonen"));
        ok->click();
        results.push_back(d.result());
        return d.result();
    });
    ASSERT_TRUE(ctrl.Edit(p, false));
    EXPECT_EQ(results, (std::vector<int>{QDialog::Rejected, QDialog::Accepted}));
    EXPECT_EQ(p.GetLastName(), "Korhonen");
}

TEST_F(EditDialogs, CancelChangesNothing)
{
    // Cancel after changing the last name, the weight and the sex must leave the record as it was,
    // for a new person and an existing one, and Edit returns false.
    for (bool isNew : {false, true}) {
        CKadEditPersonCtrl ctrl(false);
        const CKadPerson before = samplePerson();
        CKadPerson p = before;
        answer(
            [](QDialog &d) {
                d.findChild<QLineEdit *>(QStringLiteral("LastNameEdit"))->setText(QStringLiteral("Other"));
                d.findChild<QSpinBox *>(QStringLiteral("WeightUpDown"))->setValue(300);
                d.findChild<QRadioButton *>(QStringLiteral("MaleRadioButton"))->setChecked(true);
            },
            false);
        EXPECT_FALSE(ctrl.Edit(p, isNew));
        EXPECT_EQ(p.GetLastName(), before.GetLastName());
        EXPECT_EQ(p.GetWeight(), before.GetWeight());
        EXPECT_EQ(p.GetHeight(), before.GetHeight());
        EXPECT_EQ(p.GetSex(), before.GetSex());
        EXPECT_EQ(p.GetDateOfBirth(), before.GetDateOfBirth());
        EXPECT_EQ(p.GetCountry(), before.GetCountry());
    }
}

TEST_F(EditDialogs, GroupDialogCopiesEveryFieldOnOkAndNothingOnCancel)
{
    CKadGroup g;
    g.SetName("Runners");
    g.SetContactFirstName("Eva");
    g.SetContactLastName("Ek");
    g.SetContactPhone("123");
    g.SetContactEmail("eva@example.org");
    g.SetAdditionalInfo("line one\nline two");

    // The first answer cancels after a change, the second checks that the fields open with the
    // stored values, changes some and accepts.
    CKadEditGroupCtrl ctrl;
    answer(
        [](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Group Information"));
            d.findChild<QLineEdit *>(QStringLiteral("NameEdit"))->setText(QStringLiteral("Changed"));
        },
        false);
    EXPECT_FALSE(ctrl.Edit(g));
    EXPECT_EQ(g.GetName(), "Runners");

    answer([](QDialog &d) {
        EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("FNameEdit"))->text(), QStringLiteral("Eva"));
        EXPECT_EQ(d.findChild<QPlainTextEdit *>(QStringLiteral("AddInfoMemo"))->toPlainText(),
                  QStringLiteral("line one\nline two"));
        d.findChild<QLineEdit *>(QStringLiteral("NameEdit"))->clear(); // an empty name is accepted
        d.findChild<QLineEdit *>(QStringLiteral("LNameEdit"))->setText(QStringLiteral("\u00c5kesson"));
        d.findChild<QLineEdit *>(QStringLiteral("PhoneEdit"))->setText(QStringLiteral("555"));
        d.findChild<QLineEdit *>(QStringLiteral("EMailEdit"))->setText(QStringLiteral("a@b.c"));
    });
    ASSERT_TRUE(ctrl.Edit(g));
    EXPECT_EQ(g.GetName(), "");
    // The first name and the additional info were left alone and come back unchanged; the other
    // fields take the typed values.
    EXPECT_EQ(g.GetContactFirstName(), "Eva");
    EXPECT_EQ(g.GetContactLastName(), "\xC5kesson"); // Windows-1252
    EXPECT_EQ(g.GetContactPhone(), "555");
    EXPECT_EQ(g.GetContactEmail(), "a@b.c");
    EXPECT_EQ(g.GetAdditionalInfo(), "line one\nline two");
}

TEST_F(EditDialogs, UnchangedTextKeepsTheBytesAnotherProgramWrote)
{
    // A last name already stored as single-byte text is shown and, when not edited, written back
    // with the same bytes.
    CKadEditPersonCtrl ctrl(true);
    CKadPerson p = samplePerson();
    p.SetLastName("M\xFCller"); // Windows-1252
    answer([](QDialog &) {});
    ASSERT_TRUE(ctrl.Edit(p, false));
    EXPECT_EQ(p.GetLastName(), "M\xFCller");
}

// ---------------------------------------------------------------- typing

enum class BodyField { Height, Inches, Weight };

struct TypedCase {
    const char *what;
    bool metric;
    BodyField field;
    // The number typed over the field, chosen to differ from what the sample shows for it.
    int typed;
};

class TypedPersonFields : public EditDialogs, public ::testing::WithParamInterface<TypedCase> {};

// Typed digits replace the field's value, and the unit rules store it.
TEST_P(TypedPersonFields, TypedNumbersAreStored)
{
    const TypedCase &c = GetParam();
    // Indexed by BodyField, so the enum's order must match these object names.
    const char *names[] = {"HeightUpDown", "InchUpDown", "WeightUpDown"};
    CKadEditPersonCtrl ctrl(c.metric);
    const CKadPerson before = samplePerson();
    CKadPerson p = before;
    int shownBefore = -1, shownAfter = -1;
    answer([&](QDialog &d) {
        // Shown first, as the typing goes through key events to the field.
        d.show();
        auto *field = child<QSpinBox>(d, names[int(c.field)]);
        shownBefore = field->value();
        Keys::typeOver(field, QString::number(c.typed));
        shownAfter = field->value();
    });
    ASSERT_TRUE(ctrl.Edit(p, false));
    // A typed value equal to the shown one would prove nothing about typing.
    ASSERT_NE(shownBefore, c.typed);
    EXPECT_EQ(shownAfter, c.typed);

    // The expected values come from the controller's own units: the sample's fields with the one
    // typed field replaced, passed to FromFieldsKeeping with the stored height and weight; in
    // imperial, feet typed 6 over 5 ft 6 in gives 6 ft 6 in.
    PersonBodyFields f = ctrl.Units().ToFields(before.GetHeight(), before.GetWeight());
    (c.field == BodyField::Height ? f.Height : c.field == BodyField::Inches ? f.Inches : f.Weight) = c.typed;
    int height = 0, grams = 0;
    ctrl.Units().FromFieldsKeeping(f, before.GetHeight(), before.GetWeight(), height, grams);
    EXPECT_EQ(p.GetHeight(), height);
    EXPECT_EQ(p.GetWeight(), grams);
    // The stored pair must have changed, so each case types a value that moves the height or the
    // weight.
    EXPECT_NE(std::pair(p.GetHeight(), p.GetWeight()), std::pair(before.GetHeight(), before.GetWeight()));
}

// highest_kg types 999, which the weight field must take as it is, since the shown value must then
// equal the typed one.
INSTANTIATE_TEST_SUITE_P(Cases, TypedPersonFields,
                         ::testing::Values(TypedCase{"cm", true, BodyField::Height, 182},
                                           TypedCase{"kg", true, BodyField::Weight, 110},
                                           TypedCase{"highest_kg", true, BodyField::Weight, 999},
                                           TypedCase{"feet", false, BodyField::Height, 6},
                                           TypedCase{"inches", false, BodyField::Inches, 11},
                                           TypedCase{"lb", false, BodyField::Weight, 200}),
                         NameByWhat());

struct TypedDateCase {
    // The text typed over the date field, day.month.year.
    const char *typed;
    QDate stored; // invalid: refused, the dialog stays open
};

class TypedBirthDate : public EditDialogs, public ::testing::WithParamInterface<TypedDateCase> {};

TEST_P(TypedBirthDate, IsKeptExactlyOrRefusedVisibly)
{
    const TypedDateCase &c = GetParam();
    CKadEditPersonCtrl ctrl(true);
    const CKadPerson before = samplePerson();
    CKadPerson p = before;
    int result = -1;
    handler_.reset();
    // A handler of its own with a single OK click: a refused date leaves the Rejected result set
    // first, so Edit returns false.
    handler_ = std::make_unique<DialogRunner::ScopedHandler>([&](QDialog &d) {
        d.show();
        d.setResult(QDialog::Rejected);
        Keys::typeOver(child<QDateEdit>(d, "DateTimePicker"), QString::fromLatin1(c.typed));
        child<QPushButton>(d, "OKBitBtn")->click();
        result = d.result();
        return d.result();
    });
    const bool ok = ctrl.Edit(p, false);
    if (c.stored.isValid()) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(KadDateTime::toQDate(p.GetDateOfBirth()), c.stored);
        // An accepted date raises no message at all.
        EXPECT_TRUE(sink.messages.empty());
    } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(p.GetDateOfBirth(), before.GetDateOfBirth());
        ASSERT_EQ(sink.messages.size(), 1u);
        // A refused date raises exactly one message, whose text quotes the typed string.
        EXPECT_EQ(sink.messages[0].text, PersonText::invalidBirthDate(QString::fromLatin1(c.typed)).toStdString());
    }
}

// Day and month are accepted with or without leading zeros; 29.2.2001 is refused as 2001 has no 29
// February, and 1.1.19 with its two-digit year is refused as well.
INSTANTIATE_TEST_SUITE_P(Cases, TypedBirthDate,
                         ::testing::Values(TypedDateCase{"14.3.1985", QDate(1985, 3, 14)},
                                           TypedDateCase{"02.11.1990", QDate(1990, 11, 2)},
                                           TypedDateCase{"31.12.2000", QDate(2000, 12, 31)},
                                           TypedDateCase{"5.6.2001", QDate(2001, 6, 5)},
                                           TypedDateCase{"29.2.2001", QDate()},
                                           TypedDateCase{"1.1.19", QDate()}));

} // namespace

/*
 * Tests the pre-settings dialogs for the three test protocols and the new-test info dialog. They
 * cover the proposed maximum heart rate and how each dialog writes its own protocol's speed and
 * metronome into the shared TestPreSettings::Current() on every click. A choice confirmed with
 * Continue is kept in Settings and survives a Reload, while a cancelled one is not. Further cases
 * cover the maximum heart rate limit and its messages, how a weight change reaches the test, the
 * database or neither, and the text limits of the new-test info form. Dialogs are built for the
 * fixture's personId, and the fixture's sink collects the messages they show.
 */
#include "TestRunFixture.h"

#include "Ckadconversions.h"
#include "Dbtools.h"
#include "ParamNames.h"
#include "PreSettings.h"

namespace {

// One case for the pure rule: age and heart-rate option go in, the proposed maximum comes out, and
// what names the generated test.
struct MaxHrCase {
    const char *what;
    int age;
    int option;
    int expected;
};

class ProposedMaxHr : public ::testing::TestWithParam<MaxHrCase> {};

TEST_P(ProposedMaxHr, FollowsTheHeartRateOption)
{
    // Needs no fixture or database, since the rule takes only the two numbers.
    EXPECT_EQ(PreSettingsRules::ProposedMaxHr(GetParam().age, GetParam().option), GetParam().expected);
}

// With the option the extended product of the double 0.65 lies just above
// the exact one, so multiples of 20 come out one below.
INSTANTIATE_TEST_SUITE_P(PreSettings, ProposedMaxHr,
                         ::testing::Values(MaxHrCase{"age_41", 41, 1, 183}, MaxHrCase{"age_20", 20, 1, 196},
                                           MaxHrCase{"age_40", 40, 1, 183}, MaxHrCase{"age_60", 60, 1, 170},
                                           MaxHrCase{"option_0_age_41", 41, 0, 179}),
                         NameByWhat());

using PreSettingsDialog = TestRunFixture;

TEST_F(PreSettingsDialog, ProposesFromTheAgeTodayAndWritesTheProtocolValues)
{
    // Option 1 makes the dialog propose 183 for the person aged 41, as in the age_41 case above.
    Settings::Instance().SetHeartRateOption(1);
    TAstrandPreSettingsForm f(personId);
    EXPECT_EQ(f.windowTitle().toStdString(), "\u00C5strand Test Pre-Settings");
    EXPECT_EQ(f.MaxHRMaskEdit->text().toStdString(), "183"); // 41 years old on 1 March 2026
    EXPECT_EQ(f.WeightEdit->text().toStdString(), "80");
    EXPECT_EQ(f.WeightLabel->text().toStdString(), "Weight [kg]:");

    // A reference, not a copy, so each read below sees what the dialog wrote on a click without
    // any Continue.
    const TestPreSettings &pre = TestPreSettings::Current();
    EXPECT_EQ(pre.Of(TestKind::Astrand).Rpm, 50);
    EXPECT_FALSE(pre.Of(TestKind::Astrand).MetronomeOn);
    EXPECT_EQ(pre.SteadyStateLimit, 4);
    // Item 2 is 70 rpm and metronome item 0 switches it on; steady-limit item 1 raises the limit
    // from 4 to 5.
    f.RpmRadioGroup->ClickItem(2);
    f.MetronomRadioGroup->ClickItem(0);
    f.SteadyHRLimitRadioGroup->ClickItem(1);
    EXPECT_EQ(pre.Of(TestKind::Astrand).Rpm, 70);
    EXPECT_TRUE(pre.Of(TestKind::Astrand).MetronomeOn);
    EXPECT_EQ(pre.SteadyStateLimit, 5);
    EXPECT_EQ(pre.Of(TestKind::WHO).Rpm, 50) << "each protocol keeps its own";
}

struct DialogCase {
    const char *what;
    TestKind kind;
    const char *caption;
};

// Make builds the dialog for the case's kind or for a given one, and the default branch covers
// Astrand.
class PreSettingsOfEachProtocol : public TestRunFixture, public ::testing::WithParamInterface<DialogCase> {
protected:
    std::unique_ptr<TPreSettingsForm> Make() { return Make(GetParam().kind); }
    std::unique_ptr<TPreSettingsForm> Make(TestKind kind)
    {
        switch (kind) {
        case TestKind::WHO:
            return std::make_unique<TWHOPreSettingsForm>(personId);
        case TestKind::YMCA:
            return std::make_unique<TYMCAPreSettingsForm>(personId);
        default:
            return std::make_unique<TAstrandPreSettingsForm>(personId);
        }
    }
};

// Each dialog writes its own protocol's speed and metronome, from its first
// moment and on every click, and leaves the other protocols' alone.
TEST_P(PreSettingsOfEachProtocol, WritesItsOwnProtocolsValues)
{
    TestPreSettings &pre = TestPreSettings::Current();
    // Every protocol starts at 70 rpm with the metronome on, unlike the dialog's 50 rpm without
    // it, so a write by opening alone is visible.
    for (auto &p : pre.Protocols)
        p = {70, true};
    auto f = Make();
    EXPECT_EQ(f->windowTitle().toStdString(), GetParam().caption);
    for (int k = 0; k < 3; ++k) {
        // Relies on the TestKind values 0 to 2 indexing Protocols in the same order.
        const bool own = k == static_cast<int>(GetParam().kind);
        EXPECT_EQ(pre.Protocols[k].Rpm, own ? 50 : 70) << k;
        EXPECT_EQ(pre.Protocols[k].MetronomeOn, !own) << k;
    }
    // Item 1 of the speed group is 60 rpm.
    f->RpmRadioGroup->ClickItem(1);
    f->MetronomRadioGroup->ClickItem(0);
    EXPECT_EQ(pre.Of(GetParam().kind).Rpm, 60);
    EXPECT_TRUE(pre.Of(GetParam().kind).MetronomeOn);
}

// The speed and metronome confirmed with "Continue >>" are offered by the
// protocol's next pre-settings, also after a restart; a cancelled choice is
// not; the first time offers 50 rpm without the metronome.
TEST_P(PreSettingsOfEachProtocol, OffersTheLastConfirmedChoiceAgain)
{
    const TestKind kind = GetParam().kind;
    // The pair is the speed and metronome item indexes, so (0, 1) is 50 rpm with the metronome
    // off.
    const auto offered = [](const TPreSettingsForm &f) {
        return std::make_pair(f.RpmRadioGroup->ItemIndex(), f.MetronomRadioGroup->ItemIndex());
    };
    {
        auto f = Make();
        EXPECT_EQ(offered(*f), std::make_pair(0, 1));
        f->RpmRadioGroup->ClickItem(2);
        f->MetronomRadioGroup->ClickItem(0);
        // Continue accepts the dialog, and only then is the choice (70 rpm, metronome on) stored.
        f->ContinueButton->click();
        ASSERT_EQ(f->result(), QDialog::Accepted);
    }
    {
        auto f = Make();
        EXPECT_EQ(offered(*f), std::make_pair(2, 0));
        f->RpmRadioGroup->ClickItem(1);
        f->MetronomRadioGroup->ClickItem(1);
        // The changed choice of 60 rpm without the metronome is abandoned, so the next dialog must
        // still offer (2, 0).
        f->AbortButton->click();
        ASSERT_EQ(f->result(), QDialog::Rejected);
    }
    // The next start of the program reads the file again.
    ASSERT_TRUE(Settings::Instance().Reload());
    for (const TestKind k : {TestKind::Astrand, TestKind::WHO, TestKind::YMCA}) {
        // A default TestPacing stands for a protocol that never had a choice confirmed.
        const Settings::TestPacing expected = k == kind ? Settings::TestPacing{70, true} : Settings::TestPacing{};
        EXPECT_EQ(Settings::Instance().GetTestPacing(k), expected) << static_cast<int>(k);
    }
    auto f = Make();
    EXPECT_EQ(offered(*f), std::make_pair(2, 0));
    EXPECT_EQ(TestPreSettings::Current().Of(kind).Rpm, 70);
    EXPECT_TRUE(TestPreSettings::Current().Of(kind).MetronomeOn);
    // The other protocols still offer the first-time choice.
    for (const auto &other : {TestKind::Astrand, TestKind::WHO, TestKind::YMCA}) {
        if (other != kind) {
            // Each other protocol gets a fresh dialog just long enough to read what it offers.
            EXPECT_EQ(offered(*Make(other)), std::make_pair(0, 1)) << static_cast<int>(other);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    PreSettings, PreSettingsOfEachProtocol,
    ::testing::Values(DialogCase{"astrand", TestKind::Astrand, "\u00C5strand Test Pre-Settings"},
                      DialogCase{"who", TestKind::WHO, "WHO Test Pre-Settings"},
                      DialogCase{"ymca", TestKind::YMCA, "YMCA Test Pre-Settings"}),
    NameByWhat());

// text is what the field holds at Continue; message is the single expected text when it is
// refused.
struct LimitCase {
    const char *what;
    const char *text;
    bool accepted;
    const char *message;
};

class PreSettingsMaxHr : public TestRunFixture, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(PreSettingsMaxHr, AcceptsUpToTheLimit)
{
    // Preset to 150 so a refused entry is seen to leave the earlier value untouched.
    TestPreSettings::Current().MaxHeartRate = 150;
    TAstrandPreSettingsForm f(personId);
    f.MaxHRMaskEdit->setText(QString::fromLatin1(GetParam().text));
    f.ContinueButton->click();
    EXPECT_EQ(f.result() == QDialog::Accepted, GetParam().accepted);
    if (GetParam().accepted) {
        EXPECT_TRUE(sink.messages.empty());
        // The expected value goes through the same string-to-float conversion, so 220 compares
        // exactly.
        EXPECT_EQ(TestPreSettings::Current().MaxHeartRate, QString::fromLatin1(GetParam().text).toFloat());
    } else {
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, GetParam().message);
        EXPECT_EQ(TestPreSettings::Current().MaxHeartRate, 150.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PreSettings, PreSettingsMaxHr,
    ::testing::Values(LimitCase{"limit", "220", true, ""},
                      LimitCase{"above", "221", false, "Max Heart Rate Value is incorrect. ( > 220)"},
                      LimitCase{"empty", "", false, "'' is not a valid integer value."}),
    NameByWhat());

// 230 is above the 220 limit, so the message must come with this caption and the warning icon.
TEST_F(PreSettingsDialog, TooHighIsAWarningOfTheDialog)
{
    TAstrandPreSettingsForm f(personId);
    f.MaxHRMaskEdit->setText(QStringLiteral("230"));
    f.ContinueButton->click();
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, "Test Pre-setting info");
    EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Warning);
}

TEST_F(PreSettingsDialog, ChangedWeightReachesTheTestButNotThePerson)
{
    // Runs on the dialog that TestCommand opens, before the test window; two +1 steps take 80 kg
    // to 82.
    onPreSettings = [](TPreSettingsForm &f) {
        f.WeightUpDownChanging(+1);
        f.WeightUpDownChanging(+1);
        EXPECT_EQ(f.WeightEdit->text().toStdString(), "82");
    };
    int storedId = -1;
    onTestWindow = [&](TAstrandTestForm &w) {
        SteadyRun(w);
        storedId = w.StoredTestId();
    };
    form->TestCommand(TestKind::Astrand);
    ASSERT_GE(storedId, 0);
    EXPECT_EQ(dm().FindAstrandTestById(storedId)->GetPersonWeight(), 82.0);

    // Neither the stored person nor the data manager's copy took the weight,
    // so an unrelated edit of the person does not store it either.
    CKadPerson edited = *dm().FindPersonById(personId);
    // Weights are kept in grams, so 80000 is the unchanged 80 kg.
    EXPECT_EQ(edited.GetWeight(), 80000);
    edited.SetPhone("555");
    ASSERT_TRUE(dm().UpdatePerson(edited));
    // Read straight from the table, so the check does not rest on the data manager's own copy.
    EXPECT_EQ(scalarInt("SELECT Weight FROM Persons WHERE ID=" + std::to_string(personId)), 80000);
}

TEST_F(PreSettingsDialog, UpdateDbStoresAChangedWeightOnly)
{
    TAstrandPreSettingsForm f(personId);
    // Clicked before any change, so nothing is stored and no message appears.
    f.UpdateWeightBitBtn->click();
    EXPECT_TRUE(sink.messages.empty());
    // Up and down again is no change either.
    f.WeightUpDownChanging(+1);
    f.WeightUpDownChanging(-1);
    f.UpdateWeightBitBtn->click();
    EXPECT_TRUE(sink.messages.empty());

    // Three steps down from 80 kg give 77 kg, stored as 77000 grams in the table and in the data
    // manager.
    f.WeightUpDownChanging(-3);
    f.UpdateWeightBitBtn->click();
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Weight entry in the database for this person has been changed.");
    EXPECT_EQ(sink.messages[0].caption, "Test Pre-setting info");
    EXPECT_EQ(scalarInt("SELECT Weight FROM Persons WHERE ID=" + std::to_string(personId)), 77000);
    EXPECT_EQ(dm().FindPersonById(personId)->GetWeight(), 77000);
}

// steps are up or down clicks in pounds, and grams is the weight the test must end up with.
struct PoundCase {
    const char *what;
    int steps;
    int grams; // what the test takes
};

class PreSettingsPounds : public TestRunFixture, public ::testing::WithParamInterface<PoundCase> {
protected:
    void SetUp() override
    {
        TestRunFixture::SetUp();
        // The unit choice is global, so TearDown switches back to SI for the tests that follow.
        DBTools::SetSIPreferred(false);
    }
    void TearDown() override { DBTools::SetSIPreferred(true); }
};

// In pounds the shown weight is 80 kg rounded to pounds; taking it back
// unchanged would lose a kilogram, so only a real change counts.
TEST_P(PreSettingsPounds, OnlyAChangedValueIsConverted)
{
    TAstrandPreSettingsForm f(personId);
    EXPECT_EQ(f.WeightLabel->text().toStdString(), "Weight [lbs]:");
    EXPECT_EQ(f.WeightEdit->text().toInt(), CKadDisplayConverter::KgToPounds(80));
    for (int i = 0; i < std::abs(GetParam().steps); ++i)
        f.WeightUpDownChanging(GetParam().steps > 0 ? 1 : -1);
    f.ContinueButton->click();
    // Unchanged, 80 kg stays exact; changed, the pounds shown are converted back to kilograms.
    EXPECT_EQ(TestPreSettings::Current().Weight, GetParam().grams / 1000.0f);
}

// The second case converts the shown pounds minus 10 back to kilograms, cuts that to whole
// kilograms and multiplies by 1000.
INSTANTIATE_TEST_SUITE_P(PreSettings, PreSettingsPounds,
                         ::testing::Values(PoundCase{"unchanged", 0, 80000},
                                           PoundCase{"ten_pounds_less",
                                                     -10,
                                                     static_cast<int>(CKadDisplayConverter::PoundsToKg(
                                                         CKadDisplayConverter::KgToPounds(80) - 10))
                                                         * 1000}),
                         NameByWhat());

TEST_F(PreSettingsDialog, NewTestInfoLimitsItsTexts)
{
    // The supervisor name comes from Settings and is shown when the form opens.
    Settings::Instance().SetSupervisorName("Dr. Lind");
    TNewTestInfoForm f;
    EXPECT_EQ(f.Supervisor(), "Dr. Lind");
    EXPECT_EQ(f.AdditionalInfo(), "");
    EXPECT_EQ(f.SupervisorEdit->maxLength(), 49);
    f.AdditionalInfoMemo->setPlainText(QString(300, QLatin1Char('x')));
    // 300 typed characters come back cut to 239.
    EXPECT_EQ(f.AdditionalInfo().size(), 239u);
}

} // namespace

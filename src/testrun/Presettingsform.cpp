/*
 * Pre-settings dialog shown before a guided test. The base class builds the pedalling speed,
 * metronome, weight and maximum-heart-rate controls; the derived classes supply the kind and
 * caption, and the Astrand one adds a heart-rate-limit group. Radio clicks write straight into
 * TestPreSettings::Current() for this kind. The constructors call the handlers once so the shared
 * values match what is shown. Continue checks the maximum heart rate, stores it and the weight,
 * saves the pacing to the settings and accepts. Update DB writes only the weight into the stored
 * person.
 */
#include "Presettingsform.h"

#include "Dbtools.h"
#include "KadDateTime.h"
#include "Kadbdatamanager.h"
#include "Notify.h"
#include "Settings.h"
#include "TestControls.h"
#include "TestStore.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

CKadPerson personOrEmpty(int id)
{
    // A missing person yields a default-constructed one, so the dialog can still be built.
    const CKadPerson *p = CKadBDataManager::Instance().FindPersonById(id);
    return p ? *p : CKadPerson();
}

} // namespace

const char *TPreSettingsForm::InfoCaption = "Test Pre-setting info";

TPreSettingsForm::TPreSettingsForm(TestKind kind, int personId, const QString &caption, QWidget *parent)
    : QDialog(parent), kind_(kind), personId_(personId), weight_(personOrEmpty(personId), SIUnitsInUse)
{
    setObjectName(QStringLiteral("PreSettingsForm"));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // A second copy, used only for the age-based proposal below.
    const CKadPerson person = personOrEmpty(personId);

    auto *layout = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    RpmRadioGroup = new TRadioGroup(QStringLiteral("Pedaling Speed"),
                                    {QStringLiteral("50 rpm"), QStringLiteral("60 rpm"), QStringLiteral("70 rpm")}, this);
    RpmRadioGroup->setObjectName(QStringLiteral("RpmRadioGroup"));
    // The speed and metronome confirmed last time for this protocol.
    const Settings::TestPacing pacing = Settings::Instance().GetTestPacing(kind);
    // 50, 60 and 70 rpm map to items 0, 1 and 2. A stored 65 would also select item 1 through
    // integer division.
    RpmRadioGroup->SetItemIndex((pacing.Rpm - 50) / 10);
    MetronomRadioGroup = new TRadioGroup(QStringLiteral("Metronome"), {QStringLiteral("On"), QStringLiteral("Off")}, this);
    MetronomRadioGroup->setObjectName(QStringLiteral("MetronomRadioGroup"));
    // Item 0 is On and item 1 is Off, matching MetronomRadioGroupClick.
    MetronomRadioGroup->SetItemIndex(pacing.Metronome ? 0 : 1);
    groups->addWidget(RpmRadioGroup);
    groups->addWidget(MetronomRadioGroup);
    // A column to the right of the two groups, left empty here and filled by derived dialogs
    // through ExtraLayout.
    extra_ = new QVBoxLayout;
    groups->addLayout(extra_);
    layout->addLayout(groups);

    auto *personBox = new QGroupBox(QStringLiteral("Person Information"), this);
    personBox->setObjectName(QStringLiteral("PersonInformationGroupBox"));
    auto *personLayout = new QGridLayout(personBox);
    WeightLabel = new QLabel(weight_.Label(), personBox);
    WeightLabel->setObjectName(QStringLiteral("WeightLabel"));
    WeightEdit = new QLineEdit(weight_.InitialText(), personBox);
    WeightEdit->setObjectName(QStringLiteral("WeightEdit"));
    // The edit is read-only, so the weight changes only through the up-down and the text never
    // differs from weight_.
    WeightEdit->setReadOnly(true);
    WeightEdit->setMaximumWidth(60);
    WeightUpDown = new TUpDown(personBox);
    WeightUpDown->setObjectName(QStringLiteral("WeightUpDown"));
    UpdateWeightBitBtn = new QPushButton(QStringLiteral("Update DB"), personBox);
    UpdateWeightBitBtn->setObjectName(QStringLiteral("UpdateWeightBitBtn"));
    // Not auto-default, so Enter still triggers Continue, the default button.
    UpdateWeightBitBtn->setAutoDefault(false);
    auto *weightRow = new QHBoxLayout;
    weightRow->addWidget(WeightEdit);
    weightRow->addWidget(WeightUpDown);
    weightRow->addWidget(UpdateWeightBitBtn);
    weightRow->addStretch();
    personLayout->addWidget(WeightLabel, 0, 0);
    personLayout->addLayout(weightRow, 0, 1);
    MaxHRMaskEdit = new QLineEdit(personBox);
    MaxHRMaskEdit->setObjectName(QStringLiteral("MaxHRMaskEdit"));
    // The validator lets through at most three digits, including an empty field. ReadMaxHr rejects
    // the empty field and anything above 220.
    MaxHRMaskEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), MaxHRMaskEdit));
    MaxHRMaskEdit->setMaximumWidth(60);
    personLayout->addWidget(new QLabel(QStringLiteral("Max Heart Rate Value:"), personBox), 1, 0);
    personLayout->addWidget(MaxHRMaskEdit, 1, 1, Qt::AlignLeft);
    layout->addWidget(personBox);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    ContinueButton = new QPushButton(QStringLiteral("Continue >>"), this);
    ContinueButton->setObjectName(QStringLiteral("ContinueButton"));
    ContinueButton->setDefault(true);
    AbortButton = new QPushButton(QStringLiteral("Cancel"), this);
    AbortButton->setObjectName(QStringLiteral("AbortButton"));
    AbortButton->setAutoDefault(false);
    buttons->addWidget(ContinueButton);
    buttons->addWidget(AbortButton);
    layout->addLayout(buttons);

    // The proposal of the maximum heart rate from the age today.
    const int age = KadDateTime::ageInYears(person.GetDateOfBirth(), KadDateTime::Now());
    MaxHRMaskEdit->setText(
        QString::number(PreSettingsRules::ProposedMaxHr(age, Settings::Instance().GetHeartRateOption())));

    connect(ContinueButton, &QPushButton::clicked, this, &TPreSettingsForm::ContinueButtonClick);
    connect(AbortButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(UpdateWeightBitBtn, &QPushButton::clicked, this, &TPreSettingsForm::UpdateWeightBitBtnClick);
    connect(WeightUpDown, &TUpDown::Stepped, this, &TPreSettingsForm::WeightUpDownChanging);
    connect(RpmRadioGroup, &TRadioGroup::Clicked, this, &TPreSettingsForm::RpmRadioGroupClick);
    connect(MetronomRadioGroup, &TRadioGroup::Clicked, this, &TPreSettingsForm::MetronomRadioGroupClick);

    // The protocol's values follow the dialog from its first moment.
    RpmRadioGroupClick(RpmRadioGroup->ItemIndex());
    MetronomRadioGroupClick(MetronomRadioGroup->ItemIndex());
}

TPreSettingsForm::~TPreSettingsForm() = default;

void TPreSettingsForm::RpmRadioGroupClick(int index)
{
    TestPreSettings::Current().Of(kind_).Rpm = 50 + 10 * index;
}

void TPreSettingsForm::MetronomRadioGroupClick(int index)
{
    TestPreSettings::Current().Of(kind_).MetronomeOn = index == 0;
}

void TPreSettingsForm::WeightUpDownChanging(int delta)
{
    // Kept within 0 to WeightMax: 998 stepped by +5 becomes 999.
    const int v = std::clamp(weight_.Value() + delta, 0, WeightMax);
    weight_.Changing(v);
    WeightEdit->setText(QString::number(v));
}

void TPreSettingsForm::UpdateWeightBitBtnClick()
{
    // An unchanged weight writes nothing and shows no message.
    if (!weight_.Changed())
        return;
    auto &dm = CKadBDataManager::Instance();
    CKadPerson *stored = dm.FindPersonById(personId_);
    // The person may have been deleted after the dialog opened.
    if (!stored) {
        Notify::show(TestStore::PersonGoneText(), InfoCaption, Notify::Icon::Error);
        return;
    }
    // A copy is changed and stored, so the loaded record is altered only once UpdatePerson
    // succeeds.
    CKadPerson changed = *stored;
    changed.SetWeight(weight_.Grams());
    // The data manager has shown why when it could not store the person.
    if (!dm.UpdatePerson(changed))
        return;
    // The loaded record follows the row it was read from.
    stored->SetWeight(changed.GetWeight());
    // The new weight becomes the baseline, so a second click without a further change writes
    // nothing.
    weight_.Stored();
    Notify::show("Weight entry in the database for this person has been changed.", InfoCaption,
                 Notify::Icon::Warning);
}

void TPreSettingsForm::ContinueButtonClick()
{
    int maxHr = 0;
    std::string message;
    if (!PreSettingsRules::ReadMaxHr(MaxHRMaskEdit->text(), maxHr, message)) {
        // The too-high case is told apart by its fixed text. It shows as a warning under the
        // dialog caption, while a parse failure shows as an error under the application title.
        if (message == PreSettingsRules::MaxHrTooHighText())
            Notify::show(message, InfoCaption, Notify::Icon::Warning);
        else
            Notify::show(message, Notify::applicationTitle(), Notify::Icon::Error);
        return;
    }
    TestPreSettings &pre = TestPreSettings::Current();
    pre.MaxHeartRate = static_cast<float>(maxHr);
    // Grams to kilograms. An unchanged weight keeps the person's grams, so 80500 g gives 80.5
    // rather than the 80 shown.
    pre.Weight = static_cast<float>(weight_.Grams() * 0.001);
    // Offered again by the next pre-settings of this protocol, also after a
    // restart. A file that cannot be written only loses that offer.
    Settings &settings = Settings::Instance();
    // The rpm and metronome come from TestPreSettings, which the radio handlers have kept in step
    // with the dialog.
    settings.SetTestPacing(kind_, {pre.Of(kind_).Rpm, pre.Of(kind_).MetronomeOn});
    settings.Save();
    accept();
}

TAstrandPreSettingsForm::TAstrandPreSettingsForm(int personId, QWidget *parent)
    : TPreSettingsForm(TestKind::Astrand, personId, QStringLiteral("\u00C5strand Test Pre-Settings"), parent)
{
    SteadyHRLimitRadioGroup = new TRadioGroup(QStringLiteral("HR Limit"),
                                              {QStringLiteral("Within 4 bpm"), QStringLiteral("Within 5 bpm")}, this);
    SteadyHRLimitRadioGroup->setObjectName(QStringLiteral("SteadyHRLimitRadioGroup"));
    // Every Astrand dialog starts at 4 bpm rather than the limit chosen last time.
    SteadyHRLimitRadioGroup->SetItemIndex(0);
    ExtraLayout()->addWidget(SteadyHRLimitRadioGroup);
    connect(SteadyHRLimitRadioGroup, &TRadioGroup::Clicked, this, &TAstrandPreSettingsForm::SteadyHRLimitRadioGroupClick);
    // Called once so the shared limit matches the shown item, as the base constructor does for
    // speed and metronome.
    SteadyHRLimitRadioGroupClick(SteadyHRLimitRadioGroup->ItemIndex());
}

void TAstrandPreSettingsForm::SteadyHRLimitRadioGroupClick(int index)
{
    // Item 1 gives 5 bpm; any other index gives 4.
    TestPreSettings::Current().SteadyStateLimit = index == 1 ? 5 : 4;
}

// Only the kind and caption differ here; no groups are added.
TWHOPreSettingsForm::TWHOPreSettingsForm(int personId, QWidget *parent)
    : TPreSettingsForm(TestKind::WHO, personId, QStringLiteral("WHO Test Pre-Settings"), parent)
{
}

// Only the kind and caption differ here; no groups are added.
TYMCAPreSettingsForm::TYMCAPreSettingsForm(int personId, QWidget *parent)
    : TPreSettingsForm(TestKind::YMCA, personId, QStringLiteral("YMCA Test Pre-Settings"), parent)
{
}

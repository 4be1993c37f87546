/*
 * Builds the WHO test window and the two static checks that must pass before it is made.
 * SexAccepted refuses a missing person or a sex without tables. Prepare repeats that check,
 * computes the age and fills a Setup with the age and the power ranges from the tables. The
 * constructor creates a WHOProtocol from that Setup, lays out the entry, level grid and info
 * boxes, and forwards edits and up-down steps to the protocol. Refresh copies the protocol's state
 * back into the widgets, and SaveTest stores the protocol's result.
 */
#include "WHOTestForm.h"

#include "KadDateTime.h"
#include "Kadbdatamanager.h"
#include "Notify.h"
#include "TestControls.h"
#include "TestStore.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace {

// Asks WeightClass for the person's sex with the fixed value 70.0f; a negative class is taken to
// mean the sex has no tables.
bool sexHasTables(const CKadPerson &person)
{
    return WhoWorkloadTables::WeightClass(person.GetSex(), 70.0f) >= 0;
}

} // namespace

// Returns false after one error message when the id no longer resolves or when sexHasTables
// rejects the sex. The missing-person check comes first, so the sex is only read from a person
// that was found.
bool TWHOTestForm::SexAccepted(int personId)
{
    const CKadPerson *person = CKadBDataManager::Instance().FindPersonById(personId);
    if (!person) {
        Notify::show(TestStore::PersonGoneText(), Notify::applicationTitle(), Notify::Icon::Error);
        return false;
    }
    if (!sexHasTables(*person)) {
        Notify::show(WHOProtocol::NoRangesText(), Notify::applicationTitle(), Notify::Icon::Error);
        return false;
    }
    return true;
}

// Order matters: the sex check runs first, then the age, then the table lookup. setup.Age is
// written even when the lookup then fails, and the lookup's own result is returned, so only a true
// return means setup.Ranges was filled.
bool TWHOTestForm::Prepare(int personId, float testWeight, const WhoWorkloadTables &tables, Setup &setup)
{
    // The pre-settings dialog may have let a reload in: find the person again.
    if (!SexAccepted(personId))
        return false;
    // Relies on SexAccepted having just found this id.
    const CKadPerson &person = *CKadBDataManager::Instance().FindPersonById(personId);
    const QDate birth = KadDateTime::toQDate(person.GetDateOfBirth());
    const int age = KadDateTime::ageInYears(person.GetDateOfBirth(), KadDateTime::Now());
    // An invalid birth date or a negative age is handled as fatal: besides the message, the
    // program is asked to end.
    if (!birth.isValid() || age < 0) {
        Notify::show(AgeFailureText(), Notify::applicationTitle(), Notify::Icon::Error);
        Notify::requestTermination();
        return false;
    }
    setup.Age = age;
    return tables.Lookup(person.GetSex(), age, testWeight, setup.Ranges);
}

TWHOTestForm::TWHOTestForm(int personId, const Setup &setup, QWidget *parent) : TTestForm(personId, parent)
{
    setObjectName(QStringLiteral("WHOTestForm"));
    // When the id no longer resolves, the caption is built from this default-constructed person.
    CKadPerson person;
    if (const CKadPerson *p = CKadBDataManager::Instance().FindPersonById(personId))
        person = *p;
    auto protocol = std::make_unique<WHOProtocol>(setup.Age, setup.Ranges, TestPreSettings::Current());
    // who_ is taken before the unique_ptr is moved into InitProtocol at the end; every widget text
    // and handler below reads the protocol through this raw pointer.
    who_ = protocol.get();

    EnterGroupBox = new QGroupBox(this);
    EnterGroupBox->setObjectName(QStringLiteral("EnterGroupBox"));
    auto *enter = new QGridLayout(EnterGroupBox);
    SpeedEdit = ReadOnlyEdit(QStringLiteral("SpeedEdit"), QString::number(who_->Rpm()), EnterGroupBox);
    enter->addWidget(new QLabel(QStringLiteral("Pedaling Speed [rpm]:"), EnterGroupBox), 0, 0);
    enter->addWidget(SpeedEdit, 0, 1);
    SelectedWorkloadEdit = ReadOnlyEdit(QStringLiteral("SelectedWorkloadEdit"), QString(), EnterGroupBox);
    enter->addWidget(new QLabel(QStringLiteral("Pendel Force [kp]:"), EnterGroupBox), 1, 0);
    enter->addWidget(SelectedWorkloadEdit, 1, 1);
    EnterWorkloadPanel = new TEntryPanel(QStringLiteral("EnterWorkloadPanel"), QStringLiteral("Workload [watt]:"),
                                         QStringLiteral("WorkloadEdit"), QStringLiteral("WorkloadUpDown"), 4,
                                         EnterGroupBox);
    WorkloadEdit = EnterWorkloadPanel->Edit;
    WorkloadUpDown = EnterWorkloadPanel->UpDown;
    enter->addWidget(EnterWorkloadPanel, 2, 0, 1, 2);
    EnterRatePanel = TEntryPanel::HeartRate(EnterGroupBox);
    RateEdit = EnterRatePanel->Edit;
    RateUpDown = EnterRatePanel->UpDown;
    enter->addWidget(EnterRatePanel, 3, 0, 1, 2);
    OperateLayout()->addWidget(EnterGroupBox, 0, 0);

    LevelGrid = new TLevelGrid(TestProtocol::LevelGridHeader(), WHOProtocol::GridTimes(), {58, 79, 86}, this);
    InfoStringGrid = LevelGrid->Grid;
    IndicatorLabel = LevelGrid->Indicator;
    OperateLayout()->addWidget(LevelGrid, 1, 0);

    TestInfoGroupBox = new QGroupBox(QStringLiteral("Test Info"), this);
    TestInfoGroupBox->setObjectName(QStringLiteral("TestInfoGroupBox"));
    auto *info = new QGridLayout(TestInfoGroupBox);
    const QString ordinals[3] = {QStringLiteral("1st"), QStringLiteral("2nd"), QStringLiteral("3rd")};
    const QString powerNames[3] = {QStringLiteral("TheFirstPowerRangeEdit"), QStringLiteral("TheSecondPowerRangeEdit"),
                                   QStringLiteral("TheThirdPowerRangeEdit")};
    const QString hrNames[3] = {QStringLiteral("TheFirstHRRangeEdit"), QStringLiteral("TheSecondHRRangeEdit"),
                                QStringLiteral("TheThirdHRRangeEdit")};
    QLineEdit *powerEdits[3];
    QLineEdit *hrEdits[3];
    // Each level takes two grid rows: row 2i for its power limits and row 2i+1 for its heart
    // rates, so level 2 (i = 1) uses rows 2 and 3. The range texts are asked for by the 1-based
    // level.
    for (int i = 0; i < 3; ++i) {
        const int level = i + 1;
        powerEdits[i] = ReadOnlyEdit(powerNames[i], who_->PowerRangeText(level), TestInfoGroupBox, 90);
        hrEdits[i] = ReadOnlyEdit(hrNames[i], who_->HrRangeText(level), TestInfoGroupBox, 90);
        info->addWidget(
            new QLabel(QStringLiteral("The %1 level power limits [watt]:").arg(ordinals[i]), TestInfoGroupBox), 2 * i,
            0);
        info->addWidget(powerEdits[i], 2 * i, 1);
        info->addWidget(new QLabel(QStringLiteral("Corresponding HR [bpm]:"), TestInfoGroupBox), 2 * i + 1, 0);
        info->addWidget(hrEdits[i], 2 * i + 1, 1);
    }
    TheFirstPowerRangeEdit = powerEdits[0];
    TheSecondPowerRangeEdit = powerEdits[1];
    TheThirdPowerRangeEdit = powerEdits[2];
    TheFirstHRRangeEdit = hrEdits[0];
    TheSecondHRRangeEdit = hrEdits[1];
    TheThirdHRRangeEdit = hrEdits[2];
    OperateLayout()->addWidget(TestInfoGroupBox, 2, 0);
    // Row 3 lies below the three boxes, so it takes the spare height and keeps them at the top.
    OperateLayout()->setRowStretch(3, 1);

    connect(WorkloadUpDown, &TUpDown::Stepped, this, &TWHOTestForm::WorkloadUpDownClick);
    connect(RateUpDown, &TUpDown::Stepped, this, &TWHOTestForm::RateUpDownClick);
    // Typing flows one way, from edit to protocol; what is shown comes back only through Refresh.
    connect(WorkloadEdit, &QLineEdit::textChanged, this, [this](const QString &t) { who_->SetWorkloadText(t); });
    connect(RateEdit, &QLineEdit::textChanged, this, [this](const QString &t) { who_->SetEntryText(t); });

    resize(900, 600);
    InitProtocol(std::move(protocol), TestCaption(QStringLiteral("WHO "), person));
}

void TWHOTestForm::WorkloadUpDownClick(int delta) { who_->StepWorkload(delta); }

void TWHOTestForm::RateUpDownClick(int delta) { who_->StepRate(delta); }

void TWHOTestForm::Refresh()
{
    const WHOProtocol &w = *who_;
    // In the Ready state the force field is blank but enabled; after that it shows the force and
    // is enabled only while the protocol runs with its force enabled.
    const bool ready = w.CurrentState() == TestProtocol::State::Ready;
    SelectedWorkloadEdit->setText(ready ? QString() : w.ForceText());
    SelectedWorkloadEdit->setEnabled(ready || (w.Running() && w.ForceEnabled()));
    EnterWorkloadPanel->SetOpen(w.WorkloadEntryOpen());
    EnterWorkloadPanel->ShowText(w.WorkloadText());
    EnterRatePanel->SetOpen(w.EntryOpen());
    EnterRatePanel->ShowText(w.EntryText());
    IndicatorLabel->setVisible(!ready);
    // Levels are 1-based and grid rows 0-based, so level 1 points at row 0.
    LevelGrid->PointAt(w.CurrentLevel() - 1);
    LevelGrid->ShowRows(w.GridRows());
    // The base refresh runs last, after this form's own widgets are updated.
    TTestForm::Refresh();
}

bool TWHOTestForm::SaveTest(const std::string &additionalInfo, const std::string &supervisor)
{
    // The store's id is kept even when it is negative; a negative id is what makes the save report
    // failure.
    const int id = TestStore::StoreTest(PersonId(), PersonCreated(), who_->Result(), Protocol().Curve(),
                                        additionalInfo, supervisor, true, this);
    SetStoredTestId(id);
    return id >= 0;
}

/*
 * Builds the Astrand test window on top of TTestForm and mirrors an AstrandProtocol into it. The
 * constructor creates the protocol for the person's sex, lays out the workload choice, the range
 * columns of both sexes, the speed and force fields, the entry panel and the minute grid, and then
 * hands the protocol to InitProtocol. User actions go straight to the protocol (workload clicks,
 * up-down steps, typed entry text), and Refresh reads its state back into the widgets. astrand_ is
 * a typed raw pointer taken before the unique_ptr is moved away.
 */
#include "Astrandtestform.h"

#include "KadDateTime.h"
#include "Kadbdatamanager.h"
#include "TestControls.h"
#include "TestStore.h"

#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// One label per workload, named RangeLabel0 to RangeLabel8, each showing its "min-max" range.
QGroupBox *rangePanel(const AstrandWorkloads &w, const QString &name, QWidget *parent)
{
    auto *box = new QGroupBox(parent);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    for (int i = 0; i < 9; ++i) {
        auto *l = new QLabel(w.RangeText(i), box);
        l->setObjectName(QStringLiteral("RangeLabel%1").arg(i));
        layout->addWidget(l);
    }
    return box;
}

} // namespace

TAstrandTestForm::TAstrandTestForm(int personId, QWidget *parent) : TTestForm(personId, parent)
{
    setObjectName(QStringLiteral("AstrandTestForm"));
    CKadPerson person;
    // For an unknown ID the protocol gets the sex of a default-constructed CKadPerson.
    if (const CKadPerson *p = CKadBDataManager::Instance().FindPersonById(personId))
        person = *p;
    auto protocol = std::make_unique<AstrandProtocol>(person.GetSex(), TestPreSettings::Current());
    // The typed pointer is taken now because the unique_ptr is moved into InitProtocol at the end.
    astrand_ = protocol.get();
    const AstrandWorkloads &w = astrand_->Workloads();

    OperateGroupBox = new QGroupBox(this);
    OperateGroupBox->setObjectName(QStringLiteral("OperateGroupBox"));
    auto *operate = new QHBoxLayout(OperateGroupBox);
    QStringList items;
    for (int i = 0; i < 9; ++i)
        items << w.ItemText(i);
    WorkloadRadioGroup =
        new TRadioGroup(QStringLiteral("Workload [kpm/min]             HR Limits [bpm]"), items, OperateGroupBox);
    WorkloadRadioGroup->setObjectName(QStringLiteral("WorkloadRadioGroup"));
    // Disabled until Refresh finds the test running with the list unlocked.
    WorkloadRadioGroup->setEnabled(false);
    operate->addWidget(WorkloadRadioGroup, 2);
    // Both sexes' panels are built and only the one matching the protocol's table is shown.
    HeartRateMaleGroupBox = rangePanel(AstrandWorkloads::ForSex("M"), QStringLiteral("HeartRateMaleGroupBox"), OperateGroupBox);
    HeartRateFemaleGroupBox = rangePanel(AstrandWorkloads::ForSex("F"), QStringLiteral("HeartRateFemaleGroupBox"), OperateGroupBox);
    operate->addWidget(HeartRateMaleGroupBox, 1);
    operate->addWidget(HeartRateFemaleGroupBox, 1);
    HeartRateMaleGroupBox->setVisible(w.Men);
    HeartRateFemaleGroupBox->setVisible(!w.Men);
    OperateLayout()->addWidget(OperateGroupBox, 0, 0, 1, 2);

    auto *values = new QGridLayout;
    SpeedEdit = ReadOnlyEdit(QStringLiteral("SpeedEdit"), QString::number(astrand_->Rpm()), this);
    values->addWidget(new QLabel(QStringLiteral("Selected Pedaling Speed [rpm]:"), this), 0, 0);
    values->addWidget(SpeedEdit, 0, 1);
    // "0.00" is shown until Refresh fills in the selected workload's force once the test has left
    // the Ready state.
    SelectedWorkloadEdit = ReadOnlyEdit(QStringLiteral("SelectedWorkloadEdit"), QStringLiteral("0.00"), this);
    values->addWidget(new QLabel(QStringLiteral("Pendel Force [kp]:"), this), 1, 0);
    values->addWidget(SelectedWorkloadEdit, 1, 1);
    OperateLayout()->addLayout(values, 1, 0);

    EnterValuePanel = new TEntryPanel(QStringLiteral("EnterValuePanel"), QString(), QStringLiteral("FirstRateEdit"),
                                      QStringLiteral("FirstRateUpDown"), 3, this);
    FirstRateEdit = EnterValuePanel->Edit;
    FirstRateUpDown = EnterValuePanel->UpDown;
    OperateLayout()->addWidget(EnterValuePanel, 1, 1);

    // The grid starts with GridDataRows empty rows; Refresh adds rows when the test runs longer.
    InfoStringGrid = new QTableWidget(GridDataRows, 3, this);
    InfoStringGrid->setObjectName(QStringLiteral("InfoStringGrid"));
    InfoStringGrid->setHorizontalHeaderLabels(AstrandProtocol::GridHeader());
    InfoStringGrid->verticalHeader()->setVisible(false);
    InfoStringGrid->setSelectionMode(QAbstractItemView::NoSelection);
    InfoStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    InfoStringGrid->setFocusPolicy(Qt::NoFocus);
    InfoStringGrid->setColumnWidth(0, 50);
    InfoStringGrid->setColumnWidth(1, 90);
    InfoStringGrid->horizontalHeader()->setStretchLastSection(true);
    OperateLayout()->addWidget(InfoStringGrid, 2, 0, 1, 2);
    OperateLayout()->setRowStretch(2, 1);

    connect(WorkloadRadioGroup, &TRadioGroup::Clicked, this, &TAstrandTestForm::WorkloadRadioGroupClick);
    connect(FirstRateUpDown, &TUpDown::Stepped, this, &TAstrandTestForm::FirstRateUpDownClick);
    // Every keystroke goes into the protocol, so StepEntry and the alarm steps read what is typed.
    connect(FirstRateEdit, &QLineEdit::textChanged, this, [this](const QString &t) { astrand_->SetEntryText(t); });

    resize(860, 560);
    InitProtocol(std::move(protocol), TestCaption(QStringLiteral("Astrand "), person));
}

void TAstrandTestForm::WorkloadRadioGroupClick(int index) { astrand_->SelectWorkload(index); }

void TAstrandTestForm::FirstRateUpDownClick(int delta) { astrand_->StepEntry(delta); }

void TAstrandTestForm::Refresh()
{
    const AstrandProtocol &a = *astrand_;
    // While Ready, the radio group and force keep their constructed state; the selection is shown
    // only once the test has started.
    if (a.CurrentState() != TestProtocol::State::Ready) {
        WorkloadRadioGroup->SetItemIndex(a.SelectedIndex());
        SelectedWorkloadEdit->setText(a.SelectedForceText());
    }
    const bool listOn = a.Running() && a.WorkloadListEnabled();
    WorkloadRadioGroup->setEnabled(listOn);
    // The force field stays enabled before the start and while the workload can still be changed.
    SelectedWorkloadEdit->setEnabled(a.CurrentState() == TestProtocol::State::Ready || listOn);

    EnterValuePanel->SetOpen(a.EntryOpen());
    EnterValuePanel->ShowText(a.EntryText());

    const auto &rows = a.GridRows();
    // The row of the minute being entered, or of the next one.
    const int current = a.CurrentState() == TestProtocol::State::Ready ? -1 : a.EntryMinute() - 1;
    // The grid grows past its rows for a long test.
    const int needed = std::max(static_cast<int>(rows.size()), current + 1);
    if (needed > InfoStringGrid->rowCount()) {
        InfoStringGrid->setRowCount(needed);
        // The new rows count for the scroll range at once, not after the
        // next layout pass, so the current row can be scrolled to below.
        InfoStringGrid->doItemsLayout();
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i);
        // Rows already filled are skipped, so each recorded row is written into the grid once.
        if (InfoStringGrid->item(r, 0))
            continue;
        InfoStringGrid->setItem(r, 0, new QTableWidgetItem(QString::number(rows[i].Minute)));
        InfoStringGrid->setItem(r, 1, new QTableWidgetItem(rows[i].Force));
        InfoStringGrid->setItem(r, 2, new QTableWidgetItem(QString::number(rows[i].HeartRate)));
    }
    // The current minute's row comes into view once, when it becomes
    // current; in between the supervisor may scroll back.
    if (current >= 0 && current != scrolledRow_) {
        scrolledRow_ = current;
        InfoStringGrid->scrollTo(InfoStringGrid->model()->index(current, 0), QAbstractItemView::EnsureVisible);
    }
    TTestForm::Refresh();
}

bool TAstrandTestForm::SaveTest(const std::string &additionalInfo, const std::string &supervisor)
{
    // The weight of the pre-settings, which the result already holds.
    const int id = TestStore::StoreTest(PersonId(), PersonCreated(), astrand_->Result(), Protocol().Curve(),
                                        additionalInfo, supervisor, false, this);
    // The ID is recorded even when it is negative; a negative ID counts as a failed store.
    SetStoredTestId(id);
    return id >= 0;
}

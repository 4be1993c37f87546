/*
 * Builds the YMCA test window and its workload-tree box. The form creates a YMCAProtocol for the
 * person's sex, lays out the force, heart-rate entry, level grid, tree box and stop button, and
 * forwards the rate entry, its up-down and the stop button to the protocol. Each Refresh pulls the
 * protocol's state back in. That state includes the tree level and the chosen branch, which
 * TWorkloadTreeBox turns into edits and into connecting lines painted from the edits' geometry.
 */
#include "YMCATestForm.h"

#include "Kadbdatamanager.h"
#include "TestControls.h"
#include "TestPictures.h"
#include "TestStore.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

namespace {

// A read-only tree cell, left-aligned so the Indent prefix lines the forces up.
QLineEdit *treeEdit(const QString &name, QWidget *parent)
{
    QLineEdit *e = ReadOnlyEdit(name, QString(), parent, 64);
    e->setMinimumWidth(56);
    e->setAlignment(Qt::AlignLeft);
    return e;
}

QFrame *bevel(const QString &name, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    // A bar in the colour of the painted branches, as tall as its row.
    f->setFrameShape(QFrame::NoFrame);
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
    f->setPalette(pal);
    // The width of 2 matches the pen width in paintEvent, so bevel and painted branches look
    // alike.
    f->setFixedWidth(2);
    f->setMinimumHeight(22);
    f->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return f;
}

// Captions wrap within 130 pixels, so the caption column stays narrow.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setMaximumWidth(130);
    return l;
}

// Put in front of every force the tree shows.
const QString Indent = QStringLiteral("   ");

} // namespace

// Grid column 0 holds the captions, and columns 1 to 3 the left, middle and right branches. Rows
// 0, 2 and 4 hold the current force, the HR bounds and the next forces; rows 1 and 3 hold the
// middle bevels.
TWorkloadTreeBox::TWorkloadTreeBox(QWidget *parent) : QGroupBox(QStringLiteral("Workload Tree"), parent)
{
    setObjectName(QStringLiteral("WorkloadTreeBox"));
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(14);
    // The branches' lines run from edit to edit.
    grid->setVerticalSpacing(0);
    WorkloadMainEdit = treeEdit(QStringLiteral("WorkloadMainEdit"), this);
    HRLeftEdit = treeEdit(QStringLiteral("HRLeftEdit"), this);
    HRMiddleEdit = treeEdit(QStringLiteral("HRMiddleEdit"), this);
    HRRightEdit = treeEdit(QStringLiteral("HRRightEdit"), this);
    WorkloadLeftEdit = treeEdit(QStringLiteral("WorkloadLeftEdit"), this);
    WorkloadMiddleEdit = treeEdit(QStringLiteral("WorkloadMiddleEdit"), this);
    WorkloadRightEdit = treeEdit(QStringLiteral("WorkloadRightEdit"), this);
    Middle1Bevel = bevel(QStringLiteral("Middle1Bevel"), this);
    Middle2Bevel = bevel(QStringLiteral("Middle2Bevel"), this);

    grid->addWidget(caption(QStringLiteral("Pendel Force at Current Level [kp]"), this), 0, 0);
    grid->addWidget(WorkloadMainEdit, 0, 2);
    grid->addWidget(Middle1Bevel, 1, 2, Qt::AlignHCenter);
    grid->addWidget(caption(QStringLiteral("Heart Rate at Current Level [bpm]"), this), 2, 0);
    grid->addWidget(HRLeftEdit, 2, 1);
    grid->addWidget(HRMiddleEdit, 2, 2);
    grid->addWidget(HRRightEdit, 2, 3);
    grid->addWidget(Middle2Bevel, 3, 2, Qt::AlignHCenter);
    grid->addWidget(caption(QStringLiteral("Pendel Force at Next Level [kp]"), this), 4, 0);
    grid->addWidget(WorkloadLeftEdit, 4, 1);
    grid->addWidget(WorkloadMiddleEdit, 4, 2);
    grid->addWidget(WorkloadRightEdit, 4, 3);
}

// Each call rewrites every cell from tree and view, so it can run on each refresh. For women the
// middle column and both bevels are hidden. chosenBranch disables the next-force edit at that
// index, so -1 leaves all of them enabled. Men at level 1 get the HR texts "  < 90", "90-105" and
// "  > 105", with next forces from 900, 750 and 600.
void TWorkloadTreeBox::ShowWorkloadTree(const YmcaWorkloadTree &tree, const YmcaWorkloadTree::View &view, int rpm,
                                        int chosenBranch)
{
    const QStringList hr = tree.HrTexts(view);
    QLineEdit *hrEdits[3] = {HRLeftEdit, HRMiddleEdit, HRRightEdit};
    QLineEdit *nextEdits[3] = {WorkloadLeftEdit, WorkloadMiddleEdit, WorkloadRightEdit};
    WorkloadMainEdit->setText(Indent + PendulumForceText(view.Current, rpm));
    WorkloadMainEdit->setEnabled(true);
    for (int i = 0; i < 3; ++i) {
        const bool shown = i != 1 || tree.Men;
        hrEdits[i]->setVisible(shown);
        nextEdits[i]->setVisible(shown);
        hrEdits[i]->setText(shown ? hr[i] : QString());
        nextEdits[i]->setText(shown ? Indent + PendulumForceText(view.Next[static_cast<size_t>(i)], rpm) : QString());
        nextEdits[i]->setEnabled(i != chosenBranch);
    }
    Middle1Bevel->setVisible(tree.Men);
    Middle2Bevel->setVisible(tree.Men);
    // Schedules a repaint so the branch lines follow the edits.
    update();
}

void TWorkloadTreeBox::paintEvent(QPaintEvent *event)
{
    // The base group box is painted first. Four lines then go on the box itself: from the bottom
    // centre of the current force to the top centre of the left and right HR edits, and from each
    // of those to its next-force edit. Child geometry is already in this box's coordinates.
    QGroupBox::paintEvent(event);
    // The outer branches; the middle one is drawn by its bevels.
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Dark), 2));
    const QRect main = WorkloadMainEdit->geometry();
    for (QLineEdit *hr : {HRLeftEdit, HRRightEdit}) {
        const QRect h = hr->geometry();
        p.drawLine(main.center().x(), main.bottom(), h.center().x(), h.top());
    }
    const std::pair<QLineEdit *, QLineEdit *> sides[] = {{HRLeftEdit, WorkloadLeftEdit},
                                                         {HRRightEdit, WorkloadRightEdit}};
    for (const auto &[hr, next] : sides)
        p.drawLine(hr->geometry().center().x(), hr->geometry().bottom(), next->geometry().center().x(),
                   next->geometry().top());
}

// Without a found person, the default person's sex goes to the protocol; ForSex gives a woman's
// tree for any sex other than "M".
TYMCATestForm::TYMCATestForm(int personId, QWidget *parent) : TTestForm(personId, parent)
{
    setObjectName(QStringLiteral("YMCATestForm"));
    CKadPerson person;
    if (const CKadPerson *p = CKadBDataManager::Instance().FindPersonById(personId))
        person = *p;
    auto protocol = std::make_unique<YMCAProtocol>(person.GetSex(), TestPreSettings::Current());
    // ymca_ is kept before the unique_ptr is moved into InitProtocol.
    ymca_ = protocol.get();

    auto *values = new QGridLayout;
    SpeedEdit = ReadOnlyEdit(QStringLiteral("SpeedEdit"), QString::number(ymca_->Rpm()), this);
    values->addWidget(new QLabel(QStringLiteral("Pedaling Speed [rpm]:"), this), 0, 0);
    values->addWidget(SpeedEdit, 0, 1);
    SelectedWorkloadEdit = ReadOnlyEdit(QStringLiteral("SelectedWorkloadEdit"), QString(), this);
    values->addWidget(new QLabel(QStringLiteral("Pendel Force [kp]:"), this), 1, 0);
    values->addWidget(SelectedWorkloadEdit, 1, 1);
    EnterRatePanel = TEntryPanel::HeartRate(this);
    RateEdit = EnterRatePanel->Edit;
    RateUpDown = EnterRatePanel->UpDown;
    values->addWidget(EnterRatePanel, 2, 0, 1, 2);
    OperateLayout()->addLayout(values, 0, 0);

    LevelGrid = new TLevelGrid(TestProtocol::LevelGridHeader(), YMCAProtocol::GridTimes(), {54, 76, 92}, this);
    InfoStringGrid = LevelGrid->Grid;
    IndicatorLabel = LevelGrid->Indicator;
    OperateLayout()->addWidget(LevelGrid, 1, 0);

    WorkloadTreeBox = new TWorkloadTreeBox(this);
    OperateLayout()->addWidget(WorkloadTreeBox, 2, 0);

    StopTestBitBtn = new QPushButton(TestPictures::GlyphIcon(TestPictures::Glyph::Abort),
                                     QStringLiteral("&Stop Before 3rd Level"), this);
    StopTestBitBtn->setObjectName(QStringLiteral("StopTestBitBtn"));
    StopTestBitBtn->setAutoDefault(false);
    // Starts disabled; Refresh enables it whenever StopEnabled is true.
    StopTestBitBtn->setEnabled(false);
    OperateLayout()->addWidget(StopTestBitBtn, 3, 0);
    // Row 4 lies below the button and takes the spare height.
    OperateLayout()->setRowStretch(4, 1);

    connect(StopTestBitBtn, &QPushButton::clicked, this, &TYMCATestForm::StopTestBitBtnClick);
    connect(RateUpDown, &TUpDown::Stepped, this, &TYMCATestForm::RateUpDownClick);
    // The rate text goes straight to the protocol; Refresh shows it back.
    connect(RateEdit, &QLineEdit::textChanged, this, [this](const QString &t) { ymca_->SetEntryText(t); });

    resize(1000, 620);
    InitProtocol(std::move(protocol), TestCaption(QStringLiteral("YMCA "), person));
}

void TYMCATestForm::StopTestBitBtnClick() { ymca_->StopBeforeThirdLevel(); }

void TYMCATestForm::RateUpDownClick(int delta) { ymca_->StepRate(delta); }

void TYMCATestForm::Refresh()
{
    const YMCAProtocol &y = *ymca_;
    const bool ready = y.CurrentState() == TestProtocol::State::Ready;
    // Blank before the start, then the force of the selected workload at the protocol's rpm.
    SelectedWorkloadEdit->setText(ready ? QString() : y.ForceText(y.SelectedWorkload()));
    EnterRatePanel->SetOpen(y.EntryOpen());
    EnterRatePanel->ShowText(y.EntryText());
    StopTestBitBtn->setEnabled(y.StopEnabled());
    IndicatorLabel->setVisible(!ready);
    // The row comes from IndicatorRow, which the protocol moves on as levels' rates are taken.
    LevelGrid->PointAt(y.IndicatorRow());
    LevelGrid->ShowRows(y.GridRows());
    // The tree is redrawn on every refresh from the current view and the chosen branch.
    WorkloadTreeBox->ShowWorkloadTree(y.Tree(), y.TreeView(), y.Rpm(), y.ChosenBranch());
    TTestForm::Refresh();
}

bool TYMCATestForm::SaveTest(const std::string &additionalInfo, const std::string &supervisor)
{
    // A negative store id is kept but reported as a failed save.
    const int id = TestStore::StoreTest(PersonId(), PersonCreated(), ymca_->Result(), Protocol().Curve(),
                                        additionalInfo, supervisor, true, this);
    SetStoredTestId(id);
    return id >= 0;
}

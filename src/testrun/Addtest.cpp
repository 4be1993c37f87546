/*
 * Builds and drives the manual "Add Test" dialog: buildControls creates every widget and layout,
 * FormShow fills them from the CKadAddTestValues object and then wires each input to
 * OnCalculateResultChange, and OKBitBtnClick passes the same Entry snapshot to Store. Entry reads
 * the controls of all three tabs every time, and ActiveKind picks the protocol that counts from
 * the current tab's tag property. The shown estimate in shown_ is recomputed whole on each change.
 * buildControls must run before FormShow, and the change signals are connected only after FormShow
 * has set the start values, so filling the controls triggers no recalculation until the single
 * explicit call at its end.
 */
#include "Addtest.h"

#include "CheckedSpinBox.h"
#include "Ckadperson.h"
#include "KadDateTime.h"
#include "KadTestKind.h"
#include "KadText.h"
#include "Kadbdatamanager.h"
#include "TestStore.h"
#include "WidgetHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

using KadWidgets::named;

namespace {

// A number field that can be typed into or stepped with its arrows; a number
// typed out of its range is reported and stays to be corrected.
QSpinBox *spinEdit(const char *name, int min, int max, int value, int step = 1)
{
    // The returned pointer is used as a plain QSpinBox, so callers only rely on the spin box
    // interface.
    auto *s = named(new CheckedSpinBox, name);
    // The range is set before the value because QSpinBox clamps setValue to its current range (0
    // to 99 by default), which would turn a start value of 180 into 99.
    s->setRange(min, max);
    s->setSingleStep(step);
    s->setValue(value);
    // No thousands separator, so 1050 shows as 1050.
    s->setGroupSeparatorShown(false);
    // Holding an arrow speeds up the stepping, which matters on ranges up to 2500.
    s->setAccelerated(true);
    return s;
}

// The tags of the tab sheets name their protocols.
constexpr const char *kTag = "Tag";

QWidget *tabSheet(const char *name, TestKind kind)
{
    auto *sheet = named(new QWidget, name);
    // The protocol's type code is kept as a dynamic property on the page; ActiveKind reads it
    // back, so the tab order and tab texts do not decide the kind.
    sheet->setProperty(kTag, KadTestKinds::Of(kind).TypeCode);
    return sheet;
}

QSpinBox *rateEdit(const char *name, int value)
{
    // Heart-rate fields share the 0 to kHighestMaxHr range of the maximum heart rate field.
    return spinEdit(name, 0, CKadAddTestValues::kHighestMaxHr, value);
}

// The grid of a three-level protocol: a row per level with its workload (none
// where the level's workload is fixed) and the heart rate at its end.
QGridLayout *levelGrid(QWidget *sheet, const char *workloadHeading, const char *rateHeading,
                       const std::array<const char *, 3> &rowLabels, const std::array<QSpinBox *, 3> &workloads,
                       const std::array<QSpinBox *, 3> &rates)
{
    // The grid becomes the sheet's layout: row 0 holds the headings in columns 1 and 2, and rows 1
    // to 3 hold a label, a workload and a rate each.
    auto *grid = new QGridLayout(sheet);
    grid->addWidget(new QLabel(QString::fromLatin1(workloadHeading)), 0, 1);
    grid->addWidget(new QLabel(QString::fromLatin1(rateHeading)), 0, 2);
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(rowLabels[i])), i + 1, 0);
        // A null workload leaves column 1 of that row empty, as the YMCA sheet's first level does.
        if (workloads[i])
            grid->addWidget(workloads[i], i + 1, 1);
        grid->addWidget(rates[i], i + 1, 2);
    }
    // Returned so callers can add rows from row 4 on and set stretches.
    return grid;
}

} // namespace

TAddTestForm::TAddTestForm(const CKadPerson &person, const KadReferenceTables &tables, QWidget *parent)
    : QDialog(parent), values_(std::make_unique<CKadAddTestValues>(person, tables))
{
    setObjectName(QStringLiteral("AddTestForm"));
    buildControls();
    FormShow();
}

TAddTestForm::~TAddTestForm() = default;

void TAddTestForm::buildControls()
{
    // This start value is what ProposeMaxHr passes to MaxHrForDate on its first call from
    // FormShow.
    MaxHRCSpinEdit = spinEdit("MaxHRCSpinEdit", 0, CKadAddTestValues::kHighestMaxHr, 180);
    WeightLabel = named(new QLabel(QStringLiteral(" Weight in Test [kg]")), "WeightLabel");
    WeightCSpinEdit = spinEdit("WeightCSpinEdit", 0, 999, 70);
    TestDateTimePicker = named(new QDateEdit, "TestDateTimePicker");
    TestDateTimePicker->setCalendarPopup(true);
    TestDateTimePicker->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    SupervisorEdit = named(new QLineEdit, "SupervisorEdit");
    AddInfoMemo = named(new QPlainTextEdit, "AddInfoMemo");
    // Tab moves focus on instead of inserting a tab character into the memo.
    AddInfoMemo->setTabChangesFocus(true);
    // About four text lines high in the dialog's font.
    AddInfoMemo->setMinimumHeight(fontMetrics().lineSpacing() * 4);

    auto *parameters = new QGroupBox(QStringLiteral("Test Parameters"));
    auto *pl = new QFormLayout(parameters);
    pl->addRow(QStringLiteral("Max Heart Rate [bpm]"), MaxHRCSpinEdit);
    pl->addRow(WeightLabel, WeightCSpinEdit);
    pl->addRow(QStringLiteral("Test's Date"), TestDateTimePicker);
    pl->addRow(QStringLiteral("Supervisor"), SupervisorEdit);
    pl->addRow(QStringLiteral("Additional Info"), AddInfoMemo);

    // Astrand
    AstrandTabSheet = tabSheet("AstrandTabSheet", TestKind::Astrand);
    AWorkloadComboBox = named(new QComboBox, "AWorkloadComboBox");
    // Only listed workloads can be chosen; Entry reads the item data, not the text.
    AWorkloadComboBox->setEditable(false);
    // FormShow later narrows this range to what the proposed maximum heart rate allows and clamps
    // the value of 130 into it.
    ARateCSpinEdit = spinEdit("ARateCSpinEdit", CKadAddTestValues::kLowestAcceptedHr,
                              CKadAddTestValues::kHighestMaxHr, 130);
    ATestTimeCSpinEdit = spinEdit("ATestTimeCSpinEdit", 4, 100, 6);
    auto *al = new QFormLayout(AstrandTabSheet);
    al->addRow(QStringLiteral("Test Workload [kpm/min]"), AWorkloadComboBox);
    al->addRow(QStringLiteral("Accepted Heart Rate [bpm]"), ARateCSpinEdit);
    al->addRow(QStringLiteral("Test Time [min]"), ATestTimeCSpinEdit);

    // WHO
    WHOTabSheet = tabSheet("WHOTabSheet", TestKind::WHO);
    WPower1CSpinEdit = spinEdit("WPower1CSpinEdit", 0, 995, 50, 5);
    WPower2CSpinEdit = spinEdit("WPower2CSpinEdit", 0, 995, 100, 5);
    WPower3CSpinEdit = spinEdit("WPower3CSpinEdit", 0, 995, 150, 5);
    WRate1CSpinEdit = rateEdit("WRate1CSpinEdit", 100);
    WRate2CSpinEdit = rateEdit("WRate2CSpinEdit", 130);
    WRate3CSpinEdit = rateEdit("WRate3CSpinEdit", 150);
    // Stretching row 4, the empty row below the three levels, keeps the grid packed at the top of
    // the sheet.
    levelGrid(WHOTabSheet, "Power [W]", "Rate[bpm]", {"1st [0 - 4 min]", "2nd  [4 - 8 min]", "3rd [8 - 12 min]"},
              {WPower1CSpinEdit, WPower2CSpinEdit, WPower3CSpinEdit},
              {WRate1CSpinEdit, WRate2CSpinEdit, WRate3CSpinEdit})
        ->setRowStretch(4, 1);

    // YMCA; the first level's workload follows from the sex.
    YMCATabSheet = tabSheet("YMCATabSheet", TestKind::YMCA);
    // There is no field for the first level; the steps are 25 up to 2500.
    YWorkload2CSpinEdit = spinEdit("YWorkload2CSpinEdit", 0, 2500, 600, 25);
    YWorkload3CSpinEdit = spinEdit("YWorkload3CSpinEdit", 0, 2500, 900, 25);
    YRate1CSpinEdit = rateEdit("YRate1CSpinEdit", 100);
    YRate2CSpinEdit = rateEdit("YRate2CSpinEdit", 130);
    YRate3CSpinEdit = rateEdit("YRate3CSpinEdit", 150);
    Passed3CheckBox = named(new QCheckBox(QStringLiteral("Passed all three levels")), "Passed3CheckBox");
    Passed3CheckBox->setChecked(true);
    QGridLayout *yl = levelGrid(YMCATabSheet, " Workload ", "Rate [bpm]",
                                {"1st  [1 - 3 min]", "2nd [3 - 6 min]", "3rd  [6 - 9 min]"},
                                {nullptr, YWorkload2CSpinEdit, YWorkload3CSpinEdit},
                                {YRate1CSpinEdit, YRate2CSpinEdit, YRate3CSpinEdit});
    // The check box spans all three columns of row 4 under the levels, so the stretch goes to row
    // 5.
    yl->addWidget(Passed3CheckBox, 4, 0, 1, 3);
    yl->setRowStretch(5, 1);

    TestTypePageControl = named(new QTabWidget, "TestTypePageControl");
    TestTypePageControl->addTab(AstrandTabSheet, QStringLiteral("\u00C5strand"));
    TestTypePageControl->addTab(WHOTabSheet, QStringLiteral("WHO"));
    TestTypePageControl->addTab(YMCATabSheet, QStringLiteral("YMCA"));
    auto *specific = new QGroupBox(QStringLiteral("Test's Specific Data"));
    auto *sl = new QVBoxLayout(specific);
    sl->addWidget(TestTypePageControl);

    VO2Edit = named(new QLineEdit, "VO2Edit");
    VO2mlkgminEdit = named(new QLineEdit, "VO2mlkgminEdit");
    for (QLineEdit *e : {VO2Edit, VO2mlkgminEdit})
        e->setReadOnly(true);
    auto *results = new QGroupBox(QStringLiteral("Test Results"));
    // The box is disabled as a whole so its fields look like output; setText still updates them.
    results->setEnabled(false);
    auto *rl = new QFormLayout(results);
    rl->addRow(QStringLiteral("Maximal O2 Uptake [l/min]:"), VO2Edit);
    rl->addRow(QStringLiteral("Maximal O2 Uptake [ml/kg/min]:"), VO2mlkgminEdit);

    ClassifyEdit = named(new QLineEdit, "ClassifyEdit");
    ClassifyEdit->setReadOnly(true);
    QFont bold = ClassifyEdit->font();
    bold.setBold(true);
    ClassifyEdit->setFont(bold);
    ClassifyPanel = named(new QFrame, "ClassifyPanel");
    ClassifyPanel->setFrameShape(QFrame::Panel);
    ClassifyPanel->setFrameShadow(QFrame::Sunken);
    // Without autoFillBackground the frame would not paint the Window colour that
    // OnCalculateResultChange puts into its palette.
    ClassifyPanel->setAutoFillBackground(true);
    // At least two text heights wide and one text height plus 8 pixels tall, so the colour shows
    // with nothing inside.
    ClassifyPanel->setMinimumSize(fontMetrics().height() * 2, fontMetrics().height() + 8);
    auto *classification = new QGroupBox(QStringLiteral("Test Classification"));
    classification->setEnabled(false);
    auto *cl = new QHBoxLayout(classification);
    cl->addWidget(ClassifyEdit, 1);
    cl->addWidget(ClassifyPanel);

    OKBitBtn = named(new QPushButton(QStringLiteral("Add Test")), "OKBitBtn");
    CancelBitBtn = named(new QPushButton(QStringLiteral("Cancel")), "CancelBitBtn");
    // No default button: Enter must not store the test.
    for (QPushButton *b : {OKBitBtn, CancelBitBtn}) {
        // Both flags are cleared: in a QDialog a button with autoDefault set becomes the default
        // while it has focus and Enter would click it.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(OKBitBtn, &QPushButton::clicked, this, &TAddTestForm::OKBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &TAddTestForm::CancelBitBtnClick);

    auto *top = new QHBoxLayout;
    top->addWidget(parameters, 1);
    top->addWidget(specific, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(results, 3);
    bottom->addWidget(classification, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBitBtn);
    buttons->addWidget(CancelBitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    layout->addLayout(buttons);
    // The dialog is fixed at its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The Enter filter goes on the single-value inputs; AddInfoMemo is not in the list, so Enter
    // still starts a new line in the memo.
    for (QWidget *w : std::initializer_list<QWidget *>{
             MaxHRCSpinEdit, WeightCSpinEdit, TestDateTimePicker, SupervisorEdit, AWorkloadComboBox, ARateCSpinEdit,
             ATestTimeCSpinEdit, WPower1CSpinEdit, WPower2CSpinEdit, WPower3CSpinEdit, WRate1CSpinEdit,
             WRate2CSpinEdit, WRate3CSpinEdit, YWorkload2CSpinEdit, YWorkload3CSpinEdit, YRate1CSpinEdit,
             YRate2CSpinEdit, YRate3CSpinEdit})
        w->installEventFilter(this);
}

void TAddTestForm::FormShow()
{
    CKadAddTestValues &v = *values_;
    setWindowTitle(v.Caption());
    SupervisorEdit->setText(KadText::toDisplay(v.DefaultSupervisor()));
    WeightLabel->setText(v.WeightLabel());
    WeightCSpinEdit->setValue(v.InitialShownWeight());
    // Today's date comes from the program's KadDateTime clock.
    TestDateTimePicker->setDate(KadDateTime::clock().now().date());
    // ProposeMaxHr reads the date just set, so it must come after setDate.
    ProposeMaxHr();

    AWorkloadComboBox->clear();
    // Each item keeps its workload as data, which Entry reads back through currentData; with an
    // empty list the index stays -1 and Entry reads a workload of 0.
    for (int w : v.Workloads())
        AWorkloadComboBox->addItem(QString::number(w), w);
    AWorkloadComboBox->setCurrentIndex(0);
    // The upper limit follows from the maximum heart rate proposed above, so this must come after
    // ProposeMaxHr.
    ARateCSpinEdit->setRange(CKadAddTestValues::kLowestAcceptedHr,
                             CKadAddTestValues::AcceptedHrMaximum(MaxHRCSpinEdit->value()));
    ARateCSpinEdit->setValue(CKadAddTestValues::ClampAcceptedHr(130, MaxHRCSpinEdit->value()));

    // Every value the estimate depends on recomputes it.
    auto recalc = [this] { OnCalculateResultChange(); };
    // A lambda is used so that the differing signal arguments are dropped and every source calls
    // the same recomputation.
    connect(TestTypePageControl, &QTabWidget::currentChanged, this, recalc);
    connect(AWorkloadComboBox, &QComboBox::currentIndexChanged, this, recalc);
    for (QSpinBox *s : {ARateCSpinEdit, WPower1CSpinEdit, WPower2CSpinEdit, WPower3CSpinEdit, WRate1CSpinEdit,
                        WRate2CSpinEdit, WRate3CSpinEdit, YWorkload2CSpinEdit, YWorkload3CSpinEdit, YRate1CSpinEdit,
                        YRate2CSpinEdit, YRate3CSpinEdit, WeightCSpinEdit, MaxHRCSpinEdit})
        connect(s, &QSpinBox::valueChanged, this, recalc);
    connect(Passed3CheckBox, &QCheckBox::toggled, this, recalc);
    // The date has its own slot because a new date also re-proposes the maximum heart rate.
    connect(TestDateTimePicker, &QDateEdit::dateChanged, this, &TAddTestForm::TestDateTimePickerChange);
    // No signal fired while the values were set above, so one explicit run fills the results.
    OnCalculateResultChange();
}

void TAddTestForm::ProposeMaxHr()
{
    // MaxHrForDate gets the date and the value the field holds now; once FormShow has connected
    // the signals, a changed value fires valueChanged and so one more recomputation.
    MaxHRCSpinEdit->setValue(values_->MaxHrForDate(TestDateTimePicker->date(), MaxHRCSpinEdit->value()));
}

TestKind TAddTestForm::ActiveKind() const
{
    const QWidget *page = TestTypePageControl->currentWidget();
    const std::optional<TestKind> kind =
        page ? KadTestKinds::FromTypeCode(page->property(kTag).toInt()) : std::nullopt;
    return kind.value_or(TestKind::Astrand);
}

ManualTestEntry TAddTestForm::Entry() const
{
    ManualTestEntry e;
    // The values of every tab are copied whichever tab is active; Kind marks the active one.
    e.Kind = ActiveKind();
    e.TestDate = TestDateTimePicker->date();
    e.MaxHeartRate = MaxHRCSpinEdit->value();
    e.ShownWeight = WeightCSpinEdit->value();
    // fromDisplay turns the edit's text back from the display form that FormShow produced with
    // toDisplay.
    e.Supervisor = KadText::fromDisplay(SupervisorEdit->text());
    e.AdditionalInfo = KadText::fromDisplay(AddInfoMemo->toPlainText());
    e.AWorkload = AWorkloadComboBox->currentData().toInt();
    e.ARate = ARateCSpinEdit->value();
    e.WPower = {WPower1CSpinEdit->value(), WPower2CSpinEdit->value(), WPower3CSpinEdit->value()};
    e.WRate = {WRate1CSpinEdit->value(), WRate2CSpinEdit->value(), WRate3CSpinEdit->value()};
    e.YWorkload2 = YWorkload2CSpinEdit->value();
    e.YWorkload3 = YWorkload3CSpinEdit->value();
    e.YRate = {YRate1CSpinEdit->value(), YRate2CSpinEdit->value(), YRate3CSpinEdit->value()};
    e.Passed3 = Passed3CheckBox->isChecked();
    return e;
}

void TAddTestForm::OnCalculateResultChange()
{
    // shown_ keeps the whole estimate, so Shown() returns exactly what the fields display.
    shown_ = values_->Calculate(Entry());
    VO2Edit->setText(shown_.LitresText);
    VO2mlkgminEdit->setText(shown_.MlPerKgText);
    ClassifyEdit->setText(shown_.ClassName);
    QPalette p = ClassifyPanel->palette();
    // Window is the palette role the auto-filled frame paints its background with.
    p.setColor(QPalette::Window, QColor::fromRgb(shown_.Colour.rgb()));
    ClassifyPanel->setPalette(p);
}

void TAddTestForm::TestDateTimePickerChange()
{
    // If the proposal then changes the maximum, its valueChanged recomputes once more, so the
    // estimate ends up on the new maximum.
    OnCalculateResultChange();
    ProposeMaxHr();
}

void TAddTestForm::OKBitBtnClick()
{
    using R = CKadAddTestValues::StoreResult;
    // Each attempt takes a fresh Entry and the data manager's single instance; storedId_ is handed
    // over by pointer to receive the stored test's ID.
    R r = values_->Store(Entry(), CKadBDataManager::Instance(), &storedId_);
    // While the other program holds the database the entry waits, alive;
    // after "Cancel" everything typed is still there.
    while (r == R::Busy && TestStore::WaitUntilFree(CKadAddTestValues::BusyText(), this))
        r = values_->Store(Entry(), CKadBDataManager::Instance(), &storedId_);
    // accept is called only for Stored; every other result leaves the dialog open with its values.
    if (r == R::Stored) {
        // The kind is taken from the tab active at storing time.
        storedKind_ = ActiveKind();
        accept();
    }
}

void TAddTestForm::CancelBitBtnClick() { reject(); }

bool TAddTestForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true consumes Return and Enter, so neither the watched edit nor the dialog
        // ever handles them; all other events go on to the base filter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

/*
 * Builds the Qt controls that the test windows share. These are a radio group read and set by
 * button index, an arrow pair that only emits ±1 steps, a read-only edit factory, and a digit-only
 * entry. The entry selects its whole text on focus, on the first click and on Enter, so that
 * typing replaces it. TEntryPanel puts an entry and an arrow pair in one frame and enables both
 * only while it is open. TLevelGrid lays out a fixed-height table with one row per level and moves
 * a separate "-->" label over the current row.
 */
#include "TestControls.h"

#include <QButtonGroup>
#include <algorithm>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString &title, const QStringList &items, QWidget *parent)
    : QGroupBox(title, parent), buttons_(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        b->setObjectName(QStringLiteral("Item%1").arg(i));
        // The button id equals the item's index, so checkedId gives the index directly, or -1
        // while no item is checked.
        buttons_->addButton(b, i);
        layout->addWidget(b);
    }
    connect(buttons_, &QButtonGroup::idClicked, this, &TRadioGroup::Clicked);
}

int TRadioGroup::ItemIndex() const { return buttons_->checkedId(); }

// setChecked does not emit idClicked, so Clicked stays silent here. An index with no button does
// nothing.
void TRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton *b = buttons_->button(index))
        b->setChecked(true);
}

int TRadioGroup::Count() const { return static_cast<int>(buttons_->buttons().size()); }

void TRadioGroup::ClickItem(int index)
{
    // click() goes through idClicked, so listeners react as they do to the user.
    if (QAbstractButton *b = buttons_->button(index))
        b->click();
}

TUpDown::TUpDown(QWidget *parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *b : {up_, down_}) {
        // While an arrow is held down it emits repeated clicks, each raising one step.
        b->setAutoRepeat(true);
        // The arrows never take the focus, so the edit beside them keeps its selection and its
        // typing.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { emit Stepped(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { emit Stepped(-1); });
}

QLineEdit *ReadOnlyEdit(const QString &name, const QString &text, QWidget *parent, int maxWidth)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    // The edit is read-only and takes no focus, so Tab skips it.
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMaximumWidth(maxWidth);
    return e;
}

// The edit starts at "0". With digits = 3 the validator accepts "", "7" or "120" and refuses
// "1200" or "12.".
TEntryEdit::TEntryEdit(const QString &name, int digits, QWidget *parent) : QLineEdit(QStringLiteral("0"), parent)
{
    setObjectName(name);
    // Digits only, typed or pasted: a stray "." would abandon the test.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), this));
}

void TEntryEdit::ShowText(const QString &text)
{
    // Skipping an unchanged text keeps the selection or cursor the user already has.
    if (this->text() == text)
        return;
    setText(text);
    // setText leaves the cursor at the end, so the whole text is selected again so that the next
    // digit typed replaces it.
    selectAll();
}

void TEntryEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A closing popup menu gives the focus back as it was.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    selectAll();
    // After a mouse focus, the same click arrives next and would place the cursor and clear the
    // selection, so that click is taken over.
    selectOnClick_ = event->reason() == Qt::MouseFocusReason;
}

void TEntryEdit::focusOutEvent(QFocusEvent *event)
{
    selectOnClick_ = false;
    QLineEdit::focusOutEvent(event);
}

void TEntryEdit::mousePressEvent(QMouseEvent *event)
{
    // Only the first left click after the focus arrives selects; any other press clears the flag
    // and edits normally.
    if (selectOnClick_ && event->button() == Qt::LeftButton) {
        selectOnClick_ = false;
        selectAll();
        event->accept();
        return;
    }
    selectOnClick_ = false;
    QLineEdit::mousePressEvent(event);
}

void TEntryEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        selectAll();
        // Accepting Enter stops it from reaching the window's default button.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TEntryPanel::TEntryPanel(const QString &name, const QString &label, const QString &editName,
                         const QString &upDownName, int digits, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    auto *layout = new QHBoxLayout(this);
    if (!label.isEmpty())
        layout->addWidget(new QLabel(label, this));
    Edit = new TEntryEdit(editName, digits, this);
    QFont big = Edit->font();
    // With integer arithmetic a 9-point font becomes 13 points and a 10-point font becomes 15.
    big.setPointSize(big.pointSize() * 3 / 2);
    big.setBold(true);
    Edit->setFont(big);
    Edit->setMaximumWidth(70);
    // The entry and its arrows stay disabled until SetOpen(true).
    Edit->setEnabled(false);
    UpDown = new TUpDown(this);
    UpDown->setObjectName(upDownName);
    UpDown->setEnabled(false);
    layout->addWidget(Edit);
    layout->addWidget(UpDown);
    layout->addStretch();
}

TEntryPanel *TEntryPanel::HeartRate(QWidget *parent)
{
    return new TEntryPanel(QStringLiteral("EnterRatePanel"), QStringLiteral("Heart Rate [bpm]:"),
                           QStringLiteral("RateEdit"), QStringLiteral("RateUpDown"), 3, parent);
}

void TEntryPanel::SetOpen(bool open)
{
    const bool wasOpen = Edit->isEnabled();
    Edit->setEnabled(open);
    UpDown->setEnabled(open);
    setFrameShadow(open ? QFrame::Raised : QFrame::Sunken);
    // The focus is taken only when the entry changes from closed to open, so repeated
    // SetOpen(true) calls do not move the focus back.
    if (open && !wasOpen)
        Edit->setFocus();
}

TLevelGrid::TLevelGrid(const QStringList &header, const QStringList &times, const QList<int> &widths,
                       QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    // The 30-pixel left margin leaves room for the indicator, which sits at x = 2.
    layout->setContentsMargins(30, 0, 0, 0);
    Grid = new QTableWidget(static_cast<int>(times.size()), static_cast<int>(header.size()), this);
    Grid->setObjectName(QStringLiteral("InfoStringGrid"));
    Grid->setHorizontalHeaderLabels(header);
    Grid->verticalHeader()->setVisible(false);
    Grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    Grid->verticalHeader()->setMinimumSectionSize(RowHeight);
    Grid->setSelectionMode(QAbstractItemView::NoSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setFocusPolicy(Qt::NoFocus);
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The given widths, or the header's text where that needs more.
    Grid->resizeColumnsToContents();
    for (int i = 0; i < widths.size() && i < Grid->columnCount(); ++i)
        Grid->setColumnWidth(i, std::max(widths[i], Grid->horizontalHeader()->sectionSizeHint(i)));
    Grid->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < times.size(); ++r)
        Grid->setItem(r, 0, new QTableWidgetItem(times[r]));
    // The height fits the header and every row without scroll bars. For example, a 25-pixel
    // header, 10 rows and a frame of 1 give 25 + 170 + 2 + 2 = 199.
    const int height = Grid->horizontalHeader()->sizeHint().height() + RowHeight * static_cast<int>(times.size())
                       + 2 * Grid->frameWidth() + 2;
    Grid->setFixedHeight(height);
    layout->addWidget(Grid);

    // The indicator is a child of this widget, not of the table, so it can sit in the left margin.
    // It stays hidden until the caller shows it.
    Indicator = new QLabel(QStringLiteral("-->"), this);
    Indicator->setObjectName(QStringLiteral("IndicatorLabel"));
    Indicator->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Indicator->setFixedHeight(RowHeight);
    Indicator->setVisible(false);
    PlaceIndicator();
}

void TLevelGrid::PointAt(int row)
{
    row_ = row;
    PlaceIndicator();
}

void TLevelGrid::ShowRows(const std::vector<LevelRow> &rows)
{
    for (const LevelRow &r : rows) {
        // Level 1 maps to row 0. Rows that are out of range, or already have a heart-rate cell,
        // are skipped so that finished rows are never rewritten.
        const int row = r.Level - 1;
        if (row < 0 || row >= Grid->rowCount() || Grid->item(row, 2))
            continue;
        Grid->setItem(row, 1, new QTableWidgetItem(r.Force));
        Grid->setItem(row, 2, new QTableWidgetItem(QString::number(r.HeartRate)));
    }
}

void TLevelGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout may have moved the table, so the indicator is placed again.
    PlaceIndicator();
}

void TLevelGrid::PlaceIndicator()
{
    // The indicator's top is the top of the table plus its frame and header, plus 17 pixels per
    // row; row_ is not clamped.
    const int top = Grid->geometry().top() + Grid->frameWidth() + Grid->horizontalHeader()->sizeHint().height();
    Indicator->move(2, top + row_ * RowHeight);
}

/*
 * Compares the VO2 results of several tests of one kind, collected for one person, one group or
 * the entries of a container. The window has a statistics page, a chart of ml/kg/min against test
 * number, and a five-column grid. TCompareForm holds the comparison, the 1-based selected row and
 * the chart series. Each subclass collects the rows, names the subject and builds the report
 * request, and calls Init from its constructor; Present then shows the window or deletes it.
 * ShowData refreshes grid, statistics and chart together; reports go through an installed printer
 * seam or the print, preview and PDF commands.
 */
#include "Compareform.h"

#include "Classification.h"
#include "CompQuickReport.h"
#include "Compareprintoptions.h"
#include "KadProblem.h"
#include "Notify.h"
#include "KadTestKind.h"
#include "ReportCommands.h"
#include "DialogRunner.h"
#include "KadDateTime.h"
#include "KadPersonName.h"
#include "KadText.h"
#include "ModalOwner.h"
#include "Kadbdatamanager.h"
#include "ResultFormat.h"

#include <QAction>
#include <QChart>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScatterSeries>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// One printer per program; while it is empty, PrintRequest prints through ReportCommands instead.
TCompareForm::ReportPrinter &printer()
{
    static TCompareForm::ReportPrinter p;
    return p;
}

constexpr int kMinWidth = 663;
constexpr int kMinHeight = 435;
const QColor kSelectedColour = QColor::fromRgb(ComparisonSelectedRgb());
const QColor kLineColour = QColor::fromRgb(ComparisonLineRgb());

// Converts the classification colour of a class to a QColor by way of its RGB value.
QColor classColour(int cls)
{
    return QColor::fromRgb(TTestClassification::ClassColourOf(cls).rgb());
}


} // namespace

// ---- grid model

int CompareGridModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has children, one row per comparison row.
    return parent.isValid() ? 0 : comparison_.Count();
}

int CompareGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 5; }

// Rows show their 1-based position in column 0: model row 0 shows "1", matching the test number on
// the chart's bottom axis.
QVariant CompareGridModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= comparison_.Count())
        return {};
    const ComparisonRow &r = comparison_.Rows()[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case 0:
        return QString::number(index.row() + 1);
    case 1:
        return r.Name;
    case 2:
        return KadDateTime::shortDateTime(r.Date);
    case 3:
        return ResultFormat::fixedQ(r.VO2);
    case 4:
        return ResultFormat::fixedQ(r.VO2PerKg);
    default:
        return {};
    }
}

QVariant CompareGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char *const captions[] = {"Test #", "Done by", "Date and Time", "VO2 [l/min]", "VO2 [ml/kg/min]"};
    // Only the five horizontal headings have text; a section outside 0 to 4 gets an empty value.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section > 4)
        return {};
    return QString::fromLatin1(captions[section]);
}

// The model reads comparison_ directly and keeps no copy, so after the comparison changes, a reset
// is the only notice views get; begin and end with nothing between make them re-query all rows.
void CompareGridModel::Refresh()
{
    beginResetModel();
    endResetModel();
}

// ---- chart view

CompareChartView::CompareChartView(QChart *chart, QWidget *parent) : QChartView(chart, parent)
{
    // The left button drags a rubber band to zoom; the right button is taken over below for
    // scrolling.
    setRubberBand(QChartView::RectangleRubberBand);
    setMouseTracking(true);
    setRenderHint(QPainter::Antialiasing, false);
}

void CompareChartView::UpdateCursor(const QPointF &pos)
{
    // A closed hand while scrolling, a cross over the plot area, and the default cursor elsewhere.
    if (scrolling_)
        viewport()->setCursor(Qt::ClosedHandCursor);
    else if (chart()->plotArea().contains(pos))
        viewport()->setCursor(Qt::CrossCursor);
    else
        viewport()->unsetCursor();
}

void CompareChartView::mousePressEvent(QMouseEvent *event)
{
    // The right press is consumed here, so the base view never sees it.
    if (event->button() == Qt::RightButton) {
        // The right button scrolls; it never zooms out.
        scrolling_ = true;
        last_ = event->position();
        UpdateCursor(event->position());
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void CompareChartView::mouseMoveEvent(QMouseEvent *event)
{
    if (scrolling_) {
        // Each move scrolls by the distance since the previous event and then takes the new
        // position as reference, so the steps add up to the whole drag.
        const QPointF d = event->position() - last_;
        last_ = event->position();
        chart()->scroll(-d.x(), d.y());
        event->accept();
        return;
    }
    UpdateCursor(event->position());
    QChartView::mouseMoveEvent(event);
}

void CompareChartView::mouseReleaseEvent(QMouseEvent *event)
{
    // The right release only ends scrolling; other buttons go to the base view (finishing a
    // rubber-band zoom) before the cursor is updated.
    if (event->button() == Qt::RightButton) {
        scrolling_ = false;
        UpdateCursor(event->position());
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
    UpdateCursor(event->position());
}

// ---- the window

void TCompareForm::SetReportPrinter(ReportPrinter p) { printer() = std::move(p); }

TCompareForm::TCompareForm(QWidget *owner, TestKind kind, bool trendLine, bool legendBeside, const char *caption,
                           QSize size, KadReferenceTables::Shared classes)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), comparison_(kind), classes_(std::move(classes)),
      trendLine_(trendLine)
{
    // The window deletes itself when closed, so anything that outlives it must hold it through a
    // QPointer, as ReportActions does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromLatin1(caption));
    setMinimumSize(kMinWidth, kMinHeight);
    resize(size);

    MainPageControl = new QTabWidget(this);
    MainPageControl->setObjectName(QStringLiteral("MainPageControl"));
    MainPageControl->addTab(CreateStatisticsPage(), QStringLiteral("Statistics"));

    AllTestsChart = new QChart;
    AllTestsChart->legend()->hide();
    AllTestsChart->setMargins(QMargins(4, 4, 4, 4));
    chartView_ = new CompareChartView(AllTestsChart);
    chartView_->setObjectName(QStringLiteral("AllTestsChart"));

    // One scatter series per class gives every point its class colour. A click maps the point's x,
    // its 1-based test number, to a 0-based row: x = 3 gives k = 2.
    for (int cls = 0; cls < TTestClassification::kClassCount; ++cls) {
        auto *s = new QScatterSeries;
        s->setName(QStringLiteral("SquarePoints"));
        s->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        s->setMarkerSize(9);
        s->setColor(classColour(cls));
        s->setBorderColor(classColour(cls).darker(130));
        connect(s, &QScatterSeries::clicked, this,
                [this](const QPointF &p) { SquarePointsSeriesClick(static_cast<int>(std::lround(p.x())) - 1); });
        classSeries_[static_cast<std::size_t>(cls)] = s;
    }
    // The selected marker is smaller than the class squares (6 against 9) and drawn over them, so
    // the class colour stays visible around it.
    selectedSeries_ = new QScatterSeries;
    selectedSeries_->setName(QStringLiteral("Selected"));
    selectedSeries_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    selectedSeries_->setMarkerSize(6);
    selectedSeries_->setColor(kSelectedColour);
    selectedSeries_->setBorderColor(kSelectedColour);
    lineSeries_ = new QLineSeries;
    // A trend line has no point labels; the average line shows its labels, unclipped, in black.
    lineSeries_->setName(trendLine ? QStringLiteral("Line") : QStringLiteral("AverageLine"));
    lineSeries_->setPen(QPen(kLineColour, 2));
    if (!trendLine) {
        lineSeries_->setPointLabelsVisible(true);
        lineSeries_->setPointLabelsClipping(false);
        lineSeries_->setPointLabelsColor(Qt::black);
    }

    leftAxis_ = new QValueAxis;
    leftAxis_->setTitleText(QStringLiteral("Oxygene uptake [ml/kg/min]"));
    leftAxis_->setLabelFormat(QStringLiteral("%.0f"));
    bottomAxis_ = new QValueAxis;
    bottomAxis_->setTitleText(QStringLiteral("Number of the test"));
    bottomAxis_->setLabelFormat(QStringLiteral("%.0f"));
    // Both axis titles are shrunk to 85% of their default point size.
    for (QValueAxis *axis : {leftAxis_, bottomAxis_}) {
        QFont f = axis->titleFont();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        axis->setTitleFont(f);
    }
    AllTestsChart->addAxis(leftAxis_, Qt::AlignLeft);
    AllTestsChart->addAxis(bottomAxis_, Qt::AlignBottom);
    // The line is drawn under the points, the selected marker over them.
    std::vector<QAbstractSeries *> order{lineSeries_};
    order.insert(order.end(), classSeries_.begin(), classSeries_.end());
    order.push_back(selectedSeries_);
    // Every series is attached to both axes so that all share one coordinate system.
    for (QAbstractSeries *s : order) {
        AllTestsChart->addSeries(s);
        s->attachAxis(leftAxis_);
        s->attachAxis(bottomAxis_);
    }

    auto *comparisonPage = new QWidget;
    comparisonPage->setObjectName(QStringLiteral("ComparisonPage"));
    // With legendBeside the legend stands right of the chart in one column; otherwise it sits
    // below, five entries per row.
    if (legendBeside) {
        auto *l = new QHBoxLayout(comparisonPage);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(chartView_, 1);
        l->addWidget(CreateLegend(true));
    } else {
        auto *l = new QVBoxLayout(comparisonPage);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(chartView_, 1);
        l->addWidget(CreateLegend(false));
    }
    MainPageControl->addTab(comparisonPage, QStringLiteral("Comparison"));
    // The window opens on the Comparison tab, index 1.
    MainPageControl->setCurrentIndex(1);

    InfoStringGrid = new QTableView(this);
    InfoStringGrid->setObjectName(QStringLiteral("InfoStringGrid"));
    gridModel_ = new CompareGridModel(comparison_, InfoStringGrid);
    InfoStringGrid->setModel(gridModel_);
    InfoStringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    InfoStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    InfoStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    InfoStringGrid->verticalHeader()->hide();
    InfoStringGrid->verticalHeader()->setMinimumSectionSize(16);
    InfoStringGrid->verticalHeader()->setDefaultSectionSize(16);
    InfoStringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    InfoStringGrid->horizontalHeader()->setFixedHeight(20);
    InfoStringGrid->horizontalHeader()->setHighlightSections(false);
    InfoStringGrid->horizontalHeader()->setStretchLastSection(true);
    InfoStringGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    InfoStringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    InfoStringGrid->setWordWrap(false);
    const int widths[] = {46, 274, 123, 102, 84};
    for (int c = 0; c < 5; ++c)
        InfoStringGrid->setColumnWidth(c, widths[c]);
    // A 20-pixel header, six rows of 16 pixels and 4 pixels of frame give 120 pixels, so six rows
    // are in view at a time.
    InfoStringGrid->setFixedHeight(20 + 6 * 16 + 4);
    // The action lives on the grid, so it appears only in the grid's context menu.
    auto *remove = new QAction(QStringLiteral("Remove selected test from list"), InfoStringGrid);
    remove->setObjectName(QStringLiteral("RemoveSelectedTestItem"));
    connect(remove, &QAction::triggered, this, &TCompareForm::RemoveSelectedTest);
    InfoStringGrid->addAction(remove);
    InfoStringGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // SelectGridRow stores the row before making it current. For example, SelectGridRow(3) sets
    // selectedRow_ to 3, and the resulting change to model row 2 compares 3 with 3 and calls
    // nothing. Only a change the user makes reaches InfoStringGridClick.
    connect(InfoStringGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && current.row() + 1 != selectedRow_)
                    InfoStringGridClick(current.row() + 1);
            });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(MainPageControl, 1);
    layout->addWidget(InfoStringGrid);
    // Print, preview and PDF also appear in the window's own context menu.
    ReportCommands::AddContextActions(this, ReportActions());
}

TCompareForm::~TCompareForm() = default;

QWidget *TCompareForm::CreateStatisticsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("StatisticsPage"));
    // Edits are made with this window as parent; adding them to the layouts below moves them onto
    // the page.
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    SubjectEdit = edit("SubjectEdit");
    WhoEdit = edit("WhoEdit");
    TestTypeEdit = edit("TestTypeEdit");
    HowManyEdit = edit("HowManyEdit");
    TestsDoneToEdit = edit("TestsDoneToEdit");
    TestsDoneFromEdit = edit("TestsDoneFromEdit");
    AverageEdit = edit("AverageEdit");
    BestResultEdit = edit("BestResultEdit");
    DateBestEdit = edit("DateBestEdit");
    BestNumberEdit = edit("BestNumberEdit");
    WorstResultEdit = edit("WorstResultEdit");
    DateWorstEdit = edit("DateWorstEdit");
    WorstNumberEdit = edit("WorstNumberEdit");

    auto *general = new QGroupBox(QStringLiteral("General Information"));
    auto *g = new QGridLayout(general);
    g->addWidget(new QLabel(QStringLiteral("Subject to compare:")), 0, 0);
    g->addWidget(SubjectEdit, 0, 1);
    WhoLabel = new QLabel(QStringLiteral("Name:"));
    g->addWidget(WhoLabel, 1, 0);
    g->addWidget(WhoEdit, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Test Type:")), 2, 0);
    g->addWidget(TestTypeEdit, 2, 1);
    auto *numbers = new QGroupBox(QStringLiteral("Number and Time"));
    auto *n = new QGridLayout(numbers);
    n->addWidget(new QLabel(QStringLiteral("Total amount of the tests:")), 0, 0);
    n->addWidget(HowManyEdit, 0, 1);
    n->addWidget(new QLabel(QStringLiteral("Done from:")), 1, 0);
    n->addWidget(TestsDoneToEdit, 1, 1);
    n->addWidget(new QLabel(QStringLiteral("to:")), 2, 0);
    n->addWidget(TestsDoneFromEdit, 2, 1);
    g->addWidget(numbers, 0, 2, 3, 1);

    auto *results = new QGroupBox(QStringLiteral("Results"));
    auto *r = new QGridLayout(results);
    r->addWidget(new QLabel(QStringLiteral("Average of all tests [ml/kg/min]:")), 0, 0);
    r->addWidget(AverageEdit, 0, 1);
    int row = 1;
    // The best result fills row 1 and the worst row 2, each with value, date and test number side
    // by side.
    for (auto [caption, value, date, number] :
         {std::tuple{"The best result  [ml/kg/min]:", BestResultEdit, DateBestEdit, BestNumberEdit},
          std::tuple{"The worst result [ml/kg/min]:", WorstResultEdit, DateWorstEdit, WorstNumberEdit}}) {
        r->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
        r->addWidget(value, row, 1);
        r->addWidget(new QLabel(QStringLiteral("Date:")), row, 2);
        r->addWidget(date, row, 3);
        r->addWidget(new QLabel(QStringLiteral("Test number:")), row, 4);
        r->addWidget(number, row, 5);
        ++row;
    }
    // The date fields are sized to a sample date text, and the number fields are capped at about
    // seven digits.
    for (QLineEdit *date : {DateBestEdit, DateWorstEdit, TestsDoneToEdit, TestsDoneFromEdit})
        date->setMinimumWidth(date->fontMetrics().horizontalAdvance(QStringLiteral("30.12.2000  23:59:590")));
    for (QLineEdit *number : {BestNumberEdit, WorstNumberEdit})
        number->setMaximumWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    // The page only shows; nothing on it takes input.
    general->setEnabled(false);
    results->setEnabled(false);

    auto *l = new QVBoxLayout(page);
    l->addWidget(general);
    l->addWidget(results);
    l->addStretch(1);
    return page;
}

QWidget *TCompareForm::CreateLegend(bool vertical)
{
    auto *box = new QGroupBox(QStringLiteral("Graph Legend "));
    box->setObjectName(QStringLiteral("GraphLegend"));
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    // Entry i goes to row i / perRow and column i % perRow: with five per row, entry 7 lands in
    // row 1, column 2.
    const std::vector<ComparisonLegendEntry> entries = ComparisonLegend();
    const int perRow = vertical ? 1 : 5;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The swatch beside its own text, as one piece.
        auto *entry = new QWidget;
        auto *h = new QHBoxLayout(entry);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(5);
        QPixmap swatch(10, 10);
        swatch.fill(QColor::fromRgb(entries[i].Rgb));
        auto *icon = new QLabel;
        icon->setPixmap(swatch);
        h->addWidget(icon);
        h->addWidget(new QLabel(entries[i].Text), 1);
        grid->addWidget(entry, static_cast<int>(i) / perRow, static_cast<int>(i) % perRow);
    }
    // A stretch row after the last entry keeps a vertical legend packed at the top.
    if (vertical)
        grid->setRowStretch(static_cast<int>(entries.size()), 1);
    return box;
}

void TCompareForm::Init()
{
    // Must run from the subclass constructor: CollectTests is virtual, and called during base
    // construction it would not reach the override. When nothing is collected, a notice is shown,
    // collected_ stays false, and Present later deletes the window.
    collected_ = CollectTests();
    if (!collected_) {
        Notify::show(CKadComparison::NoRowsProblem());
        return;
    }
    selectedRow_ = 1;
    ShowData();
}

TCompareForm *TCompareForm::Present(TCompareForm *form)
{
    if (!form)
        return nullptr;
    // The window is deleted here, so callers must go on with the returned pointer, never the one
    // they passed in.
    if (!form->Collected()) {
        delete form;
        return nullptr;
    }
    // Wide enough for the table's texts, beside or over the main window,
    // never over its tool bar in the screen's corner.
    form->FitTableWidth();
    ModalOwner::PlaceBeside(*form, form->parentWidget() ? form->parentWidget()->window() : nullptr);
    form->show();
    return form;
}

int TCompareForm::NameColumnBaseWidth() const { return comparison_.Count() < 5 ? 283 : 267; }

// Works out the name column's room as the window width less layout margins, the grid's frame on
// both sides, the vertical scroll bar and the other columns, the last counted at lastColumnWidth_.
// For example, width 700, margins 2 + 2, frame 1 + 1, scroll bar 17 and other columns 46 + 123 +
// 102 + 84 leave 700 − 4 − 2 − 17 − 355 = 322.
int TCompareForm::NameColumnRoom(int windowWidth) const
{
    // The last column stretches over what is left: it counts at the width
    // its texts need.
    const int last = gridModel_->columnCount() - 1;
    int others = lastColumnWidth_;
    for (int c = 0; c < last; ++c)
        if (c != 1)
            others += InfoStringGrid->columnWidth(c);
    // The grid spans the window less the layout's margins.
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    return windowWidth - margins.left() - margins.right() - 2 * InfoStringGrid->frameWidth()
           - InfoStringGrid->verticalScrollBar()->sizeHint().width() - others;
}

void TCompareForm::SetNameColumnWidth(int windowWidth)
{
    // Below the minimum width plus what FitTableWidth added, the column keeps its last width.
    if (windowWidth < minimumWidth() + widenedColumns_)
        return;
    // Never wider than the grid leaves it: a horizontal scroll bar would
    // take the place of a row.
    const int width = NameColumnBaseWidth() + windowWidth - minimumWidth() - widenedColumns_;
    InfoStringGrid->setColumnWidth(1, std::max(0, std::min(width, NameColumnRoom(windowWidth))));
}

void TCompareForm::FitTableWidth()
{
    // Each column at least as wide as its heading and its widest text; the
    // window grows by what the columns beside the name gained, so that the
    // name keeps its width, and further where the names need more.
    const QHeaderView *header = InfoStringGrid->horizontalHeader();
    const QAbstractItemView *view = InfoStringGrid;
    // A column's need is the larger of its widest cell and its heading.
    const auto need = [&](int c) { return std::max(view->sizeHintForColumn(c), header->sectionSizeHint(c)); };
    int widened = 0;
    // The name column is skipped here; its width follows the window through SetNameColumnWidth.
    for (int c = 0; c < gridModel_->columnCount(); ++c) {
        if (c == 1)
            continue;
        const int now = InfoStringGrid->columnWidth(c);
        if (need(c) > now) {
            widened += need(c) - now;
            InfoStringGrid->setColumnWidth(c, need(c));
        }
        // The last column stretches, so its width is recorded for NameColumnRoom rather than read
        // back from the grid.
        if (c == gridModel_->columnCount() - 1)
            lastColumnWidth_ = std::max(now, need(c));
    }
    widenedColumns_ += widened;
    // The window grows by what the other columns gained, or further if the name's need calls for
    // it: need 300, base 283, minimum 663 and 10 widened give 663 + 10 + 17 = 690.
    resize(std::max(width() + widened, minimumWidth() + widenedColumns_ + need(1) - NameColumnBaseWidth()), height());
    // Whatever the name column still lacks in the grid at that width, the
    // window grows by.
    const int lacking = need(1) - NameColumnRoom(width());
    if (lacking > 0)
        resize(width() + lacking, height());
    SetNameColumnWidth(width());
}

void TCompareForm::FillGrid()
{
    // A reset clears the grid's selection, so the selected row is set again after the name column
    // is resized.
    gridModel_->Refresh();
    SetNameColumnWidth(width());
    SelectGridRow(selectedRow_);
}

void TCompareForm::SelectGridRow(int r)
{
    // An out-of-range row is ignored and selectedRow_ stays as it was.
    if (r < 1 || r > comparison_.Count())
        return;
    selectedRow_ = r;
    const QModelIndex index = gridModel_->index(r - 1, 0);
    InfoStringGrid->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TCompareForm::ShowData()
{
    FillGrid();
    ShowStatistics();
    DrawComparisonChart();
    QString subject, name;
    SubjectTexts(subject, name);
    SubjectEdit->setText(subject);
    WhoEdit->setText(name);
    // The name line is hidden when the subject has no name, as for a container.
    WhoEdit->setVisible(!name.isEmpty());
    WhoLabel->setVisible(!name.isEmpty());
}

void TCompareForm::ShowStatistics()
{
    const ComparisonStatistics s = comparison_.Statistics();
    TestTypeEdit->setText(comparison_.TypeWord());
    HowManyEdit->setText(QString::number(s.Count));
    // With no tests, only the type and the count change; the result fields keep whatever they
    // showed before.
    if (s.Count == 0)
        return;
    BestResultEdit->setText(ResultFormat::fixedQ(s.Best));
    BestNumberEdit->setText(QString::number(s.BestRow));
    DateBestEdit->setText(KadDateTime::shortDateTime(s.BestDate));
    WorstResultEdit->setText(ResultFormat::fixedQ(s.Worst));
    WorstNumberEdit->setText(QString::number(s.WorstRow));
    DateWorstEdit->setText(KadDateTime::shortDateTime(s.WorstDate));
    AverageEdit->setText(ResultFormat::fixedQ(s.Average));
    TestsDoneToEdit->setText(KadDateTime::shortDateTime(s.From));
    TestsDoneFromEdit->setText(KadDateTime::shortDateTime(s.To));
}

void TCompareForm::DrawComparisonChart()
{
    const int n = comparison_.Count();
    // The model assigns each row a class from the class tables and marks the selected row;
    // rowClasses_ keeps those classes.
    const ComparisonChartModel m = comparison_.Chart(classes_->Classes(), trendLine_, selectedRow_);
    rowClasses_ = m.RowClasses;
    for (int cls = 0; cls < TTestClassification::kClassCount; ++cls) {
        const auto &pts = m.ClassPoints[static_cast<std::size_t>(cls)];
        classSeries_[static_cast<std::size_t>(cls)]->replace(QList<QPointF>(pts.begin(), pts.end()));
    }
    leftAxis_->setRange(0, m.LeftMax);
    // The bottom axis follows the rows, a little room on either side.
    bottomAxis_->setRange(0, m.BottomMax);
    // Ticks follow the number of tests within 2 to 11: 3 tests give 5 ticks, and 20 tests give 11.
    bottomAxis_->setTickCount(std::clamp(n + 2, 2, 11));
    // An empty label leaves the point-label format set earlier.
    if (!m.LineLabel.isEmpty())
        lineSeries_->setPointLabelsFormat(m.LineLabel);
    lineSeries_->replace(QList<QPointF>(m.Line.begin(), m.Line.end()));
    MoveSelectedMarker();
}

void TCompareForm::MoveSelectedMarker()
{
    QList<QPointF> marker;
    // The marker sits at x = row number and y = that row's ml/kg/min, the same place as the row's
    // class square; with no valid row, the series is emptied.
    if (selectedRow_ >= 1 && selectedRow_ <= comparison_.Count())
        marker.append(QPointF(selectedRow_, comparison_.Rows()[static_cast<std::size_t>(selectedRow_ - 1)].VO2PerKg));
    selectedSeries_->replace(marker);
}

void TCompareForm::RemoveSelectedTest()
{
    // Three outcomes: a problem, which is shown; false, where nothing was removed and nothing
    // changes; or true, where the rows are redrawn.
    const KadExpected<bool> removed = comparison_.RemoveRow(selectedRow_);
    if (!removed) {
        Notify::show(removed.problem());
        return;
    }
    if (!*removed)
        return;
    // The selection stays on the same number unless it now points past the end: removing row 5 of
    // 5 leaves row 4. With no rows left it becomes 0, which SelectGridRow ignores.
    selectedRow_ = std::min(selectedRow_, comparison_.Count());
    ShowData();
}

void TCompareForm::SquarePointsSeriesClick(int k)
{
    const int r = k + 1;
    if (r < 1 || r > comparison_.Count())
        return;
    // Keep the row in sight: above the top row or more than three below it,
    // it becomes the top row; otherwise the grid stays where it was.
    const int top = std::max(InfoStringGrid->rowAt(0) + 1, 1);
    const int newTop = r < top || r > top + 3 ? r : top;
    selectedRow_ = r;
    // ShowData resets the model, so the scroll comes after it.
    ShowData();
    InfoStringGrid->scrollTo(gridModel_->index(newTop - 1, 0), QAbstractItemView::PositionAtTop);
}

void TCompareForm::InfoStringGridClick(int r)
{
    // A grid click moves only the marker; grid, statistics and chart stay as drawn.
    if (comparison_.Count() == 0 || r < 1 || r > comparison_.Count())
        return;
    selectedRow_ = r;
    MoveSelectedMarker();
}

ReportCommands::Actions TCompareForm::ReportActions()
{
    // The window may delete itself on close while ReportCommands still holds these callbacks, so
    // each one checks the QPointer first.
    const QPointer<TCompareForm> w(this);
    // A comparison has nothing to export.
    return {[w] { if (w) w->PrintReport(); }, [w] { if (w) w->PreviewReport(); },
            [w] { if (w) w->SaveReportAsPdf(); }, {}};
}

// Activating the window makes its actions the active report commands; closeEvent releases them.
void TCompareForm::FormActivate() { ReportCommands::SetActive(this, ReportActions()); }

void TCompareForm::PrintReport()
{
    CompareReportRequest request;
    // MakeReportRequest returns false when there is nothing to report or the user cancelled.
    if (MakeReportRequest(request))
        PrintRequest(request);
}

// The report of the window's request as a document for `use`; nothing when
// the user cancelled, and "Unexpected error. Report generation failed." when
// the records do not fit together.
static void withDocument(const CompareReportRequest &request,
                         const std::function<void(const KadReport::Document &)> &use)
{
    QString error;
    // The error text is filled only when no report could be made.
    if (auto report = MakeComparisonReport(request, ReportContext::Current(), &error))
        use(report->Build());
    else
        Notify::show(error.toStdString(), Notify::Icon::Error);
}

void TCompareForm::PreviewReport()
{
    CompareReportRequest request;
    if (MakeReportRequest(request))
        withDocument(request, [this](const KadReport::Document &doc) { ReportCommands::Preview(this, doc); });
}

void TCompareForm::SaveReportAsPdf()
{
    CompareReportRequest request;
    if (MakeReportRequest(request))
        withDocument(request,
                     [this](const KadReport::Document &doc) { ReportCommands::SaveAsPdf(this, doc, FileNameStem()); });
}

QString TCompareForm::FileNameStem() const
{
    QString subject, name;
    SubjectTexts(subject, name);
    const QString word = comparison_.TypeWord();
    // A group named Runners with an empty type word gives "Runners comparison"; a container,
    // having no name, starts with "container".
    return (name.isEmpty() ? QStringLiteral("container") : name) + QLatin1Char(' ')
           + (word.isEmpty() ? QString() : word + QLatin1Char(' ')) + QStringLiteral("comparison");
}

void TCompareForm::PrintRequest(const CompareReportRequest &request)
{
    // An installed printer takes the request in place of the real print path.
    if (printer()) {
        printer()(*this, request);
        return;
    }
    withDocument(request, [](const KadReport::Document &doc) { ReportCommands::Print(doc); });
}

bool TCompareForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(e);
}

void TCompareForm::closeEvent(QCloseEvent *e)
{
    // Releasing the report commands before the close, since the window deletes itself afterwards.
    ReportCommands::Release(this);
    QWidget::closeEvent(e);
}

void TCompareForm::resizeEvent(QResizeEvent *e)
{
    // The base class handles the resize first, then the name column follows the new width.
    QWidget::resizeEvent(e);
    SetNameColumnWidth(width());
}

// ---- one person

TOnePersonCompareForm::TOnePersonCompareForm(QWidget *owner, TestKind kind, int personId,
                                             KadReferenceTables::Shared classes)
    : TCompareForm(owner, kind, true, false, "Compare One Person's Tests", QSize(672, 475), std::move(classes)),
      personId_(personId)
{
    setObjectName(QStringLiteral("OnePersonCompareForm"));
    // The name is looked up once; if the person is not found it stays empty, and the name line is
    // hidden.
    if (const CKadPerson *p = CKadBDataManager::Instance().FindPersonById(personId))
        personName_ = PersonFirstLast(*p);
    Init();
}

bool TOnePersonCompareForm::CollectTests()
{
    // True only when at least one test was collected.
    return comparison_.CollectPerson(CKadBDataManager::Instance(), classes_->Astrand(), personId_) > 0;
}

void TOnePersonCompareForm::SubjectTexts(QString &subject, QString &name) const
{
    subject = QStringLiteral("Person");
    name = personName_;
}

bool TOnePersonCompareForm::MakeReportRequest(CompareReportRequest &request)
{
    if (comparison_.Count() == 0)
        return false;
    // A one-person request carries no name for the report.
    request = CompareReportRequest::Make(comparison_, classes_->Classes(), CompareReportRequest::OnePerson, SelectedRow());
    return true;
}

// ---- group

TWithinGroupCompareForm::TWithinGroupCompareForm(QWidget *owner, int groupId, TestKind kind,
                                                 KadReferenceTables::Shared classes)
    : TCompareForm(owner, kind, false, false, "Compare Tests within the Group", QSize(671, 478),
                   std::move(classes)),
      groupId_(groupId)
{
    setObjectName(QStringLiteral("WithinGroupCompareForm"));
    // The group name is taken once, converted for display; it stays empty if the group is not
    // found.
    if (const CKadGroup *g = CKadBDataManager::Instance().FindGroupById(groupId))
        groupName_ = KadText::toDisplay(g->GetName());
    Init();
}

bool TWithinGroupCompareForm::CollectTests()
{
    return comparison_.CollectGroup(CKadBDataManager::Instance(), classes_->Astrand(), groupId_) > 0;
}

void TWithinGroupCompareForm::SubjectTexts(QString &subject, QString &name) const
{
    subject = QStringLiteral("Group");
    name = groupName_;
}

bool TWithinGroupCompareForm::MakeReportRequest(CompareReportRequest &request)
{
    if (comparison_.Count() == 0)
        return false;
    // Owned by this window alone: the user may close the window while the
    // question is open, and the window then takes it along.
    const QPointer<TWithinGroupCompareForm> self(this);
    const QPointer<TCompareReportPrintOptionsForm> options = new TCompareReportPrintOptionsForm(this);
    const bool accepted = DialogRunner::exec(*options) == QDialog::Accepted;
    if (!self)
        return false;
    const bool showNames = options->ShowNames();
    delete options.data();
    if (!accepted)
        return false;
    request = CompareReportRequest::Make(comparison_, classes_->Classes(), CompareReportRequest::Group, SelectedRow(),
                                         groupName_);
    // Names appear in the group report only when the user chose so in the options dialog.
    request.ShowNames = showNames;
    return true;
}

// ---- container

TWithinContainerCompareForm::TWithinContainerCompareForm(QWidget *owner, std::vector<CDataReference> entries,
                                                         TestKind kind, KadReferenceTables::Shared classes)
    : TCompareForm(owner, kind, false, true, "Compare Tests within the Container", QSize(673, 450),
                   std::move(classes)),
      entries_(std::move(entries))
{
    setObjectName(QStringLiteral("WithinContainerCompareForm"));
    Init();
}

bool TWithinContainerCompareForm::CollectTests()
{
    return comparison_.CollectContainer(CKadBDataManager::Instance(), classes_->Astrand(), entries_) > 0;
}

void TWithinContainerCompareForm::SubjectTexts(QString &subject, QString &name) const
{
    subject = QStringLiteral("Test Container");
    // A container has no name, so the name line is hidden and the file name starts with
    // "container".
    name.clear();
}

bool TWithinContainerCompareForm::MakeReportRequest(CompareReportRequest &request)
{
    if (comparison_.Count() == 0)
        return false;
    request = CompareReportRequest::Make(comparison_, classes_->Classes(), CompareReportRequest::Container, SelectedRow());
    return true;
}

#pragma once

// The comparison windows: the results of many tests of one type side by side
// in a grid, on a statistics page and in a chart of VO2max (ml/kg/min)
// against the row number, each point in the colour of its fitness class.
// TCompareForm holds the rows (values, so a reload of the data manager while
// the window is open changes nothing here); the three windows collect them
// from one person, one group or a copy of the test container.

#include "Comparisondata.h"
#include "ReportCommands.h"
#include "Testcontainer.h"

#include <QAbstractTableModel>
#include <QChartView>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QScatterSeries;
class QTabWidget;
class QTableView;
class QValueAxis;

// The grid's rows: number, name, date, l/min and ml/kg/min of each row of a
// comparison, read on demand so that thousands of rows cost nothing until
// they are seen.
class CompareGridModel : public QAbstractTableModel {
public:
    explicit CompareGridModel(const CKadComparison &comparison, QObject *parent = nullptr)
        : QAbstractTableModel(parent), comparison_(comparison)
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // After the rows changed.
    void Refresh();

private:
    const CKadComparison &comparison_;
};

// The chart view: dragging with the left button zooms into the dragged
// rectangle, dragging with the right button scrolls. Over the plotting area
// the cursor is a cross (zoom); while scrolling it is the closed hand.
class CompareChartView : public QChartView {
public:
    explicit CompareChartView(QChart *chart, QWidget *parent = nullptr);
    bool Scrolling() const { return scrolling_; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void UpdateCursor(const QPointF &pos);
    bool scrolling_ = false;
    QPointF last_;
};


class TCompareForm : public QWidget {
    Q_OBJECT
public:
    ~TCompareForm() override;

    // A replacement of the printing of the comparison reports (tests hand
    // the request elsewhere); without one, Print prints the report.
    using ReportPrinter = std::function<void(QWidget &owner, const CompareReportRequest &request)>;
    static void SetReportPrinter(ReportPrinter printer);

    // Shows a built window 72 pixels below its place, non-modal; a window
    // that collected no rows has shown its message and is deleted (null).
    static TCompareForm *Present(TCompareForm *form);

    bool Collected() const { return collected_; }
    const CKadComparison &Comparison() const { return comparison_; }
    // The grid's selected row, 1..n (0 without rows).
    int SelectedRow() const { return selectedRow_; }
    QTableView *Grid() const { return InfoStringGrid; }
    QChart *Chart() const { return AllTestsChart; }
    CompareChartView *ChartView() const { return chartView_; }
    QTabWidget *Pages() const { return MainPageControl; }
    // The points series of a fitness class (0..7), the red marker of the
    // selected row and the computed line (trend or average).
    QScatterSeries *ClassSeries(int cls) const { return classSeries_[static_cast<std::size_t>(cls)]; }
    QScatterSeries *SelectedSeries() const { return selectedSeries_; }
    QLineSeries *ComputedLine() const { return lineSeries_; }
    QValueAxis *LeftAxis() const { return leftAxis_; }
    QValueAxis *BottomAxis() const { return bottomAxis_; }
    // The fitness class each row was drawn in.
    const std::vector<int> &RowClasses() const { return rowClasses_; }
    // The base width of the name column: 283 below five rows (no scroll
    // bar), 267 otherwise.
    int NameColumnBaseWidth() const;
    // Widens the grid's columns to their headings and texts, and the window
    // with them, so that no text of the table is cut (Present does it).
    void FitTableWidth();

    // Window operations.
    virtual void FillGrid();
    virtual void ShowData();
    void ShowStatistics();
    virtual void DrawComparisonChart();
    // Prints the window's report on the default printer (or hands it to the
    // installed report printer), shows its preview, or saves it as PDF. The
    // group window asks first whether names are shown; Cancel does nothing.
    void PrintReport();
    void PreviewReport();
    void SaveReportAsPdf();
    // The name proposed for the window's report file: the person, the group
    // or "container", and the test type ("Runners WHO comparison").
    QString FileNameStem() const;
    // Removes the grid's selected row (refusals as the rows say) and
    // refreshes.
    void RemoveSelectedTest();
    // A click on the point of row k + 1 (k counted from 0).
    void SquarePointsSeriesClick(int k);
    // The grid's selection moved to row r (1..n): only the red marker follows.
    void InfoStringGridClick(int r);
    // Makes Print, Print Preview and Save as PDF the registered report
    // commands (a comparison has no Export).
    void FormActivate();

protected:
    TCompareForm(QWidget *owner, TestKind kind, bool trendLine, bool legendBeside, const char *caption,
                 QSize size, KadReferenceTables::Shared classes);
    // Collects the rows; run by every window at the end of its constructor.
    void Init();
    virtual bool CollectTests() = 0;
    // "Person", "Group" or "Test Container", and the name (empty: hidden).
    virtual void SubjectTexts(QString &subject, QString &name) const = 0;
    // The request of the window's report; false when there is nothing to
    // print or the user cancelled.
    virtual bool MakeReportRequest(CompareReportRequest &request) = 0;
    // Hands the request to the installed report printer, or prints it.
    void PrintRequest(const CompareReportRequest &request);

    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    CKadComparison comparison_;
    KadReferenceTables::Shared classes_; // the points' estimates and classes

private:
    ReportCommands::Actions ReportActions();
    QWidget *CreateStatisticsPage();
    QWidget *CreateLegend(bool vertical);
    void SetNameColumnWidth(int windowWidth);
    // The width the grid of a window so wide leaves the name column beside
    // the other columns.
    int NameColumnRoom(int windowWidth) const;
    void SelectGridRow(int r);
    void MoveSelectedMarker();

    bool collected_ = false;
    // What FitTableWidth added to the columns beside the name column.
    int widenedColumns_ = 0;
    // The last column's own width (the grid stretches it over what is left).
    int lastColumnWidth_ = 84;
    bool trendLine_;
    int selectedRow_ = 0;
    std::vector<int> rowClasses_;

    QTabWidget *MainPageControl = nullptr;
    QTableView *InfoStringGrid = nullptr;
    CompareGridModel *gridModel_ = nullptr;
    QChart *AllTestsChart = nullptr;
    CompareChartView *chartView_ = nullptr;
    QValueAxis *leftAxis_ = nullptr;
    QValueAxis *bottomAxis_ = nullptr;
    std::array<QScatterSeries *, 8> classSeries_{};
    QScatterSeries *selectedSeries_ = nullptr;
    QLineSeries *lineSeries_ = nullptr;
    QLineEdit *SubjectEdit = nullptr, *WhoEdit = nullptr, *TestTypeEdit = nullptr, *HowManyEdit = nullptr,
              *TestsDoneToEdit = nullptr, *TestsDoneFromEdit = nullptr, *AverageEdit = nullptr,
              *BestResultEdit = nullptr, *DateBestEdit = nullptr, *BestNumberEdit = nullptr,
              *WorstResultEdit = nullptr, *DateWorstEdit = nullptr, *WorstNumberEdit = nullptr;
    QLabel *WhoLabel = nullptr;
};

// All tests of one person of one type.
class TOnePersonCompareForm : public TCompareForm {
    Q_OBJECT
public:
    TOnePersonCompareForm(QWidget *owner, TestKind kind, int personId, KadReferenceTables::Shared classes);

protected:
    bool CollectTests() override;
    bool MakeReportRequest(CompareReportRequest &request) override;
    void SubjectTexts(QString &subject, QString &name) const override;

private:
    int personId_;
    QString personName_;
};

// All tests of one type of the persons of one group: the group the window was
// opened for, whatever is selected meanwhile.
class TWithinGroupCompareForm : public TCompareForm {
    Q_OBJECT
public:
    TWithinGroupCompareForm(QWidget *owner, int groupId, TestKind kind, KadReferenceTables::Shared classes);

protected:
    bool CollectTests() override;
    bool MakeReportRequest(CompareReportRequest &request) override;
    void SubjectTexts(QString &subject, QString &name) const override;

private:
    int groupId_;
    QString groupName_;
};

// The tests of one type in a copy of the test container.
class TWithinContainerCompareForm : public TCompareForm {
    Q_OBJECT
public:
    TWithinContainerCompareForm(QWidget *owner, std::vector<CDataReference> entries, TestKind kind,
                                KadReferenceTables::Shared classes);

protected:
    bool CollectTests() override;
    bool MakeReportRequest(CompareReportRequest &request) override;
    void SubjectTexts(QString &subject, QString &name) const override;

private:
    std::vector<CDataReference> entries_;
};

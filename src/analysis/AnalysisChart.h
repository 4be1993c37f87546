#pragma once

// The heart-rate chart of the analysis windows on Qt Charts: series added in
// their fixed order, points and manual axis ranges from a ChartModel, the
// static legend box beside it, and "Save Chart as Image..." in its context
// menu.

#include "AnalysisData.h"

#include <QChartView>
#include <QColor>
#include <QPen>

#include <array>
#include <vector>

class QGroupBox;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

class AnalysisChartView : public QChartView {
    Q_OBJECT

public:
    explicit AnalysisChartView(QWidget *parent = nullptr);

    // A line series with the given pen; `markerColour` valid gives it
    // diamond markers of that colour.
    QLineSeries *addLine(const char *name, const QString &title, const QPen &pen, const QColor &markerColour = {});
    // A point series.
    QScatterSeries *addPoints(const char *name, const QString &title, int shape, const QColor &fill,
                              const QColor &outline);
    // The thin line of a strap's values; added before the other series so
    // that it lies beneath them. apply() fills it from the model's Curve.
    QLineSeries *addCurve(const char *name, const QString &title, const QPen &pen);
    void setAxisTitles(const QString &bottom, const QString &left);
    // Puts the model's points into the series (by index) and sets the axes.
    void apply(const ChartModel &model);
    // Shows or hides the markers of series 0.
    void setSeries0Markers(bool visible);

    QValueAxis *BottomAxis() const { return bottom_; }
    QValueAxis *LeftAxis() const { return left_; }

    // Writes the chart as a PNG or, for a name ending in ".svg", an SVG file,
    // through KadOutputFile. False, with the reason in *why, when the file
    // cannot be written.
    bool SaveImage(const QString &path, QString *why = nullptr);
    // Asks for a file name through the file-dialog seam and saves there.
    void SaveChartAsImage();

private:
    void attach(class QXYSeries *series, const char *name, const QString &title);

    QValueAxis *bottom_ = nullptr;
    QValueAxis *left_ = nullptr;
    std::vector<class QXYSeries *> series_;
    QLineSeries *curve_ = nullptr;
    QColor series0MarkerColour_;
};

// How a chart marks its measured points: the Astrand chart a blue diamond on
// its line, the WHO and YMCA charts a square. The chart and its legend take
// the same one.
struct ChartPointMarker {
    enum Shape { Diamond, Square } Kind = Diamond;
    QColor Fill = Qt::blue;
    QColor Outline = Qt::blue;
};

// The "Graph Legend" box of both chart kinds: four texts beside a lime line,
// the chart's point marker, a red line and a broken red line (three small
// squares).
QGroupBox *MakeGraphLegend(QWidget *parent, const std::array<QString, 4> &texts,
                           const ChartPointMarker &points = {});
// One more row of such a legend: a thin line of the pen's colour and its
// text, for the caller to show or hide with what the chart draws.
QWidget *AddGraphLegendLine(QGroupBox *legend, const char *name, const QColor &colour, const QString &text);

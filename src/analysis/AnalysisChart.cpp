/*
 * Builds the analysis heart-rate chart on Qt Charts and the legend boxes drawn beside it. The view
 * owns one bottom and one left value axis, made first, and every series is attached to both.
 * Series added through addLine and addPoints are kept in series_ in the order they were added, and
 * apply() fills them by that index from a ChartModel. The curve is kept apart in curve_ and filled
 * from the model's Curve. SaveImage renders the view into memory as SVG or PNG and hands the bytes
 * to KadOutputFile; the context-menu action reaches it through SaveChartAsImage.
 */
#include "AnalysisChart.h"

#include "Analyzeform.h"
#include "FileDialogs.h"
#include "KadOutputFile.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Notify.h"
#include "WidgetHelpers.h"

#include <QAction>
#include <QBuffer>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPixmap>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

// A filled diamond of the given colour, the marker of the Astrand curve.
QImage diamond(const QColor &colour, int size)
{
    // The transparent fill keeps the corners outside the diamond see-through. The vertices sit at
    // the mid-points of the square's sides: for size 7, h is 3.5, giving (3.5,0), (7,3.5), (3.5,7)
    // and (0,3.5).
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const double h = size / 2.0;
    p.drawPolygon(QPolygonF{QPointF(h, 0), QPointF(size, h), QPointF(h, size), QPointF(0, h)});
    return img;
}

} // namespace

AnalysisChartView::AnalysisChartView(QWidget *parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    QChart *c = chart();
    c->legend()->hide();
    c->setTitle(QString());
    c->setBackgroundRoundness(0);
    c->setMargins(QMargins(4, 4, 4, 4));
    c->setPlotAreaBackgroundBrush(Qt::white);
    c->setPlotAreaBackgroundVisible(true);
    // Both axes must exist and be on the chart before any series is added, because attach() and
    // addCurve() attach every series to them.
    bottom_ = new QValueAxis;
    left_ = new QValueAxis;
    for (QValueAxis *a : {bottom_, left_}) {
        a->setLabelFormat(QStringLiteral("%.0f"));
        // Dynamic ticks let apply() place ticks by an anchor and an interval instead of a fixed
        // tick count; "%.0f" labels them as whole numbers.
        a->setTickType(QValueAxis::TicksDynamic);
    }
    c->addAxis(bottom_, Qt::AlignBottom);
    c->addAxis(left_, Qt::AlignLeft);

    auto *save = KadWidgets::named(new QAction(QStringLiteral("Save Chart as Image..."), this), "SaveChartImageAction");
    connect(save, &QAction::triggered, this, &AnalysisChartView::SaveChartAsImage);
    addAction(save);
    // ActionsContextMenu makes a right click list the widget's actions, here only the save action.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void AnalysisChartView::attach(QXYSeries *series, const char *name, const QString &title)
{
    series->setObjectName(QString::fromLatin1(name));
    series->setName(title);
    chart()->addSeries(series);
    series->attachAxis(bottom_);
    series->attachAxis(left_);
    // The position in series_ is the index apply() matches against model.Series, so the order of
    // the add calls fixes which model list each series shows.
    series_.push_back(series);
}

QLineSeries *AnalysisChartView::addCurve(const char *name, const QString &title, const QPen &pen)
{
    // The curve is not pushed into series_, so the index matching in apply() never counts it;
    // curve_ points at the most recent curve added.
    curve_ = new QLineSeries;
    curve_->setPen(pen);
    curve_->setObjectName(QString::fromLatin1(name));
    curve_->setName(title);
    chart()->addSeries(curve_);
    curve_->attachAxis(bottom_);
    curve_->attachAxis(left_);
    return curve_;
}

QLineSeries *AnalysisChartView::addLine(const char *name, const QString &title, const QPen &pen,
                                        const QColor &markerColour)
{
    auto *s = new QLineSeries;
    s->setPen(pen);
    attach(s, name, title);
    // attach() has just pushed this series, so a size of 1 means it is series 0. Its colour is
    // kept even when invalid, in which case setSeries0Markers() does nothing.
    if (series_.size() == 1)
        series0MarkerColour_ = markerColour;
    if (markerColour.isValid()) {
        // The marker size equals the 7-pixel diamond image, so the image is drawn at its own size.
        s->setMarkerSize(7);
        s->setLightMarker(diamond(markerColour, 7));
    }
    return s;
}

QScatterSeries *AnalysisChartView::addPoints(const char *name, const QString &title, int shape,
                                             const QColor &fill, const QColor &outline)
{
    auto *s = new QScatterSeries;
    // The int is cast straight to the Qt enum, so callers must pass a value of
    // QScatterSeries::MarkerShape.
    s->setMarkerShape(static_cast<QScatterSeries::MarkerShape>(shape));
    s->setMarkerSize(8);
    s->setColor(fill);
    s->setBorderColor(outline);
    attach(s, name, title);
    return s;
}

void AnalysisChartView::setAxisTitles(const QString &bottom, const QString &left)
{
    bottom_->setTitleText(bottom);
    left_->setTitleText(left);
}

void AnalysisChartView::setSeries0Markers(bool visible)
{
    if (series_.empty() || !series0MarkerColour_.isValid())
        return;
    // An empty image removes the light marker, so hiding leaves series 0 as a plain line.
    series_.front()->setLightMarker(visible ? diamond(series0MarkerColour_, 7) : QImage());
}

void AnalysisChartView::apply(const ChartModel &model)
{
    // Only the first min(series_, model.Series) entries are filled. Extra model lists are ignored,
    // and extra chart series keep the points they had.
    for (size_t i = 0; i < series_.size() && i < model.Series.size(); ++i)
        series_[i]->replace(QList<QPointF>(model.Series[i].begin(), model.Series[i].end()));
    if (curve_)
        curve_->replace(QList<QPointF>(model.Curve.begin(), model.Curve.end()));
    setSeries0Markers(model.Series0Markers);
    bottom_->setRange(model.Bottom.Min, model.Bottom.Max);
    left_->setRange(model.Left.Min, model.Left.Max);
    // Round steps keep the labels readable at any range.
    for (QValueAxis *a : {bottom_, left_}) {
        // An anchor of 0 puts ticks on whole multiples of the step, whatever the range. The step
        // is derived from the span the axis actually holds after setRange.
        a->setTickAnchor(0.0);
        a->setTickInterval(ChartAxisStep(a->max() - a->min()));
    }
}

bool AnalysisChartView::SaveImage(const QString &path, QString *why)
{
    // Drawn into memory, then written as every output is (never onto a
    // FIFO, a device or the database).
    QBuffer image;
    image.open(QIODevice::WriteOnly);
    // The suffix is compared case-insensitively, so "chart.SVG" is written as SVG. Any other
    // suffix, ".jpg" included, gets PNG data.
    if (QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setOutputDevice(&image);
        // The SVG takes the widget's current pixel size and rectangle, so the file matches what is
        // on screen.
        svg.setSize(size());
        svg.setViewBox(rect());
        svg.setTitle(chart()->title());
        QPainter p;
        // A failure while painting returns false without writing anything to *why.
        if (!p.begin(&svg))
            return false;
        render(&p);
        if (!p.end())
            return false;
    } else if (!grab().save(&image, "PNG")) {
        return false;
    }
    const CKadDatabase_BDE *db = CKadBDataManager::Instance().GetDatabase();
    // When no database is open, an empty path is passed in place of the database's.
    return KadOutputFile::write(path, image.data(), why, db ? QString::fromStdString(db->GetPath()) : QString());
}

void AnalysisChartView::SaveChartAsImage()
{
    // Named after the window's test, in the folder of the last image.
    const auto *owner = qobject_cast<const TAnalyzeForm *>(window());
    // With an analysis window as owner the proposed name is, for example, "Aho Eva Astrand
    // 2024-01-31 chart.png". Otherwise it is the chart title plus ".png", which is just ".png"
    // while the constructor's empty title stands.
    const QString name = (owner ? owner->FileNameStem() + QStringLiteral(" chart") : chart()->title())
                         + QStringLiteral(".png");
    const QString path = FileDialogs::getSaveFileNameOfKind(this, QStringLiteral("image"),
                                                            QStringLiteral("Save Chart as Image"), name,
                                                            QStringLiteral("PNG image (*.png);;SVG image (*.svg)"));
    // An empty path means the dialog was cancelled, so nothing is saved and nothing is reported.
    if (path.isEmpty())
        return;
    QString why;
    if (!SaveImage(path, &why))
        Notify::show(("Cannot save the chart as " + path + ". " + why).toStdString(), Notify::Icon::Error);
}

namespace {

// A legend row: the swatch and its text, a widget of its own so that it can
// be hidden.
QWidget *legendRow(QGroupBox *legend, const QPixmap &swatch, const QString &text)
{
    auto *row = new QWidget(legend);
    auto *layout = new QHBoxLayout(row);
    // The row has no margins and the text gets stretch 1, so swatches line up at the left edge and
    // the text takes the spare width. The legend box must already have a layout.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(row);
    icon->setPixmap(swatch);
    layout->addWidget(icon);
    layout->addWidget(new QLabel(text, row), 1);
    legend->layout()->addWidget(row);
    return row;
}

} // namespace

QGroupBox *MakeGraphLegend(QWidget *parent, const std::array<QString, 4> &texts, const ChartPointMarker &points)
{
    enum class Look { Line, Marker, Squares };
    const struct {
        QColor Colour;
        Look Swatch;
    } looks[] = {{Qt::green, Look::Line}, {Qt::blue, Look::Marker}, {Qt::red, Look::Line}, {Qt::red, Look::Squares}};
    auto *box = KadWidgets::named(new QGroupBox(QStringLiteral("Graph Legend"), parent), "GraphLegendGroupBox");
    new QVBoxLayout(box);
    const int h = box->fontMetrics().height();
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto &e = looks[i];
        // Each swatch is twice the font height wide and one height tall.
        QPixmap swatch(2 * h, h);
        swatch.fill(Qt::transparent);
        QPainter p(&swatch);
        p.setRenderHint(QPainter::Antialiasing);
        switch (e.Swatch) {
        case Look::Line:
            p.setPen(QPen(e.Colour, 3));
            p.drawLine(QPointF(1, h / 2.0), QPointF(2 * h - 1, h / 2.0));
            break;
        case Look::Marker:
            if (points.Kind == ChartPointMarker::Diamond) {
                // The marker is h/2 wide and placed at (h - h/4, h/4), which centres it in the 2h
                // by h swatch. For h = 16 it covers x 12..20 around the centre x 16.
                p.drawImage(QPointF(h - h / 4.0, h / 4.0), diamond(points.Fill, h / 2));
            } else {
                p.setPen(QPen(points.Outline, 1));
                p.setBrush(points.Fill);
                p.drawRect(QRectF(h - h / 4.0, h / 4.0, h / 2.0, h / 2.0));
            }
            break;
        case Look::Squares: {
            // A broken line, drawn as three small squares.
            const double s = h / 5.0;
            for (int i = 0; i < 3; ++i)
                p.fillRect(QRectF(s + i * 2.5 * s * 1.6, h / 2.0 - s / 2, s, s), e.Colour);
            break;
        }
        }
        // The painter is ended before the pixmap is handed to the label, so the label gets the
        // finished drawing.
        p.end();
        legendRow(box, swatch, texts[i]);
    }
    return box;
}

QWidget *AddGraphLegendLine(QGroupBox *legend, const char *name, const QColor &colour, const QString &text)
{
    const int h = legend->fontMetrics().height();
    QPixmap swatch(2 * h, h);
    swatch.fill(Qt::transparent);
    QPainter p(&swatch);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is 1.5 wide, thinner than the 3-pixel lines of the fixed rows.
    p.setPen(QPen(colour, 1.5));
    p.drawLine(QPointF(1, h / 2.0), QPointF(2 * h - 1, h / 2.0));
    p.end();
    // The row is named and returned so the caller can find it and show or hide it along with the
    // series it stands for.
    return KadWidgets::named(legendRow(legend, swatch, text), name);
}

/*
 * Paints two small decorative widgets with QPainter, with sizes that follow the widget font.
 * TErgometerPicture lays its line drawing out on a fixed 100 x 70 grid, and the static draw scales
 * that grid evenly and centres it in any rectangle. paintEvent calls draw with the widget's
 * rectangle and two palette colours. draw saves and restores the painter, so it can draw on a
 * painter that belongs to someone else. TMakerLogo draws a round badge with bold centred text,
 * sized from the widget's shorter side.
 */
#include "ErgometerPicture.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The drawing is laid out on a 100 x 70 grid and scaled to the widget.
constexpr qreal gridW = 100.0;
// Both size hints keep the 100:70 ratio of this grid.
constexpr qreal gridH = 70.0;

} // namespace

TErgometerPicture::TErgometerPicture(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize TErgometerPicture::sizeHint() const
{
    const int h = fontMetrics().height() * 9;
    // Multiplying before dividing keeps the integer width close: with a font height of 16, h is
    // 144 and the width is 14400 / 70 = 205.
    return {h * int(gridW) / int(gridH), h};
}

QSize TErgometerPicture::minimumSizeHint() const
{
    const int h = fontMetrics().height() * 4;
    // The smallest useful size is four text lines high: with a font height of 16 that gives 64 and
    // 6400 / 70 = 91 pixels wide.
    return {h * int(gridW) / int(gridH), h};
}

void TErgometerPicture::draw(QPainter &p, const QRectF &r, const QColor &line, const QColor &accent)
{
    // The smaller scale lets the whole grid fit. A 200 x 70 rectangle gives min(2.0, 1.0) = 1.0,
    // so the drawing is 100 x 70 with 50 pixels spare on each side.
    const qreal scale = std::min(r.width() / gridW, r.height() / gridH);
    // Every pen, brush, hint and transform change below is undone by the restore at the end, so
    // the caller's painter comes back unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Translating before scaling keeps this offset in pixels. It is the rectangle's centre minus
    // half the scaled grid, so the drawing sits in the middle.
    p.translate(r.center().x() - gridW * scale / 2, r.center().y() - gridH * scale / 2);
    p.scale(scale, scale);

    // The pen width is in grid units, so the lines get thicker as the picture is scaled up.
    QPen pen(line, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);

    // Floor stand: two feet joined by the base tube.
    p.drawLine(QPointF(8, 64), QPointF(30, 64));
    p.drawLine(QPointF(62, 64), QPointF(92, 64));
    p.drawLine(QPointF(19, 64), QPointF(77, 64));
    // Frame: seat tube up to the saddle, down tube to the flywheel.
    p.drawLine(QPointF(40, 64), QPointF(34, 22));
    p.drawLine(QPointF(36, 36), QPointF(72, 36));
    p.drawLine(QPointF(72, 36), QPointF(77, 64));
    // Saddle and handlebar stem.
    p.drawLine(QPointF(26, 20), QPointF(42, 20));
    p.drawLine(QPointF(72, 36), QPointF(70, 14));
    p.drawLine(QPointF(64, 12), QPointF(80, 14));
    // Crank with pedals.
    p.drawEllipse(QPointF(44, 50), 3, 3);
    p.drawLine(QPointF(44, 50), QPointF(52, 44));
    p.drawLine(QPointF(44, 50), QPointF(36, 56));
    p.drawLine(QPointF(49, 44), QPointF(55, 44));
    p.drawLine(QPointF(33, 56), QPointF(39, 56));

    // Flywheel with the brake belt and the pendulum that sets the load.
    pen.setColor(accent);
    p.setPen(pen);
    p.drawEllipse(QPointF(72, 46), 13, 13);
    p.drawEllipse(QPointF(72, 46), 2, 2);
    p.drawLine(QPointF(44, 50), QPointF(72, 46)); // chain
    QPainterPath belt;
    belt.moveTo(60, 38);
    belt.quadTo(72, 28, 84, 38);
    p.drawPath(belt);
    p.drawLine(QPointF(84, 38), QPointF(92, 24)); // pendulum arm
    // The brush fills only the pendulum weight. It is cleared again at once, because the scale arc
    // after it is a path and a brush would fill it.
    p.setBrush(accent);
    p.drawEllipse(QPointF(92, 24), 3.5, 3.5);
    // The load scale the pendulum points at.
    p.setBrush(Qt::NoBrush);
    QPainterPath scaleArc;
    scaleArc.moveTo(84, 18);
    scaleArc.quadTo(92, 14, 97, 22);
    p.drawPath(scaleArc);
    p.restore();
}

void TErgometerPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The 2-pixel inset keeps a margin inside the widget's edge.
    draw(p, QRectF(rect()).adjusted(2, 2, -2, -2), palette().color(QPalette::WindowText),
         palette().color(QPalette::Highlight));
}

TMakerLogo::TMakerLogo(QWidget *parent) : QWidget(parent) {}

QSize TMakerLogo::sizeHint() const
{
    const int s = fontMetrics().height() * 4;
    return {s, s};
}

void TMakerLogo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The badge is a square on the shorter side less 4. A 80 x 60 widget gives a side of 56 and a
    // shift of (12, 2), which centres it. The margin also has room for half of the 3-pixel pen,
    // which is drawn across the circle's edge.
    const qreal side = std::min(width(), height()) - 4;
    const QRectF badge(0, 0, side, side);
    p.translate((width() - side) / 2, (height() - side) / 2);
    p.setPen(QPen(palette().color(QPalette::Highlight), 3));
    p.setBrush(palette().color(QPalette::Base));
    p.drawEllipse(badge);
    QFont f = font();
    f.setBold(true);
    // The badge text is bold and 1.2 times the widget font, so it grows with the user's font.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    p.setFont(f);
    p.setPen(palette().color(QPalette::Text));
    p.drawText(badge, Qt::AlignCenter, QStringLiteral("614K"));
}

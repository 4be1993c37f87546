/*
 * Draws an analogue clock face that scales to the widget. SetTime stores the minute and second and
 * asks for a repaint only when they change. paintEvent works out the radius and hand lengths from
 * GeometryFor on every paint, so a resize rescales the dial, ticks and hands. Both hands turn
 * clockwise from the top, at 6 degrees per unit.
 */
#include "Clock.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979;

} // namespace

TClock::TClock(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Clock"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TClock::SetTime(int minute, int second)
{
    // An unchanged time skips update(), so calling this on every tick with the same values causes
    // no repaint.
    if (minute == minute_ && second == second_)
        return;
    minute_ = minute;
    second_ = second;
    update();
}

TClock::Geometry TClock::GeometryFor(int width, int height)
{
    // Ten pixels of margin inside half the shorter side, never below 10. At the 200x200 size hint
    // r = 90, the second hand is 85 and the minute hand 82. At 20x20 the formula gives 0, so r is
    // raised to 10.
    const int r = std::max(10, std::min(width, height) / 2 - 10);
    return {r, std::max(1, r - 5), std::max(1, r - 8)};
}

void TClock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Geometry g = GeometryFor(width(), height());
    const QPointF c(width() / 2.0, height() / 2.0);
    const double R = g.Radius;
    const QColor ink = palette().color(QPalette::WindowText);

    // Dial and a sunken bevel: the upper-left half of the ring dark, the
    // lower-right half light.
    p.setPen(QPen(ink, 1));
    p.drawEllipse(c, R, R);
    // The bevel ring sits 4 px outside the dial. drawArc takes sixteenths of a degree, counted
    // counter-clockwise from 3 o'clock, so 45 to 225 degrees is the upper-left half and 225 to 405
    // the lower-right.
    const QRectF ring(c.x() - R - 4, c.y() - R - 4, 2 * R + 8, 2 * R + 8);
    p.setPen(QPen(palette().color(QPalette::Dark), 2));
    p.drawArc(ring, 45 * 16, 180 * 16);
    p.setPen(QPen(palette().color(QPalette::Light), 2));
    p.drawArc(ring, 225 * 16, 180 * 16);

    // Ticks, longer every five minutes.
    p.setPen(QPen(ink, std::max(1.0, R / 90.0)));
    for (int i = 0; i < 60; ++i) {
        const double a = i * Pi * 6 / 180;
        // Every fifth tick reaches R/10 inward and the others R/20, which is 9 px and 4.5 px at R
        // = 90.
        const double inner = i % 5 == 0 ? R - R / 10 : R - R / 20;
        p.drawLine(QPointF(c.x() + R * std::cos(a), c.y() + R * std::sin(a)),
                   QPointF(c.x() + inner * std::cos(a), c.y() + inner * std::sin(a)));
    }

    // Minute hand: a black triangle from near the centre to the tip.
    const double tm = Pi / 2 - minute_ * 6 * Pi / 180;
    // 90 is the radius at the size hint, so R/90 scales the pen and the triangle's base from
    // there: at R = 90 the base corners lie 7 px from the centre.
    const double base = std::max(4.0, 7.0 * R / 90.0);
    QPainterPath hand;
    hand.moveTo(c.x() + g.MinuteHand * std::cos(tm), c.y() - g.MinuteHand * std::sin(tm));
    // The two base corners lie 135 degrees either side of the hand's direction, so the triangle's
    // back sits just behind the centre.
    hand.lineTo(c.x() + base * std::cos(tm - 3 * Pi / 4), c.y() - base * std::sin(tm - 3 * Pi / 4));
    hand.lineTo(c.x() + base * std::cos(tm + 3 * Pi / 4), c.y() - base * std::sin(tm + 3 * Pi / 4));
    hand.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(hand);

    // Second hand.
    const double ts = Pi / 2 - second_ * 6 * Pi / 180;
    // Same mapping as the minute hand: second 30 gives ts = -pi/2, which points straight down.
    p.setPen(QPen(QColor(Qt::red), std::max(1.0, R / 90.0)));
    p.drawLine(c, QPointF(c.x() + g.SecondHand * std::cos(ts), c.y() - g.SecondHand * std::sin(ts)));
}

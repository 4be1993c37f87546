/*
 * Draws the test windows' pictures and button icons with QPainter, without image files. Draw lays
 * out each picture in a 240 × 160 space that is scaled to fit the target rectangle and centred in
 * it. The picture is built from the rider, heart and banner helpers, in palette colours. GlyphIcon
 * draws each glyph in a 16-unit square at four pixel sizes. TTestPicture keeps the current picture
 * and frame and repaints through Draw only when either one changes.
 */
#include "TestPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

constexpr double W = 240;
constexpr double H = 160;
const QColor heartRed(200, 30, 45);

// The ergometer and its rider in the 240 x 160 picture space; the pedal
// crank stands at angle (degrees, 0 = forward).
void drawRider(QPainter &p, double crank, const QColor &ink, const QColor &accent)
{
    const QPointF hub(120, 118);
    const double crankLen = 14;
    const double a = crank * M_PI / 180;
    // Qt's y axis points down, so the crank turns clockwise on screen. At 0° the pedals are at
    // (134, 118) and (106, 118); at 60° the pedal is at about (127, 130).
    const QPointF pedal(hub.x() + crankLen * std::cos(a), hub.y() + crankLen * std::sin(a));
    const QPointF other(hub.x() - crankLen * std::cos(a), hub.y() - crankLen * std::sin(a));

    // Frame, flywheel, pendulum, seat post and handlebar.
    p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(165, 112), 26, 26);
    p.drawLine(QPointF(70, 148), QPointF(190, 148));
    p.drawLine(QPointF(95, 148), hub);
    p.drawLine(hub, QPointF(105, 72));
    p.drawLine(hub, QPointF(165, 112));
    p.drawLine(QPointF(165, 112), QPointF(170, 60));
    p.drawLine(QPointF(170, 60), QPointF(182, 56));
    p.drawLine(QPointF(94, 70), QPointF(114, 70));
    p.setPen(QPen(accent, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(165, 112), QPointF(150, 136));
    p.setBrush(accent);
    p.drawEllipse(QPointF(150, 136), 4, 4);

    // Rider: head, back, arms, both legs to the pedals.
    p.setPen(QPen(accent, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF hip(104, 64);
    const QPointF shoulder(140, 34);
    p.drawLine(hip, shoulder);
    p.drawLine(shoulder, QPointF(160, 50));
    p.drawLine(QPointF(160, 50), QPointF(180, 56));
    auto leg = [&](const QPointF &foot) {
        // The knee sits 14 units in front of the midpoint between hip and foot and 8 units above
        // it, so both legs bend forward.
        const QPointF knee((hip.x() + foot.x()) / 2 + 14, (hip.y() + foot.y()) / 2 - 8);
        p.drawLine(hip, knee);
        p.drawLine(knee, foot);
    };
    leg(other);
    leg(pedal);
    p.setBrush(accent);
    p.drawEllipse(QPointF(150, 20), 10, 10);
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(other, pedal);
}

void drawHeart(QPainter &p, const QPointF &at, double size, bool filled)
{
    QPainterPath heart;
    const double s = size;
    // The heart is size units wide and high: the notch is at at.y + 0.3·size and the point at at.y
    // + size. With size 40 at (70, 40), it spans x 50 to 90 and y 40 to 80.
    heart.moveTo(at.x(), at.y() + s * 0.3);
    heart.cubicTo(at.x(), at.y(), at.x() - s * 0.5, at.y(), at.x() - s * 0.5, at.y() + s * 0.3);
    heart.cubicTo(at.x() - s * 0.5, at.y() + s * 0.6, at.x(), at.y() + s * 0.75, at.x(), at.y() + s);
    heart.cubicTo(at.x(), at.y() + s * 0.75, at.x() + s * 0.5, at.y() + s * 0.6, at.x() + s * 0.5, at.y() + s * 0.3);
    heart.cubicTo(at.x() + s * 0.5, at.y(), at.x(), at.y(), at.x(), at.y() + s * 0.3);
    p.setPen(QPen(heartRed, 3));
    p.setBrush(filled ? QBrush(heartRed) : QBrush(Qt::NoBrush));
    p.drawPath(heart);
}

void drawBanner(QPainter &p, const QColor &ink)
{
    const QRectF banner(4, 6, 64, 24);
    p.setPen(QPen(heartRed, 2));
    p.setBrush(QColor(255, 235, 235));
    p.drawRoundedRect(banner, 6, 6);
    QFont f = p.font();
    f.setPixelSize(17);
    f.setBold(true);
    p.setFont(f);
    // White ink, as in a dark palette, would vanish on the pale banner, so black is used in its
    // place.
    p.setPen(ink == Qt::white ? QColor(Qt::black) : ink);
    p.drawText(banner, Qt::AlignCenter, QStringLiteral("15 s"));
}

} // namespace

namespace TestPictures {

void Draw(QPainter &p, const QRectF &r, TestPicture picture, int frame, const QPalette &palette)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The smaller ratio keeps the whole picture visible. For example, a 480 × 200 rect gives scale
    // 1.25, a 300 × 200 drawing and a horizontal offset of 90.
    const double scale = std::min(r.width() / W, r.height() / H);
    p.translate(r.center().x() - W * scale / 2, r.center().y() - H * scale / 2);
    p.scale(scale, scale);
    const QColor ink = palette.color(QPalette::WindowText);
    const QColor accent = palette.color(QPalette::Highlight);
    switch (picture) {
    case TestPicture::Instruction:
        // The rider's legs in two positions and the turning crank: "keep
        // pedalling".
        drawRider(p, frame == 0 ? 0 : 180, ink, accent);
        p.setPen(QPen(heartRed, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree. Frame 0 sweeps 120° from 200°, and frame 1
        // sweeps 120° from 20°, so the arrow moves to the other side of the hub.
        p.drawArc(QRectF(96, 94, 48, 48), (frame == 0 ? 200 : 20) * 16, 120 * 16);
        break;
    case TestPicture::Pedal:
        drawRider(p, 60, ink, accent);
        break;
    case TestPicture::Enter:
        drawRider(p, 60, ink, accent);
        drawHeart(p, QPointF(70, 40), 40, true);
        break;
    case TestPicture::Prepare:
        drawRider(p, 60, ink, accent);
        drawHeart(p, QPointF(70, 40), 40, false);
        drawBanner(p, ink);
        break;
    }
    p.restore();
}

QIcon GlyphIcon(Glyph glyph)
{
    QIcon icon;
    // One pixmap is drawn for each size, so QIcon can choose a sharp one instead of scaling.
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Each glyph is drawn in 16 units, so a 48-pixel pixmap scales it by 3.
        p.scale(size / 16.0, size / 16.0);
        switch (glyph) {
        case Glyph::Start: {
            QPainterPath tri;
            tri.moveTo(4, 2);
            tri.lineTo(14, 8);
            tri.lineTo(4, 14);
            tri.closeSubpath();
            p.fillPath(tri, QColor(30, 140, 60));
            break;
        }
        case Glyph::Analyze:
            p.setPen(QPen(QColor(40, 80, 160), 1.5));
            p.drawLine(QPointF(2, 2), QPointF(2, 14));
            p.drawLine(QPointF(2, 14), QPointF(14, 14));
            p.setPen(QPen(heartRed, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(3, 12), QPointF(6, 8), QPointF(9, 10), QPointF(13, 4)}));
            break;
        case Glyph::Abort:
            p.setPen(QPen(QColor(190, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        }
        // The painter is ended before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace TestPictures

TTestPicture::TTestPicture(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TTestPicture::Show(TestPicture picture, int frame)
{
    // An unchanged picture and frame cause no repaint.
    if (picture == picture_ && frame == frame_)
        return;
    picture_ = picture;
    frame_ = frame;
    update();
}

void TTestPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    // The picture is inset 4 pixels from the widget's edges, over the palette's Base colour.
    TestPictures::Draw(p, QRectF(rect()).adjusted(4, 4, -4, -4), picture_, frame_, palette());
}

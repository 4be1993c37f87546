#pragma once

#include <QWidget>

class QPainter;
class QRectF;

// A line drawing of a pendulum cycle ergometer, in the palette's colours so
// that it reads on light and dark desktops alike. Shown by the welcome and
// About windows.
class TErgometerPicture : public QWidget {
    Q_OBJECT

public:
    explicit TErgometerPicture(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Draws the ergometer into r, keeping its proportions.
    static void draw(QPainter &p, const QRectF &r, const QColor &line, const QColor &accent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The maker's mark: a round badge with the model number, drawn like the
// ergometer.
class TMakerLogo : public QWidget {
    Q_OBJECT

public:
    explicit TMakerLogo(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

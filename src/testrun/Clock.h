#pragma once

#include <QWidget>

// The analogue test clock: a sunken dial with 60 ticks, a red second hand and
// a black triangular minute hand. It shows the time it is given; the time
// itself comes from the test's clock. Scales with the widget.
class TClock : public QWidget {
    Q_OBJECT

public:
    explicit TClock(QWidget *parent = nullptr);

    void SetTime(int minute, int second);
    int Minute() const { return minute_; }
    int Second() const { return second_; }

    // Radius and hand lengths for a widget size.
    struct Geometry {
        int Radius;
        int SecondHand;
        int MinuteHand;
    };
    static Geometry GeometryFor(int width, int height);

    QSize sizeHint() const override { return {200, 200}; }
    QSize minimumSizeHint() const override { return {60, 60}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int minute_ = 0;
    int second_ = 0;
};

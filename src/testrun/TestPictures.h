#pragma once

#include "TestProtocol.h"

#include <QIcon>
#include <QWidget>

class QPainter;

// The pictures of a test window, drawn in code so that they are sharp at any
// size: a rider on the ergometer (two frames of the instruction animation,
// the pedalling picture), a heart for the heart-rate entry and the "15 s"
// banner that announces it.
namespace TestPictures {

// Draws the picture into r, keeping its proportions; frame (0 or 1) picks
// the instruction animation's frame.
void Draw(QPainter &p, const QRectF &r, TestPicture picture, int frame, const QPalette &palette);

enum class Glyph { Start, Analyze, Abort };
QIcon GlyphIcon(Glyph glyph);

// The instruction animation changes its frame every 7 seconds.
inline constexpr int FrameMs = 7000;

} // namespace TestPictures

// The picture area of a test window.
class TTestPicture : public QWidget {
    Q_OBJECT

public:
    explicit TTestPicture(QWidget *parent = nullptr);
    void Show(TestPicture picture, int frame);
    TestPicture Picture() const { return picture_; }
    int Frame() const { return frame_; }
    QSize sizeHint() const override { return {300, 200}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TestPicture picture_ = TestPicture::Instruction;
    int frame_ = 0;
};

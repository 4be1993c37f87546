#pragma once

#include "TestProtocol.h"

#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QTableWidget;
class QToolButton;

// A titled group of radio buttons with one selected item, read and set by
// index.
class TRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    TRadioGroup(const QString &title, const QStringList &items, QWidget *parent = nullptr);

    int ItemIndex() const;
    // Selects without raising Clicked.
    void SetItemIndex(int index);
    int Count() const;
    // Selects as a user click does, raising Clicked.
    void ClickItem(int index);

signals:
    void Clicked(int index);

private:
    QButtonGroup *buttons_;
};

// Two small arrow buttons, one above the other, that step a value shown in
// an edit beside them.
class TUpDown : public QWidget {
    Q_OBJECT

public:
    explicit TUpDown(QWidget *parent = nullptr);
    void Step(int delta) { emit Stepped(delta); }

signals:
    void Stepped(int delta);

private:
    QToolButton *up_;
    QToolButton *down_;
};

// A read-only edit that shows a value and takes no focus.
QLineEdit *ReadOnlyEdit(const QString &name, const QString &text, QWidget *parent, int maxWidth = 70);

// The number field of an entry of a running test (a heart rate, a
// workload). Only digits can be typed or pasted, at most the given number.
// The field shows a proposal that the supervisor types over: whenever it
// gets the focus (opened by the program, by Tab or by a click) and whenever
// the program puts a value in, its whole text is selected, so the digits
// typed next replace it. Enter keeps what was typed and selects it again,
// so that a correction typed after it replaces it too; it never reaches a
// button of the window.
class TEntryEdit : public QLineEdit {
    Q_OBJECT

public:
    TEntryEdit(const QString &name, int digits, QWidget *parent = nullptr);

    // Shows the protocol's text unless the edit already holds it.
    void ShowText(const QString &text);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The focus came with a click: that click selects instead of placing
    // the cursor.
    bool selectOnClick_ = false;
};

// A sunken panel with a number entry (labelled when a label is given) and
// its up-down; raised and enabled while the entry is open. Every entry field
// of the test windows is made here.
class TEntryPanel : public QFrame {
    Q_OBJECT

public:
    TEntryPanel(const QString &name, const QString &label, const QString &editName, const QString &upDownName,
                int digits, QWidget *parent = nullptr);

    // The heart-rate entry of the WHO and YMCA windows.
    static TEntryPanel *HeartRate(QWidget *parent);

    // Opens or closes the entry; an entry that opens takes the focus.
    void SetOpen(bool open);
    // Shows the protocol's text unless the edit already holds it.
    void ShowText(const QString &text) { Edit->ShowText(text); }

    TEntryEdit *Edit;
    TUpDown *UpDown;
};

// The grid of the levels of a test, a header row and one row per level,
// with the red "-->" at the left of the row of the current level.
class TLevelGrid : public QWidget {
    Q_OBJECT

public:
    TLevelGrid(const QStringList &header, const QStringList &times, const QList<int> &widths,
               QWidget *parent = nullptr);

    // Points the indicator at a level's row (0 for the first).
    void PointAt(int row);
    // Fills the rows of the finished levels.
    void ShowRows(const std::vector<LevelRow> &rows);

    QTableWidget *Grid;
    QLabel *Indicator;

    static constexpr int RowHeight = 17;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlaceIndicator();
    int row_ = 0;
};

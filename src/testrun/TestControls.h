#pragma once

#include <QGroupBox>
#include <QWidget>

class QButtonGroup;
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

#pragma once

#include <QSpinBox>
#include <QString>

#include <functional>
#include <optional>

// A whole-number field that says when a typed number is out of its range,
// instead of quietly putting the old value back. The typed number stays in
// the field: Tab (or Shift+Tab) does not leave it while the number is out of
// range, and the number stays selected, to be typed over. The field's hint
// (its tooltip) and the status bar say what is wrong; a field left with the
// mouse goes back to the value it had when the typing began, and says so.
class CheckedSpinBox : public QSpinBox {
    Q_OBJECT

public:
    explicit CheckedSpinBox(QWidget *parent = nullptr);

    // The number in the field when it is outside the range; nothing when the
    // field holds a value of its range, no number, or a half-typed sign.
    std::optional<int> OutOfRangeNumber() const;

    // What the status bar shows for the out-of-range number typed: "300 is
    // outside the range of this field, 0 to 220: correct it to store it."
    QString OutOfRangeText(int typed) const;
    // The same for a field that was left and went back to its value.
    QString PutBackText(int typed) const;

    // Where status-bar notes go: the main window installs its status bar's
    // note place; none shows nothing.
    static void SetStatusNoteSink(std::function<void(const QString &)> sink);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The whole number of a text of the field (its prefix and suffix off).
    std::optional<int> NumberIn(QString text) const;
    void Say(const QString &text);
    void Clear();

    int valueAtFocusIn_ = 0;
    QString ownToolTip_;
    bool saying_ = false;
};

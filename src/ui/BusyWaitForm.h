#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

// Says that the other program holds the database while something the user
// has made waits to be written, and waits with the window alive: every
// fifth of a second it asks free() whether the write may go ahead and then
// closes with Accepted. "Cancel" closes with Rejected. Shown through
// DialogRunner like every modal window.
class TBusyWaitForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int LookMs = 200;

    TBusyWaitForm(const QString &text, std::function<bool()> free, QWidget *parent);

    QLabel *TextLabel = nullptr;
    QPushButton *CancelButton = nullptr;

    // One look at the lock (the timer's timeout).
    void Look();
    // How many looks found the database still busy.
    int BusyLooks() const { return busyLooks_; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::function<bool()> free_;
    QTimer *timer_ = nullptr;
    int busyLooks_ = 0;
};

/*
 * A wait dialog that polls a caller-supplied predicate while it is shown. A timer started in
 * showEvent calls Look every LookMs; the first true result stops the timer and accepts, while
 * Cancel rejects. hideEvent stops the timer, so no polling happens while the dialog is hidden.
 */
#include "BusyWaitForm.h"

#include "Notify.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TBusyWaitForm::TBusyWaitForm(const QString &text, std::function<bool()> free, QWidget *parent)
    : QDialog(parent), free_(std::move(free))
{
    setObjectName(QStringLiteral("BusyWaitForm"));
    setWindowTitle(QString::fromStdString(Notify::applicationTitle()));
    TextLabel = new QLabel(text, this);
    TextLabel->setObjectName(QStringLiteral("TextLabel"));
    TextLabel->setWordWrap(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TextLabel);
    layout->addLayout(buttons);

    timer_ = new QTimer(this);
    timer_->setInterval(LookMs);
    connect(timer_, &QTimer::timeout, this, &TBusyWaitForm::Look);
}

void TBusyWaitForm::Look()
{
    // An empty free_ never accepts, so the dialog then ends only through Cancel or another close.
    // Each false result is counted in busyLooks_.
    if (free_ && free_()) {
        timer_->stop();
        accept();
        return;
    }
    ++busyLooks_;
}

void TBusyWaitForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    timer_->start();
}

void TBusyWaitForm::hideEvent(QHideEvent *event)
{
    timer_->stop();
    QDialog::hideEvent(event);
}

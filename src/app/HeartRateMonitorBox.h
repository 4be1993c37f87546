#pragma once

#include "BluetoothHeartRate.h"

#include <QGroupBox>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

// The "Heart Rate Monitor" group of the settings dialog: a search for straps
// nearby (name, address, signal), the choice of one, and forgetting it. The
// choice is kept by the dialog's OK. Without Bluetooth the group says so and
// everything else of the dialog works as before.
class HeartRateMonitorBox : public QGroupBox {
    Q_OBJECT

public:
    explicit HeartRateMonitorBox(const QString &address, const QString &name, QWidget *parent = nullptr);

    // The strap chosen in the group (an empty address: none).
    const QString &Address() const { return address_; }
    const QString &Name() const { return name_; }

    void SearchButtonClick();
    void ChooseButtonClick();
    void ForgetButtonClick();
    // A strap the search found.
    void AddFound(const HeartRateStrap &strap);

    HeartRateStrapSearch *Search;
    QLabel *ChosenLabel;
    QLabel *StatusLabel;
    QListWidget *StrapList;
    QPushButton *SearchButton;
    QPushButton *ChooseButton;
    QPushButton *ForgetButton;

    // One row of the list of found straps.
    static QString StrapText(const HeartRateStrap &strap);

private:
    void ShowChosen();

    QString address_;
    QString name_;
};

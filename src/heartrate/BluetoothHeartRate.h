#pragma once

#include "HeartRateSource.h"

#include <QBluetoothDeviceInfo>
#include <QObject>
#include <QString>

class QBluetoothDeviceDiscoveryAgent;
class QLowEnergyController;
class QLowEnergyService;
class QTimer;

// A strap found nearby: its advertised name, its address and the signal
// strength of its advertisement (dBm, 0 when unknown).
struct HeartRateStrap {
    QString Name;
    QString Address;
    int Rssi = 0;
};

namespace BluetoothHeartRate {

// Whether this computer has a Bluetooth adapter the program can use; why not
// in words otherwise.
bool AdapterPresent(QString &why);
// Whether a device advertises the heart-rate service.
bool IsHeartRateStrap(const QBluetoothDeviceInfo &device);
// The text shown where a strap cannot be used at all.
QString NoAdapterText();

} // namespace BluetoothHeartRate

// Looks for straps nearby with low-energy discovery, reporting each device
// that advertises the heart-rate service once.
class HeartRateStrapSearch : public QObject {
    Q_OBJECT

public:
    explicit HeartRateStrapSearch(QObject *parent = nullptr);

    // Starts a search of about SearchMs; without an adapter Failed comes at
    // once with the reason.
    void Start();
    void Stop();
    bool Active() const;

    static constexpr int SearchMs = 10000;

signals:
    void Found(const HeartRateStrap &strap);
    void Finished();
    void Failed(const QString &why);

private:
    QBluetoothDeviceDiscoveryAgent *agent_ = nullptr;
};

// The chosen strap: found again by its address, connected, and its
// heart-rate measurements switched on through the notification descriptor.
// Every loss (out of reach, switched off, an error) is followed by a new
// search after ReconnectMs, for as long as the source runs.
class BluetoothHeartRateSource : public HeartRateSource {
    Q_OBJECT

public:
    explicit BluetoothHeartRateSource(const QString &address, QObject *parent = nullptr);
    ~BluetoothHeartRateSource() override;

    void Start() override;
    void Stop() override;

    static constexpr int ReconnectMs = 3000;

private:
    void Search();
    void Connect(const QBluetoothDeviceInfo &device);
    void ServiceFound();
    void ServiceStateChanged(int state);
    void Notified(const QByteArray &value);
    void Lose(const QString &why);
    void DropConnection();

    QString address_;
    bool running_ = false;
    QBluetoothDeviceDiscoveryAgent *agent_ = nullptr;
    QLowEnergyController *controller_ = nullptr;
    QLowEnergyService *service_ = nullptr;
    QTimer *retry_;
};

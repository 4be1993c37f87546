/*
 * Finds heart-rate straps with Bluetooth low-energy discovery and keeps a live link to a chosen
 * one. HeartRateStrapSearch lists only devices whose advertisement carries the heart-rate service.
 * BluetoothHeartRateSource runs a chain driven by Qt signals: Search finds the address, Connect
 * opens a controller, ServiceFound creates the service object, ServiceStateChanged switches
 * notifications on and Notified turns each notification into a sample. Any failure goes through
 * Lose, which drops the controller and service and arms the single-shot retry timer that calls
 * Search again while running_ stays true.
 */
#include "BluetoothHeartRate.h"

#include "HeartRateMeasurement.h"
#include "KadDateTime.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QTimer>

namespace {

const QBluetoothUuid heartRateService(QBluetoothUuid::ServiceClassUuid::HeartRate);
const QBluetoothUuid measurement(QBluetoothUuid::CharacteristicType::HeartRateMeasurement);
const QBluetoothUuid clientConfig(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);

QBluetoothDeviceDiscoveryAgent *newAgent(QObject *parent)
{
    auto *agent = new QBluetoothDeviceDiscoveryAgent(parent);
    // Each discovery run ends by itself after SearchMs (10 s), which is what makes the finished
    // signal fire and lets a fruitless search be reported.
    agent->setLowEnergyDiscoveryTimeout(HeartRateStrapSearch::SearchMs);
    return agent;
}

} // namespace

namespace BluetoothHeartRate {

bool AdapterPresent(QString &why)
{
    if (QBluetoothLocalDevice::allDevices().isEmpty()) {
        why = NoAdapterText();
        return false;
    }
    return true;
}

bool IsHeartRateStrap(const QBluetoothDeviceInfo &device)
{
    // Both must hold: the device is a low-energy one, and its advertised services include the
    // heart-rate UUID; a strap that leaves the service out of its advertisement is not listed.
    return (device.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)
           && device.serviceUuids().contains(heartRateService);
}

QString NoAdapterText()
{
    return QStringLiteral("No Bluetooth adapter is available on this computer (or the Bluetooth service is not "
                          "running). Heart rates are typed in as usual.");
}

} // namespace BluetoothHeartRate

HeartRateStrapSearch::HeartRateStrapSearch(QObject *parent) : QObject(parent) {}

bool HeartRateStrapSearch::Active() const { return agent_ && agent_->isActive(); }

void HeartRateStrapSearch::Start()
{
    QString why;
    if (!BluetoothHeartRate::AdapterPresent(why)) {
        emit Failed(why);
        return;
    }
    // The agent and its three connections are made once and reused by later calls, so a repeated
    // Start does not connect the handlers twice.
    if (!agent_) {
        agent_ = newAgent(this);
        connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                [this](const QBluetoothDeviceInfo &d) {
                    if (BluetoothHeartRate::IsHeartRateStrap(d))
                        emit Found({d.name(), d.address().toString(), d.rssi()});
                });
        connect(agent_, &QBluetoothDeviceDiscoveryAgent::finished, this, &HeartRateStrapSearch::Finished);
        connect(agent_, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                [this](QBluetoothDeviceDiscoveryAgent::Error) { emit Failed(agent_->errorString()); });
    }
    agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

void HeartRateStrapSearch::Stop()
{
    if (agent_ && agent_->isActive())
        agent_->stop();
}

BluetoothHeartRateSource::BluetoothHeartRateSource(const QString &address, QObject *parent)
    : HeartRateSource(parent), address_(address), retry_(new QTimer(this))
{
    retry_->setSingleShot(true);
    retry_->setInterval(ReconnectMs);
    connect(retry_, &QTimer::timeout, this, &BluetoothHeartRateSource::Search);
}

BluetoothHeartRateSource::~BluetoothHeartRateSource() { Stop(); }

void BluetoothHeartRateSource::Start()
{
    // A second Start while running does nothing; only Stop clears running_.
    if (running_)
        return;
    QString why;
    if (!BluetoothHeartRate::AdapterPresent(why)) {
        SetState(HeartRateState::Unavailable, why);
        return;
    }
    running_ = true;
    Search();
}

void BluetoothHeartRateSource::Stop()
{
    // running_ goes false first, so signals still arriving from the agent or controller reach
    // Search and Lose as no-ops and no retry is armed.
    running_ = false;
    retry_->stop();
    if (agent_)
        agent_->stop();
    DropConnection();
    SetState(HeartRateState::Off);
}

void BluetoothHeartRateSource::Search()
{
    if (!running_)
        return;
    DropConnection();
    // While Lost, the state and its reason stay shown during the new search instead of turning
    // back to Searching, which would clear the reason.
    if (State() != HeartRateState::Lost)
        SetState(HeartRateState::Searching);
    if (!agent_) {
        agent_ = newAgent(this);
        connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                [this](const QBluetoothDeviceInfo &d) {
                    // Only the first match is taken: once controller_ is set, later reports of the
                    // same address are ignored, and the search is stopped before connecting.
                    if (!controller_ && d.address().toString().compare(address_, Qt::CaseInsensitive) == 0) {
                        agent_->stop();
                        Connect(d);
                    }
                });
        connect(agent_, &QBluetoothDeviceDiscoveryAgent::finished, this, [this] {
            // A search that ended without a match counts as a loss, which schedules the next
            // search ReconnectMs later.
            if (!controller_)
                Lose(QStringLiteral("The strap was not found."));
        });
        connect(agent_, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                [this](QBluetoothDeviceDiscoveryAgent::Error) { Lose(agent_->errorString()); });
    }
    agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

void BluetoothHeartRateSource::Connect(const QBluetoothDeviceInfo &device)
{
    controller_ = QLowEnergyController::createCentral(device, this);
    // Service discovery starts only once the link is up; its end leads to ServiceFound.
    connect(controller_, &QLowEnergyController::connected, controller_, &QLowEnergyController::discoverServices);
    connect(controller_, &QLowEnergyController::discoveryFinished, this, &BluetoothHeartRateSource::ServiceFound);
    connect(controller_, &QLowEnergyController::disconnected, this,
            [this] { Lose(QStringLiteral("The strap went out of reach.")); });
    connect(controller_, &QLowEnergyController::errorOccurred, this,
            [this](QLowEnergyController::Error) { Lose(controller_->errorString()); });
    controller_->connectToDevice();
}

void BluetoothHeartRateSource::ServiceFound()
{
    service_ = controller_->createServiceObject(heartRateService, this);
    if (!service_) {
        Lose(QStringLiteral("The device does not offer heart rates."));
        return;
    }
    connect(service_, &QLowEnergyService::stateChanged, this,
            [this](QLowEnergyService::ServiceState s) { ServiceStateChanged(static_cast<int>(s)); });
    connect(service_, &QLowEnergyService::characteristicChanged, this,
            [this](const QLowEnergyCharacteristic &c, const QByteArray &value) {
                if (c.uuid() == measurement)
                    Notified(value);
            });
    service_->discoverDetails();
}

void BluetoothHeartRateSource::ServiceStateChanged(int state)
{
    if (state != QLowEnergyService::RemoteServiceDiscovered)
        return;
    const QLowEnergyCharacteristic c = service_->characteristic(measurement);
    const QLowEnergyDescriptor d = c.isValid() ? c.descriptor(clientConfig) : QLowEnergyDescriptor();
    if (!d.isValid()) {
        Lose(QStringLiteral("The strap does not send heart rates."));
        return;
    }
    // Writing the client configuration descriptor asks the strap to notify each measurement;
    // Connected is set now, before the first value arrives.
    service_->writeDescriptor(d, QLowEnergyCharacteristic::CCCDEnableNotification);
    SetState(HeartRateState::Connected);
}

void BluetoothHeartRateSource::Notified(const QByteArray &value)
{
    const std::optional<HeartRateMeasurement> m = HeartRateMeasurement::Decode(value);
    if (!m)
        return; // a damaged notification; the next one comes within a second
    // Without skin contact the value is not a pulse, so nothing is delivered; the next
    // notification with contact sets Connected again.
    if (m->NoSkinContact()) {
        SetState(HeartRateState::NoSkinContact);
        return;
    }
    SetState(HeartRateState::Connected);
    // A value of zero is not delivered, but the notification still counts as a sign of life for
    // the Connected state.
    if (m->Bpm > 0)
        Deliver({KadDateTime::clock().steadyMs(), m->Bpm, m->RrMs()});
}

void BluetoothHeartRateSource::Lose(const QString &why)
{
    if (!running_)
        return;
    SetState(HeartRateState::Lost, why);
    // Not from inside the controller's own signal: it is deleted later.
    DropConnection();
    // Several losses can follow one another, such as an error and then a disconnect; the running
    // timer is not restarted, so the next search still comes ReconnectMs after the first loss.
    if (!retry_->isActive())
        retry_->start();
}

void BluetoothHeartRateSource::DropConnection()
{
    if (service_) {
        // Signals to this are cut before the objects go, so a disconnected signal raised by
        // disconnectFromDevice does not come back into Lose.
        service_->disconnect(this);
        service_->deleteLater();
        service_ = nullptr;
    }
    if (controller_) {
        controller_->disconnect(this);
        controller_->disconnectFromDevice();
        controller_->deleteLater();
        controller_ = nullptr;
    }
}

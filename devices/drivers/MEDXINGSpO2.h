#pragma once

#include "devices/drivers/MEDXINGPort.h"
#include "platform/ble/BleCentral.h"

#include <QString>

#include <memory>
#include <optional>

namespace corvana {

// The MEDXING pulse oximeter over Bluetooth LE: it finds the sensor by its advertised name,
// connects, subscribes to the SpO2 characteristic and decodes every notification as the
// serial sensor's frame. A dropped link is reported as the sensor's removal and as no reading.
// It never listens to a serial port.
// Thread: the Bluetooth events and the SpO2 reports run on the central's queue; the other
// operations may be called from any thread.
class MEDXINGSpO2 : public MEDXINGPort,
                    public corvana::BleCentralDelegate,
                    public corvana::BlePeripheralDelegate
{
public:
    using MEDXINGPort::MEDXINGPort;
    ~MEDXINGSpO2() override;

    const QString& peripheralName() const { return peripheralName_; }
    const QString& serviceid() const { return serviceid_; }
    const QString& characteristicid() const { return characteristicid_; }
    std::shared_ptr<corvana::BleCentral> btManager() const;
    std::shared_ptr<corvana::BlePeripheral> peripheral() const;
    std::optional<QString> SpO2service() const;

    // False: the driver connects the sensor as soon as it is found and searches again after a
    // drop. True or none: the sensor found is kept until connectPeripheral() is called.
    std::optional<bool> handleDisconnect() const;
    void setHandleDisconnect(std::optional<bool> handleDisconnect);

    // Makes the central (once), with this driver as its delegate; its power-on report starts
    // the search.
    void startBluetooth();
    // Connects the sensor found; nothing but a log line before one is found.
    void connectPeripheral();

    // The base form: store the port and its path, never hear from it.
    void setSerialPort(std::shared_ptr<corvana::SerialPort> port) override;

    void didUpdateState(corvana::BleCentral& central, corvana::BleAdapterState state) override;
    void didDiscoverPeripheral(corvana::BleCentral& central, const std::shared_ptr<corvana::BlePeripheral>& found,
                               const corvana::BleAdvertisement& advertisement) override;
    void didConnectPeripheral(corvana::BleCentral& central,
                              const std::shared_ptr<corvana::BlePeripheral>& connected) override;
    void didFailToConnectPeripheral(corvana::BleCentral& central,
                                    const std::shared_ptr<corvana::BlePeripheral>& failed,
                                    const corvana::BleError& error) override;
    void didDisconnectPeripheral(corvana::BleCentral& central, const std::shared_ptr<corvana::BlePeripheral>& lost,
                                 const corvana::BleOptionalError& error) override;

    void didDiscoverServices(corvana::BlePeripheral& sensor, const QStringList& serviceUuids,
                             const corvana::BleOptionalError& error) override;
    void didDiscoverCharacteristics(corvana::BlePeripheral& sensor, const QString& serviceUuid,
                                    const std::vector<corvana::BleCharacteristic>& characteristics,
                                    const corvana::BleOptionalError& error) override;
    void didUpdateNotificationState(corvana::BlePeripheral& sensor, const corvana::BleCharacteristic& characteristic,
                                    bool enabled, const corvana::BleOptionalError& error) override;
    void didUpdateValue(corvana::BlePeripheral& sensor, const corvana::BleCharacteristic& characteristic,
                        const QByteArray& value, const corvana::BleOptionalError& error) override;

private:
    // Events of another central, or of a peripheral other than the sensor, are not acted on.
    bool isOwn(const corvana::BleCentral& central) const;
    bool isOwn(const corvana::BlePeripheral& sensor) const;
    // As isOwn, and notes a report of the central startBluetooth is still making.
    bool isOwnOrBeingMade(const corvana::BleCentral& central);
    bool searchesAgain() const;

    const QString peripheralName_ = QStringLiteral("MEDXING-SpO2");
    const QString serviceid_ = QStringLiteral("FFB0");
    const QString characteristicid_ = QStringLiteral("FFB2");
    std::shared_ptr<corvana::BleCentral> btManager_;
    std::shared_ptr<corvana::BlePeripheral> peripheral_;
    std::optional<QString> SpO2service_;
    std::optional<bool> handleDisconnect_;
    bool makingCentral_ = false;
    bool missedStateReport_ = false;
};

} // namespace corvana

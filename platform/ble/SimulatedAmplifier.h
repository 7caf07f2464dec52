#pragma once

#include "platform/ble/SimulatedGattDevice.h"

#include <QElapsedTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace corvana {

// The wireless ECG amplifier as a Bluetooth LE peripheral, in process: it advertises, offers
// the amplifier service with its four characteristics, answers the 4-byte commands, keeps
// the host's credits and, while collecting, streams its byte stream at a set rate. The bytes
// themselves come from the source it is given, so this layer knows nothing of their format.
//
// Thread: the GATT side is driven by the simulated central on its queue; the test side may
// be called from any thread. One mutex guards all state.
class SimulatedAmplifier : public SimulatedGattDevice {
public:
    struct Source {
        // The header record(s) answering one request code; empty when there is no answer.
        std::function<QByteArray(std::uint8_t requestCode)> reply;
        // The next byteCount bytes of the data stream.
        std::function<QByteArray(std::size_t byteCount)> stream;
    };

    struct Settings {
        QString name = QStringLiteral("QORVA12345");
        QStringList advertisedServices {QStringLiteral("FEFB")};
        int advertisingIntervalMs = 100;
        // 500 sets/s of the 12-bit format: 12.5 packages of 486 bytes each second.
        int bytesPerSecond = 6075;
        // A 185-byte ATT MTU less the 3-byte notification header.
        int notificationSize = 182;
        std::uint8_t creditCode = 0x19;
    };

    // One write of the host, with the number of data notifications sent before it arrived
    // and when it arrived (ms since the amplifier was made).
    struct Write {
        QString characteristicUuid;
        QByteArray value;
        BleWriteType type;
        qint64 dataNotificationsSent;
        qint64 atMs;
    };

    SimulatedAmplifier(Settings settings, Source source);

    // Advertising, read by the simulated central.
    QString name() const override;
    QStringList advertisedServices() const override;
    int advertisingIntervalMs() const override;
    bool isAdvertising() const override;
    void setAdvertising(bool advertising);

    // Faults a test can provoke.
    void setConnectable(bool connectable);
    bool isConnectable() const override;
    void setFailsServiceDiscovery(bool fails);
    bool failsServiceDiscovery() const override;
    // The amplifier drops the link at the next connection event (battery out, out of range).
    void dropLink();
    bool takeLinkDrop() override;

    // GATT side, called on the simulated central's queue.
    void linkUp() override;
    void linkDown() override;
    QStringList services() const override;
    QStringList characteristicUuids(const QString& serviceUuid) const override;
    bool setNotify(const QString& characteristicUuid, bool enabled) override;
    bool write(const QString& characteristicUuid, const QByteArray& value, BleWriteType type) override;
    // Lets elapsedMs of streaming time pass.
    void advanceClock(int elapsedMs) override;
    // The notification of the next connection event, if any is due and allowed.
    std::optional<Notification> nextNotification() override;

    // What the host did, for tests and the demo.
    std::vector<Write> writes() const;
    qint64 dataNotificationsSent() const;
    int credits() const;
    bool isCollecting() const;

private:
    void runCommand(const QByteArray& frame);
    void queueReply(std::uint8_t requestCode);

    const Settings m_settings;
    const Source m_source;

    mutable std::mutex m_mutex;
    bool m_advertising = true;
    bool m_connectable = true;
    bool m_failsServiceDiscovery = false;
    bool m_linkDropPending = false;

    bool m_notifyData = false;
    bool m_notifyDeviceCredits = false;
    bool m_creditCodeSent = false;
    bool m_creditCodePending = false;
    int m_credits = 0;
    bool m_collecting = false;
    double m_streamBudgetBytes = 0.0;
    std::deque<QByteArray> m_replies;
    qint64 m_dataNotificationsSent = 0;
    std::vector<Write> m_writes;
    QElapsedTimer m_clock;
};

} // namespace corvana

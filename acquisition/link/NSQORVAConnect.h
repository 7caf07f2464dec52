#pragma once

#include "acquisition/decoder/BleDevice.h"
#include "acquisition/decoder/DeviceCommunicationDelegate.h"
#include "acquisition/link/NSQORVADevice.h"
#include "acquisition/link/zkECGVeltroBleDelegate.h"
#include "platform/ble/BleCentral.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace corvana {

// The link to one wireless 12-lead amplifier: connects it, finds its service and the four
// characteristics, runs the credit flow control on its notifications, sends its 4-byte
// commands, feeds every data notification into one decoder facade and turns the decoder's
// reports into calls on zkECGVeltroBleDelegate. One object per link.
//
// Threads: called on the main thread. Bluetooth events, the credit counting, the decoding and
// the delegate calls run on the Bluetooth queue (the scanner's); progress, the ready and
// disconnect callbacks, the commands with their timers and the skip window run on the main
// thread. credits_mutex guards credits_num; m_characteristicsMutex the four characteristics.
class NSQORVAConnect : public QObject,
                       private corvana::BleCentralDelegate,
                       private corvana::BlePeripheralDelegate,
                       private DeviceCommunicationDelegate {
public:
    using ProgressHandler = std::function<void(qint64 step)>;
    using ErrorDisconnectHandler = std::function<void(const corvana::BleError& error)>;
    using DisconnectHandler = std::function<void(const corvana::BleOptionalError& error)>;

    static constexpr qint64 kDefaultAcFreqHz = 50;
    static constexpr qint64 kDefaultLowFreqHz = 40;
    static constexpr qint64 kDefaultFilterLevel = 1;
    static constexpr double kDefaultSkipWindowSeconds = 1.5;
    // Credits: the amplifier may send 255 notifications per grant; the host tops up by 223
    // once fewer than 32 are left, so that a grant is written once per 223 notifications.
    static constexpr qint64 kFullCredits = 255;
    static constexpr qint64 kTopUpBelow = 32;
    static constexpr qint64 kCreditTopUp = 223;
    static constexpr int kReadyCheckIntervalMs = 5000;

    NSQORVAConnect();
    ~NSQORVAConnect() override;

    // A shared instance, made on first use; the application makes its own per link.
    static NSQORVAConnect& shareQURVAConnecter();

    // Set before connecting: the scanner's central and queue, and the data delegate.
    void setManager(std::shared_ptr<corvana::BleCentral> manager) { m_manager = std::move(manager); }
    const std::shared_ptr<corvana::BleCentral>& manager() const { return m_manager; }
    void setCurrentQueue(corvana::BleQueue* queue) { m_currentQueue = queue; }
    corvana::BleQueue* currentQueue() const { return m_currentQueue; }
    // Not owned; once setDelegate(nullptr) returns, the old delegate gets no further call.
    void setDelegate(zkECGVeltroBleDelegate* delegate) { m_delegate.set(delegate); }
    zkECGVeltroBleDelegate* delegate() const { return m_delegate.get(); }

    bool onFilter() const { return m_onFilter; }
    void setOnFilter(bool on) { m_onFilter = on; }
    qint64 filterLevel() const { return m_filterLevel; }
    void setFilterLevel(qint64 level) { m_filterLevel = level; }
    double skipBufferTimeInterval() const { return m_skipBufferTimeInterval; }
    void setSkipBufferTimeInterval(double seconds) { m_skipBufferTimeInterval = seconds; }
    qint64 lowFreq() const { return m_lowFreq; }
    qint64 acFreq() const { return m_acFreq; }

    bool collecting() const { return m_collecting; }
    bool skippingBuffer() const { return m_skippingBuffer; }
    std::shared_ptr<NSQORVADevice> current_device() const { return m_currentDevice.load(); }
    qint64 credits_num() const;

    // Stores the three values; refused (false) while collecting, when they wait for the
    // next collect_start.
    bool updateFiltersWithSmoothLevel(qint64 level, qint64 lowFreq, qint64 acFreq);
    QString filterString() const;

    // Requests the link. The ready callback runs on the main thread once the amplifier has
    // reported ready; a link that fails or drops with an error ends in the error callback.
    bool connect(std::shared_ptr<NSQORVADevice> device, std::function<void()> ready, ProgressHandler progress,
                 ErrorDisconnectHandler errorDisconnect);
    void collect_start();
    void collect_stop();
    // Ends the link; the callback runs on the main thread when it is gone.
    void disConnectWith(DisconnectHandler handler);

    void send_gsf_system_restart();
    void send_gsf_request_system_information();
    void send_gsf_request_rate();
    void send_gsf_request_ad_bits();
    void send_gsf_request_ad_range();
    void send_gsf_request_amp();
    void send_check_battery_request();
    void send_collect_start();

private:
    enum class Role { Command, Data, HostCredits, DeviceCredits };

    // Bluetooth queue.
    void didConnectPeripheral(corvana::BleCentral&, const std::shared_ptr<corvana::BlePeripheral>&) override;
    void didFailToConnectPeripheral(corvana::BleCentral&, const std::shared_ptr<corvana::BlePeripheral>&,
                                    const corvana::BleError& error) override;
    void didDisconnectPeripheral(corvana::BleCentral&, const std::shared_ptr<corvana::BlePeripheral>&,
                                 const corvana::BleOptionalError& error) override;
    void didDiscoverServices(corvana::BlePeripheral&, const QStringList& serviceUuids,
                             const corvana::BleOptionalError& error) override;
    void didDiscoverCharacteristics(corvana::BlePeripheral&, const QString& serviceUuid,
                                    const std::vector<corvana::BleCharacteristic>& characteristics,
                                    const corvana::BleOptionalError& error) override;
    void didUpdateValue(corvana::BlePeripheral&, const corvana::BleCharacteristic& characteristic,
                        const QByteArray& value, const corvana::BleOptionalError& error) override;
    void failDiscovery(const corvana::BleError& error);
    void sent_credits_order();
    void checkAndAddCredits();
    void received_TX_CREDITS(const QByteArray& value);
    void initDevice();

    // Decoder reports, on the Bluetooth queue.
    void dataReceivedWithData(const corvana::EcgBatch& batch) override;
    void heartBeatRateDetectedWithHbr(int hbr) override;
    void samplingRateReceivedWithRate(int rate) override;
    void deviceIdReceivedWithDeviceId(const std::string& deviceId) override;
    void deviceIsReadyToRecord() override;
    void dataErrorDetectedWithError(const corvana::DecoderError& error) override;
    void leadsConnectivityStatusUpdatedWithCr(int16_t cr, int16_t cl, int16_t c1, int16_t c2, int16_t c3,
                                              int16_t c4, int16_t c5, int16_t c6) override;
    void batteryVolumnReceivedWithBatvol(int batvol) override;

    // Main thread.
    void scheduleInitCommands();
    void checkReady(QObject* timer);
    void progress(qint64 step);
    void onMain(std::function<void()> step);
    void sendCommand(std::uint8_t code);
    bool isOwnPeripheral(const std::shared_ptr<corvana::BlePeripheral>& peripheral) const;
    std::optional<corvana::BleCharacteristic> characteristic(Role role) const;
    void forgetCharacteristics();
    bool hasAllCharacteristics() const;

    corvana::BleQueue* m_currentQueue = nullptr;
    std::shared_ptr<corvana::BleCentral> m_manager;
    corvana::BleDelegateSlot<zkECGVeltroBleDelegate> m_delegate;
    std::atomic<std::shared_ptr<NSQORVADevice>> m_currentDevice;
    std::atomic<std::shared_ptr<corvana::BlePeripheral>> m_currentPeripheral;
    std::atomic<std::shared_ptr<BleDevice>> m_dataWaiter;

    bool m_onFilter = true;
    qint64 m_filterLevel = kDefaultFilterLevel;
    qint64 m_lowFreq = kDefaultLowFreqHz;
    qint64 m_acFreq = kDefaultAcFreqHz;
    double m_skipBufferTimeInterval = kDefaultSkipWindowSeconds;
    std::atomic<bool> m_collecting {false};
    std::atomic<bool> m_skippingBuffer {false};

    mutable std::mutex m_characteristicsMutex;
    std::array<std::optional<corvana::BleCharacteristic>, 4> m_characteristics;

    mutable std::mutex credits_mutex;
    qint64 m_creditsNum = 0;

    std::function<void()> m_connectedHandler;
    ProgressHandler m_connectingProgressHandler;
    DisconnectHandler m_disconnectHandler;
    ErrorDisconnectHandler m_connectingErrorDisConnectHandler;

    // Bluetooth queue only: why the link is being ended, when it is the host's doing.
    std::optional<corvana::BleError> m_discoveryError;
};

} // namespace corvana

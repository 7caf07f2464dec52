#include "acquisition/link/NSQORVAConnect.h"

#include "acquisition/link/LinkLog.h"
#include "platform/ble/AmplifierGatt.h"

#include <QTimer>

#include <algorithm>
#include <array>
#include <utility>

namespace corvana {

namespace gatt = corvana::amplifier_gatt;
using corvana::BleCharacteristic;
using corvana::BleError;
using corvana::BleOptionalError;
using corvana::BlePeripheral;

namespace {

// The initialisation: stop, restart, then ask for every header value, 0.1 s apart so the
// amplifier answers each before the next arrives.
struct TimedCommand {
    int delayMs;
    void (NSQORVAConnect::*send)();
};
constexpr std::array<TimedCommand, 7> kInitCommands {{
    {10, &NSQORVAConnect::collect_stop},
    {100, &NSQORVAConnect::send_gsf_system_restart},
    {200, &NSQORVAConnect::send_gsf_request_system_information},
    {300, &NSQORVAConnect::send_gsf_request_rate},
    {400, &NSQORVAConnect::send_gsf_request_ad_bits},
    {500, &NSQORVAConnect::send_gsf_request_ad_range},
    {600, &NSQORVAConnect::send_gsf_request_amp},
}};

constexpr std::array<const char*, 4> kRoleUuids {gatt::kCommandUuid, gatt::kDataUuid, gatt::kHostCreditsUuid,
                                                 gatt::kDeviceCreditsUuid};

QByteArray commandFrame(std::uint8_t code)
{
    const std::array<char, gatt::kCommandFrameSize> frame {static_cast<char>(gatt::kCommandPrefix),
                                                           static_cast<char>(code), 0,
                                                           static_cast<char>(gatt::commandChecksum(code))};
    return QByteArray(frame.data(), frame.size());
}

QByteArray creditGrant(qint64 credits)
{
    return QByteArray(1, static_cast<char>(credits));
}

} // namespace

NSQORVAConnect::NSQORVAConnect() = default;

NSQORVAConnect::~NSQORVAConnect()
{
    if (const auto peripheral = m_currentPeripheral.load())
        peripheral->clearDelegate(this);
    if (m_manager) {
        m_manager->clearDelegate(this);
        // Steps already posted to the queue refer to this object: let them finish first.
        m_manager->queue().runAndWait([] { });
    }
}

NSQORVAConnect& NSQORVAConnect::shareQURVAConnecter()
{
    static auto* shared = new NSQORVAConnect;
    return *shared;
}

qint64 NSQORVAConnect::credits_num() const
{
    std::scoped_lock lock(credits_mutex);
    return m_creditsNum;
}

bool NSQORVAConnect::updateFiltersWithSmoothLevel(qint64 level, qint64 lowFreq, qint64 acFreq)
{
    m_filterLevel = level;
    m_lowFreq = lowFreq;
    m_acFreq = acFreq;
    if (m_collecting) {
        qCInfo(lcLink) << "Filter info NOT update, because it is collecting now, it will be available until "
                          "collect_start again.";
        return false;
    }
    return true;
}

QString NSQORVAConnect::filterString() const
{
    if (!m_onFilter)
        return QStringLiteral("LP OFF   AC OFF   EMG OFF");
    return QStringLiteral("LP %1Hz   AC %2Hz   %3")
        .arg(m_lowFreq)
        .arg(m_acFreq)
        .arg(m_filterLevel != 0 ? QStringLiteral("EM ON") : QStringLiteral("EM OFF"));
}

bool NSQORVAConnect::connect(std::shared_ptr<NSQORVADevice> device, std::function<void()> ready,
                             ProgressHandler progress, ErrorDisconnectHandler errorDisconnect)
{
    if (!device || !device->peripheral() || !m_manager)
        return false;
    if (!errorDisconnect) {
        qCWarning(lcLink) << "DisConnectHandler not set.";
        return false;
    }
    m_connectingErrorDisConnectHandler = std::move(errorDisconnect);
    if (m_lowFreq < 0) {
        qCWarning(lcLink) << "low_freq not set.";
        return false;
    }
    if (m_acFreq < 0) {
        qCWarning(lcLink) << "acfreq not set.";
        return false;
    }
    auto decoder = std::make_shared<BleDevice>();
    decoder->setCommDelegate(this);
    m_dataWaiter = std::move(decoder);

    forgetCharacteristics();
    // A device record reused from an earlier link must go through the initialisation again.
    device->setIsReady(false);
    const auto peripheral = device->peripheral();
    m_currentDevice = std::move(device);
    m_connectedHandler = std::move(ready);
    m_currentPeripheral = peripheral;
    peripheral->setDelegate(this);
    m_manager->setDelegate(this);
    m_connectingProgressHandler = std::move(progress);
    if (m_connectingProgressHandler)
        m_connectingProgressHandler(0);
    m_manager->connectPeripheral(peripheral);
    return true;
}

void NSQORVAConnect::collect_start()
{
    if (!m_currentQueue)
        return;
    if (const auto decoder = m_dataWaiter.load()) {
        decoder->updateFiltersWithSmoothType(m_filterLevel, false, 0.0f, static_cast<float>(m_lowFreq),
                                             static_cast<float>(m_acFreq));
        decoder->switchFiltersWithToggle(m_onFilter);
    }
    m_currentQueue->post([this] { onMain([this] { send_collect_start(); }); });
}

void NSQORVAConnect::send_collect_start()
{
    const auto rx = characteristic(Role::Command);
    if (!rx) {
        qCWarning(lcLink) << "rx_characteristic is nil.";
        return;
    }
    m_collecting = true;
    m_skippingBuffer = true;
    QTimer::singleShot(static_cast<int>(m_skipBufferTimeInterval * 1000.0), this, [this] { m_skippingBuffer = false; });
    sendCommand(gatt::kCommandCollectStart);
}

void NSQORVAConnect::collect_stop()
{
    m_collecting = false;
    if (characteristic(Role::Command))
        sendCommand(gatt::kCommandCollectStop);
}

void NSQORVAConnect::disConnectWith(DisconnectHandler handler)
{
    m_disconnectHandler = std::move(handler);
    if (const auto peripheral = m_currentPeripheral.load(); peripheral && m_manager)
        m_manager->cancelPeripheralConnection(peripheral);
    forgetCharacteristics();
}

void NSQORVAConnect::send_gsf_system_restart() { sendCommand(gatt::kCommandSystemRestart); }
void NSQORVAConnect::send_gsf_request_system_information() { sendCommand(gatt::kCommandRequestSystemInformation); }
void NSQORVAConnect::send_gsf_request_rate() { sendCommand(gatt::kCommandRequestRate); }
void NSQORVAConnect::send_gsf_request_ad_bits() { sendCommand(gatt::kCommandRequestAdBits); }
void NSQORVAConnect::send_gsf_request_ad_range() { sendCommand(gatt::kCommandRequestAdRange); }
void NSQORVAConnect::send_gsf_request_amp() { sendCommand(gatt::kCommandRequestAmp); }
void NSQORVAConnect::send_check_battery_request() { sendCommand(gatt::kCommandCheckBattery); }

void NSQORVAConnect::sendCommand(std::uint8_t code)
{
    const auto rx = characteristic(Role::Command);
    const auto peripheral = m_currentPeripheral.load();
    if (!rx || !peripheral) {
        qCWarning(lcLink) << "rx_characteristic is nil.";
        return;
    }
    peripheral->writeValue(commandFrame(code), *rx, corvana::BleWriteType::WithoutResponse);
}

// --- Link and discovery (Bluetooth queue) ---

bool NSQORVAConnect::isOwnPeripheral(const std::shared_ptr<BlePeripheral>& peripheral) const
{
    return peripheral && peripheral == m_currentPeripheral.load();
}

void NSQORVAConnect::didConnectPeripheral(corvana::BleCentral&, const std::shared_ptr<BlePeripheral>& peripheral)
{
    if (!isOwnPeripheral(peripheral))
        return;
    m_discoveryError.reset();
    peripheral->discoverServices();
}

void NSQORVAConnect::didFailToConnectPeripheral(corvana::BleCentral&, const std::shared_ptr<BlePeripheral>& peripheral,
                                                const BleError& error)
{
    if (!isOwnPeripheral(peripheral))
        return;
    qCWarning(lcLink) << "connection failed:" << error.message;
    // Without this the caller would wait for a link that will never come.
    onMain([this, error] {
        if (m_connectingErrorDisConnectHandler)
            m_connectingErrorDisConnectHandler(error);
    });
}

void NSQORVAConnect::didDisconnectPeripheral(corvana::BleCentral&, const std::shared_ptr<BlePeripheral>& peripheral,
                                             const BleOptionalError& error)
{
    if (!isOwnPeripheral(peripheral))
        return;
    const BleOptionalError reason = error ? error : std::exchange(m_discoveryError, std::nullopt);
    onMain([this, reason] {
        if (reason && m_connectingErrorDisConnectHandler)
            m_connectingErrorDisConnectHandler(*reason);
        else if (m_disconnectHandler)
            m_disconnectHandler(reason);
    });
}

void NSQORVAConnect::failDiscovery(const BleError& error)
{
    // A link without its characteristics can never become ready: end it and say why.
    qCWarning(lcLink) << "amplifier discovery failed:" << error.message;
    m_discoveryError = error;
    if (const auto peripheral = m_currentPeripheral.load(); peripheral && m_manager)
        m_manager->cancelPeripheralConnection(peripheral);
}

void NSQORVAConnect::didDiscoverServices(BlePeripheral& peripheral, const QStringList& serviceUuids,
                                         const BleOptionalError& error)
{
    if (error) {
        failDiscovery(*error);
        return;
    }
    bool found = false;
    for (const QString& uuid : serviceUuids) {
        if (uuid != QLatin1String(gatt::kServiceUuid))
            continue;
        found = true;
        progress(1);
        peripheral.discoverCharacteristics(uuid);
    }
    if (!found)
        failDiscovery(BleError {QStringLiteral("The amplifier service was not found.")});
}

void NSQORVAConnect::didDiscoverCharacteristics(BlePeripheral&, const QString&,
                                                const std::vector<BleCharacteristic>& characteristics,
                                                const BleOptionalError& error)
{
    if (error) {
        failDiscovery(*error);
        return;
    }
    for (const BleCharacteristic& c : characteristics) {
        progress(2);
        std::scoped_lock lock(m_characteristicsMutex);
        for (std::size_t role = 0; role < kRoleUuids.size(); ++role) {
            if (c.uuid == QLatin1String(kRoleUuids[role]))
                m_characteristics[role] = c;
        }
    }
    if (!hasAllCharacteristics()) {
        failDiscovery(BleError {QStringLiteral("The amplifier service lacks one of its characteristics.")});
        return;
    }
    progress(3);
    sent_credits_order();
}

void NSQORVAConnect::sent_credits_order()
{
    const auto peripheral = m_currentPeripheral.load();
    const auto deviceCredits = characteristic(Role::DeviceCredits);
    const auto data = characteristic(Role::Data);
    const auto hostCredits = characteristic(Role::HostCredits);
    // disConnectWith on the main thread may have dropped them meanwhile.
    if (!peripheral || !deviceCredits || !data || !hostCredits)
        return;
    {
        std::scoped_lock lock(credits_mutex);
        m_creditsNum = kFullCredits;
    }
    peripheral->setNotifyValue(true, *deviceCredits);
    peripheral->setNotifyValue(true, *data);
    peripheral->writeValue(creditGrant(kFullCredits), *hostCredits, corvana::BleWriteType::WithResponse);
}

void NSQORVAConnect::didUpdateValue(BlePeripheral&, const BleCharacteristic& from, const QByteArray& value,
                                    const BleOptionalError& error)
{
    if (error)
        return;
    if (from.uuid == QLatin1String(gatt::kDeviceCreditsUuid)) {
        received_TX_CREDITS(value);
        return;
    }
    qint64 left = 0;
    {
        std::scoped_lock lock(credits_mutex);
        left = --m_creditsNum;
    }
    if (left < kTopUpBelow)
        checkAndAddCredits();
    if (from.uuid == QLatin1String(gatt::kDataUuid)) {
        if (const auto decoder = m_dataWaiter.load())
            decoder->pushRawDataWithData(reinterpret_cast<const uint8_t*>(value.constData()),
                                         static_cast<size_t>(value.size()));
    }
}

void NSQORVAConnect::checkAndAddCredits()
{
    {
        std::scoped_lock lock(credits_mutex);
        if (m_creditsNum >= kTopUpBelow + 1)
            return;
        m_creditsNum += kCreditTopUp;
    }
    // Posted, so that the notification path never waits for a write.
    corvana::BleQueue& queue = m_currentQueue ? *m_currentQueue : m_manager->queue();
    queue.post([this] {
        const auto peripheral = m_currentPeripheral.load();
        const auto hostCredits = characteristic(Role::HostCredits);
        if (peripheral && hostCredits)
            peripheral->writeValue(creditGrant(kCreditTopUp), *hostCredits, corvana::BleWriteType::WithResponse);
    });
}

void NSQORVAConnect::received_TX_CREDITS(const QByteArray& value)
{
    const auto code = value.isEmpty() ? std::uint8_t {0} : static_cast<std::uint8_t>(value.at(0));
    qCInfo(lcLink, "TX Value:%u", unsigned(code));
    if (code == gatt::kDeviceCreditsReady || code == gatt::kDeviceCreditsReadyAlt) {
        {
            std::scoped_lock lock(credits_mutex);
            m_creditsNum = kFullCredits;
        }
        initDevice();
    } else if (code == gatt::kDeviceCreditsReload) {
        qCInfo(lcLink) << "QORVA_RX_UUID reload automaticly.";
    } else {
        qCInfo(lcLink) << "Other TX_Credits.";
    }
}

void NSQORVAConnect::initDevice()
{
    onMain([this] {
        progress(4);
        scheduleInitCommands();
        auto* timer = new QTimer(this);
        QObject::connect(timer, &QTimer::timeout, this, [this, timer] { checkReady(timer); });
        timer->start(kReadyCheckIntervalMs);
    });
}

// --- Main thread ---

void NSQORVAConnect::scheduleInitCommands()
{
    for (const TimedCommand& command : kInitCommands)
        QTimer::singleShot(command.delayMs, this, [this, send = command.send] { (this->*send)(); });
}

void NSQORVAConnect::checkReady(QObject* timer)
{
    const auto device = m_currentDevice.load();
    if (device && device->isReady()) {
        timer->deleteLater();
        return;
    }
    progress(5);
    const auto peripheral = m_currentPeripheral.load();
    if (peripheral && peripheral->state() != corvana::BlePeripheralState::Disconnected)
        scheduleInitCommands();
    else
        timer->deleteLater();
}

void NSQORVAConnect::progress(qint64 step)
{
    onMain([this, step] {
        if (m_connectingProgressHandler)
            m_connectingProgressHandler(step);
    });
}

void NSQORVAConnect::onMain(std::function<void()> step)
{
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

std::optional<BleCharacteristic> NSQORVAConnect::characteristic(Role role) const
{
    std::scoped_lock lock(m_characteristicsMutex);
    return m_characteristics[static_cast<std::size_t>(role)];
}

bool NSQORVAConnect::hasAllCharacteristics() const
{
    std::scoped_lock lock(m_characteristicsMutex);
    return std::all_of(m_characteristics.begin(), m_characteristics.end(), [](const auto& c) { return c.has_value(); });
}

void NSQORVAConnect::forgetCharacteristics()
{
    std::scoped_lock lock(m_characteristicsMutex);
    m_characteristics.fill(std::nullopt);
}

// --- Decoder reports (Bluetooth queue) ---

void NSQORVAConnect::dataReceivedWithData(const corvana::EcgBatch& batch)
{
    const auto device = m_currentDevice.load();
    if (!device || !device->isReady() || m_skippingBuffer)
        return;
    m_delegate.deliver([&](zkECGVeltroBleDelegate& d) { d.dataReceivedWithData(batch); });
}

void NSQORVAConnect::heartBeatRateDetectedWithHbr(int hbr)
{
    m_delegate.deliver([&](zkECGVeltroBleDelegate& d) { d.heartBeatRateDetectedWithHbr(hbr); });
}

void NSQORVAConnect::dataErrorDetectedWithError(const corvana::DecoderError& error)
{
    m_delegate.deliver([&](zkECGVeltroBleDelegate& d) { d.dataErrorDetectedWithError(error); });
}

void NSQORVAConnect::leadsConnectivityStatusUpdatedWithCr(int16_t cr, int16_t cl, int16_t c1, int16_t c2, int16_t c3,
                                                          int16_t c4, int16_t c5, int16_t c6)
{
    // Each limb lead is judged by one limb electrode; aVF reads as lost only when both are off.
    const bool right = cr == 0;
    const bool left = cl == 0;
    m_delegate.deliver([&](zkECGVeltroBleDelegate& d) {
        d.leadsConnectivityStatusUpdatedWithI(left, right, left, right, left, right || left, c1 == 0, c2 == 0, c3 == 0,
                                              c4 == 0, c5 == 0, c6 == 0);
    });
}

void NSQORVAConnect::samplingRateReceivedWithRate(int rate)
{
    if (const auto device = m_currentDevice.load())
        device->setRate(rate);
}

void NSQORVAConnect::batteryVolumnReceivedWithBatvol(int batvol)
{
    if (const auto device = m_currentDevice.load())
        device->setBatVol(batvol);
}

void NSQORVAConnect::deviceIdReceivedWithDeviceId(const std::string& deviceId)
{
    if (const auto device = m_currentDevice.load())
        device->setDeviceId(QString::fromStdString(deviceId));
}

void NSQORVAConnect::deviceIsReadyToRecord()
{
    if (const auto device = m_currentDevice.load())
        device->setIsReady(true);
    onMain([this] {
        if (m_connectedHandler)
            m_connectedHandler();
    });
}

} // namespace corvana

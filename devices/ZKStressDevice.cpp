#include "devices/ZKStressDevice.h"

#include "devices/BinaryDecimalHex.h"
#include "devices/FileManagerTool.h"
#include "platform/serial/SerialPort.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace corvana {

Q_LOGGING_CATEGORY(lcDevices, "corvana.devices")

QString toString(StressDeviceType type)
{
    return type == StressDeviceType::Treadmill ? QStringLiteral("Treadmill") : QStringLiteral("Ergometer");
}

std::optional<StressDeviceType> stressDeviceTypeFromString(const QString& text)
{
    if (text == QLatin1String("Treadmill"))
        return StressDeviceType::Treadmill;
    if (text == QLatin1String("Ergometer"))
        return StressDeviceType::Ergometer;
    return std::nullopt;
}

ZKStressDevice::ZKStressDevice()
    : fm_(&FileManagerTool::share())
{
}

ZKStressDevice::ZKStressDevice(const Exercise& m)
    : ZKStressDevice()
{
    Treadmill_or_Ergometer_ = m.Treadmill_or_Ergometer;
    name_ = m.name;
    takeLineSettings(m);
    getWithBP_SpO2_ = m.getWithBP_SpO2;
    setWithBP_SpO2_ = m.setWithBP_SpO2;
    canStopBP_ = m.canStopBP;
    autoSend_ = m.autoSend;
    actualLoad_ = m.actualLoad;
}

ZKStressDevice::ZKStressDevice(const BP& m)
    : ZKStressDevice()
{
    takeLineSettings(m);
    autoSend_ = m.autoSend;
    canStopBP_ = m.canStopBP;
}

ZKStressDevice::ZKStressDevice(const SpO2& m)
    : ZKStressDevice()
{
    name_ = m.name;
    takeLineSettings(m);
}

ZKStressDevice::~ZKStressDevice() = default;

std::shared_ptr<ZKStressPortDelegate> ZKStressDevice::zk_delegate() const
{
    std::scoped_lock lock(mutex_);
    return zk_delegate_;
}

void ZKStressDevice::setZk_delegate(std::shared_ptr<ZKStressPortDelegate> delegate)
{
    std::scoped_lock lock(mutex_);
    zk_delegate_ = std::move(delegate);
}

std::shared_ptr<corvana::SerialPort> ZKStressDevice::serialPort() const
{
    std::scoped_lock lock(mutex_);
    return serialPort_;
}

void ZKStressDevice::setSerialPort(std::shared_ptr<corvana::SerialPort> port)
{
    std::scoped_lock lock(mutex_);
    protPath_ = port ? std::optional<QString>(port->path()) : std::nullopt;
    serialPort_ = std::move(port);
}

void ZKStressDevice::listenToSerialPort(std::shared_ptr<corvana::SerialPort> port)
{
    if (port) {
        std::weak_ptr<ZKStressDevice> self = weak_from_this();
        if (self.expired())
            qCWarning(lcDevices) << "driver not made with make_shared cannot hear its port";
        port->setDelegate(std::weak_ptr<corvana::SerialPortDelegate>(self));
    }
    ZKStressDevice::setSerialPort(std::move(port));
}

std::optional<QString> ZKStressDevice::protPath() const
{
    std::scoped_lock lock(mutex_);
    return protPath_;
}

bool ZKStressDevice::isState() const
{
    std::scoped_lock lock(mutex_);
    return isState_;
}

float ZKStressDevice::requestGrade() const
{
    std::scoped_lock lock(mutex_);
    return requestGrade_;
}

float ZKStressDevice::requestSpeed() const
{
    std::scoped_lock lock(mutex_);
    return requestSpeed_;
}

void ZKStressDevice::setIsState(bool value)
{
    std::scoped_lock lock(mutex_);
    isState_ = value;
}

void ZKStressDevice::setRequestGrade(float value)
{
    std::scoped_lock lock(mutex_);
    requestGrade_ = value;
}

void ZKStressDevice::setRequestSpeed(float value)
{
    std::scoped_lock lock(mutex_);
    requestSpeed_ = value;
}

void ZKStressDevice::setLoad(float, float) {}
void ZKStressDevice::requestLoad() {}
void ZKStressDevice::startDeivce() {}
void ZKStressDevice::stopStressDevice() {}
void ZKStressDevice::startBP() {}
void ZKStressDevice::breakBP() {}
void ZKStressDevice::requestBP() {}
void ZKStressDevice::clearBP() {}
void ZKStressDevice::requestSpO2() {}
void ZKStressDevice::deviceState() {}

void ZKStressDevice::sendBytes(const QByteArray& bytes)
{
    if (auto port = serialPort())
        port->sendData(bytes);
}

void ZKStressDevice::sendHex(const QString& hex)
{
    QString digits = hex;
    digits.remove(u' ');
    if (auto bytes = BinaryDecimalHex::convertHexStrToData(digits))
        sendBytes(*bytes);
}

QString ZKStressDevice::loggedHex(const QByteArray& bytes)
{
    QString text = QString::fromLatin1(bytes.left(kLoggedBytes).toHex().toUpper());
    if (bytes.size() > kLoggedBytes)
        text += QStringLiteral(" (+%1 more)").arg(bytes.size() - kLoggedBytes);
    return text;
}

void ZKStressDevice::logReceived(const QByteArray& chunk) const
{
    fm().writeFileWithStr(QStringLiteral("received %1 bytes: ").arg(chunk.size()) + loggedHex(chunk));
}

void ZKStressDevice::report(const std::function<void(ZKStressPortDelegate&)>& call)
{
    if (auto delegate = zk_delegate())
        call(*delegate);
}

void ZKStressDevice::reportError(const QString& code, const QString& details)
{
    report([&](ZKStressPortDelegate& d) { d.onErrorWithCode(code, details); });
}

std::optional<float> ZKStressDevice::checkedSetPoint(float value, float min, float max, const QString& what,
                                                     const QString& unit)
{
    const QString range = std::isinf(max) ? QStringLiteral("%1 %2 or more").arg(min).arg(unit)
                                          : QStringLiteral("%1-%2 %3").arg(min).arg(max).arg(unit);
    if (!std::isfinite(value)) {
        reportError(QLatin1String(kSetPointErrorCode),
                    QStringLiteral("%1 %2 is not a number; not sent").arg(what).arg(value));
        return std::nullopt;
    }
    if (value >= min && value <= max)
        return value;
    const float clamped = std::clamp(value, min, max);
    reportError(QLatin1String(kSetPointErrorCode), QStringLiteral("%1 %2 %3 outside %4; sent %5 %3")
                                                       .arg(what).arg(value).arg(unit).arg(range).arg(clamped));
    return clamped;
}

std::optional<QByteArray> ZKStressDevice::checkedPowerDigits(float watts)
{
    const auto power = checkedSetPoint(watts, 0.0f, kMaxErgometerPowerW, QStringLiteral("power"), QStringLiteral("W"));
    if (!power)
        return std::nullopt;
    return QByteArray::number(int(std::trunc(*power))).rightJustified(3, '0');
}

void ZKStressDevice::serialPortWasRemovedFromSystem(corvana::SerialPort&)
{
    report([](ZKStressPortDelegate& d) { d.portWasRemovedFromSystem(); });
}

void ZKStressDevice::serialPortWasOpened(corvana::SerialPort&)
{
    report([](ZKStressPortDelegate& d) { d.portWasOpened(); });
}

void ZKStressDevice::serialPortDidEncounterError(corvana::SerialPort& port, const QString& error)
{
    std::printf("serial port %s error: %s\n", qPrintable(port.path()), qPrintable(error));
    std::fflush(stdout);
}

void ZKStressDevice::serialPortDidReceiveData(corvana::SerialPort&, const QByteArray& data)
{
    handleReceivedData(data);
}

} // namespace corvana

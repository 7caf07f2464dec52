#include "devices/drivers/LodeErgometer38K4.h"

namespace corvana {

ZKStressDevice::CommandType LodeErgometer38K4::type() const
{
    std::scoped_lock lock(mutex_);
    return type_;
}

void LodeErgometer38K4::setSerialPort(std::shared_ptr<corvana::SerialPort> port)
{
    listenToSerialPort(std::move(port)); // answers are discarded
}

void LodeErgometer38K4::sendLodeErgometerCommand(const QString& hexHead, CommandType type, const QByteArray& digits)
{
    {
        std::scoped_lock lock(mutex_);
        type_ = type;
    }
    sendHex(hexHead + QString::fromLatin1(digits.toHex()) + QStringLiteral("0D"));
}

void LodeErgometer38K4::setLoad(float watts, float)
{
    if (const auto digits = checkedPowerDigits(watts))
        sendLodeErgometerCommand(QStringLiteral("312C5350"), CommandType::setLoad, *digits);
}

void LodeErgometer38K4::requestLoad()
{
    sendLodeErgometerCommand(QStringLiteral("312C504D"), CommandType::requestPower);
    sendLodeErgometerCommand(QStringLiteral("312C524D"), CommandType::requestSpeed);
}

void LodeErgometer38K4::startBP()
{
    sendLodeErgometerCommand(QStringLiteral("312C4253"), CommandType::startBP);
}

void LodeErgometer38K4::breakBP()
{
    sendLodeErgometerCommand(QStringLiteral("312C4251"), CommandType::breakBP);
}

void LodeErgometer38K4::requestBP()
{
    sendLodeErgometerCommand(QStringLiteral("312C4252"), CommandType::requestBP);
}

void LodeErgometer38K4::stopStressDevice() {}

} // namespace corvana

#pragma once

#include "devices/ZKStressDevice.h"

namespace corvana {

// Lode cycle ergometer: ASCII commands "1," + code (+ three power digits) + CR. Its answers
// are not decoded.
class LodeErgometer38K4 : public ZKStressDevice
{
public:
    using ZKStressDevice::ZKStressDevice;

    // The kind of the last command written, for whoever decodes the answers.
    CommandType type() const;

    void setSerialPort(std::shared_ptr<corvana::SerialPort> port) override;
    void setLoad(float watts, float grade) override;
    void requestLoad() override;
    void startBP() override;
    void breakBP() override;
    void requestBP() override;
    void stopStressDevice() override;

private:
    void sendLodeErgometerCommand(const QString& hexHead, CommandType type, const QByteArray& digits = {});

    CommandType type_ = CommandType::setLoad;
};

} // namespace corvana

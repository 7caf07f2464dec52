#pragma once

#include "devices/ZKStressDevice.h"

#include <QStringList>

namespace corvana {

// TM-400 treadmill: send-only seven-byte frames 23, five command bytes, check byte.
class TM_400V2 : public ZKStressDevice
{
public:
    // One-byte fields: speed in tenths of km/h, grade in whole percent.
    static constexpr float kMaxSpeedKmh = 25.5f;
    static constexpr float kMaxGradePercent = 255.0f;

    using ZKStressDevice::ZKStressDevice;

    void setSerialPort(std::shared_ptr<corvana::SerialPort> port) override;
    void startDeivce() override;
    void stopStressDevice() override;
    void setLoad(float kmph, float grade) override;

    // Makes offsets 1 to 6 add up to a multiple of 256.
    static QString checkByte(const QStringList& fields);

private:
    void setTM400Speed(float kmph);
    void setTM400Grade(float grade);
    void sendTM400Frame(const QStringList& fields);
};

} // namespace corvana

#pragma once

#include "devices/ZKStressDevice.h"

#include <QByteArray>
#include <QStringList>

namespace corvana {

// Lode OEM treadmill: frames AC 01, command, fixed data, two checksum bytes (always 00 00);
// answers end with 00 00 and carry readiness, the actual load, or a send failure.
class LodeOEMTreadmill : public ZKStressDevice
{
public:
    // One-byte fields: speed in tenths of km/h, grade in whole percent.
    static constexpr float kMaxSpeedKmh = 25.5f;
    static constexpr float kMaxGradePercent = 255.0f;
    // Longer than any answer; more unended bytes than this are noise.
    static constexpr qsizetype kMaxAnswerBytes = 64;

    using ZKStressDevice::ZKStressDevice;

    // Bytes received and not yet read as an answer.
    QByteArray result() const;

    // Checksum over the fields that are not two digits long: {low, high}.
    static QStringList checksumForOEMHexString(const QString& hex);

    void setSerialPort(std::shared_ptr<corvana::SerialPort> port) override;
    void deviceState() override;
    void requestLoad() override;
    void startDeivce() override;
    void stopStressDevice() override;
    void setLoad(float kmph, float grade) override;

protected:
    void handleReceivedData(const QByteArray& data) override;

private:
    void sendOEMCommand(const QString& code, const QString& data = QStringLiteral("00 00"));
    bool answerComplete() const;
    void handleOEMReply(std::vector<std::function<void(ZKStressPortDelegate&)>>& reports);

    QByteArray result_;
};

} // namespace corvana

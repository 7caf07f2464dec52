#pragma once

#include "devices/ZKStressDevice.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace corvana {

// Lode treadmill: binary frames 02, command, length, data, CRC-16/ARC (low byte first), 03;
// answers carry the command, a status byte (80 accepted) and data, and end with the CRC.
class LodeTreadmill : public ZKStressDevice
{
public:
    enum class Command : uint8_t {
        normal = 0x00,
        START = 0x01,
        STOP = 0x03,
        SET_SPEED = 0x05,
        SET_ELEVATION = 0x07,
        TRIGGER_STOP = 0x09,
        RESET = 0x0B,
        START_BPM = 0x41,
        ABORT_BPM = 0x43,
        STATUS = 0x02,
        GET_SPEED = 0x04,
        GET_ELEVATION = 0x06,
        REAL_SPEED = 0x08,
        REAL_ELEVATION = 0x0A,
        BPM_STATUS = 0x42,
        BPM = 0x44,
        HR = 0x0C,
        SPO2 = 0x0E,
        SESSION_TIME_DISTANCE = 0x10,
        MIN_MAX_SPEED_RANGE = 0x22,
        MIN_MAX_ELEVATION = 0x24,
    };

    // Two upper-case hex digits, and back by exact match.
    static QString code(Command command);
    static std::optional<Command> commandFromCode(const QString& code);

    // English text for a refused command's status byte; empty when the pair has none.
    static QString statusText(std::optional<Command> command, const QString& status);

    // CRC of the two-digit fields of a blank-separated hex text: {low byte, high byte}.
    static QStringList checksumForHexString(const QString& hex);

    // Longest answer the treadmill sends (the blood-pressure answer has 15 bytes), with room
    // to spare; more unmatched bytes than this can only be noise.
    static constexpr qsizetype kMaxReplyBytes = 32;
    // Set-points are unsigned tenths in 16 bits.
    static constexpr float kMaxSetPoint = 6553.5f;

    using ZKStressDevice::ZKStressDevice;

    std::optional<Command> currentCommand() const;
    // Bytes received and not yet read as an answer.
    QByteArray result() const;

    void setSerialPort(std::shared_ptr<corvana::SerialPort> port) override;
    void deviceState() override;
    void startDeivce() override;
    void stopStressDevice() override;
    void setLoad(float kmph, float grade) override;
    void requestLoad() override;
    void startBP() override;
    void breakBP() override;
    void requestBP() override;
    void requestSpO2() override;

protected:
    void handleReceivedData(const QByteArray& data) override;

private:
    void sendLodeCommand(Command command, const QString& length = QStringLiteral("00"),
                         const QString& data = {});
    static QString setPointData(float value);
    // Takes the next answer off the front of result_, dropping (and counting) noise before
    // it; none when no complete answer is there yet.
    std::optional<QByteArray> takeReply(qsizetype& dropped);
    // Where a whole answer begins after noise at the front of result_; 0 when none does.
    qsizetype laterReplyStart() const;
    void handleLodeReply(const QByteArray& reply, std::vector<std::function<void(ZKStressPortDelegate&)>>& reports);

    std::optional<Command> currentCommand_;
    QByteArray result_;
};

} // namespace corvana

#include "devices/drivers/LodeOEMTreadmill.h"

#include "devices/BinaryDecimalHex.h"

#include <QLoggingCategory>

#include <cmath>

namespace corvana {

Q_LOGGING_CATEGORY(lcLodeOem, "corvana.devices.lodeoem")

namespace {

constexpr qsizetype kMinAnswerBytes = 6;
// Speed at entries 8-9, grade at 10-11, then the two checksum bytes: a 0A answer (to the
// state query as to the load query, the same request) ends no earlier than this.
constexpr qsizetype kLoadAnswerBytes = 14;
constexpr uint8_t kAnswerLoad = 0x0A;
constexpr uint8_t kAnswerSendFailure = 0xEF;

} // namespace

QByteArray LodeOEMTreadmill::result() const
{
    std::scoped_lock lock(mutex_);
    return result_;
}

QStringList LodeOEMTreadmill::checksumForOEMHexString(const QString& hex)
{
    std::vector<uint16_t> values;
    for (const QString& field : hex.split(u' ', Qt::SkipEmptyParts)) {
        if (field.size() != 2)
            values.push_back(uint16_t(BinaryDecimalHex::getDecimalToHex(field)));
    }
    return BinaryDecimalHex::crc16HexBytes(values);
}

void LodeOEMTreadmill::setSerialPort(std::shared_ptr<corvana::SerialPort> port)
{
    listenToSerialPort(std::move(port));
}

void LodeOEMTreadmill::sendOEMCommand(const QString& code, const QString& data)
{
    QString frame = QStringLiteral("AC 01 ") + code + u' ' + data;
    const QStringList checksum = checksumForOEMHexString(frame);
    sendHex(frame + u' ' + checksum[0] + u' ' + checksum[1]);
}

void LodeOEMTreadmill::deviceState()
{
    setIsState(true);
    sendOEMCommand(QStringLiteral("0A"));
}

void LodeOEMTreadmill::requestLoad()
{
    sendOEMCommand(QStringLiteral("0A"));
}

void LodeOEMTreadmill::startDeivce()
{
    sendOEMCommand(QStringLiteral("0B"));
}

void LodeOEMTreadmill::stopStressDevice()
{
    sendOEMCommand(QStringLiteral("0C"));
}

void LodeOEMTreadmill::setLoad(float kmph, float grade)
{
    // Both set-points share one frame: one that cannot be sent holds back the other.
    const auto speed = checkedSetPoint(kmph, 0.0f, kMaxSpeedKmh, QStringLiteral("speed"), QStringLiteral("km/h"));
    const auto slope = checkedSetPoint(grade, 0.0f, kMaxGradePercent, QStringLiteral("grade"), QStringLiteral("%"));
    if (!speed || !slope)
        return;
    const int speedField = int(std::trunc(*speed * 10.0f));
    const int gradeField = int(std::trunc(*slope));
    sendOEMCommand(QStringLiteral("09"), QStringLiteral("00 0D 01 00 00 00 ") + BinaryDecimalHex::hexByte(uint8_t(speedField)) + QStringLiteral(" 00 ")
                                             + BinaryDecimalHex::hexByte(uint8_t(gradeField)) + QStringLiteral(" 00 00 00 00 00 00"));
}

// An answer ends with its checksum 00 00; a load answer is not over before its values and
// the checksum after them (zero values read 00 00 too).
bool LodeOEMTreadmill::answerComplete() const
{
    const qsizetype n = result_.size();
    if (n < kMinAnswerBytes || result_[n - 2] != 0 || result_[n - 1] != 0)
        return false;
    return uint8_t(result_[2]) != kAnswerLoad || n >= kLoadAnswerBytes;
}

void LodeOEMTreadmill::handleReceivedData(const QByteArray& data)
{
    std::vector<std::function<void(ZKStressPortDelegate&)>> reports;
    {
        std::scoped_lock lock(mutex_);
        // Byte by byte: a checksum may close an answer in the middle of a chunk.
        for (char byte : data) {
            result_ += byte;
            if (answerComplete()) {
                handleOEMReply(reports);
                result_.clear();
            } else if (result_.size() > kMaxAnswerBytes) {
                qCInfo(lcLodeOem) << "no answer in" << result_.size() << "bytes, dropped:" << result_.toHex(' ');
                result_.clear();
            }
        }
    }
    for (const auto& call : reports)
        report(call);
}

void LodeOEMTreadmill::handleOEMReply(std::vector<std::function<void(ZKStressPortDelegate&)>>& reports)
{
    const auto code = uint8_t(result_[2]);
    if (code == kAnswerSendFailure) {
        reports.push_back([](ZKStressPortDelegate& d) { d.onErrorWithCode(QString(), QStringLiteral("send failure")); });
        return;
    }
    if (code != kAnswerLoad)
        return;
    if (isState()) {
        setIsState(false);
        reports.push_back([](ZKStressPortDelegate& d) { d.deviceIsReadyWithIsReady(true); });
        return;
    }
    const auto value = [&](int at) { return float((uint8_t(result_[at]) << 8) | uint8_t(result_[at + 1])); };
    const float speed = value(8);
    const float grade = value(10);
    reports.push_back([speed, grade](ZKStressPortDelegate& d) { d.onReceivedTreadmillLoadWithSpeed(speed, grade); });
}

} // namespace corvana

#include "devices/drivers/LodeTreadmill.h"

#include "devices/BinaryDecimalHex.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace corvana {

Q_LOGGING_CATEGORY(lcLode, "corvana.devices.lode")

namespace {

constexpr char kStartByte = 0x02;
constexpr uint8_t kAccepted = 0x80;
constexpr qsizetype kMinReplyBytes = 6; // start, command, status, length, CRC low, CRC high
constexpr qsizetype kValueReplyBytes = 8; // ... with a 16-bit value at entries 4 and 5

using Command = LodeTreadmill::Command;
using Reports = std::vector<std::function<void(ZKStressPortDelegate&)>>;

// Length of the shortest answer at `start` whose last two bytes are the CRC of the bytes before them.
std::optional<qsizetype> crcReplyLength(const QByteArray& buffer, qsizetype start)
{
    const qsizetype longest = std::min(buffer.size() - start, LodeTreadmill::kMaxReplyBytes);
    uint16_t crc = 0; // over the n - 2 bytes before the two CRC bytes
    for (qsizetype n = 2; n <= longest; ++n) {
        if (n >= kMinReplyBytes && uint8_t(buffer[start + n - 2]) == (crc & 0xFF)
            && uint8_t(buffer[start + n - 1]) == (crc >> 8))
            return n;
        crc = BinaryDecimalHex::crc16Step(crc, uint8_t(buffer[start + n - 2]));
    }
    return std::nullopt;
}

} // namespace

QString LodeTreadmill::code(Command command)
{
    return BinaryDecimalHex::hexByte(uint8_t(command));
}

std::optional<LodeTreadmill::Command> LodeTreadmill::commandFromCode(const QString& code)
{
    static const Command all[] = {
        Command::normal, Command::START, Command::STOP, Command::SET_SPEED, Command::SET_ELEVATION,
        Command::TRIGGER_STOP, Command::RESET, Command::START_BPM, Command::ABORT_BPM, Command::STATUS,
        Command::GET_SPEED, Command::GET_ELEVATION, Command::REAL_SPEED, Command::REAL_ELEVATION,
        Command::BPM_STATUS, Command::BPM, Command::HR, Command::SPO2, Command::SESSION_TIME_DISTANCE,
        Command::MIN_MAX_SPEED_RANGE, Command::MIN_MAX_ELEVATION,
    };
    for (Command c : all) {
        if (LodeTreadmill::code(c) == code)
            return c;
    }
    return std::nullopt;
}

QString LodeTreadmill::statusText(std::optional<Command> command, const QString& status)
{
    if (!command)
        return {};
    const auto pick = [&](std::initializer_list<std::pair<const char*, const char*>> rows) -> QString {
        if (status == QLatin1String("40"))
            return QStringLiteral("treadmill not in terminal mode");
        for (const auto& [code, text] : rows) {
            if (status == QLatin1String(code))
                return QString::fromLatin1(text);
        }
        return {};
    };
    switch (*command) {
    case Command::START:
        return pick({{"01", "treadmill could not be started, there is an error"},
                     {"02", "treadmill could not be started, emergency stop active"},
                     {"03", "treadmill could not be started, other issue"}});
    case Command::STOP:
        return pick({{"01", "there is an error"}, {"02", "other issue"}});
    case Command::SET_SPEED:
        return pick({{"01", "treadmill could not set target, there is an error"},
                     {"02", "treadmill could not set target, no session active"},
                     {"04", "treadmill could not set speed target, out of range"},
                     {"08", "treadmill could not set speed, emergency stop active"}});
    case Command::SET_ELEVATION:
        return pick({{"01", "treadmill could not set targets, there is an error"},
                     {"02", "treadmill could not set targets, no session active"},
                     {"04", "treadmill could not set elevation target, out of range"},
                     {"08", "treadmill could not set elevation, emergency stop active"}});
    case Command::TRIGGER_STOP:
        return pick({{"01", "reset emergency stop state could not be issued, there is an error"}});
    case Command::RESET:
        return pick({{"01", "reset emergency stop state could not be issued, there is an error"},
                     {"02", "reset emergency stop state could not be issued, emergency stop circuit open"},
                     {"03", "reset emergency stop state could not be issued, other issue"}});
    case Command::START_BPM:
        return pick({{"01", "blood pressure measurement could not be started, there is an error"},
                     {"02", "blood pressure measurement could not be started, option not available"}});
    case Command::ABORT_BPM:
        return pick({{"01", "blood pressure measurement could not be aborted, there is an error"},
                     {"02", "blood pressure measurement could not be aborted, option not available"}});
    default:
        return {};
    }
}

QStringList LodeTreadmill::checksumForHexString(const QString& hex)
{
    std::vector<uint16_t> bytes;
    for (const QString& field : hex.split(u' ', Qt::SkipEmptyParts)) {
        if (field.size() == 2)
            bytes.push_back(uint16_t(BinaryDecimalHex::getDecimalByBinary(BinaryDecimalHex::getBinaryByHex(field))));
    }
    return BinaryDecimalHex::crc16HexBytes(bytes);
}

std::optional<LodeTreadmill::Command> LodeTreadmill::currentCommand() const
{
    std::scoped_lock lock(mutex_);
    return currentCommand_;
}

QByteArray LodeTreadmill::result() const
{
    std::scoped_lock lock(mutex_);
    return result_;
}

void LodeTreadmill::setSerialPort(std::shared_ptr<corvana::SerialPort> port)
{
    listenToSerialPort(std::move(port));
}

void LodeTreadmill::sendLodeCommand(Command command, const QString& length, const QString& data)
{
    QString frame = QStringLiteral("02 ") + code(command) + u' ' + length + u' ' + data;
    const QStringList crc = checksumForHexString(frame);
    frame += u' ' + crc[0] + u' ' + crc[1] + QStringLiteral(" 03");
    {
        std::scoped_lock lock(mutex_);
        currentCommand_ = command;
    }
    sendHex(frame);
}

// Unsigned tenths, high byte first, as "hh ll".
QString LodeTreadmill::setPointData(float value)
{
    const auto tenths = static_cast<uint16_t>(std::trunc(value * 10.0f));
    return BinaryDecimalHex::hexByte(uint8_t(tenths >> 8)) + u' ' + BinaryDecimalHex::hexByte(uint8_t(tenths & 0xFF));
}

void LodeTreadmill::deviceState()
{
    setIsState(true);
    sendLodeCommand(Command::STATUS);
}

void LodeTreadmill::startDeivce()
{
    sendLodeCommand(Command::START);
}

void LodeTreadmill::stopStressDevice()
{
    sendLodeCommand(Command::STOP);
}

void LodeTreadmill::setLoad(float kmph, float grade)
{
    // A value the 16-bit field cannot carry would wrap into a different set-point.
    const auto speed = checkedSetPoint(kmph, 0.0f, kMaxSetPoint, QStringLiteral("speed"), QStringLiteral("km/h"));
    const auto elevation = checkedSetPoint(grade, 0.0f, kMaxSetPoint, QStringLiteral("grade"), QStringLiteral("%"));
    if (speed)
        sendLodeCommand(Command::SET_SPEED, QStringLiteral("02"), setPointData(*speed));
    if (elevation)
        sendLodeCommand(Command::SET_ELEVATION, QStringLiteral("02"), setPointData(*elevation));
}

void LodeTreadmill::requestLoad()
{
    setRequestGrade(-1.0f);
    sendLodeCommand(Command::REAL_SPEED);
    sendLodeCommand(Command::REAL_ELEVATION);
}

void LodeTreadmill::startBP()
{
    sendLodeCommand(Command::START_BPM);
}

void LodeTreadmill::breakBP()
{
    sendLodeCommand(Command::ABORT_BPM);
}

void LodeTreadmill::requestBP()
{
    sendLodeCommand(Command::BPM);
}

void LodeTreadmill::requestSpO2()
{
    sendLodeCommand(Command::SPO2);
}

std::optional<QByteArray> LodeTreadmill::takeReply(qsizetype& dropped)
{
    for (;;) {
        const qsizetype start = result_.indexOf(kStartByte);
        const qsizetype noise = start < 0 ? result_.size() : start;
        result_.remove(0, noise);
        dropped += noise;
        if (result_.isEmpty())
            return std::nullopt;
        if (auto n = crcReplyLength(result_, 0)) {
            QByteArray reply = result_.left(*n);
            result_.remove(0, *n);
            return reply;
        }
        if (const qsizetype later = laterReplyStart(); later > 0) {
            result_.remove(0, later);
            dropped += later;
            continue;
        }
        if (result_.size() <= kMaxReplyBytes)
            return std::nullopt;
        // No answer fits behind this start byte: it was noise.
        result_.remove(0, 1);
        ++dropped;
    }
}

// A later start byte that opens a whole answer, with its CRC and its length byte agreeing,
// shows that the bytes before it were noise. Only the span one answer long is searched, so
// a long noisy burst costs time in proportion to its length.
qsizetype LodeTreadmill::laterReplyStart() const
{
    const qsizetype span = std::min(result_.size(), kMaxReplyBytes);
    for (qsizetype s = result_.indexOf(kStartByte, 1); s > 0 && s < span; s = result_.indexOf(kStartByte, s + 1)) {
        const auto n = crcReplyLength(result_, s);
        if (n && s + 3 < result_.size() && *n == kMinReplyBytes + uint8_t(result_[s + 3]))
            return s;
    }
    return 0;
}

void LodeTreadmill::handleReceivedData(const QByteArray& data)
{
    Reports reports;
    qsizetype dropped = 0;
    {
        std::scoped_lock lock(mutex_);
        result_ += data;
        while (auto reply = takeReply(dropped))
            handleLodeReply(*reply, reports);
    }
    if (dropped > 0)
        qCInfo(lcLode) << "dropped" << dropped << "bytes that belong to no answer";
    for (const auto& call : reports)
        report(call);
}

void LodeTreadmill::handleLodeReply(const QByteArray& reply, Reports& reports)
{
    const auto command = uint8_t(reply[1]);
    const auto status = uint8_t(reply[2]);
    if (status != kAccepted) {
        // The answer names the command it refuses; the last one sent is only a fallback,
        // since set-points and load requests go out two at a time.
        const auto refused = commandFromCode(BinaryDecimalHex::hexByte(command));
        const QString code = BinaryDecimalHex::hexByte(status);
        const QString details = statusText(refused ? refused : currentCommand_, code);
        reports.push_back([code, details](ZKStressPortDelegate& d) { d.onErrorWithCode(code, details); });
        return;
    }
    const bool isSpeed = command == uint8_t(Command::REAL_SPEED);
    const bool isGrade = command == uint8_t(Command::REAL_ELEVATION);
    if (isSpeed || isGrade) {
        if (reply.size() < kValueReplyBytes) {
            qCInfo(lcLode) << "load answer without a value:" << reply.toHex(' ');
            return;
        }
        const float value = float((uint8_t(reply[4]) << 8) | uint8_t(reply[5]));
        if (isSpeed)
            setRequestSpeed(value);
        else
            setRequestGrade(value);
    }
    const float speed = requestSpeed();
    const float grade = requestGrade();
    if (speed != -1.0f && grade != -1.0f)
        reports.push_back([speed, grade](ZKStressPortDelegate& d) { d.onReceivedTreadmillLoadWithSpeed(speed, grade); });
}

} // namespace corvana

#include "devices/drivers/BPDevice.h"

#include "devices/BinaryDecimalHex.h"
#include "platform/serial/SerialPort.h"

#include <QRegularExpression>

#include <cstdio>

namespace corvana {

namespace {

const QByteArray kInitReply = QByteArrayLiteral("INITR\n\r00000\n\r00000\n\r00000\n\r");
const QString kPartSeparator = QStringLiteral("\n\r");
const QString kUserValue = QStringLiteral("tango");
constexpr float kMaxSystolic = 223.0f;

// Received bytes as text for the patterns below, one character a byte: the answers are ASCII,
// and a byte that is not stays one character that no pattern takes for a digit or a blank.
QString byteText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

// At the end of the text: answers are read as soon as their last character arrives.
const QRegularExpression& bloodPressureReply()
{
    static const QRegularExpression re(
        QStringLiteral("[0-9]{3,4}[A-Z]\\s\\s.[0-9]{4}\\s\\s.[0-9]{4}\\s\\s.[0-9]{4}\\s\\s[0]{0,1}$"));
    return re;
}

const QRegularExpression& spo2Reply()
{
    static const QRegularExpression re(QStringLiteral("[0-9]{4}%\\s\\s$"));
    return re;
}

// A decimal number in the C locale that uses up the whole text; 0 otherwise.
float number(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    if (latin.isEmpty() || std::isspace(uchar(latin[0])))
        return 0.0f;
    char* end = nullptr;
    const float value = std::strtof(latin.constData(), &end);
    return end == latin.constData() + latin.size() ? value : 0.0f;
}

int bloodPressureStatus(float sys, float dia)
{
    if (sys > kMaxSystolic)
        return 1;
    if (sys == 0.0f || dia == 0.0f)
        return 3;
    if (sys <= dia)
        return 2;
    return 0;
}

} // namespace

QString BPDevice::text(Tango_Type type)
{
    switch (type) {
    case Tango_Type::normal: return {};
    case Tango_Type::INIT: return QStringLiteral("init");
    case Tango_Type::START: return QStringLiteral("start");
    case Tango_Type::BREAK: return QStringLiteral("break");
    case Tango_Type::LAST: return QStringLiteral("last");
    case Tango_Type::FINISH: return QStringLiteral("finish");
    case Tango_Type::CLEAR: return QStringLiteral("clear");
    case Tango_Type::SPO2: return QStringLiteral("SPO2");
    }
    return {};
}

std::optional<BPDevice::Tango_Type> BPDevice::tangoTypeFromText(const QString& t)
{
    for (Tango_Type type : {Tango_Type::normal, Tango_Type::INIT, Tango_Type::START, Tango_Type::BREAK,
                            Tango_Type::LAST, Tango_Type::FINISH, Tango_Type::CLEAR, Tango_Type::SPO2}) {
        if (text(type) == t)
            return type;
    }
    return std::nullopt;
}

QByteArray BPDevice::taskJoint() const
{
    std::scoped_lock lock(mutex_);
    return taskJoint_;
}

bool BPDevice::isINIT() const
{
    std::scoped_lock lock(mutex_);
    return isINIT_;
}

std::optional<BPDevice::Tango_Type> BPDevice::type() const
{
    std::scoped_lock lock(mutex_);
    return type_;
}

void BPDevice::setSerialPort(std::shared_ptr<corvana::SerialPort> port)
{
    listenToSerialPort(std::move(port));
}

void BPDevice::sendTangoCommand(const QString& hex, Tango_Type type)
{
    {
        std::scoped_lock lock(mutex_);
        type_ = type;
        // Leftovers of an earlier exchange must not keep the next answer from matching.
        taskJoint_.clear();
    }
    const QByteArray bytes = BinaryDecimalHex::convertHexStrToData(hex).value_or(QByteArray());
    const corvana::SerialPacketPattern echo{bytes, kUserValue};
    if (auto port = serialPort()) {
        port->startListeningForPackets(echo);
        port->sendRequest({bytes, kUserValue, kRequestTimeoutSeconds, echo});
    }
}

void BPDevice::startBP()
{
    bool initialise = false;
    {
        std::scoped_lock lock(mutex_);
        initialise = isINIT_;
        isINIT_ = false;
    }
    if (initialise)
        sendTangoCommand(QStringLiteral("494e4954") + QStringLiteral("0a0d"), Tango_Type::INIT);
    else
        sendTangoCommand(QStringLiteral("53545254") + QStringLiteral("0a0d"), Tango_Type::START);
    std::printf("tango开始测量血压\n");
    std::fflush(stdout);
}

void BPDevice::breakBP()
{
    sendTangoCommand(QStringLiteral("53544f50") + QStringLiteral("0a0d"), Tango_Type::BREAK);
}

void BPDevice::requestBP()
{
    sendTangoCommand(QStringLiteral("44415441") + QStringLiteral("0a0d"), Tango_Type::LAST);
}

void BPDevice::clearBP()
{
    sendTangoCommand(QStringLiteral("434c5252") + QStringLiteral("0a0d"), Tango_Type::CLEAR);
}

void BPDevice::requestSpO2()
{
    {
        std::scoped_lock lock(mutex_);
        type_ = Tango_Type::SPO2;
        taskJoint_.clear();
    }
    sendBytes(QStringLiteral("SPO2\n\r").toUtf8());
}

void BPDevice::handleReceivedData(const QByteArray& data)
{
    Reports reports;
    {
        std::scoped_lock lock(mutex_);
        taskJoint_ += data;
        handleTangoReply(reports);
        if (taskJoint_.size() > kMaxReplyBytes)
            taskJoint_ = taskJoint_.right(kMaxReplyBytes);
    }
    for (const auto& call : reports)
        report(call);
}

void BPDevice::handleTangoReply(Reports& reports)
{
    if (type_ == Tango_Type::SPO2 && matchSpO2(reports))
        return;
    if (matchInit(reports))
        return;
    matchBloodPressure(reports);
}

// An SpO2 answer split over two reads is still read once its end arrives.
bool BPDevice::matchSpO2(Reports& reports)
{
    const auto m = spo2Reply().match(byteText(taskJoint_));
    if (!m.hasMatch())
        return false;
    const float spo2 = number(m.captured(0).left(4));
    reports.push_back([spo2](ZKStressPortDelegate& d) { d.onReceivedSpO2WithSpO2(spo2, 1); });
    taskJoint_.clear();
    type_ = Tango_Type::normal;
    return true;
}

bool BPDevice::matchInit(Reports& reports)
{
    if (!taskJoint_.endsWith(kInitReply))
        return false;
    reports.push_back([](ZKStressPortDelegate& d) { d.onReceivedBPWithSysBP(0.0f, 0.0f, 3); });
    taskJoint_.clear();
    return true;
}

bool BPDevice::matchBloodPressure(Reports& reports)
{
    const auto m = bloodPressureReply().match(byteText(taskJoint_));
    if (!m.hasMatch())
        return false;
    const QString reply = m.captured(0);
    std::printf("-------- %s\n", qPrintable(reply));
    std::fflush(stdout);
    const QStringList parts = reply.split(kPartSeparator);
    const float sys = number(parts.value(1));
    const float dia = number(parts.value(2));
    const int status = type_ == Tango_Type::LAST ? 4 : bloodPressureStatus(sys, dia);
    reports.push_back([sys, dia, status](ZKStressPortDelegate& d) { d.onReceivedBPWithSysBP(sys, dia, status); });
    taskJoint_.clear();
    type_ = Tango_Type::normal;
    return true;
}

} // namespace corvana

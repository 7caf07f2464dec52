#include "devices/drivers/TM_400V2.h"

#include "devices/BinaryDecimalHex.h"

#include <QLoggingCategory>

#include <charconv>
#include <cmath>

namespace corvana {

Q_LOGGING_CATEGORY(lcTm400, "corvana.devices.tm400")

namespace {

// The float's shortest decimal form read as a double, so 3.3 gives 33 tenths, not 32.
int tenthsOf(float value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return static_cast<int>(std::trunc(std::stod(std::string(text, end)) * 10.0));
}

} // namespace

void TM_400V2::setSerialPort(std::shared_ptr<corvana::SerialPort> port)
{
    listenToSerialPort(std::move(port)); // for the opened and removed notices; answers are ignored
}

QString TM_400V2::checkByte(const QStringList& fields)
{
    int64_t sum = 0;
    for (const QString& field : fields)
        sum += BinaryDecimalHex::getDecimalByBinary(BinaryDecimalHex::getBinaryByHex(field));
    return BinaryDecimalHex::hexByte(uint8_t(0x100 - sum % 0x100));
}

void TM_400V2::sendTM400Frame(const QStringList& fields)
{
    sendHex(QStringLiteral("23") + fields.join(QString()) + checkByte(fields));
}

void TM_400V2::startDeivce()
{
    sendTM400Frame({"E3", "10", "00", "10", "00"});
}

void TM_400V2::stopStressDevice()
{
    sendTM400Frame({"E3", "10", "00", "20", "00"});
}

void TM_400V2::setLoad(float kmph, float grade)
{
    setTM400Speed(kmph);
    setTM400Grade(grade);
}

void TM_400V2::setTM400Speed(float kmph)
{
    const auto speed = checkedSetPoint(kmph, 0.0f, kMaxSpeedKmh, QStringLiteral("speed"), QStringLiteral("km/h"));
    if (speed)
        sendTM400Frame({"E3", "00", "61", BinaryDecimalHex::hexByte(uint8_t(tenthsOf(*speed))), "00"});
}

void TM_400V2::setTM400Grade(float grade)
{
    const auto checked = checkedSetPoint(grade, 0.0f, kMaxGradePercent, QStringLiteral("grade"), QStringLiteral("%"));
    if (!checked)
        return;
    // The treadmill takes whole percent only: leaving a fractional grade unsent would keep
    // the belt at its old grade, so the nearest whole percent goes out instead.
    const float whole = std::round(*checked);
    if (whole != *checked)
        qCInfo(lcTm400) << "grade" << *checked << "% sent as" << whole << "%";
    sendTM400Frame({"E4", "00", "63", "19", BinaryDecimalHex::hexByte(uint8_t(whole))});
}

} // namespace corvana

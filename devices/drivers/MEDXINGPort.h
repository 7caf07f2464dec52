#pragma once

#include "devices/ZKStressDevice.h"

#include <QString>

namespace corvana {

// MEDXING pulse oximeter on a serial port: it sends frames by itself; byte 8 of a frame that
// carries 25 95 at bytes 4 and 5 is the SpO2, reported whenever it changes.
class MEDXINGPort : public ZKStressDevice
{
public:
    // What subTextFrom(text, start, end) gives when the text does not reach start.
    static const QString kOutOfRange;

    // Characters start..end (both included, end cut to the text); kOutOfRange when the text
    // has start characters or fewer.
    static QString subTextFrom(const QString& text, qsizetype start, qsizetype end);
    // Characters from start to the end; empty when the text has start characters or fewer.
    static QString subTextFrom(const QString& text, qsizetype start);
    // Hex digits to a number, digit by digit; empty text gives 0.
    static int64_t integerFromHexText(const QString& text);

    using ZKStressDevice::ZKStressDevice;

    QString befoSpO2Value() const;

    void setSerialPort(std::shared_ptr<corvana::SerialPort> port) override;
    void requestSpO2() override {}

    // One frame as lower-case hex text.
    virtual void parseSpO2HexString(const QString& hex);

protected:
    void handleReceivedData(const QByteArray& data) override;
    // The sensor is gone: its last value is no longer current (reported as -1), and the
    // first value after it comes back is reported even when it equals the old one.
    void reportNoReading();

private:
    // Keeps `piece` as the last value; false when it is the same as before.
    bool takeNewValue(const QString& piece);

    QString befoSpO2Value_;
};

} // namespace corvana

#pragma once

// A driver talking through a real serial port to a simulated device on a pseudo-terminal,
// with a callback object that records every report as text.

#include "devices/ZKStressDevice.h"
#include "platform/serial/SerialPort.h"
#include "tests/support/PtyDevice.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempDocuments.h"

#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace corvana::test {

// Drivers write the shared device log; it must land in a temporary Documents folder that
// lives as long as the test program.
inline TempDocuments programDocuments;

// Each report as one line: "load 50 30", "error 40 treadmill not in terminal mode", ...
class RecordingDelegate : public ZKStressPortDelegate
{
public:
    QStringList reports() const
    {
        std::scoped_lock lock(mutex_);
        return reports_;
    }
    void clear()
    {
        std::scoped_lock lock(mutex_);
        reports_.clear();
    }

    void onReceivedTreadmillLoadWithSpeed(float speed, float grade) override
    {
        add(QStringLiteral("load %1 %2").arg(speed).arg(grade));
    }
    void onReceivedErgometerPowerWithPower(float power) override { add(QStringLiteral("power %1").arg(power)); }
    void onReceivedErgometerRpmWithRpm(float rpm) override { add(QStringLiteral("rpm %1").arg(rpm)); }
    void onReceivedBPWithSysBP(float sys, float dia, int status) override
    {
        add(QStringLiteral("bp %1 %2 %3").arg(sys).arg(dia).arg(status));
    }
    void onReceivedSpO2WithSpO2(float spo2, int status) override
    {
        add(QStringLiteral("spo2 %1 %2").arg(spo2).arg(status));
    }
    void portWasOpened() override { add(QStringLiteral("opened")); }
    void portWasRemovedFromSystem() override { add(QStringLiteral("removed")); }
    void onErrorWithCode(const QString& code, const QString& details) override
    {
        add(QStringLiteral("error %1 %2").arg(code, details));
    }
    void successfully() override { add(QStringLiteral("ok")); }
    void deviceIsReadyWithIsReady(bool ready) override { add(QStringLiteral("ready %1").arg(ready)); }

private:
    void add(const QString& line)
    {
        std::scoped_lock lock(mutex_);
        reports_ << line;
    }

    mutable std::mutex mutex_;
    QStringList reports_;
};

// Spaced hex as bytes: "02 01 00" -> 02 01 00.
inline QByteArray bytes(const char* spacedHex)
{
    return QByteArray::fromHex(QByteArray(spacedHex).replace(' ', ""));
}

inline std::string hex(const QByteArray& data)
{
    return data.toHex(' ').toUpper().toStdString();
}

template <typename Driver>
class DriverOnPty
{
public:
    explicit DriverOnPty(std::shared_ptr<Driver> driver)
        : driver(std::move(driver))
    {
        qtApp();
    }

    // Binds and opens the port with the driver's line settings, as the device manager does;
    // a driver that listens to its port reports the opening, which is then forgotten.
    void open(bool listens = true)
    {
        port = SerialPort::create(device.path());
        driver->setZk_delegate(delegate);
        driver->setSerialPort(port);
        port->setBaudRate(driver->baud());
        port->open();
        ASSERT_TRUE(waitUntil([&] { return port->isOpen(); }));
        if (!listens)
            return;
        ASSERT_TRUE(waitUntil([&] { return !delegate->reports().isEmpty(); }));
        ASSERT_EQ(delegate->reports(), QStringList({"opened"}));
        delegate->clear();
    }

    // Waits until the device has received exactly `expected`, then forgets it.
    void expectSent(const QByteArray& expected)
    {
        waitUntil([&] { return device.received().size() >= expected.size(); }, 2000);
        EXPECT_EQ(hex(device.received()), hex(expected));
        device.clearReceived();
    }

    // Sends bytes from the device and waits until the driver's reports reach `count` lines.
    bool replyAndWait(const QByteArray& reply, qsizetype count)
    {
        device.reply(reply);
        return waitUntil([&] { return delegate->reports().size() >= count; }, 2000);
    }

    // Lets the event loop deliver whatever is on its way.
    static void settle(int ms = 100)
    {
        QElapsedTimer t;
        t.start();
        waitUntil([&] { return t.elapsed() >= ms; });
    }

    PtyDevice device;
    std::shared_ptr<Driver> driver;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<SerialPort> port;
};

} // namespace corvana::test

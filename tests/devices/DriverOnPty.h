#pragma once

// A driver talking through a real serial port to a simulated device on a pseudo-terminal,
// with a callback object that records every report as text.

#include "devices/ZKStressDevice.h"
#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortDelegate.h"
#include "tests/support/PtyDevice.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempDocuments.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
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

// Stands between a port and whoever hears it (the driver, or nobody when the driver does not
// listen), passing every notice on unchanged and counting the bytes the port has read.
class PortTap : public SerialPortDelegate
{
public:
    explicit PortTap(std::weak_ptr<SerialPortDelegate> next)
        : next_(std::move(next))
    {
    }

    qsizetype bytesRead() const { return bytesRead_.load(); }
    // Requests the port gave up waiting for, each counted after the driver heard of it.
    int requestTimeouts() const { return timeouts_.load(); }

    void serialPortWasRemovedFromSystem(SerialPort& port) override
    {
        pass([&](SerialPortDelegate& d) { d.serialPortWasRemovedFromSystem(port); });
    }
    void serialPortWasOpened(SerialPort& port) override
    {
        pass([&](SerialPortDelegate& d) { d.serialPortWasOpened(port); });
    }
    void serialPortWasClosed(SerialPort& port) override
    {
        pass([&](SerialPortDelegate& d) { d.serialPortWasClosed(port); });
    }
    void serialPortDidEncounterError(SerialPort& port, const QString& error) override
    {
        pass([&](SerialPortDelegate& d) { d.serialPortDidEncounterError(port, error); });
    }
    // Counted after the driver has handled the bytes: a count reached means they are handled.
    void serialPortDidReceiveData(SerialPort& port, const QByteArray& data) override
    {
        pass([&](SerialPortDelegate& d) { d.serialPortDidReceiveData(port, data); });
        bytesRead_ += data.size();
    }
    void serialPortDidReceivePacket(SerialPort& port, const QByteArray& packet,
                                    const SerialPacketPattern& pattern) override
    {
        pass([&](SerialPortDelegate& d) { d.serialPortDidReceivePacket(port, packet, pattern); });
    }
    void serialPortDidReceiveResponse(SerialPort& port, const QByteArray& response,
                                      const SerialRequest& request) override
    {
        pass([&](SerialPortDelegate& d) { d.serialPortDidReceiveResponse(port, response, request); });
    }
    void serialPortRequestDidTimeout(SerialPort& port, const SerialRequest& request) override
    {
        pass([&](SerialPortDelegate& d) { d.serialPortRequestDidTimeout(port, request); });
        ++timeouts_;
    }

private:
    template <typename F>
    void pass(F&& call)
    {
        if (auto next = next_.lock())
            call(*next);
    }

    std::weak_ptr<SerialPortDelegate> next_;
    std::atomic<qsizetype> bytesRead_{0};
    std::atomic<int> timeouts_{0};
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
        tap = std::make_shared<PortTap>(port->delegate());
        port->setDelegate(tap);
        port->setBaudRate(driver->baud());
        port->open();
        ASSERT_TRUE(waitUntil([&] { return port->isOpen(); }));
        if (!listens)
            return;
        ASSERT_TRUE(waitUntil([&] { return !delegate->reports().isEmpty(); }));
        ASSERT_EQ(delegate->reports(), QStringList({"opened"}));
        delegate->clear();
    }

    // Waits until the device has received exactly `expected`, then forgets it. Nothing sent
    // cannot be waited for: checks that a step sends nothing use expectNothingSentBefore.
    void expectSent(const QByteArray& expected)
    {
        if (expected.isEmpty()) {
            ADD_FAILURE() << "expectSent(\"\") passes before anything could arrive; use expectNothingSentBefore";
            return;
        }
        expectReceivedExactly(expected);
    }

    // Checks that what ran since the last check sent nothing: `later`, a step that does send,
    // must be the first to reach the device, with exactly `laterSends`. One port carries the
    // bytes in call order, so anything written before `later` would arrive ahead of its bytes;
    // a driver command that queues behind an unanswered request queues behind it here too.
    void expectNothingSentBefore(const std::function<void()>& later, const QByteArray& laterSends)
    {
        ASSERT_FALSE(laterSends.isEmpty()) << "the later step must send something";
        later();
        expectReceivedExactly(laterSends);
    }

    // For a driver that writes nothing at all: the port itself then writes a marker, which
    // must be the first bytes to arrive.
    void expectNothingSent()
    {
        const QByteArray marker = QByteArrayLiteral("\x7E<marker>\x7E");
        port->sendData(marker);
        expectReceivedExactly(marker);
    }

    // Sends bytes from the device and waits until the port has read everything the device has
    // sent and handed it to the driver. Both happen on this thread, so whatever the driver
    // reports about those bytes has been reported by then, and nothing more will be.
    void replyAndWaitRead(const QByteArray& reply)
    {
        device.reply(reply);
        ASSERT_TRUE(waitUntil([&] { return tap->bytesRead() >= device.bytesSent(); }))
            << "read " << tap->bytesRead() << " of " << device.bytesSent() << " bytes";
    }

    // Sends bytes from the device and waits until the driver's reports reach `count` lines.
    bool replyAndWait(const QByteArray& reply, qsizetype count)
    {
        device.reply(reply);
        return waitUntil([&] { return delegate->reports().size() >= count; });
    }

    // Lets the event loop run for a while: for pacing a test, never as proof that something
    // did not happen (see expectNothingSentBefore and replyAndWaitRead).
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
    std::shared_ptr<PortTap> tap;

private:
    void expectReceivedExactly(const QByteArray& expected)
    {
        ASSERT_TRUE(waitUntil([&] { return device.received().size() >= expected.size(); }))
            << "the device received " << hex(device.received()) << ", awaiting " << hex(expected);
        EXPECT_EQ(hex(device.received()), hex(expected));
        device.clearReceived();
    }
};

} // namespace corvana::test

#pragma once

// The device controller driving simulated devices on pseudo-terminals, with a loop clock the
// test steps by hand: one step is exactly one turn of the control loop.

#include "app/control/DeviceLoopClock.h"
#include "app/control/DeviceSettings.h"
#include "app/control/zkDeviceControllerView.h"
#include "devices/StressECGDeviceManager.h"
#include "platform/serial/SerialPortManager.h"
#include "tests/support/PluggedDevice.h"
#include "tests/support/PtyDevice.h"
#include "tests/support/QtApp.h"

#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace corvana::test {

// Settings as plain values; the loop reads them on its thread, so every field is guarded.
class FixedDeviceSettings : public DeviceSettings
{
public:
    struct Values
    {
        // Each with its default, so that a test names only the values it sets.
        QString deviceName{};
        QString devicePort{};
        bool openDemo = false;
        QString bpDevicePort{};
        QString spo2DeviceName{};
        QString spo2DevicePort{};
    };

    void set(const Values& values)
    {
        std::scoped_lock lock(mutex_);
        values_ = values;
    }
    template <typename Edit>
    void edit(Edit edit)
    {
        std::scoped_lock lock(mutex_);
        edit(values_);
    }

    QString deviceName() const override { return read().deviceName; }
    QString devicePort() const override { return read().devicePort; }
    bool openDemo() const override { return read().openDemo; }
    bool availableBP() const override { return !read().bpDevicePort.trimmed().isEmpty(); }
    QString bpDevicePort() const override { return read().bpDevicePort; }
    bool availableSpO2() const override { return !read().spo2DeviceName.trimmed().isEmpty(); }
    QString spo2DeviceName() const override { return read().spo2DeviceName; }
    QString spo2DevicePort() const override { return read().spo2DevicePort; }

private:
    Values read() const
    {
        std::scoped_lock lock(mutex_);
        return values_;
    }

    mutable std::mutex mutex_;
    Values values_;
};

// Virtual seconds that move only when the test steps the loop.
class SteppedClock : public DeviceLoopClock
{
public:
    double now() const override
    {
        std::scoped_lock lock(mutex_);
        return now_;
    }
    void sleepFor(double seconds) override
    {
        std::unique_lock lock(mutex_);
        wakeAt_ = now_ + seconds;
        asleep_ = true;
        ++turns_;
        wake_.wait(lock, [&] { return interrupted_ || now_ >= wakeAt_; });
        asleep_ = false;
    }
    void interrupt() override
    {
        {
            std::scoped_lock lock(mutex_);
            interrupted_ = true;
        }
        wake_.notify_all();
    }

    // Lets the loop finish its present sleep and run exactly one more turn.
    bool step()
    {
        if (!waitUntil([&] { return asleep(); }))
            return false;
        long turnsBefore = 0;
        {
            std::scoped_lock lock(mutex_);
            now_ = wakeAt_;
            turnsBefore = turns_;
        }
        wake_.notify_all();
        return waitUntil([&] {
            std::scoped_lock lock(mutex_);
            return turns_ > turnsBefore && asleep_;
        });
    }
    // Turns until the virtual time has moved on by `seconds`.
    bool run(double seconds)
    {
        const double until = now() + seconds;
        while (now() < until) {
            if (!step())
                return false;
        }
        return true;
    }

private:
    bool asleep() const
    {
        std::scoped_lock lock(mutex_);
        return asleep_;
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    double now_ = 0.0;
    double wakeAt_ = 0.0;
    long turns_ = 0;
    bool asleep_ = false;
    bool interrupted_ = false;
};

// What a simulated device has understood of the bytes sent to it, one line per command.
class HeardCommands
{
public:
    void add(const QString& line)
    {
        std::scoped_lock lock(mutex_);
        lines_ << line;
    }
    QStringList lines() const
    {
        std::scoped_lock lock(mutex_);
        return lines_;
    }
    bool endsWith(const QStringList& tail) const
    {
        const QStringList all = lines();
        return all.size() >= tail.size() && all.mid(all.size() - tail.size()) == tail;
    }

private:
    mutable std::mutex mutex_;
    QStringList lines_;
};

} // namespace corvana::test

#pragma once

#include <QString>
#include <QThread>

#include <functional>
#include <memory>

namespace corvana {

// The one thread of a central: every Bluetooth object of a backend lives here and every
// event of the central and its peripherals is delivered here, one at a time, in order.
// Destroy it from another thread: one destroyed on its own thread is logged, and its thread
// ends once the step running it returns.
class BleQueue {
public:
    explicit BleQueue(const QString& label);
    ~BleQueue();

    BleQueue(const BleQueue&) = delete;
    BleQueue& operator=(const BleQueue&) = delete;

    // Runs the step on the queue later, after everything posted before it.
    void post(std::function<void()> step) const;
    // Runs the step at once when called on the queue, else posts it.
    void dispatch(std::function<void()> step) const;
    // Runs the step on the queue and waits for it; never call it from the main thread
    // while the queue may be waiting for the main thread.
    void runAndWait(const std::function<void()>& step) const;

    bool isCurrent() const;
    // Parent for the Qt objects a backend creates on the queue.
    QObject* context() const { return m_context; }

private:
    std::unique_ptr<QThread> m_thread;
    QObject* m_context;
};

} // namespace corvana

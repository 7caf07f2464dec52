#include "platform/ble/BleQueue.h"

#include "platform/ble/BleLog.h"

#include <QObject>

#include <thread>

namespace corvana {

BleQueue::BleQueue(const QString& label)
    : m_thread(std::make_unique<QThread>())
    , m_context(new QObject)
{
    m_thread->setObjectName(label);
    m_context->moveToThread(m_thread.get());
    // The context and its children go with the thread's last events.
    QObject::connect(m_thread.get(), &QThread::finished, m_context, &QObject::deleteLater);
    m_thread->start();
}

BleQueue::~BleQueue()
{
    m_thread->quit();
    if (isCurrent()) {
        // A thread cannot wait for itself, and destroying it while it runs aborts the program:
        // another thread waits for it to end after this step, then frees it.
        qCCritical(lcBle) << "Bluetooth queue" << m_thread->objectName() << "destroyed on its own thread";
        std::thread([thread = m_thread.release()] {
            thread->wait();
            delete thread;
        }).detach();
        return;
    }
    m_thread->wait();
}

void BleQueue::post(std::function<void()> step) const
{
    QMetaObject::invokeMethod(m_context, std::move(step), Qt::QueuedConnection);
}

void BleQueue::dispatch(std::function<void()> step) const
{
    if (isCurrent())
        step();
    else
        post(std::move(step));
}

void BleQueue::runAndWait(const std::function<void()>& step) const
{
    if (isCurrent())
        step();
    else
        QMetaObject::invokeMethod(m_context, step, Qt::BlockingQueuedConnection);
}

bool BleQueue::isCurrent() const
{
    return QThread::currentThread() == m_thread.get();
}

} // namespace corvana

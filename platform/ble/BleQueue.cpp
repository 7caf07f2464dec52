#include "platform/ble/BleQueue.h"

#include <QObject>

namespace corvana {

BleQueue::BleQueue(const QString& label)
    : m_context(new QObject)
{
    m_thread.setObjectName(label);
    m_context->moveToThread(&m_thread);
    // The context and its children go with the thread's last events.
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
}

BleQueue::~BleQueue()
{
    Q_ASSERT(!isCurrent());
    m_thread.quit();
    m_thread.wait();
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
    return QThread::currentThread() == &m_thread;
}

} // namespace corvana

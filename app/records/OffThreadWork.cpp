#include "app/records/OffThreadWork.h"

#include <QEventLoop>
#include <QThread>

#include <memory>

namespace corvana {

void OffThreadWork::run(const std::function<void()>& work)
{
    QEventLoop answering;
    const std::unique_ptr<QThread> thread(QThread::create(work));
    // Queued, so that a thread done before the loop runs still ends it.
    QObject::connect(thread.get(), &QThread::finished, &answering, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    answering.exec();
    // The loop also ends when the program quits: the quit waits for the work.
    thread->wait();
}

} // namespace corvana

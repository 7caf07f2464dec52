#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace corvana::test {

template <typename Pred>
bool waitUntil(Pred pred, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > timeoutMs)
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace corvana::test

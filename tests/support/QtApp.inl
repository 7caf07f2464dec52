#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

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

template <typename Pred>
bool waitUntil(Pred pred, std::source_location where)
{
    if (waitUntil(pred, kDefaultWaitMs))
        return true;
    std::fprintf(stderr, "%s:%u: waited %d s in vain\n", where.file_name(), unsigned(where.line()),
                 kDefaultWaitMs / 1000);
    return false;
}

} // namespace corvana::test

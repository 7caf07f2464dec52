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
    tellWaitedInVain(where, kDefaultWaitMs);
    return false;
}

inline void tellWaitedInVain(std::source_location where, int timeoutMs, const char* what)
{
    std::fprintf(stderr, "%s:%u: waited %d s in vain%s%s\n", where.file_name(), unsigned(where.line()),
                 timeoutMs / 1000, what ? " for " : "", what ? what : "");
}

} // namespace corvana::test

#pragma once

#include "tests/support/QtApp.h"

#include <QProcess>
#include <QString>

namespace corvana::test {

// How a child program ended, with what it printed.
struct EndedChild
{
    bool ended = false;
    int exitCode = -1;
    QString output;
};

// Waits for `child`, once started, to end within `timeoutMs`; one that does not is killed and
// counts as not ended.
inline EndedChild waitForEnd(QProcess& child, int timeoutMs)
{
    EndedChild outcome;
    if (!child.waitForStarted())
        return outcome;
    outcome.ended = waitUntil([&] { return child.state() == QProcess::NotRunning; }, timeoutMs);
    if (!outcome.ended) {
        child.kill();
        child.waitForFinished();
    }
    outcome.exitCode = child.exitCode();
    outcome.output = QString::fromLocal8Bit(child.readAll());
    return outcome;
}

} // namespace corvana::test

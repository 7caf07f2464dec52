#pragma once

// A program, or this test program run again for the running test alone, under the debugger:
// stopped as it enters a function, made to do there what a test needs (kill it, change a file under it), and
// left to go on. The child knows it is the child by a variable of its environment.

#include "tests/support/ParentDeath.h"
#include "tests/support/RunningTest.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace corvana::test {

struct DebuggedRun
{
    bool ended = false;   // within the time given
    bool stopped = false; // at the function
    QString output;       // the child's and the debugger's, its end
};

// Runs `program` with `programArguments` to its end: stopped as it first enters `breakAt`, where
// the debugger's commands `atTheStop` run (e.g. "finish", "shell …", "signal SIGKILL"), then on
// without stopping again.
inline DebuggedRun runProgramStoppedAt(const QString& program, const QStringList& programArguments,
                                       const QString& breakAt, const QStringList& atTheStop,
                                       const QProcessEnvironment& environment, int timeoutMs)
{
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-batch"), QStringLiteral("-nx"),
                          QStringLiteral("-ex"), QStringLiteral("set breakpoint pending on"),
                          QStringLiteral("-ex"), QStringLiteral("break ") + breakAt,
                          QStringLiteral("-ex"), QStringLiteral("run")};
    for (const QString& command : atTheStop)
        arguments << QStringLiteral("-ex") << command;
    // A function of a shared library is stopped at twice: at its call stub, then in itself.
    arguments << QStringLiteral("-ex") << QStringLiteral("delete") << QStringLiteral("-ex") << QStringLiteral("continue")
              << QStringLiteral("--args") << program << programArguments;
    QProcess child;
    child.setProcessEnvironment(environment);
    // The debugger takes the program it started with it as it ends.
    diesWithThisProcess(child);
    child.start(QStringLiteral("gdb"), arguments);
    DebuggedRun run;
    run.ended = child.waitForFinished(timeoutMs);
    if (!run.ended) {
        child.kill();
        child.waitForFinished();
    }
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    // The debugger tells of the stop as "Breakpoint 1, ...", "Breakpoint 1.1, ..." or
    // "Thread n ... hit Breakpoint 1, ...".
    run.stopped = out.contains(QRegularExpression(QStringLiteral("Breakpoint 1(\\.\\d+)?, ")));
    run.output = out.right(4000) + u'\n' + QString::fromUtf8(child.readAllStandardError()).right(4000);
    return run;
}

// As runProgramStoppedAt(), the child being this test program run for the running test alone.
inline DebuggedRun runStoppedAt(const QString& breakAt, const QStringList& atTheStop,
                                const QProcessEnvironment& environment, int timeoutMs)
{
    return runProgramStoppedAt(QCoreApplication::applicationFilePath(), {runningTestFilter()}, breakAt, atTheStop,
                               environment, timeoutMs);
}

} // namespace corvana::test

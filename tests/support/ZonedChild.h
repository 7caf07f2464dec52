#pragma once

// This test program run again, for the running test alone, in a time zone of its own: the zone is
// read as a process starts, so a workstation elsewhere is another process. The child knows its
// part by a variable of its environment and tells how it went by its exit status.

#include "tests/support/ParentDeath.h"
#include "tests/support/RunningTest.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace corvana::test {

inline constexpr const char* kZonedPart = "CORVANA_TEST_ZONED_PART";

// The part this run plays; empty in the test's own run.
inline QString zonedPart()
{
    return qEnvironmentVariable(kZonedPart);
}

struct ZonedRun
{
    bool passed = false; // ended within the time given, every expectation met
    QString output;      // its end
};

inline ZonedRun runInZone(const QString& zone, const QString& part, QProcessEnvironment environment, int timeoutMs)
{
    environment.insert(QStringLiteral("TZ"), zone);
    environment.insert(QString::fromLatin1(kZonedPart), part);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    diesWithThisProcess(child);
    child.start(QCoreApplication::applicationFilePath(), {runningTestFilter()});
    ZonedRun run;
    const bool ended = child.waitForFinished(timeoutMs);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    run.passed = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    run.output = (ended ? QString() : QStringLiteral("did not end in time\n"))
        + QString::fromUtf8(child.readAllStandardOutput()).right(4000);
    return run;
}

} // namespace corvana::test

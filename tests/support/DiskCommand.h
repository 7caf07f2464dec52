#pragma once

// A command that makes, changes or lets go of a disk of the test's own (mount, mkfs, chattr, …).

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace corvana::test {

constexpr int kDiskCommandWaitMs = 60000;

struct DiskCommandRun
{
    bool hung = false;      // killed when it did not finish within kDiskCommandWaitMs
    bool succeeded = false;
    QString output;         // with its error output
};

// Runs the command to its end, or kills it when it does not finish in time.
inline DiskCommandRun ranDiskCommand(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    DiskCommandRun run;
    const bool finished = process.waitForFinished(kDiskCommandWaitMs);
    if (!finished && process.state() != QProcess::NotRunning) {
        run.hung = true;
        process.kill();
        process.waitForFinished();
    }
    run.succeeded = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    run.output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return run;
}

// Whether the command ran and succeeded; one that does not finish is a failure of the test, not
// a disk this machine cannot give.
inline bool runDiskCommand(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    const DiskCommandRun run = ranDiskCommand(program, arguments);
    if (run.hung)
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(u' ').toStdString() << " did not finish within "
                      << kDiskCommandWaitMs / 1000 << " s";
    if (output)
        *output = run.output;
    return run.succeeded;
}

} // namespace corvana::test

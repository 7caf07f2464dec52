#pragma once

// A command that makes, changes or lets go of a disk of the test's own (mount, mkfs, chattr, …).

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace corvana::test {

constexpr int kDiskCommandWaitMs = 60000;

// Whether the command ran and succeeded; one that does not finish is a failure of the test, not
// a disk this machine cannot give.
inline bool runDiskCommand(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(kDiskCommandWaitMs);
    if (!finished && process.state() != QProcess::NotRunning) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(u' ').toStdString() << " did not finish within "
                      << kDiskCommandWaitMs / 1000 << " s";
        process.kill();
        process.waitForFinished();
    }
    const bool done = finished && process.exitStatus() == QProcess::NormalExit;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return done && process.exitCode() == 0;
}

} // namespace corvana::test

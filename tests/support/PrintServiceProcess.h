#pragma once

#include "tests/support/ParentDeath.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>
#include <QUuid>

#include <sys/resource.h>

#include <algorithm>

namespace corvana::test {

// The print service of this build as a child process on a free loopback port, keeping its pages
// in `folder`, with the open files of a desktop session (or fewer when given) and under an
// address-space limit when one is given, with its key on its input. Killed with the object, or
// with this process.
class PrintServiceProcess
{
public:
    static constexpr int kStartMs = 60000;
    static constexpr rlim_t kDesktopOpenFiles = 1024;

    explicit PrintServiceProcess(const QString& folder, rlim_t addressSpaceBytes = RLIM_INFINITY,
                                 rlim_t openFiles = kDesktopOpenFiles, const QStringList& arguments = {})
        : key_(QUuid::createUuid().toByteArray(QUuid::Id128))
    {
        process_.setProgram(QString::fromLocal8Bit(printServiceProgram()));
        // Into a file: a pipe left unread while a test floods the service would stop it.
        errors_.open();
        process_.setStandardErrorFile(errors_.fileName());
        process_.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--folder"), folder}
                              + arguments);
        diesWithThisProcess(process_, [addressSpaceBytes, openFiles] {
            const rlimit memory{addressSpaceBytes, addressSpaceBytes};
            setrlimit(RLIMIT_AS, &memory);
            // Open files as a desktop session allows them, whatever this test raised its own to.
            rlimit files{};
            getrlimit(RLIMIT_NOFILE, &files);
            files.rlim_cur = std::min<rlim_t>(openFiles, files.rlim_max);
            setrlimit(RLIMIT_NOFILE, &files);
        });
        process_.start();
        process_.write(key_ + '\n');
        process_.closeWriteChannel();
        static const QRegularExpression listening(QStringLiteral("127\\.0\\.0\\.1:(\\d+)"));
        answeredInTime_ = waitUntil([&] {
            output_ += process_.readAllStandardOutput();
            return output_.contains('\n') || process_.state() == QProcess::NotRunning;
        }, kStartMs);
        port_ = quint16(listening.match(QString::fromLocal8Bit(output_)).captured(1).toUInt());
    }
    ~PrintServiceProcess()
    {
        process_.kill();
        process_.waitForFinished();
    }
    PrintServiceProcess(const PrintServiceProcess&) = delete;
    PrintServiceProcess& operator=(const PrintServiceProcess&) = delete;

    // 0 when it did not start.
    quint16 port() const { return port_; }
    // The key its uploads must carry.
    QByteArray key() const { return key_; }
    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() == QProcess::Running; }
    // What it wrote to its error output: why it refused or ended; led by what was waited for
    // when it neither listened nor ended within kStartMs.
    QString errors()
    {
        QFile file(errors_.fileName());
        const QString written = file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
        if (answeredInTime_)
            return written;
        return QStringLiteral("no listening address on its output within %1 s\n").arg(kStartMs / 1000) + written;
    }

private:
    QByteArray key_;
    QTemporaryFile errors_;
    QProcess process_;
    QByteArray output_;
    bool answeredInTime_ = false;
    quint16 port_ = 0;
};

} // namespace corvana::test

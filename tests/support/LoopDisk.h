#pragma once

// A small ext4 disk of the test's own, an image on a loop device mounted in a folder of its own:
// a real disk whose failures the kernel can be made to show. Mounting takes root; a test without
// it skips. Let go with the object, or by the next run's sweep when this one is killed
// (tests/support/Leftover.h).

#include "tests/support/DiskCommand.h"
#include "tests/support/Leftover.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

namespace corvana::test {

class LoopDisk
{
    static constexpr int kLoopWaitMs = 300000;

public:
    // `options` are the mount's, beside "loop".
    explicit LoopDisk(const QString& options = {})
        : loop_(Leftover::Kind::Loop, image())
        , mount_(Leftover::Kind::Mount, dir_.path())
        , options_(options)
    {
        mounted_ = dir_.isValid() && images_.isValid() && loop_.recorded() && mount_.recorded()
                   && runDiskCommand(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("64M"), image()})
                   && runDiskCommand(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), image()})
                   && mountOnAFreeLoop();
    }
    LoopDisk(const LoopDisk&) = delete;
    LoopDisk& operator=(const LoopDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

protected:
    QString image() const { return images_.filePath(QStringLiteral("disk.img")); }
    bool mount(QString* why = nullptr) const
    {
        const QString options = options_.isEmpty() ? QStringLiteral("loop") : QStringLiteral("loop,") + options_;
        return runDiskCommand(QStringLiteral("mount"), {QStringLiteral("-o"), options, image(), dir_.path()}, why);
    }
    // Loop devices are few and shared with the other tests running: while all are taken, one is
    // waited for.
    bool mountOnAFreeLoop() const
    {
        if (::geteuid() != 0)
            return false;
        const QDeadlineTimer deadline(kLoopWaitMs);
        QString why;
        while (!mount(&why)) {
            if (!why.contains(QLatin1String("loop device")))
                return false;
            if (deadline.hasExpired()) {
                ADD_FAILURE() << "no loop device came free within " << kLoopWaitMs / 1000 << " s";
                return false;
            }
            QThread::msleep(100);
        }
        return true;
    }
    // What was written so far reaches the disk.
    bool sync() const { return runDiskCommand(QStringLiteral("sync"), {QStringLiteral("-f"), dir_.path()}); }
    // The loop device's name, as /sys/fs/ext4 knows it ("loop3").
    QString device() const
    {
        QString source;
        return runDiskCommand(QStringLiteral("findmnt"),
                              {QStringLiteral("-n"), QStringLiteral("-o"), QStringLiteral("SOURCE"), dir_.path()},
                              &source)
                   ? QFileInfo(source).fileName()
                   : QString();
    }

    QTemporaryDir dir_;
    QTemporaryDir images_;
    bool mounted_ = false;

private:
    // Before the folders go, the mount before the loop device under it.
    Leftover loop_;
    Leftover mount_;
    QString options_;
};

} // namespace corvana::test

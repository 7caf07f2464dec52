#pragma once

// A small ext4 disk on a loop device that the kernel turns read-only at its first error, as it
// does with a failing disk: what was not synced before never reaches it. Mounting takes root; a
// test without it skips.

#include "tests/support/LoopDisk.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace corvana::test {

// A plain read-only remount is refused while a program's files are open for writing; an error
// turns the disk read-only under them.
class ErrorRemountedDisk : public LoopDisk
{
public:
    ErrorRemountedDisk()
        : LoopDisk(QStringLiteral("errors=remount-ro"))
    {
    }

    // What was written so far reaches the disk; then the kernel takes the disk for failing.
    bool failAndTurnReadOnly() const
    {
        return sync() && fail();
    }
    // The kernel takes the disk for failing now: what programs wrote and did not sync is lost.
    bool fail() const
    {
        const QString loop = device();
        QFile trigger(QStringLiteral("/sys/fs/ext4/%1/trigger_fs_error").arg(loop));
        return !loop.isEmpty() && trigger.open(QIODevice::WriteOnly) && trigger.write("1") == 1;
    }
    // Repaired and mounted again, writable; false, with the files this process still holds on it,
    // when it cannot be let go.
    bool repairAndRemount(QString& why)
    {
        const QStringList held = heldOpen();
        if (!held.isEmpty() || !runDiskCommand(QStringLiteral("umount"), {dir_.path()}, &why)) {
            why += held.join(u'\n');
            return false;
        }
        mounted_ = false;
        // 1: errors were corrected, as the kernel's error mark asks.
        QProcess check;
        check.start(QStringLiteral("e2fsck"), {QStringLiteral("-fy"), image()});
        if (!check.waitForFinished(kDiskCommandWaitMs)) {
            why = QStringLiteral("e2fsck did not finish within %1 s").arg(kDiskCommandWaitMs / 1000);
            check.kill();
            check.waitForFinished();
            return false;
        }
        if (check.exitCode() > 1) {
            why = QString::fromLocal8Bit(check.readAll());
            return false;
        }
        mounted_ = mount();
        return mounted_;
    }

private:
    QStringList heldOpen() const
    {
        QStringList held;
        QDirIterator fds(QStringLiteral("/proc/self/fd"), QDir::Files | QDir::System);
        while (fds.hasNext()) {
            const QString target = QFileInfo(fds.next()).symLinkTarget();
            if (target.startsWith(dir_.path()))
                held.append(target);
        }
        return held;
    }
};

} // namespace corvana::test

#pragma once

// A small ext4 disk on a loop device that the kernel turns read-only at its first error, as it
// does with a failing disk: what was not synced before never reaches it. Mounting takes root; a
// test without it skips.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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

// A plain read-only remount is refused while a program's files are open for writing; an error
// turns the disk read-only under them.
class ErrorRemountedDisk
{
public:
    ErrorRemountedDisk()
    {
        mounted_ = dir_.isValid() && images_.isValid()
                   && runDiskCommand(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("64M"), image()})
                   && runDiskCommand(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), image()})
                   && mount();
    }
    ~ErrorRemountedDisk()
    {
        if (mounted_)
            runDiskCommand(QStringLiteral("umount"), {QStringLiteral("-l"), dir_.path()});
    }
    ErrorRemountedDisk(const ErrorRemountedDisk&) = delete;
    ErrorRemountedDisk& operator=(const ErrorRemountedDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }

    // What was written so far reaches the disk; then the kernel takes the disk for failing.
    bool failAndTurnReadOnly() const
    {
        return runDiskCommand(QStringLiteral("sync"), {QStringLiteral("-f"), dir_.path()}) && fail();
    }
    // The kernel takes the disk for failing now: what programs wrote and did not sync is lost.
    bool fail() const
    {
        QString device;
        if (!runDiskCommand(QStringLiteral("findmnt"),
                            {QStringLiteral("-n"), QStringLiteral("-o"), QStringLiteral("SOURCE"), dir_.path()}, &device))
            return false;
        QFile trigger(QStringLiteral("/sys/fs/ext4/%1/trigger_fs_error").arg(QFileInfo(device).fileName()));
        return trigger.open(QIODevice::WriteOnly) && trigger.write("1") == 1;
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
    QString image() const { return images_.filePath(QStringLiteral("disk.img")); }
    bool mount() const
    {
        return runDiskCommand(QStringLiteral("mount"),
                              {QStringLiteral("-o"), QStringLiteral("loop,errors=remount-ro"), image(), dir_.path()});
    }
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

    QTemporaryDir dir_;
    QTemporaryDir images_;
    bool mounted_ = false;
};

} // namespace corvana::test

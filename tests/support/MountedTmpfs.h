#pragma once

// A small tmpfs of the test's own: a disk that really fills up or really turns read-only.
// Mounting takes root; a test without it skips. Unmounted with the object, or by the next run's
// sweep when this one is killed (tests/support/Leftover.h).

#include "tests/support/DiskCommand.h"
#include "tests/support/Leftover.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace corvana::test {

class MountedTmpfs
{
public:
    // The disk's top folder is its user's alone, as a Documents folder must be (a tmpfs is open
    // to everyone otherwise).
    explicit MountedTmpfs(int kilobytes)
        : mount_(Leftover::Kind::Mount, dir_.path())
    {
        mounted_ = dir_.isValid() && mount_.recorded()
                   && mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                             QStringLiteral("size=%1k,mode=0700").arg(kilobytes), QStringLiteral("tmpfs"), dir_.path()});
    }
    MountedTmpfs(const MountedTmpfs&) = delete;
    MountedTmpfs& operator=(const MountedTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    bool setReadOnly(bool readOnly)
    {
        return mount({QStringLiteral("-o"), readOnly ? QStringLiteral("remount,ro") : QStringLiteral("remount,rw"),
                      dir_.path()});
    }
    // Takes every free block but `leaveBytes` with a file of its own; removing it gives the room
    // back.
    bool fill(qint64 leaveBytes = 0)
    {
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) > 0) {
        }
        return leaveBytes == 0 || filler.resize(std::max<qint64>(0, filler.size() - leaveBytes));
    }
    // Gives `bytes` of the filler's room back.
    bool free(qint64 bytes)
    {
        QFile filler(fillerPath());
        return filler.resize(std::max<qint64>(0, filler.size() - bytes));
    }
    bool makeRoom() { return QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return dir_.filePath(QStringLiteral(".filler")); }
    // False when mount is missing or refuses (no root).
    static bool mount(const QStringList& arguments) { return runDiskCommand(QStringLiteral("mount"), arguments); }

    QTemporaryDir dir_;
    // Before the folder goes.
    Leftover mount_;
    bool mounted_ = false;
};

} // namespace corvana::test

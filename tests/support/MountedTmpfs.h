#pragma once

// A small tmpfs of the test's own: a disk that really fills up or really turns read-only.
// Mounting takes root; a test without it skips. Unmounted with the object, or by the next run's
// sweep when this one is killed (tests/support/Leftover.h).

#include "tests/support/DiskCommand.h"
#include "tests/support/Leftover.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <utility>

namespace corvana::test {

class MountedTmpfs
{
public:
    // The disk's top folder is its user's alone, as a Documents folder must be (a tmpfs is open
    // to everyone otherwise).
    explicit MountedTmpfs(int kilobytes)
        : MountedTmpfs(kilobytes, std::in_place)
    {
    }
    // Over `folder`, which the test made: its entries are hidden until the disk goes.
    MountedTmpfs(int kilobytes, const QString& folder)
        : path_(folder)
        , mount_(Leftover::Kind::Mount, path_)
    {
        mounted_ = mountOver(kilobytes);
    }
    MountedTmpfs(const MountedTmpfs&) = delete;
    MountedTmpfs& operator=(const MountedTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return path_; }
    QString filePath(const QString& name) const { return QDir(path_).filePath(name); }

    bool setReadOnly(bool readOnly)
    {
        return mount({QStringLiteral("-o"), readOnly ? QStringLiteral("remount,ro") : QStringLiteral("remount,rw"),
                      path_});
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
    QString fillerPath() const { return filePath(QStringLiteral(".filler")); }
    // False when mount is missing or refuses (no root).
    static bool mount(const QStringList& arguments) { return runDiskCommand(QStringLiteral("mount"), arguments); }

    MountedTmpfs(int kilobytes, std::in_place_t)
        : dir_(std::in_place)
        , path_(dir_->isValid() ? dir_->path() : QString())
        , mount_(Leftover::Kind::Mount, path_)
    {
        mounted_ = !path_.isEmpty() && mountOver(kilobytes);
    }
    bool mountOver(int kilobytes)
    {
        return mount_.recorded()
               && mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=%1k,mode=0700").arg(kilobytes), QStringLiteral("tmpfs"), path_});
    }

    std::optional<QTemporaryDir> dir_; // the disk's own folder, where it was given none
    QString path_;
    // Before the folder goes.
    Leftover mount_;
    bool mounted_ = false;
};

} // namespace corvana::test

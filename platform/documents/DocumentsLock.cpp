#include "platform/documents/DocumentsLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvana {

namespace {

// Close-on-exec throughout: a program this one starts must not keep the folder locked after it ends.
int openLockFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder that cannot be written still takes a lock on a file left there before.
    return fd >= 0 ? fd : ::open(path.constData(), O_RDONLY | O_CLOEXEC);
}

int openLockTarget(const QByteArray& path, bool folder)
{
    return folder ? ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : openLockFile(path);
}

// 0 once locked, else why not.
int lockNow(int fd)
{
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    return locked == 0 ? 0 : errno;
}

qint64 readHolder(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[32] = {};
    const ssize_t read = ::pread(fd, text, sizeof text - 1, 0);
    ::close(fd);
    return read > 0 ? QByteArray(text, read).trimmed().toLongLong() : 0;
}

void writeHolder(const QByteArray& path)
{
    // A folder this program cannot write keeps the old number; the lock holds all the same.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    // Written over the last holder's number before the rest is cut, so that a reader never finds
    // the file empty.
    if (::pwrite(fd, pid.constData(), size_t(pid.size()), 0) == pid.size())
        (void)!::ftruncate(fd, pid.size());
    ::close(fd);
}

// Whether the path still names the file or folder open in fd.
bool stillAt(int fd, const QByteArray& path)
{
    struct stat held = {};
    struct stat there = {};
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &there) == 0 && held.st_dev == there.st_dev
        && held.st_ino == there.st_ino;
}

} // namespace

DocumentsLock::~DocumentsLock()
{
    unlock();
}

DocumentsLock::Outcome DocumentsLock::tryLock(const QString& folder)
{
    unlock();
    holder_ = 0;
    folder_ = folder;
    QDir().mkpath(folder);
    Outcome outcome = take(QFile::encodeName(folder), true);
    if (outcome == Outcome::Unlockable)
        outcome = take(filePath(), false);
    if (outcome == Outcome::Held)
        writeHolder(filePath());
    else if (outcome == Outcome::InUse)
        holder_ = readHolder(filePath());
    return outcome;
}

DocumentsLock::Outcome DocumentsLock::take(const QByteArray& path, bool onFolder)
{
    const int fd = openLockTarget(path, onFolder);
    if (fd < 0)
        return Outcome::Unlockable;
    if (const int error = lockNow(fd); error != 0) {
        ::close(fd);
        return error == EWOULDBLOCK ? Outcome::InUse : Outcome::Unlockable;
    }
    fd_ = fd;
    path_ = path;
    onFolder_ = onFolder;
    return Outcome::Held;
}

DocumentsLock::Check DocumentsLock::check()
{
    if (fd_ < 0)
        return Check::Lost;
    if (stillAt(fd_, path_)) {
        // Whoever deleted the lock file took the holder's name with it.
        if (readHolder(filePath()) != qint64(::getpid()))
            writeHolder(filePath());
        return Check::Held;
    }
    // Moved, deleted or replaced: what is at the path now is free for any program until taken.
    const int kept = fd_;
    fd_ = -1;
    if (take(path_, onFolder_) != Outcome::Held) {
        // What was moved away stays locked; this program's open files are in it.
        fd_ = kept;
        return Check::Lost;
    }
    ::close(kept);
    writeHolder(filePath());
    return Check::Retaken;
}

void DocumentsLock::unlock()
{
    if (fd_ < 0)
        return;
    // Closing lets go of the lock; the lock file stays for the next program.
    ::close(fd_);
    fd_ = -1;
}

QByteArray DocumentsLock::filePath() const
{
    return QFile::encodeName(QDir(folder_).filePath(QString::fromLatin1(kFileName)));
}

} // namespace corvana

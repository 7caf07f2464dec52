#include "platform/documents/DocumentsLock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace corvana {

namespace {

// Close-on-exec: a program this one starts must not keep the folder locked after it ends.
int openLockFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder that cannot be written still takes a lock on a file left there before.
    return fd >= 0 ? fd : ::open(path.constData(), O_RDONLY | O_CLOEXEC);
}

qint64 readHolder(int fd)
{
    char text[32] = {};
    const ssize_t read = ::pread(fd, text, sizeof text - 1, 0);
    return read > 0 ? QByteArray(text, read).trimmed().toLongLong() : 0;
}

bool writeHolder(int fd)
{
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    // Written over the last holder's number before the rest is cut, so that a reader never finds
    // the file empty. A lock file this program cannot write keeps the old number; the lock holds.
    return ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) == pid.size() && ::ftruncate(fd, pid.size()) == 0;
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
    QDir().mkpath(folder);
    const int fd = openLockFile(QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(kFileName))));
    if (fd < 0)
        return Outcome::Unlockable;
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool inUse = errno == EWOULDBLOCK;
        holder_ = inUse ? readHolder(fd) : 0;
        ::close(fd);
        return inUse ? Outcome::InUse : Outcome::Unlockable;
    }
    fd_ = fd;
    writeHolder(fd_);
    return Outcome::Held;
}

void DocumentsLock::unlock()
{
    if (fd_ < 0)
        return;
    // Closing the file lets go of the lock; the file stays for the next program.
    ::close(fd_);
    fd_ = -1;
}

} // namespace corvana

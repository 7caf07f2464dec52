#include "platform/documents/DocumentsLock.h"

#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvana {

namespace {

// Anyone who may write in the folder may put a link, a pipe or a file of theirs at the lock
// file's name: it is never followed, never waited on, and used only when it is a regular file
// of this user's that no other name shares. Close-on-exec throughout: a program this one starts
// must not keep the folder locked after it ends.
constexpr int kLockFileFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

bool ownFile(int fd)
{
    struct stat file = {};
    return ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_uid == ::geteuid() && file.st_nlink == 1;
}

// The file opened with the flags when it is this user's own; -1 with errno EPERM when something
// else stands at the name, else with the open's own errno.
int openOwnFile(const QByteArray& path, int flags)
{
    const int fd = ::open(path.constData(), flags | kLockFileFlags, 0600);
    if (fd < 0 || ownFile(fd))
        return fd;
    ::close(fd);
    errno = EPERM;
    return -1;
}

// What the open's errno says of what stands at the name: a link (ELOOP), a pipe no one reads
// (ENXIO), a folder (EISDIR) or a file that is not this user's own (EPERM).
bool somethingElseThere(int error)
{
    return error == ELOOP || error == ENXIO || error == EISDIR || error == EPERM;
}

int openLockFile(const QByteArray& path)
{
    const int fd = openOwnFile(path, O_RDWR | O_CREAT);
    // A folder that cannot be written still takes a lock on a file left there before.
    return fd >= 0 ? fd : openOwnFile(path, O_RDONLY);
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
    const int fd = openOwnFile(path, O_RDONLY);
    if (fd < 0)
        return 0;
    char text[32] = {};
    const ssize_t read = ::pread(fd, text, sizeof text - 1, 0);
    ::close(fd);
    return read > 0 ? QByteArray(text, read).trimmed().toLongLong() : 0;
}

QByteArray holderText()
{
    return QByteArray::number(qint64(::getpid())) + '\n';
}

// Puts a new lock file in place of what stands at the name, in one rename, so that no moment
// leaves the name to another; false when the folder refuses it.
bool replaceHolder(const QByteArray& path)
{
    // Another account's entry is set aside, not replaced away.
    const QFileInfo entry(QFile::decodeName(path));
    SharedFolder::existing(entry.absolutePath()).setAsideForeign(entry.fileName());
    QByteArray temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const QByteArray pid = holderText();
    const bool written = ::write(fd, pid.constData(), size_t(pid.size())) == pid.size() && ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (written && ::rename(temporary.constData(), path.constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}

// False when something other than this user's own lock file stood at the name; it is replaced
// when the folder lets this program.
bool writeHolder(const QByteArray& path)
{
    const int fd = openOwnFile(path, O_WRONLY | O_CREAT);
    if (fd < 0) {
        // A folder this program cannot write keeps the old number; the lock holds all the same.
        if (!somethingElseThere(errno))
            return true;
        replaceHolder(path);
        return false;
    }
    const QByteArray pid = holderText();
    // Written over the last holder's number before the rest is cut, so that a reader never finds
    // the file empty.
    if (::pwrite(fd, pid.constData(), size_t(pid.size()), 0) == pid.size())
        (void)!::ftruncate(fd, pid.size());
    ::close(fd);
    return true;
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
    makePrivateFolders(folder);
    Outcome outcome = take(QFile::encodeName(folder), true);
    if (outcome == Outcome::Unlockable)
        outcome = take(filePath(), false);
    if (outcome == Outcome::Held)
        noteHolderWritten(writeHolder(filePath()));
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
            noteHolderWritten(writeHolder(filePath()));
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
    // The folder moved away keeps this program's open store and the running test's files: no
    // other program may take it while this one runs.
    former_.push_back(kept);
    noteHolderWritten(writeHolder(filePath()));
    return Check::Retaken;
}

void DocumentsLock::unlock()
{
    for (const int fd : former_)
        ::close(fd);
    former_.clear();
    if (fd_ < 0)
        return;
    // Closing lets go of the lock; the lock file stays for the next program.
    ::close(fd_);
    fd_ = -1;
}

void DocumentsLock::noteHolderWritten(bool overOwnFile)
{
    lockFileForged_ = lockFileForged_ || !overOwnFile;
}

QByteArray DocumentsLock::filePath() const
{
    return QFile::encodeName(QDir(folder_).filePath(QString::fromLatin1(kFileName)));
}

} // namespace corvana

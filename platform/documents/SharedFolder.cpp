#include "platform/documents/SharedFolder.h"

#include "platform/documents/DocumentsFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace corvana {

namespace {

// What stands at a name is never followed, never waited on, never left to a started program.
constexpr int kEntryFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | kEntryFlags;
// The user's alone: never writable by others, so that what the program keeps in its own folders is
// safe there, and never readable by them, as it holds patients' names and recordings.
constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;
// Fresh names tried before giving up: a folder that full is being played with.
constexpr int kMostNames = 1000;

QByteArray encoded(const QString& name)
{
    return QFile::encodeName(name);
}

// The folder the user named, which may be reached through links of the user's own.
int opened(const QString& folder)
{
    return ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// An entry of this user's or of root's is the user's choice; only other accounts' are not.
bool trusted(const struct stat& entry)
{
    return entry.st_uid == ::geteuid() || entry.st_uid == 0;
}

bool own(const struct stat& entry)
{
    return trusted(entry) && (S_ISDIR(entry.st_mode) || S_ISREG(entry.st_mode));
}

bool ownLink(int folder, const QByteArray& name)
{
    struct stat found = {};
    return ::fstatat(folder, name.constData(), &found, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(found.st_mode)
           && trusted(found);
}

// Links beyond this are a loop.
constexpr int kMostLinks = 40;

// Where `path` leads through the links the user (or root) put at its last name; the path itself
// when none stands there. Joined without cleaning, so that ".." in a link means what it does to
// the system.
QByteArray followedOwnLinks(QByteArray path)
{
    for (int n = 0; n < kMostLinks; ++n) {
        if (!ownLink(AT_FDCWD, path))
            return path;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.constData(), target.data(), target.size());
        if (length <= 0 || length >= target.size())
            return path;
        target.truncate(length);
        path = target.startsWith('/') ? target : path.left(path.lastIndexOf('/') + 1) + target;
    }
    return path;
}

QString kindOf(const struct stat& entry)
{
    if (S_ISLNK(entry.st_mode))
        return QStringLiteral("a link");
    if (S_ISFIFO(entry.st_mode))
        return QStringLiteral("a named pipe");
    if (S_ISREG(entry.st_mode))
        return QStringLiteral("a file");
    if (S_ISDIR(entry.st_mode))
        return QStringLiteral("a folder");
    return QStringLiteral("an entry");
}

// The whole file, copied by the system a piece at a time however large it is.
bool copiedWhole(int from, int to)
{
    constexpr std::size_t kPiece = std::size_t(1) << 30;
    for (;;) {
        const ssize_t sent = ::sendfile(to, from, nullptr, kPiece);
        if (sent == 0)
            return true;
        if (sent < 0 && errno != EINTR)
            return false;
    }
}

std::mutex replacedMutex;
QStringList replaced;
// Held while the listener is called, so that one cleared is never called after.
std::mutex listenerMutex;
SharedFolder::ReplacedListener replacedListener;

} // namespace

SharedFolder::SharedFolder(const QString& path)
    : SharedFolder((makePrivateFolders(path), opened(path)), path)
{
}

SharedFolder::SharedFolder(int fd, const QString& shown)
    : fd_(fd)
    , shown_(shown)
{
}

SharedFolder::~SharedFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

SharedFolder::SharedFolder(SharedFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
    , shown_(std::move(other.shown_))
{
}

SharedFolder& SharedFolder::operator=(SharedFolder&& other) noexcept
{
    std::swap(fd_, other.fd_);
    std::swap(shown_, other.shown_);
    return *this;
}

QString SharedFolder::path() const
{
    return fd_ >= 0 ? QStringLiteral("/proc/self/fd/%1").arg(fd_) : QString();
}

int SharedFolder::create(const QString& name) const
{
    // O_EXCL fails on anything at the name, a dangling link too.
    return ::openat(fd_, encoded(name).constData(), O_RDWR | O_CREAT | O_EXCL | kEntryFlags, kFileMode);
}

int SharedFolder::createFresh(const NameFor& nameFor, QString* taken) const
{
    for (int n = 1; n <= kMostNames && !nameFor(n).isEmpty(); ++n) {
        const QString name = nameFor(n);
        const int fd = create(name);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd >= 0 && taken)
            *taken = name;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

int SharedFolder::renew(const QString& name, QString* taken) const
{
    if (ownLink(fd_, encoded(name))) {
        QString there;
        const int fd = parentOf(QDir(path()).filePath(name), &there).renew(there);
        if (fd >= 0 && taken)
            *taken = name;
        return fd;
    }
    struct stat found = {};
    const bool free = ::fstatat(fd_, encoded(name).constData(), &found, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    if (!free && !(own(found) && S_ISREG(found.st_mode)))
        return createFresh(numbered(name), taken);
    QByteArray made;
    const int fd = createBeside(name, &made);
    if (fd < 0 || moveTo(made, name)) {
        if (fd >= 0 && taken)
            *taken = name;
        return fd;
    }
    ::close(fd);
    discard(made);
    return createFresh(numbered(name), taken);
}

SharedFolder SharedFolder::openFolder(const QString& name) const
{
    const int fd = openOwn(name, kFolderFlags);
    return fd >= 0 ? SharedFolder(fd, QDir(shown_).filePath(name)) : SharedFolder();
}

SharedFolder SharedFolder::folder(const NameFor& nameFor, Reuse reuse, QString* taken) const
{
    for (int n = 1; n <= kMostNames && fd_ >= 0 && !nameFor(n).isEmpty(); ++n) {
        const QString name = nameFor(n);
        const bool made = ::mkdirat(fd_, encoded(name).constData(), kFolderMode) == 0;
        if (!made && errno != EEXIST)
            break;
        if (!made && reuse == Reuse::NewOnly)
            continue;
        // What was made may have been put aside for something else in the meantime.
        const int fd = openOwn(name, kFolderFlags);
        struct stat found = {};
        if (fd >= 0 && ::fstat(fd, &found) == 0 && S_ISDIR(found.st_mode)) {
            if (taken)
                *taken = name;
            return SharedFolder(fd, QDir(shown_).filePath(name));
        }
        if (fd >= 0)
            ::close(fd);
    }
    return {};
}

int SharedFolder::openOwn(const QString& name, int flags) const
{
    int fd = ::openat(fd_, encoded(name).constData(), flags | kEntryFlags);
    // The user's own link is followed, and no one else's. A link met with O_DIRECTORY fails as
    // not a folder.
    if (fd < 0 && (errno == ELOOP || errno == ENOTDIR) && ownLink(fd_, encoded(name)))
        fd = ::openat(fd_, encoded(name).constData(), (flags | kEntryFlags) & ~O_NOFOLLOW);
    if (fd < 0) {
        // A link (ELOOP) or a pipe no one reads (ENXIO).
        if (errno == ELOOP || errno == ENXIO)
            errno = EPERM;
        return -1;
    }
    struct stat found = {};
    // A second name of a file may be anyone's.
    if (::fstat(fd, &found) == 0 && own(found) && (S_ISDIR(found.st_mode) || found.st_nlink == 1))
        return fd;
    ::close(fd);
    errno = EPERM;
    return -1;
}

bool SharedFolder::replaceForeign(const QString& name) const
{
    struct stat found = {};
    if (::fstatat(fd_, encoded(name).constData(), &found, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if ((own(found) && S_ISREG(found.st_mode)) || (S_ISLNK(found.st_mode) && trusted(found)))
        return true;
    QByteArray made;
    const int fd = createBeside(name, &made);
    if (fd < 0)
        return false;
    ::close(fd);
    if (moveTo(made, name))
        return true;
    discard(made);
    return false;
}

void SharedFolder::prepareDatabase(const QString& path)
{
    QString name;
    const SharedFolder folder = parentOf(path, &name);
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const QString entry = name + QLatin1String(suffix);
        if (folder.replaceForeign(entry))
            folder.keepFromOthers(entry);
    }
    const int made = folder.create(name);
    if (made >= 0)
        ::close(made);
}

void SharedFolder::keepFromOthers(const QString& name) const
{
    const int fd = openOwn(name, O_RDONLY);
    if (fd < 0)
        return;
    struct stat found = {};
    // With an ACL, the group bits are its mask: none leaves its entries nothing.
    if (::fstat(fd, &found) == 0 && (found.st_mode & 077) != 0)
        ::fchmod(fd, found.st_mode & 0700);
    ::close(fd);
}

int SharedFolder::createBeside(const QString& name, QByteArray* made) const
{
    for (int n = 1; n <= kMostNames; ++n) {
        const quint32 random = QRandomGenerator::global()->generate();
        *made = encoded(QStringLiteral(".%1.%2").arg(name).arg(random, 8, 16, QChar(u'0')));
        const int fd = ::openat(fd_, made->constData(), O_RDWR | O_CREAT | O_EXCL | kEntryFlags, kFileMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool SharedFolder::moveTo(const QByteArray& made, const QString& name) const
{
    const QByteArray target = encoded(name);
    struct stat found = {};
    const bool there = ::fstatat(fd_, target.constData(), &found, AT_SYMLINK_NOFOLLOW) == 0;
    // A link or a pipe at the name is replaced itself, never what it leads to.
    if (!there || (own(found) && S_ISREG(found.st_mode)))
        return ::renameat(fd_, made.constData(), fd_, target.constData()) == 0;
    // A folder is never put aside: what it holds is not the program's to move.
    if (S_ISDIR(found.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // Swapped in one step, so that no moment leaves the name free: what stood there now stands
    // at the made name.
    if (::renameat2(fd_, made.constData(), fd_, target.constData(), RENAME_EXCHANGE) != 0)
        return false;
    noteReplaced(name, found);
    keepAside(made, name);
    return true;
}

bool SharedFolder::keepAside(const QByteArray& made, const QString& name) const
{
    // Nothing of anyone's is deleted: it is kept with ".replaced" added to its name.
    const NameFor aside = numbered(name + QStringLiteral(".replaced"));
    for (int n = 1; n <= kMostNames; ++n) {
        if (::renameat2(fd_, made.constData(), fd_, encoded(aside(n)).constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool SharedFolder::setAsideForeign(const QString& name) const
{
    const QByteArray entry = encoded(name);
    struct stat found = {};
    if (::fstatat(fd_, entry.constData(), &found, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (trusted(found))
        return true;
    // Renamed as it is, a link or a folder too: what it leads to or holds is not touched.
    if (!keepAside(entry, name))
        return false;
    noteReplaced(name, found);
    return true;
}

bool SharedFolder::rename(const QString& from, const QString& to) const
{
    if (!setAsideForeign(from) || !setAsideForeign(to))
        return false;
    return ::renameat2(fd_, encoded(from).constData(), fd_, encoded(to).constData(), RENAME_NOREPLACE) == 0;
}

bool SharedFolder::remove(const QString& name) const
{
    const QByteArray entry = encoded(name);
    struct stat found = {};
    if (::fstatat(fd_, entry.constData(), &found, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!trusted(found))
        return setAsideForeign(name);
    return ::unlinkat(fd_, entry.constData(), S_ISDIR(found.st_mode) ? AT_REMOVEDIR : 0) == 0;
}

bool SharedFolder::holdsOwnFile(const QString& name) const
{
    struct stat found = {};
    return setAsideForeign(name) && ::fstatat(fd_, encoded(name).constData(), &found, AT_SYMLINK_NOFOLLOW) == 0
           && own(found) && S_ISREG(found.st_mode);
}

bool SharedFolder::moveOut(const QString& name, const QString& destination, AtDestination existing,
                           bool* unread) const
{
    if (unread)
        *unread = false;
    if (!holdsOwnFile(name))
        return false;
    QString to;
    const SharedFolder target = parentOf(destination, &to);
    if (!target.isOpen())
        return false;
    const bool keep = existing == AtDestination::Keep;
    const unsigned flags = keep ? RENAME_NOREPLACE : 0;
    // A link at the destination is replaced itself, never followed.
    if (::renameat2(fd_, encoded(name).constData(), target.fd_, encoded(to).constData(), flags) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    struct stat found = {};
    if (keep && ::fstatat(target.fd_, encoded(to).constData(), &found, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return copyOut(name, destination, unread) && remove(name);
}

bool SharedFolder::copyOut(const QString& name, const QString& destination, bool* unread) const
{
    if (unread)
        *unread = false;
    if (!holdsOwnFile(name))
        return false;
    // Its cause is told before looking at the destination, which sets errno of its own.
    const int from = openOwn(name, O_RDONLY);
    if (from < 0) {
        if (unread)
            *unread = true;
        return false;
    }
    QString to;
    const SharedFolder target = parentOf(destination, &to);
    QByteArray made;
    const int out = target.isOpen() ? target.createBeside(to, &made) : -1;
    bool copied = out >= 0 && copiedWhole(from, out);
    int cause = errno;
    ::close(from);
    // A disk that writes late may refuse the copy only here.
    if (out >= 0 && ::close(out) != 0 && copied) {
        copied = false;
        cause = errno;
    }
    if (copied && target.moveTo(made, to))
        return true;
    if (copied)
        cause = errno;
    if (out >= 0)
        target.discard(made);
    errno = cause;
    return false;
}

void SharedFolder::discard(const QByteArray& made) const
{
    ::unlinkat(fd_, made.constData(), 0);
}

void SharedFolder::noteReplaced(const QString& name, const struct stat& found) const
{
    const QString entry = QStringLiteral("%1: %2 of %3")
                              .arg(QDir(shown_).filePath(name), kindOf(found), accountName(found.st_uid));
    {
        std::scoped_lock lock(replacedMutex);
        if (replaced.contains(entry))
            return;
        replaced.append(entry);
    }
    std::scoped_lock lock(listenerMutex);
    if (replacedListener)
        replacedListener();
}

QStringList SharedFolder::replacedEntries()
{
    std::scoped_lock lock(replacedMutex);
    return replaced;
}

void SharedFolder::setReplacedListener(ReplacedListener listener)
{
    std::scoped_lock lock(listenerMutex);
    replacedListener = std::move(listener);
}

SharedFolder::NameFor SharedFolder::only(const QString& name)
{
    return [name](int n) { return n == 1 ? name : QString(); };
}

SharedFolder::NameFor SharedFolder::numbered(const QString& name)
{
    return [name](int n) {
        if (n == 1)
            return name;
        const qsizetype dot = name.lastIndexOf(u'.');
        const qsizetype at = dot > 0 ? dot : name.size();
        return name.left(at) + QStringLiteral("-%1").arg(n) + name.mid(at);
    };
}

std::FILE* SharedFolder::renewStream(const QString& path, QString* taken)
{
    QString name;
    const int fd = parentOf(path, &name).renew(name, &name);
    std::FILE* stream = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (!stream) {
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    if (taken)
        *taken = QFileInfo(path).dir().filePath(name);
    return stream;
}

QString SharedFolder::followed(const QString& path)
{
    return QFile::decodeName(followedOwnLinks(encoded(QFileInfo(path).absoluteFilePath())));
}

SharedFolder SharedFolder::existing(const QString& path)
{
    return SharedFolder(opened(path), path);
}

SharedFolder SharedFolder::parentOf(const QString& path, QString* name)
{
    const QByteArray target = encoded(followed(path));
    const qsizetype slash = target.lastIndexOf('/');
    *name = QFile::decodeName(target.mid(slash + 1));
    return existing(slash > 0 ? QFile::decodeName(target.left(slash)) : QStringLiteral("/"));
}

} // namespace corvana

#include "tests/support/Leftover.h"

#include "tests/support/DiskCommand.h"
#include "tests/support/MadeAccount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvana::test {
namespace {

// The word each kind is written as, in the order of Leftover::Kind.
constexpr std::array<const char*, 6> kKindWords = {"immutable", "mount", "loop", "groupline", "account", "group"};
// An entry being written, not yet named for its kind.
constexpr char kFresh[] = ".new-";
// Mounts stacked on one folder, each undone in turn.
constexpr int kMostMounts = 16;

using Kind = Leftover::Kind;

QByteArray ledgerPath(const QByteArray& name)
{
    return Leftover::ledger() + '/' + name;
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool isPath(Kind kind)
{
    return kind == Kind::Immutable || kind == Kind::Mount || kind == Kind::Loop;
}

// The path with the symbolic links of its folder resolved; empty when the folder is not there.
QString resolvedFolder(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(file.fileName());
}

// Whether `path` is there as it was recorded, with no symbolic link put in place of one of its
// parts since: the sweep runs as root on paths under a folder everyone may write in.
bool thereAsRecorded(const QString& path)
{
    struct stat status = {};
    return resolvedFolder(path) == path && ::lstat(QFile::encodeName(path).constData(), &status) == 0
           && !S_ISLNK(status.st_mode);
}

// What a recorded thing may be: a path, a name as madeName() gives (never a real account's), or
// a line of the group list of such a name.
bool plausible(Kind kind, const QString& what)
{
    static const QRegularExpression madeName(QStringLiteral("^cv[a-z0-9]+$"));
    static const QRegularExpression madeLine(QStringLiteral("^cv[a-z0-9]+:[^:\\s]*:[0-9]+:[a-z0-9,]*$"));
    if (isPath(kind))
        return what.startsWith(u'/') && what != QLatin1String("/") && QDir::cleanPath(what) == what;
    return (kind == Kind::GroupLine ? madeLine : madeName).match(what).hasMatch();
}

// The ledger, made when missing; false, with why, when it is not root's alone.
bool ledgerReady(QString& why)
{
    const QByteArray ledger = Leftover::ledger();
    if (::mkdir(ledger.constData(), 0700) != 0 && errno != EEXIST) {
        why = QStringLiteral("cannot make %1: %2").arg(QString::fromLocal8Bit(ledger), errnoText());
        return false;
    }
    struct stat status = {};
    if (::lstat(ledger.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != 0
        || (status.st_mode & 077) != 0) {
        why = QStringLiteral("%1 is not a folder of root's alone (mode 0700)").arg(QString::fromLocal8Bit(ledger));
        return false;
    }
    return true;
}

// A fresh entry, held locked; -1 when none can be made. A sweep may take a fresh one before it
// is locked, as a gone run's: another is made then.
int lockedFreshEntry(QByteArray& path, QString& why)
{
    for (;;) {
        path = ledgerPath(QByteArray(kFresh) + "XXXXXX");
        const int fd = ::mkostemp(path.data(), O_CLOEXEC);
        if (fd < 0) {
            why = QStringLiteral("cannot write in %1: %2").arg(QString::fromLocal8Bit(Leftover::ledger()), errnoText());
            return -1;
        }
        struct stat status = {};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &status) != 0) {
            why = errnoText();
            ::unlink(path.constData());
            ::close(fd);
            return -1;
        }
        if (status.st_nlink > 0)
            return fd;
        ::close(fd);
    }
}

// The entry made to last a power cut, as an account does.
void syncEntry(int fd)
{
    ::fsync(fd);
    const int ledger = ::open(Leftover::ledger().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (ledger >= 0) {
        ::fsync(ledger);
        ::close(ledger);
    }
}

// The entry of `what`, written, named for its kind and held locked; -1, with why, when it
// cannot be.
int recordedEntry(Kind kind, const QString& what, QString& path, QString& why)
{
    QByteArray fresh;
    const int fd = lockedFreshEntry(fresh, why);
    if (fd < 0)
        return -1;
    const QByteArray text = QByteArray(kKindWords[size_t(kind)]) + '\n' + QFile::encodeName(what) + '\n';
    const QByteArray named =
        ledgerPath(QByteArray::number(int(kind)) + '-' + kKindWords[size_t(kind)] + '-' + fresh.right(6));
    if (::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size())
        && ::renameat2(AT_FDCWD, fresh.constData(), AT_FDCWD, named.constData(), RENAME_NOREPLACE) == 0) {
        syncEntry(fd);
        path = QFile::decodeName(named);
        return fd;
    }
    why = errnoText();
    ::unlink(fresh.constData());
    ::close(fd);
    return -1;
}

std::optional<QStringList> loopsOn(const QString& image)
{
    const DiskCommandRun listed = ranDiskCommand(
        QStringLiteral("losetup"),
        {QStringLiteral("-n"), QStringLiteral("-O"), QStringLiteral("NAME"), QStringLiteral("-j"), image});
    if (!listed.succeeded)
        return std::nullopt;
    return listed.output.split(u'\n', Qt::SkipEmptyParts);
}

bool mountPoint(const QString& path)
{
    struct stat self = {};
    struct stat parent = {};
    return ::stat(QFile::encodeName(path).constData(), &self) == 0
           && ::stat(QFile::encodeName(path + QStringLiteral("/..")).constData(), &parent) == 0
           && self.st_dev != parent.st_dev;
}

bool clearImmutable(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    int flags = 0;
    bool clear = true;
    // A disk that keeps no such flags has none set.
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0) {
        flags &= ~FS_IMMUTABLE_FL;
        clear = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return clear;
}

// Lazily: a file still held open on it must not keep it.
bool unmount(const QString& path)
{
    for (int mount = 0; mount < kMostMounts && thereAsRecorded(path) && mountPoint(path); ++mount)
        ranDiskCommand(QStringLiteral("umount"), {QStringLiteral("-l"), path});
    return !thereAsRecorded(path) || !mountPoint(path);
}

// A device still busy under a lazily unmounted disk goes with its last file; it is gone once
// none is left.
bool detachLoops(const QString& image)
{
    if (!thereAsRecorded(image))
        return true;
    for (const QString& device : loopsOn(image).value_or(QStringList{}))
        ranDiskCommand(QStringLiteral("losetup"), {QStringLiteral("-d"), device});
    const std::optional<QStringList> left = loopsOn(image);
    return left && left->isEmpty();
}

bool groupThere(const QString& name)
{
    return ::getgrnam(name.toLocal8Bit().constData()) != nullptr;
}

bool removeGroup(const QString& name)
{
    if (groupThere(name))
        administered(QStringLiteral("groupdel"), {name});
    return !groupThere(name);
}

bool groupListHas(const QByteArray& line)
{
    QFile list(QString::fromLatin1(kGroupList));
    return !list.open(QIODevice::ReadOnly) || !withoutAddedLine(list.readAll(), line).isEmpty();
}

// The line where it is a second of its group's: the group's own stays.
bool removeGroupLine(const QString& line)
{
    const QByteArray text = line.toLocal8Bit();
    if (groupListHas(text))
        rewriteGroupList(kGroupList, [&](const QByteArray& list) { return withoutAddedLine(list, text); });
    return !groupListHas(text);
}

// userdel keeps the account's own group where the test left it another member.
bool removeAccount(const QString& name)
{
    if (::getpwnam(name.toLocal8Bit().constData()) != nullptr)
        administered(QStringLiteral("userdel"), {name});
    return ::getpwnam(name.toLocal8Bit().constData()) == nullptr && removeGroup(name);
}

// An entry taken from a gone run, held locked until it is undone.
struct TakenEntry
{
    QByteArray name;
    int fd = -1;
};

// The entry, locked when no running process holds it and it is still in the ledger; -1 else.
int takenIfLeft(const QByteArray& name)
{
    const int fd = ::open(ledgerPath(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status = {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &status) == 0 && status.st_nlink > 0)
        return fd;
    ::close(fd);
    return -1;
}

std::vector<TakenEntry> takeGoneRunsEntries()
{
    std::vector<TakenEntry> taken;
    const QStringList names = QDir(QFile::decodeName(Leftover::ledger()))
                                  .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QByteArray file = QFile::encodeName(name);
        const int fd = takenIfLeft(file);
        if (fd < 0)
            continue;
        // Killed before it named the thing: nothing was made.
        if (file.startsWith(kFresh)) {
            ::unlink(ledgerPath(file).constData());
            ::close(fd);
            continue;
        }
        taken.push_back({file, fd});
    }
    // Named for their kinds' order.
    std::sort(taken.begin(), taken.end(), [](const TakenEntry& a, const TakenEntry& b) { return a.name < b.name; });
    return taken;
}

// What the entry says is to be undone; false when it cannot be read as an entry.
bool readEntry(int fd, Kind& kind, QString& what)
{
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return false;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    const auto word = std::find(kKindWords.begin(), kKindWords.end(), lines.value(0));
    if (word == kKindWords.end() || lines.size() < 2)
        return false;
    kind = Kind(word - kKindWords.begin());
    what = QFile::decodeName(lines[1]);
    return true;
}

QString undoneOrWhy(const TakenEntry& entry)
{
    Kind kind = Kind::Immutable;
    QString what;
    if (!readEntry(entry.fd, kind, what))
        return QStringLiteral("%1 cannot be read as an entry").arg(QString::fromLocal8Bit(ledgerPath(entry.name)));
    if (!Leftover::undo(kind, what))
        return QStringLiteral("%1 %2 could not be undone (%3 kept)")
            .arg(QString::fromLatin1(kKindWords[size_t(kind)]), what, QString::fromLocal8Bit(ledgerPath(entry.name)));
    ::unlink(ledgerPath(entry.name).constData());
    return {};
}

} // namespace

QByteArray Leftover::ledger()
{
    const QByteArray chosen = qgetenv("CORVANA_TEST_LEFTOVERS");
    return chosen.isEmpty() ? QByteArray(kLedger) : chosen;
}

QString Leftover::record(const QString& what)
{
    what_ = isPath(kind_) ? resolvedFolder(what) : what;
    if (::geteuid() != 0 || !plausible(kind_, what_))
        return {};
    for (const QString& problem : sweep())
        qWarning("what a gone test run left stays: %s", qPrintable(problem));
    QString why;
    entry_ = ledgerReady(why) ? recordedEntry(kind_, what_, path_, why) : -1;
    if (entry_ >= 0)
        return {};
    return QStringLiteral("cannot record %1 %2 before making it, so it is not made: %3")
        .arg(QString::fromLatin1(kKindWords[size_t(kind_)]), what_, why);
}

Leftover::~Leftover()
{
    if (entry_ < 0)
        return;
    if (undo(kind_, what_))
        ::unlink(QFile::encodeName(path_).constData());
    ::close(entry_);
}

QStringList Leftover::sweep()
{
    QString why;
    if (::geteuid() != 0)
        return {};
    if (!ledgerReady(why))
        return {why};
    QStringList problems;
    for (const TakenEntry& entry : takeGoneRunsEntries()) {
        const QString problem = undoneOrWhy(entry);
        if (!problem.isEmpty())
            problems << problem;
        ::close(entry.fd);
    }
    return problems;
}

bool Leftover::undo(Kind kind, const QString& what)
{
    if (!plausible(kind, what))
        return false;
    switch (kind) {
    case Kind::Immutable:
        return !thereAsRecorded(what) || clearImmutable(what);
    case Kind::Mount:
        return unmount(what);
    case Kind::Loop:
        return detachLoops(what);
    case Kind::GroupLine:
        return removeGroupLine(what);
    case Kind::Account:
        return removeAccount(what);
    case Kind::Group:
        return removeGroup(what);
    }
    return false;
}

} // namespace corvana::test

#include "platform/documents/PrivateFolder.h"

#include "platform/documents/AccountGroup.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/FolderWriters.h"
#include "platform/documents/WriteFault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace corvana {

namespace {

const QString kNotOwned = QStringLiteral(
    "The Documents folder %1 belongs to %2, but this program runs as %3. Nothing in it was read or written, so "
    "nothing of %2's was set aside or changed. Start the program as %2, or choose a Documents folder of %3's own.");
const QString kOthersWrite = QStringLiteral(
    "Other users can write in the Documents folder %1, so they could put files of theirs where this program keeps "
    "patients and tests. Nothing in it was read or written. Let only your own user write there, for example "
    "with:\nchmod go-w %1");
const QString kGroupWrites = QStringLiteral(
    "The Documents folder %1 is not yours alone: its group %2 can write in it, and %3, so other users could put "
    "files of theirs where this program keeps patients and tests. Nothing in it was read or written. Let only your "
    "own user write there, for example with:\nchmod g-w %1%4");
const QString kAclWrites = QStringLiteral(
    "The Documents folder %1 is not yours alone: an entry of its access control list lets %2 write in it, so they "
    "could put files of theirs where this program keeps patients and tests. Nothing in it was read or written. "
    "Take that entry away, for example with:\nsetfacl -x %3 %1\nor take away every entry beyond the mode bits "
    "with:\nsetfacl -b %1");
const QString kRightsUnread = QStringLiteral(
    "Who may write in the Documents folder %1 cannot be read: %2. Nothing in it was read or written.");
const QString kOthersWriteAbove = QStringLiteral(
    "Other users can write in %2, which holds the Documents folder %1, so they could move or replace it. Nothing "
    "in it was read or written. Let only your own user write in %2, for example with:\nchmod go-w %2");
const QString kGroupWritesAbove = QStringLiteral(
    "%2, which holds the Documents folder %1, is not its owner's alone: its group %3 can write in it, and %4, so "
    "other users could move or replace the Documents folder. Nothing in it was read or written. Let only the owner "
    "of %2 write there, for example with:\nchmod g-w %2%5");
// Why a group is not its owner's alone, as said after "its group … can write in it, and".
const QString kGroupUnlisted = QStringLiteral("that group has no entry in the group list, so who is in it cannot be told");
const QString kGroupNotPrimary = QStringLiteral("%1 is not the primary group of %2, so other users may be in it");
const QString kGroupNamedOtherwise =
    QStringLiteral("%1, the primary group of %2, is not named as %2 is, so other users may be in it");
const QString kGroupPrimaryOfAnother = QStringLiteral("%1 is the primary group of the user %2 too");
const QString kGroupListed = QStringLiteral("the group list names the user %2 a member of %1");
const QString kGroupShadowListed = QStringLiteral("the shadow group list names the user %2 a member of %1");
const QString kGroupShadowAdministrator =
    QStringLiteral("the shadow group list names the user %2 an administrator of %1, who may add anyone to it");
const QString kGroupListedOnOneOfLines = QStringLiteral(
    "the group list has more than one line of %1, and one of them names the user %2 a member of it");
const QString kGroupListPassword =
    QStringLiteral("%1 has a password in the group list, with which any user may join it");
const QString kGroupShadowPassword =
    QStringLiteral("%1 has a password in the shadow group list, with which any user may join it");
const QString kGroupShadowUnreadable =
    QStringLiteral("the line of %1 in the shadow group list cannot be read, so who may join it cannot be told");
// A second name of the group's id, as groupadd -o makes one.
const QString kSecondName = QStringLiteral("%1 (a second name of the group id of %2)");
// What else takes the other account's way in away, after the chmod.
const QString kTakeOutMember = QStringLiteral("\nor take %2 out of %1 with:\ngpasswd -d %2 %1");
const QString kTakeAwayAdministrators = QStringLiteral("\nor take away the administrators of %1 with:\ngpasswd -A '' %1");
// grpck asks of each line of a name that has more than one, the group's own line among them.
const QString kDeleteLine = QStringLiteral(
    "\nor delete the line of %1 that names %2, answering yes only where grpck asks to delete that line, with:\ngrpck");
const QString kTakeAwayPassword = QStringLiteral("\nor take away its password with:\ngpasswd -r %1");
const QString kAclWritesAbove = QStringLiteral(
    "%2, which holds the Documents folder %1, is not its owner's alone: an entry of its access control list lets "
    "%3 write in it, so they could move or replace the Documents folder. Nothing in it was read or written. Take "
    "that entry away, for example with:\nsetfacl -x %4 %2\nor take away every entry beyond the mode bits "
    "with:\nsetfacl -b %2");
const QString kRightsUnreadAbove = QStringLiteral(
    "Who may write in %2, which holds the Documents folder %1, cannot be read: %3. Nothing in it was read or "
    "written.");
const QString kOthersLink = QStringLiteral(
    "The Documents folder %1 is reached through the link %2, which belongs to %3, who could point it elsewhere at "
    "any time. Nothing in it was read or written. Name the Documents folder by a path without links of other "
    "users, or keep it in folders of your own.");
const QString kOwnedAbove = QStringLiteral(
    "%2, which holds the Documents folder %1, belongs to %3, who could move or replace it. Nothing in it was read "
    "or written. Keep the Documents folder in folders of your own.");
const QString kNotAFolder =
    QStringLiteral("The Documents folder %1 is not a folder. Nothing was read or written there.");
const QString kUnreachable = QStringLiteral("The Documents folder %1 cannot be reached: %2.");
const QString kUnmade = QStringLiteral("The Documents folder %1 cannot be made.");

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The system's words, but a failed disk in plain ones and with what to do about it.
QString errorText(int error)
{
    if (error == EIO)
        return QStringLiteral("%1. %2").arg(WriteFault(error).reason(), WriteFault(error).remedy());
    return QString::fromLocal8Bit(std::strerror(error));
}

// An entry of the folder's ACL for a user or a group, named as the user knows it and as setfacl takes it.
QString aclEntryProblem(const QString& documents, const QString& folder, const FolderWriters::Writer& writer)
{
    const bool user = writer.kind == FolderWriters::Kind::NamedUser;
    const QString who = user ? QStringLiteral("the user %1").arg(accountName(writer.id))
                             : QStringLiteral("the group %1").arg(AccountGroup::nameOrNumber(writer.id));
    const QString entry = user ? QStringLiteral("u:%1").arg(accountNameOrNumber(writer.id))
                               : QStringLiteral("g:%1").arg(AccountGroup::nameOrNumber(writer.id));
    return folder == documents ? kAclWrites.arg(shown(documents), who, entry)
                               : kAclWritesAbove.arg(shown(documents), shown(folder), who, entry);
}

struct GroupShared
{
    // Why the group is not its owner's alone.
    QString reason;
    // What else takes that away, where a command does; empty or beginning with a line break.
    QString command;
};

GroupShared groupShared(const AccountGroup::Sharing& sharing, const QString& group)
{
    using Way = AccountGroup::Way;
    const QString name = sharing.name == group ? group : kSecondName.arg(sharing.name, group);
    switch (sharing.way) {
    case Way::NoEntry:
        return {kGroupUnlisted, {}};
    case Way::NotPrimary:
        return {kGroupNotPrimary.arg(group, sharing.owner), {}};
    case Way::NamedOtherwise:
        return {kGroupNamedOtherwise.arg(group, sharing.owner), {}};
    case Way::PrimaryOfAnother:
        return {kGroupPrimaryOfAnother.arg(group, sharing.other), {}};
    case Way::Listed:
        return {kGroupListed.arg(name, sharing.other), kTakeOutMember.arg(sharing.name, sharing.other)};
    case Way::ListedOnOneOfLines:
        return {kGroupListedOnOneOfLines.arg(name, sharing.other), kDeleteLine.arg(sharing.name, sharing.other)};
    case Way::Password:
        return {kGroupListPassword.arg(name), kTakeAwayPassword.arg(sharing.name)};
    case Way::ShadowListed:
        return {kGroupShadowListed.arg(name, sharing.other), kTakeOutMember.arg(sharing.name, sharing.other)};
    case Way::ShadowAdministrator:
        return {kGroupShadowAdministrator.arg(name, sharing.other), kTakeAwayAdministrators.arg(sharing.name)};
    case Way::ShadowPassword:
        return {kGroupShadowPassword.arg(name), kTakeAwayPassword.arg(sharing.name)};
    case Way::ShadowUnreadable:
        return {kGroupShadowUnreadable.arg(name), {}};
    case Way::None:
        break;
    }
    return {};
}

// What the user is told of another account's way to write in `folder`, the Documents folder or one
// above it, and how to take it away; empty where there is none.
QString writerProblem(const QString& documents, const QString& folder, const FolderWriters::Writer& writer)
{
    const bool itself = folder == documents;
    switch (writer.kind) {
    case FolderWriters::Kind::Others:
        return itself ? kOthersWrite.arg(shown(documents)) : kOthersWriteAbove.arg(shown(documents), shown(folder));
    case FolderWriters::Kind::Group: {
        const QString group = AccountGroup::nameOrNumber(writer.id);
        const GroupShared shared = groupShared(writer.sharing, group);
        return itself ? kGroupWrites.arg(shown(documents), group, shared.reason, shared.command)
                      : kGroupWritesAbove.arg(shown(documents), shown(folder), group, shared.reason, shared.command);
    }
    case FolderWriters::Kind::NamedUser:
    case FolderWriters::Kind::NamedGroup:
        return aclEntryProblem(documents, folder, writer);
    case FolderWriters::Kind::Unreadable:
        return itself ? kRightsUnread.arg(shown(documents), errorText(writer.error))
                      : kRightsUnreadAbove.arg(shown(documents), shown(folder), errorText(writer.error));
    case FolderWriters::Kind::None:
        break;
    }
    return {};
}

// As /tmp is: anyone may make names there, but only the owner of a name may move it.
bool rootsSticky(const struct stat& folder)
{
    return folder.st_uid == 0 && (folder.st_mode & S_ISVTX) != 0;
}

QString parentOf(const QString& path)
{
    return path == QLatin1String("/") ? QString() : QFileInfo(path).absolutePath();
}

// Every folder above `path`: as named (each through the links in its name) and as it really is.
QStringList foldersAbove(const QString& path)
{
    QStringList above;
    for (QString folder = parentOf(path); !folder.isEmpty(); folder = parentOf(folder))
        above.append(folder);
    for (QString folder = parentOf(QFileInfo(path).canonicalFilePath()); !folder.isEmpty(); folder = parentOf(folder)) {
        if (!above.contains(folder))
            above.append(folder);
    }
    return above;
}

// Why a folder above the Documents folder lets another account change it; empty when it does not.
QString aboveProblem(const QString& documents, const QString& folder)
{
    struct stat found = {};
    if (::stat(QFile::encodeName(folder).constData(), &found) != 0)
        return kUnreachable.arg(shown(documents), errorText(errno));
    if (found.st_uid != ::geteuid() && found.st_uid != 0)
        return kOwnedAbove.arg(shown(documents), shown(folder), accountName(found.st_uid));
    return rootsSticky(found) ? QString() : writerProblem(documents, folder, FolderWriters::of(folder, found));
}

QString folderProblem(const QString& documents)
{
    struct stat found = {};
    if (::stat(QFile::encodeName(documents).constData(), &found) != 0)
        return kUnreachable.arg(shown(documents), errorText(errno));
    if (!S_ISDIR(found.st_mode))
        return kNotAFolder.arg(shown(documents));
    if (found.st_uid != ::geteuid())
        return kNotOwned.arg(shown(documents), accountName(found.st_uid), accountName(::geteuid()));
    return writerProblem(documents, documents, FolderWriters::of(documents, found));
}

struct Link
{
    QString path;
    uid_t owner = 0;
};

// As the system would follow them, before it gives up with ELOOP.
constexpr int kMostLinks = 40;

QString linkTarget(const QString& link)
{
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), target.data(), size_t(target.size()));
    return length < 0 ? QString() : QFile::decodeName(target.left(length));
}

// Where the name `name` leads from the folder `reached`, which holds no links.
QString step(const QString& reached, const QString& name)
{
    if (name == QLatin1String("."))
        return reached;
    if (name == QLatin1String(".."))
        return reached == QLatin1String("/") ? reached : parentOf(reached);
    return QDir(reached).filePath(name);
}

// The first link of another account on the way to `path`, walked as the system walks it, through
// the links in each link's target too. Another account may point its link elsewhere at any time,
// even in a sticky folder, where the link is its own.
std::optional<Link> othersLinkOnTheWay(const QString& path)
{
    QStringList ahead = path.split(u'/', Qt::SkipEmptyParts);
    QString reached = QStringLiteral("/");
    for (int links = 0; !ahead.isEmpty() && links <= kMostLinks;) {
        const QString next = step(reached, ahead.takeFirst());
        struct stat entry = {};
        if (::lstat(QFile::encodeName(next).constData(), &entry) != 0)
            return std::nullopt;
        if (!S_ISLNK(entry.st_mode)) {
            reached = next;
            continue;
        }
        if (entry.st_uid != ::geteuid() && entry.st_uid != 0)
            return Link{next, entry.st_uid};
        const QString target = linkTarget(next);
        if (target.isEmpty())
            return std::nullopt;
        if (target.startsWith(u'/'))
            reached = QStringLiteral("/");
        ahead = target.split(u'/', Qt::SkipEmptyParts) + ahead;
        ++links;
    }
    return std::nullopt;
}

QString linkProblem(const QString& documents)
{
    const std::optional<Link> link = othersLinkOnTheWay(documents);
    return link ? kOthersLink.arg(shown(documents), shown(link->path), accountName(link->owner)) : QString();
}

QString aboveProblems(const QString& documents, const QString& existing)
{
    for (const QString& folder : foldersAbove(existing)) {
        const QString problem = aboveProblem(documents, folder);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

} // namespace

QString PrivateFolder::take(const QString& path)
{
    const QString documents = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (const QString problem = linkProblem(documents); !problem.isEmpty())
        return problem;
    if (!QFileInfo::exists(documents)) {
        // What will hold it is checked before anything is made there.
        QString existing = parentOf(documents);
        while (!existing.isEmpty() && !QFileInfo::exists(existing))
            existing = parentOf(existing);
        QString problem = existing.isEmpty() ? QString() : aboveProblem(documents, existing);
        if (problem.isEmpty())
            problem = aboveProblems(documents, existing);
        if (!problem.isEmpty())
            return problem;
        if (!makePrivateFolders(documents))
            return kUnmade.arg(shown(documents));
    }
    const QString problem = folderProblem(documents);
    return problem.isEmpty() ? aboveProblems(documents, documents) : problem;
}

} // namespace corvana

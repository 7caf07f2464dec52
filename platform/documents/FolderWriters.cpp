#include "platform/documents/FolderWriters.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <vector>

#include <sys/xattr.h>
#include <unistd.h>

namespace corvana {

namespace {

// The kernel's form of a folder's access ACL, little-endian: a version, then entries of a tag,
// rights and an id.
constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr quint32 kAclVersion = 2;
constexpr qsizetype kHeaderBytes = 4;
constexpr qsizetype kEntryBytes = 8;
// The most an extended attribute holds.
constexpr qsizetype kMostAclBytes = 64 * 1024;

enum Tag : quint16 { kOwner = 0x01, kUser = 0x02, kOwningGroup = 0x04, kGroup = 0x08, kMask = 0x10, kOther = 0x20 };
constexpr quint16 kWrite = 0x02;
constexpr quint16 kAllRights = 0x07;

struct Entry
{
    quint16 tag = 0;
    quint16 rights = 0;
    quint32 id = 0;
};

struct Acl
{
    std::vector<Entry> entries;
    // Why it could not be read; 0 where it was, or where the folder has none.
    int error = 0;
};

Acl parsed(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    if (bytes.size() < kHeaderBytes || (bytes.size() - kHeaderBytes) % kEntryBytes != 0
        || qFromLittleEndian<quint32>(data) != kAclVersion)
        return Acl{{}, EINVAL};
    Acl acl;
    for (qsizetype at = kHeaderBytes; at < bytes.size(); at += kEntryBytes) {
        acl.entries.push_back(Entry{qFromLittleEndian<quint16>(data + at), qFromLittleEndian<quint16>(data + at + 2),
                                    qFromLittleEndian<quint32>(data + at + 4)});
    }
    return acl;
}

Acl aclOf(const QString& path)
{
    QByteArray bytes(kMostAclBytes, Qt::Uninitialized);
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), kAccessAcl, bytes.data(), size_t(bytes.size()));
    if (size >= 0)
        return parsed(bytes.left(size));
    // No ACL, or a file system that keeps none: the mode bits are all.
    if (errno == ENODATA || errno == ENOTSUP)
        return Acl{};
    return Acl{{}, errno};
}

// Besides root, the folder's owner and this program's user may write there: a folder of root's
// above the Documents folder may let its user in.
bool mayWrite(uid_t uid, const struct stat& found)
{
    return uid == 0 || uid == found.st_uid || uid == ::geteuid();
}

// How the group is shared beyond the folder's owner and this program's user: told of the one
// whose primary group it is, where it is either's.
AccountGroup::Sharing groupSharing(gid_t gid, const struct stat& found)
{
    const AccountGroup::Sharing owners = AccountGroup::sharing(gid, found.st_uid);
    if (owners.way == AccountGroup::Way::None || found.st_uid == ::geteuid())
        return owners;
    const AccountGroup::Sharing users = AccountGroup::sharing(gid, ::geteuid());
    return users.way == AccountGroup::Way::None || owners.way == AccountGroup::Way::NotPrimary ? users : owners;
}

bool groupMayWrite(gid_t gid, const struct stat& found)
{
    return groupSharing(gid, found).way == AccountGroup::Way::None;
}

FolderWriters::Writer groupWriter(gid_t gid, const struct stat& found)
{
    const AccountGroup::Sharing sharing = groupSharing(gid, found);
    if (sharing.way == AccountGroup::Way::None)
        return {};
    return {FolderWriters::Kind::Group, gid, 0, sharing};
}

quint16 maskOf(const Acl& acl)
{
    for (const Entry& entry : acl.entries) {
        if (entry.tag == kMask)
            return entry.rights;
    }
    return kAllRights;
}

FolderWriters::Writer aclWriter(const Acl& acl, const struct stat& found)
{
    const quint16 mask = maskOf(acl);
    for (const Entry& entry : acl.entries) {
        const bool writes = (entry.rights & mask & kWrite) != 0;
        switch (entry.tag) {
        case kUser:
            if (writes && !mayWrite(entry.id, found))
                return {FolderWriters::Kind::NamedUser, entry.id, 0, {}};
            break;
        case kGroup:
            if (writes && !groupMayWrite(entry.id, found))
                return {FolderWriters::Kind::NamedGroup, entry.id, 0, {}};
            break;
        case kOwningGroup:
            if (writes) {
                const FolderWriters::Writer group = groupWriter(found.st_gid, found);
                if (group.kind != FolderWriters::Kind::None)
                    return group;
            }
            break;
        case kOwner:
        case kMask:
        case kOther:
            // The owner's, and the mode bits' others, checked already.
            break;
        default:
            // A kind of entry this program does not know: who it lets in cannot be told.
            return {FolderWriters::Kind::Unreadable, 0, EINVAL, {}};
        }
    }
    return {};
}

} // namespace

FolderWriters::Writer FolderWriters::of(const QString& path, const struct stat& found)
{
    if ((found.st_mode & S_IWOTH) != 0)
        return {Kind::Others, 0, 0, {}};
    const Acl acl = aclOf(path);
    if (acl.error != 0)
        return {Kind::Unreadable, 0, acl.error, {}};
    if (!acl.entries.empty())
        return aclWriter(acl, found);
    return (found.st_mode & S_IWGRP) != 0 ? groupWriter(found.st_gid, found) : Writer{};
}

} // namespace corvana

#include "platform/documents/AccountGroup.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <vector>

#include <grp.h>
#include <pwd.h>

namespace corvana {

namespace {

constexpr std::size_t kFirstBufferBytes = 1024;
constexpr std::size_t kMostBufferBytes = 1024 * 1024;

// Where newgrp and sg read who else may take a group, beyond the group list.
constexpr char kShadowGroups[] = "/etc/gshadow";
// Its lines: name:password:administrators:members.
constexpr qsizetype kShadowFields = 4;

// Runs a reentrant look-up with a buffer grown until its entry fits.
template <typename LookUp>
int withBuffer(std::vector<char>& buffer, LookUp lookUp)
{
    buffer.resize(kFirstBufferBytes);
    int error = lookUp(buffer.data(), buffer.size());
    while (error == ERANGE && buffer.size() < kMostBufferBytes) {
        buffer.resize(buffer.size() * 2);
        error = lookUp(buffer.data(), buffer.size());
    }
    return error;
}

struct Account
{
    uid_t uid = 0;
    QByteArray name;
    gid_t primary = 0;
};

// The account `lookUp` finds with getpwuid_r's or getpwnam_r's arguments after the key; none where
// it cannot be read or there is none.
template <typename LookUp>
std::optional<Account> accountBy(LookUp lookUp)
{
    passwd entry = {};
    passwd* found = nullptr;
    std::vector<char> buffer;
    if (withBuffer(buffer, [&](char* bytes, std::size_t size) { return lookUp(&entry, bytes, size, &found); }) != 0
        || found == nullptr)
        return std::nullopt;
    return Account{found->pw_uid, QByteArray(found->pw_name), found->pw_gid};
}

std::optional<Account> accountOf(uid_t uid)
{
    return accountBy([uid](passwd* entry, char* bytes, std::size_t size, passwd** found) {
        return ::getpwuid_r(uid, entry, bytes, size, found);
    });
}

std::optional<Account> accountNamed(const char* name)
{
    return accountBy([name](passwd* entry, char* bytes, std::size_t size, passwd** found) {
        return ::getpwnam_r(name, entry, bytes, size, found);
    });
}

// The group's entry, kept in `entry` and `buffer`: none where it cannot be read, null where the
// group has no entry.
std::optional<const group*> groupEntry(gid_t gid, group& entry, std::vector<char>& buffer)
{
    group* found = nullptr;
    if (withBuffer(buffer, [&](char* bytes, std::size_t size) { return ::getgrgid_r(gid, &entry, bytes, size, &found); })
        != 0)
        return std::nullopt;
    return found;
}

std::optional<QString> groupName(gid_t gid)
{
    group entry = {};
    std::vector<char> buffer;
    const std::optional<const group*> found = groupEntry(gid, entry, buffer);
    if (!found || *found == nullptr)
        return std::nullopt;
    return QString::fromLocal8Bit((*found)->gr_name);
}

// A name no account has counts as another: an account of that name may come later.
bool another(const char* name, uid_t owner)
{
    const std::optional<Account> account = accountNamed(name);
    return !account || account->uid != owner;
}

bool listsAnother(char** members, uid_t owner)
{
    for (char** member = members; *member != nullptr; ++member) {
        if (another(*member, owner))
            return true;
    }
    return false;
}

bool listsAnother(const QByteArray& names, uid_t owner)
{
    for (const QByteArray& name : names.split(',')) {
        if (!name.isEmpty() && another(name.constData(), owner))
            return true;
    }
    return false;
}

// A password anyone who knows it may join the group with; a locked one begins with ! or *.
bool joinableByPassword(const QByteArray& password)
{
    return !password.isEmpty() && !password.startsWith('!') && !password.startsWith('*');
}

// Whether the shadow group list lets an account other than `owner` take the group `name`: as a
// member, as an administrator (who may add themselves), or by its password. True where the list
// cannot be read; a system without one has nothing there.
bool shadowLetsAnotherIn(const QByteArray& name, uid_t owner)
{
    QFile shadow(QString::fromLatin1(kShadowGroups));
    if (!shadow.exists())
        return false;
    if (!shadow.open(QIODevice::ReadOnly))
        return true;
    while (!shadow.atEnd()) {
        const QByteArrayList fields = shadow.readLine().trimmed().split(':');
        if (fields.first() != name)
            continue;
        return fields.size() != kShadowFields || joinableByPassword(fields[1]) || listsAnother(fields[2], owner)
               || listsAnother(fields[3], owner);
    }
    return shadow.error() != QFileDevice::NoError;
}

} // namespace

bool AccountGroup::onlyOf(unsigned gid, unsigned owner)
{
    const std::optional<Account> account = accountOf(uid_t(owner));
    if (!account || account->primary != gid_t(gid))
        return false;
    group entry = {};
    std::vector<char> buffer;
    const std::optional<const group*> found = groupEntry(gid_t(gid), entry, buffer);
    if (!found || *found == nullptr || account->name != (*found)->gr_name)
        return false;
    return !listsAnother((*found)->gr_mem, uid_t(owner)) && !shadowLetsAnotherIn(account->name, uid_t(owner));
}

QString AccountGroup::name(unsigned gid)
{
    return groupName(gid_t(gid)).value_or(QStringLiteral("group %1").arg(gid));
}

QString AccountGroup::nameOrNumber(unsigned gid)
{
    return groupName(gid_t(gid)).value_or(QString::number(gid));
}

} // namespace corvana

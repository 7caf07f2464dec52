#include "platform/documents/AccountGroup.h"

#include "platform/documents/DocumentsFolder.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <vector>

#include <grp.h>
#include <pwd.h>

namespace corvana {

namespace {

using Sharing = AccountGroup::Sharing;
using Way = AccountGroup::Way;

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
    if (buffer.size() < kFirstBufferBytes)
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

Account accountFrom(const passwd& entry)
{
    return Account{entry.pw_uid, QByteArray(entry.pw_name), entry.pw_gid};
}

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
    return accountFrom(*found);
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

// Calls `visit` with every entry `next` (getpwent_r or getgrent_r) gives, each in `entry`, until
// the list ends or `visit` returns false; the list is opened and closed around it.
template <typename Entry, typename Next, typename Visit>
void eachEntry(void (*open)(), void (*close)(), Next next, Visit visit)
{
    Entry entry = {};
    Entry* found = nullptr;
    std::vector<char> buffer;
    open();
    while (withBuffer(buffer, [&](char* bytes, std::size_t size) { return next(&entry, bytes, size, &found); }) == 0
           && found != nullptr && visit(*found)) {
    }
    close();
}

// The first account the system lists, other than `owner`, whose primary group is `gid`.
std::optional<Account> anotherOfPrimary(gid_t gid, uid_t owner)
{
    std::optional<Account> another;
    eachEntry<passwd>(::setpwent, ::endpwent, ::getpwent_r, [&](const passwd& entry) {
        if (entry.pw_gid == gid && entry.pw_uid != owner)
            another = accountFrom(entry);
        return !another;
    });
    return another;
}

// A line of the group list: the group's name, its password and the members it names.
struct GroupLine
{
    QByteArray name;
    QByteArray password;
    QByteArrayList members;
};

GroupLine groupLineOf(const group& entry)
{
    GroupLine line{QByteArray(entry.gr_name), QByteArray(entry.gr_passwd ? entry.gr_passwd : ""), {}};
    for (char** member = entry.gr_mem; *member != nullptr; ++member)
        line.members.append(QByteArray(*member));
    return line;
}

qsizetype linesNamed(const std::vector<GroupLine>& lines, const QByteArray& name)
{
    return std::count_if(lines.begin(), lines.end(), [&](const GroupLine& line) { return line.name == name; });
}

// Every line the group list gives the id `gid`, under any name (groupadd -o gives one id more
// than one) and more than one of a name, as an administrator may leave: the system gives an
// account the group by any of them. A directory service may not list its groups: `first`, the
// entry the id is looked up by, is then one more.
std::vector<GroupLine> linesOf(gid_t gid, const GroupLine& first)
{
    std::vector<GroupLine> lines;
    eachEntry<group>(::setgrent, ::endgrent, ::getgrent_r, [&](const group& entry) {
        if (entry.gr_gid == gid)
            lines.push_back(groupLineOf(entry));
        return true;
    });
    if (linesNamed(lines, first.name) == 0)
        lines.insert(lines.begin(), first);
    return lines;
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

// The first of `names` that is not the owner's: a name no account has counts as another, as an
// account of that name may come later.
std::optional<QByteArray> another(const QByteArrayList& names, uid_t owner)
{
    for (const QByteArray& name : names) {
        if (name.isEmpty())
            continue;
        const std::optional<Account> account = accountNamed(name.constData());
        if (!account || account->uid != owner)
            return name;
    }
    return std::nullopt;
}

// crypt gives nothing shorter than a DES result, and nothing that begins with ! or *: a field
// such as "x", an empty one or a locked one matches no password, and newgrp lets no one in by it.
constexpr qsizetype kShortestCrypt = 13;

// A password anyone who knows it may join the group with.
bool joinableByPassword(const QByteArray& password)
{
    return password.size() >= kShortestCrypt && !password.startsWith('!') && !password.startsWith('*');
}

QString text(const QByteArray& name)
{
    return QString::fromLocal8Bit(name);
}

// How the shadow group list's line `fields` of the group `name` lets an account other than `owner`
// take it: as a member, as an administrator (who may add anyone), or by its password.
Way shadowWay(const QByteArrayList& fields, uid_t owner, Sharing& sharing)
{
    if (fields.size() != kShadowFields)
        return Way::ShadowUnreadable;
    if (const std::optional<QByteArray> member = another(fields[3].split(','), owner)) {
        sharing.other = text(*member);
        return Way::ShadowListed;
    }
    if (const std::optional<QByteArray> administrator = another(fields[2].split(','), owner)) {
        sharing.other = text(*administrator);
        return Way::ShadowAdministrator;
    }
    return joinableByPassword(fields[1]) ? Way::ShadowPassword : Way::None;
}

// The shadow group list's lines, split into their fields; none where it cannot be read.
std::optional<std::vector<QByteArrayList>> shadowLines()
{
    QFile shadow(QString::fromLatin1(kShadowGroups));
    if (!shadow.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::vector<QByteArrayList> lines;
    while (!shadow.atEnd())
        lines.push_back(shadow.readLine().trimmed().split(':'));
    return lines;
}

// How another account is named a member of the group by one of its `lines` of the group list.
Sharing listedSharing(const std::vector<GroupLine>& lines, uid_t owner, const Sharing& found)
{
    for (const GroupLine& line : lines) {
        if (const std::optional<QByteArray> member = another(line.members, owner)) {
            Sharing shared = found;
            shared.way = linesNamed(lines, line.name) > 1 ? Way::ListedOnOneOfLines : Way::Listed;
            shared.other = text(*member);
            shared.name = text(line.name);
            return shared;
        }
    }
    return found;
}

// How another account may take the group by the password of its `line` of the group list, or by
// the shadow group list's lines of its name, which newgrp takes instead where there are any. Only
// root and the shadow group may read that list: where it cannot be read, what it holds is not
// known, and the group list's password counts.
Way passwordOrShadowWay(const GroupLine& line, const std::optional<std::vector<QByteArrayList>>& shadow,
                        uid_t owner, Sharing& sharing)
{
    bool shadowed = false;
    for (const QByteArrayList& fields : shadow.value_or(std::vector<QByteArrayList>{})) {
        if (fields.first() != line.name)
            continue;
        shadowed = true;
        const Way way = shadowWay(fields, owner, sharing);
        if (way != Way::None)
            return way;
    }
    return !shadowed && joinableByPassword(line.password) ? Way::Password : Way::None;
}

// How another account may take the group by a password, or by the shadow group list, under any of
// the names its `lines` give it.
Sharing passwordSharing(const std::vector<GroupLine>& lines, uid_t owner, const Sharing& found)
{
    const std::optional<std::vector<QByteArrayList>> shadow = shadowLines();
    for (const GroupLine& line : lines) {
        Sharing shared = found;
        shared.name = text(line.name);
        shared.way = passwordOrShadowWay(line, shadow, owner, shared);
        if (shared.way != Way::None)
            return shared;
    }
    return found;
}

} // namespace

AccountGroup::Sharing AccountGroup::sharing(unsigned gid, unsigned owner)
{
    const std::optional<Account> account = accountOf(uid_t(owner));
    Sharing sharing;
    sharing.owner = account ? text(account->name) : accountName(owner);
    group entry = {};
    std::vector<char> buffer;
    const std::optional<const group*> found = groupEntry(gid_t(gid), entry, buffer);
    if (!found || *found == nullptr) {
        sharing.name = nameOrNumber(gid);
        sharing.way = Way::NoEntry;
        return sharing;
    }
    sharing.name = text((*found)->gr_name);
    if (!account || account->primary != gid_t(gid))
        sharing.way = Way::NotPrimary;
    else if (account->name != (*found)->gr_name)
        sharing.way = Way::NamedOtherwise;
    else if (const std::optional<Account> other = anotherOfPrimary(gid_t(gid), uid_t(owner))) {
        sharing.way = Way::PrimaryOfAnother;
        sharing.other = text(other->name);
    }
    if (sharing.way != Way::None)
        return sharing;
    const std::vector<GroupLine> lines = linesOf(gid_t(gid), groupLineOf(**found));
    sharing = listedSharing(lines, uid_t(owner), sharing);
    return sharing.way != Way::None ? sharing : passwordSharing(lines, uid_t(owner), sharing);
}

QString AccountGroup::nameOrNumber(unsigned gid)
{
    return groupName(gid_t(gid)).value_or(QString::number(gid));
}

} // namespace corvana

#pragma once

#include <QString>

namespace corvana {

// Whether a group of accounts is its owner's own. With user-private groups, each account has a
// group named as it is, of no other member, and a umask of 002 makes folders its group may write
// in: that write right gives no one else a way in. Any other group may have members this process
// cannot see (directory services do not list who has a group as their primary one).
class AccountGroup
{
public:
    // Whether `gid` is the private group of `owner`: their primary group, named as they are, and
    // no other account is a member or an administrator of it, or may join it by a password, in the
    // group list or the shadow group list. False where any of that cannot be read.
    static bool onlyOf(unsigned gid, unsigned owner);
    // The group's name, or "group <gid>" where it has none, for what the user is told.
    static QString name(unsigned gid);
    // The group's name, or its number where it has none, as commands take it.
    static QString nameOrNumber(unsigned gid);
};

} // namespace corvana

#pragma once

#include <QString>

namespace corvana {

// Who belongs to a group of accounts: those with it as their primary group, and the members it
// lists. With a group of the user's own, as a umask of 002 makes folders, its write right gives
// no one else a way in.
class AccountGroup
{
public:
    // Whether no account but `owner` belongs to the group `gid`; false where that cannot be read.
    static bool onlyOf(unsigned gid, unsigned owner);
    // The group's name, or "group <gid>" where it has none, for what the user is told.
    static QString name(unsigned gid);
};

} // namespace corvana

#pragma once

#include <QString>

namespace corvana {

// Whether a group of accounts is its owner's own. With user-private groups, each account has a
// group named as it is, of no other member, and a umask of 002 makes folders its group may write
// in: that write right gives no one else a way in. The group is taken for its owner's own as
// careful tools take it for a file they trust: the owner's primary group, named as the owner, and
// no other account in it by any list this process can read. Accounts a directory service serves
// but does not list cannot be seen here, as they cannot by those tools.
class AccountGroup
{
public:
    // How an account other than the owner may act as the group, or why that cannot be told.
    enum class Way {
        None,
        NoEntry,
        NotPrimary,
        NamedOtherwise,
        PrimaryOfAnother,
        Listed,
        // Named a member on one of more than one line of the group's name.
        ListedOnOneOfLines,
        // By a password in the group list, where the shadow group list has no line of the group.
        Password,
        ShadowListed,
        ShadowAdministrator,
        ShadowPassword,
        ShadowUnreadable,
    };
    struct Sharing
    {
        Way way = Way::None;
        // The owner the group was taken to be of, by name.
        QString owner;
        // The other account, where one is named.
        QString other;
        // The group's name that lets the other account in: a second name of the same id may.
        QString name;
    };

    // How `gid` is shared beyond `owner`: Way::None where it is the owner's private group.
    static Sharing sharing(unsigned gid, unsigned owner);
    // The group's name, or its number where it has none, as the user is told it and commands take it.
    static QString nameOrNumber(unsigned gid);
};

} // namespace corvana

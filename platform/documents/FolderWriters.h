#pragma once

#include "platform/documents/AccountGroup.h"

#include <QString>

#include <sys/stat.h>

namespace corvana {

// Who besides its owner, root and this program's user may write in a folder: everyone by the mode
// bits, a group that is not the owner's or the user's own, or an entry of the folder's access
// control list. Where a folder has an ACL, its group bits are the ACL's mask, and each named
// entry's right is what the mask leaves it.
class FolderWriters
{
public:
    enum class Kind { None, Others, Group, NamedUser, NamedGroup, Unreadable };
    struct Writer
    {
        Kind kind = Kind::None;
        // The account of a NamedUser, the group of a Group or NamedGroup.
        unsigned id = 0;
        // Why the folder's rights could not be read, for Unreadable.
        int error = 0;
        // How a Group's members are not its owner's alone.
        AccountGroup::Sharing sharing;
    };

    // The first that may write in the folder at `path`, as `found` states it.
    static Writer of(const QString& path, const struct stat& found);
};

} // namespace corvana

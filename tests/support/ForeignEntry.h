#pragma once

#include "platform/documents/SharedFolder.h"
#include "tests/support/OtherUserChild.h"

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace corvana::test {

// The entry at `path` itself, a link too, made the user "nobody"'s: one another account left.
inline bool givenToNobody(const QString& path)
{
    return ::lchown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
}

// Whether the entry at `path` itself is nobody's.
inline bool isNobodys(const QString& path)
{
    struct stat entry = {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && entry.st_uid == kNobody;
}

// Whether the user is to be told that nobody's entry at `path` was set aside.
inline bool toldAsNobodys(const QString& path)
{
    for (const QString& entry : SharedFolder::replacedEntries()) {
        if (entry.startsWith(path + QStringLiteral(": ")) && entry.endsWith(QStringLiteral(" of nobody")))
            return true;
    }
    return false;
}

} // namespace corvana::test

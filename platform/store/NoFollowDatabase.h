#pragma once

#include <QString>

namespace corvana {

// SQLite's own no-follow open, which the Qt driver cannot ask for: a database opened by this name
// is refused where a link stands at its file's name, so that nothing put there between a check
// and the open is written through. The user's own links at the name are followed first.
class NoFollowDatabase
{
public:
    // The name to give QSqlDatabase for the file at `path`, with QSQLITE_OPEN_URI in its
    // options; `query` adds URI parameters, such as "immutable=1".
    static QString uriFor(const QString& path, const QString& query = {});
};

} // namespace corvana

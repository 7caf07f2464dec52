#pragma once

#include <QString>

namespace corvana {

// The Documents folder is to be its user's alone. Where another account may write in it, or in a
// folder above it, or owns a link on the way to it, that account could put a link at the store, a
// folder of theirs at a test's name, or move the whole folder; no check made name by name keeps up
// with that. So the folder is checked once at start, before anything in it is read or written, as a
// careful tool refuses a key file that others can write, and its rights are never changed here.
class PrivateFolder
{
public:
    // Why the folder at `path` is not to be used, and what to change; empty when it is the
    // user's alone. A missing folder is made, the user's alone, once the folders above it pass.
    static QString take(const QString& path);
};

} // namespace corvana

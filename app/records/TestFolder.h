#pragma once

#include "platform/documents/SharedFolder.h"

#include <QDateTime>
#include <QString>

namespace corvana {

// The recording folder of a new test, directly in the Documents folder and named by the
// test's creation time "yyyyMMdd-HHmmss". Nothing already on disk is ever removed or taken
// over: when that name is in use (a second test within the same second, the folder a deleted
// test left behind, or anything another user put there), the folder gets "-2", "-3", ... after
// the time. The folder is always made new by this program, so that no one else can change
// what is recorded in it.
class TestFolder
{
public:
    // Makes the folder empty and answers its name; empty, with the failure logged and its error
    // number in *cause, when no folder can be made.
    static QString claim(const QDateTime& created, int* cause = nullptr);
    // The test's folder `name`, reached through the open Documents folder: the user's own link
    // there is followed, and nothing of another account's; not open when it cannot be reached.
    static SharedFolder reach(const QString& name);
};

} // namespace corvana

#pragma once

#include <QDateTime>
#include <QString>

namespace corvana {

// The recording folder of a new test, directly in the Documents folder and named by the
// test's creation time "yyyyMMdd-HHmmss". Nothing already on disk is ever removed or taken
// over: when that name is in use (a second test within the same second, or the folder a
// deleted test left behind), the folder gets "-2", "-3", ... after the time.
class TestFolder
{
public:
    // Makes the folder empty and answers its name. When the folder cannot be made the name
    // is answered anyway and the failure logged; the test's recordings will then fail to open.
    static QString claim(const QDateTime& created);
};

} // namespace corvana

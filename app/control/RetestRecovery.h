#pragma once

#include <QString>
#include <QStringList>

namespace corvana {

class StressRetest;
class StressTest;

// Re-tests that a stop of the program cut short while they were made (TestWait::kRetest): each
// is made again from the stored test it was made from, when that test is still stored, waits for
// nothing and can be read; else it is removed, since what it holds is part of a replay. Main
// thread, at launch before any test runs.
class RetestRecovery
{
public:
    RetestRecovery() = delete;

    // One line for the user per re-test: "<patient>, <date>: " and which was done, and why.
    static QStringList finishAll(StressRetest& replay);

private:
    static QString finish(StressRetest& replay, StressTest& cut);
};

} // namespace corvana

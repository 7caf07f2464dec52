#pragma once

#include <QString>

namespace corvana {

class StressTest;

// What the screens and the report say of a test that began and waits to be completed from its
// recording: that it is not completed, and the exercise it holds so far, so that it never reads
// as a finished test. Main thread; no state.
class UnfinishedTestText
{
public:
    UnfinishedTestText() = delete;

    // For a test that waits (InterruptedTestRecovery::exerciseWaits), else empty as the note is:
    // its exercise time so far, its recording's, or, where that cannot be read, what its stored
    // stages hold and a "+" for the rest.
    static QString exerciseTime(const StressTest& test);
    // The line the report adds under its reasons for termination.
    static QString note(const StressTest& test);
    // The time a list of tests shows: the test's whole time, or for one that waits its exercise so far.
    static QString listedTime(const StressTest& test);
};

} // namespace corvana

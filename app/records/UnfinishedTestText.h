#pragma once

#include <QString>

namespace corvana {

class StressTest;

// What the screens and the report say of a test that waits: for its completion from its
// recording, or for a pre-test phase to be kept. That it is unfinished, and the time it holds so
// far, so that it never reads as a finished test. Main thread; no state.
class UnfinishedTestText
{
public:
    UnfinishedTestText() = delete;

    // For a test that waits (InterruptedTestRecovery::isInterrupted), else empty as the note is:
    // its exercise time so far, its recording's, or, where that cannot be read, what its stored
    // stages hold and a "+" for the rest.
    static QString exerciseTime(const StressTest& test);
    // The whole test's time: for one that waits, the phases kept and its exercise so far, said
    // unfinished.
    static QString totalTime(const StressTest& test);
    // The line the report adds under its reasons for termination.
    static QString note(const StressTest& test);
    // Why an action that needs the whole test is refused for one that waits, and what to do
    // first; `then` says the action again ("export it").
    static QString refusal(const QString& then);
};

} // namespace corvana

#pragma once

#include <QtGlobal>

namespace corvana {

// What a test begun waits for before it is whole, and so how it is completed should the program
// stop: a pre-test phase recording, its exercise, its completion. Kept with the test as it
// begins each of them and cleared only once that is on record; nothing else (stage states, the
// files its recording left, texts the user edits) tells it.
enum class TestWait : qint64
{
    kNothing = 0,
    kDeepBreathing = 1,
    kWarmUp = 2,
    kExercise = 3,
    // Ended: its completion runs, or a stop of the program cut it short.
    kCompletion = 4,
    // Ended: its folder refused the moving of its files.
    kFolder = 5,
    // Interrupted in its exercise, and its completion from the recording begun: what that
    // completion moved is not taken for an ended test's.
    kInterruptedCompletion = 6,
    // A re-test being made from the stored test its `retestOf` names: a stop of the program cut its
    // replay short, and a start makes it again from that test, or removes it when it cannot.
    kRetest = 7,
};

// Where a test that waited was completed from its recording.
enum class CompletedAt
{
    kStart,
    kOpening,
};

} // namespace corvana

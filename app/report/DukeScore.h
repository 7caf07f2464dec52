#pragma once

#include <QString>

#include <cstdint>

namespace corvana {

class RecordedValues;
class StressTest;

// The Duke score of a test as its summary keeps it: made from the exercise time and the deepest
// ST depression of the recording, for the angina class the user picks. A class is stored with
// every score made, so that a score of 0 counts as made. Main thread; no state.
class DukeScore
{
public:
    enum Angina : int16_t { kNone = 0, kNotLimiting = 1, kLimiting = 2 };

    DukeScore() = delete;

    static int16_t anginaClass(const QString& text);
    // The score the recording gives the test's exercise for an angina class.
    static int16_t of(const StressTest& test, const RecordedValues& recorded, int16_t angina);
    static bool isMade(const StressTest& test);
    // The stored score as the form shows it and the page prints it: "--" while none is made.
    static QString text(const StressTest& test);
    // Whether the stored score is what a binding over a recording it could not read made (as if
    // the ST never moved, over the exercise of the stages closed then) and not what the
    // recording gives.
    static bool madeWithoutRecording(const StressTest& test, const RecordedValues& recorded);
};

} // namespace corvana

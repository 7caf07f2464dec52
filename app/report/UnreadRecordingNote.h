#pragma once

#include <QImage>
#include <QString>

namespace corvana {

class RecordedValues;
class StressTest;

// What a printed page says when the recording it draws from could not be read: a test's
// folder moved away, a link at its name or another account's folder. The values the page
// would take from the recording print "--"; the note says why. Main thread; no state.
class UnreadRecordingNote
{
public:
    UnreadRecordingNote() = delete;

    static QString text();
    // Whether the test recorded a phase (a stage begun counts, closed or not) and no phase it
    // recorded reads a single second.
    static bool applies(const StressTest& test, const RecordedValues& recorded);
    // The note in the band under the page's content, left of the page number, and in the
    // page's text.
    static void draw(QImage& page);
};

} // namespace corvana

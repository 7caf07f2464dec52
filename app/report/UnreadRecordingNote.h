#pragma once

#include <QImage>
#include <QString>

namespace corvana {

class NSStressTestDataManager;
class RecordedValues;
class StressTest;

// What a printed page says of its test when the recording it draws from could not be read (a
// test's folder moved away, a link at its name or another account's folder), and when the test
// is unfinished, waiting for its completion. The values the page would take from an unread
// recording print "--"; the note says why. Main thread; no state.
class UnreadRecordingNote
{
public:
    UnreadRecordingNote() = delete;

    static QString text();
    // Whether a phase the test recorded cannot be read: its exercise, once a stage began (closed
    // or not), whatever pre-test phase can; before the exercise, every pre-test phase that ran.
    static bool applies(const StressTest& test, const RecordedValues& recorded);
    // What every page of the test says: that it is unfinished and why, as the start or the
    // opening that could not complete it said (its folder missing, another account's, refusing
    // the moving of its files), that its recording could not be read, or both; empty for a
    // finished test whose recording is read. `files` bound to the test.
    static QString pageText(const StressTest& test, const NSStressTestDataManager& files);
    // What a page printed while the test runs says: only that its recording could not be read.
    // A running test waits for nothing but its own end.
    static QString runningPageText(const StressTest& test, const RecordedValues& recorded);
    // The note in the band under the page's content, left of the page number, and in the
    // page's text.
    static void draw(QImage& page, const QString& note);
};

} // namespace corvana

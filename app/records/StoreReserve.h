#pragma once

#include <QString>

namespace corvana {

class StressTest;

// Room on the disk kept for the store while a test exercises. A disk that fills up during the
// test stops the recording, and the test goes on on screen; the store must still save the stage
// changes and the completion, or the next start would count the recovery as exercise. A file in
// the test's folder holds the room from Run on; a save refused for a full disk gives it back a
// portion at a time and tries again, and the completion gives back the rest. The room is reached
// through the folder as the test's recording reaches it, wherever that folder went since.
// Main thread.
class StoreReserve
{
public:
    static inline const QString kFileName = QStringLiteral(".store-reserve");
    // A thousand pages of the store: the saves of a long test with many events.
    static constexpr qint64 kBytes = qint64(4) << 20;
    static constexpr qint64 kPortionBytes = qint64(256) << 10;
    static inline const QString kNoRoomMessage = QStringLiteral(
        "Less than %1 MiB is free on the disk of the Documents folder %2. Should the disk fill up during this "
        "test, its end and its results may not be saved until a later start completes it from its recording. "
        "End the test and free at least %1 MiB on that disk (old exported archives, PDF reports or other large "
        "files), then run it again.");

    StoreReserve() = delete;

    // Takes the room in `folder`, the test's folder as its recording reaches it, in place of any
    // kept before; false, logged, when the disk has not that much room.
    static bool keepFor(const StressTest& test, const QString& folder);
    // What the user is told when keepFor() found no room.
    static QString noRoomText();
    // Gives one portion of the room kept back to the disk; false when there is none left.
    static bool release();
    // Gives back all the room kept in a test's folder, by this run or by one that was stopped;
    // room this run kept there is let go of even when the folder refuses the removal.
    static void drop(const QString& folder);

private:
    // The folder the room is kept in, held open; -1 while none is kept.
    static int& keptIn();
    static void letGo();
};

} // namespace corvana

#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvana {

class StressTest;

// The stages' states and seconds as the record step leaves them, in a small file of the test's
// folder that is written in place: once made it needs no more room, so a disk that fills up during
// the test still takes every stage change when the store can no longer save them. A later start
// gives the recorded seconds to the stages by it, so the recovery's seconds stay recovery.
// Main thread.
class StageMarks
{
public:
    static inline const QString kFileName = QStringLiteral("stages.dat");
    // The file's whole room: a count and then a state and seconds for each of up to 511 stages,
    // and its last byte for what End and the completion met.
    static constexpr std::size_t kBytes = 4096;

    StageMarks() = delete;

    // What the file holds for the test's stages now.
    static std::vector<uint8_t> encode(const StressTest& test);
    enum class Applied {
        kLaterStage, // the marks reached a later stage: the stages have their states and seconds
        kNoLater,    // the store holds the stages as far as the marks do; nothing changed
        kNoMarks,    // the file holds no marks, the disk refused them: whether the store missed stage changes
                     // is not known
        kNoFile,     // no file: a version that made none recorded the test; as kNoMarks
    };
    // Gives the stages the states and seconds of the marks in `folder` when the marks reach a
    // later stage than the stored ones.
    static Applied apply(StressTest& test, const QString& folder);
    // Notes in the file in `folder`, past the marks and with no more room, that the disk was too
    // full for the store to save the test's completion; false when the file could not take it.
    static bool markCompletionFoundNoRoom(const QString& folder);
    // Whether the file in `folder` says so.
    static bool completionFoundNoRoom(const QString& folder);
    // As markCompletionFoundNoRoom(), for End itself: the test ended, though the store cannot say so.
    static bool markEndFoundNoRoom(const QString& folder);
    static bool endFoundNoRoom(const QString& folder);
};

} // namespace corvana

#pragma once

#include <functional>

namespace corvana {

class MainScreenState;
class NSStressTestDataManager;
class ReviewPanels;
class StaticLevel;
class StressTest;

// A span of recorded ECG picked on the progress bar: its ECG goes to the review strip and the
// values of its last second to the left and ST panels. Recording and the live view go on.
// Main thread.
class ECGReview
{
public:
    ECGReview(MainScreenState& state, NSStressTestDataManager& recording, std::function<StressTest*()> currentTest,
              ReviewPanels& panels);

    // A span of the exercise record: the stored one in the review, else the one recording.
    void review_ecg_from(float from, float to);
    // A span of a pre-test level.
    void review_staticECG(StaticLevel* level, float from, float to);
    void close_reviewECG();

    // The pre-test level last reviewed, until an exercise span is reviewed; the print button
    // prints its page meanwhile.
    StaticLevel* viewingStaticLevel() const { return viewing_; }

private:
    bool filesFree() const;

    MainScreenState& state_;
    NSStressTestDataManager& recording_;
    std::function<StressTest*()> currentTest_;
    ReviewPanels& panels_;
    StaticLevel* viewing_ = nullptr;
};

} // namespace corvana

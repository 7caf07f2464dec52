#pragma once

#include <QString>

#include <vector>

namespace corvana {

class StressTestLevel;

// The bar's time axis: exercise second s lies at zeroSecondX + s × widthPerSecond, the
// pre-test phases fill 0 to zeroSecondX, and the whole test fills the bar's width.
class ProgressTimeAxis
{
public:
    struct MinuteMark
    {
        int second = 0;
        double x = 0.0;
        bool semibold = false; // every third minute
        bool pale = false;     // not yet reached by the bound test
    };

    // Width over total seconds; 0 for a total of 0 or less, which lays out nothing.
    static float widthPerSecondFor(double width, double totalSeconds);
    // Width of a stage's block: its seconds on the time line (`real` as the test's total counts
    // them) times the width per second, never below 0. The same rule as the total, so the
    // blocks always end where the bar ends.
    static float stageWidth(const StressTestLevel& stage, bool real, float widthPerSecond);
    // "m:ss" of a second.
    static QString minuteText(int second);
    // A mark every 60 s from zeroSecondX while it lies inside the bar. `reachedSeconds` below 0
    // when no test is bound (nothing is pale).
    static std::vector<MinuteMark> minuteMarks(double barWidth, double zeroSecondX, float widthPerSecond,
                                               float reachedSeconds);
};

} // namespace corvana

/*
 * Turns seconds into x positions, block widths and minute marks. Nothing is stored here, so blocks
 * and marks line up only while the caller passes the same width per second to both.
 */
#include "app/monitor/ProgressTimeAxis.h"

#include "app/records/StressTestLevel.h"

#include <algorithm>

namespace corvana {

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kBoldEverySeconds = 180;

} // namespace

float ProgressTimeAxis::widthPerSecondFor(double width, double totalSeconds)
{
    return totalSeconds > 0.0 ? float(width / totalSeconds) : 0.0f;
}

float ProgressTimeAxis::stageWidth(const StressTestLevel& stage, bool real, float widthPerSecond)
{
    return std::max(stage.laidOutSeconds(real) * widthPerSecond, 0.0f);
}

QString ProgressTimeAxis::minuteText(int second)
{
    return QString::asprintf("%d:%02d", second / kSecondsPerMinute, second % kSecondsPerMinute);
}

std::vector<ProgressTimeAxis::MinuteMark> ProgressTimeAxis::minuteMarks(double barWidth, double zeroSecondX,
                                                                       float widthPerSecond, float reachedSeconds)
{
    std::vector<MinuteMark> marks;
    // With a scale of 0, x would never advance and the loop below would not end.
    if (widthPerSecond <= 0.0f)
        return marks;
    double x = zeroSecondX;
    for (int second = 0; barWidth > x; second += kSecondsPerMinute) {
        // With 90 s reached, the marks at 0 and 60 s stay solid and the one at 120 s is pale.
        const bool pale = reachedSeconds >= 0.0f && reachedSeconds < float(second);
        marks.push_back({second, x, second % kBoldEverySeconds == 0, pale});
        x += kSecondsPerMinute * double(widthPerSecond);
    }
    return marks;
}

} // namespace corvana

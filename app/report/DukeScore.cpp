#include "app/report/DukeScore.h"

#include "app/records/StoredValueText.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/UIReportBriefPage.h"
#include "libs/orvale/Orvale.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace corvana {

namespace {

int16_t scoreOver(float exerciseSeconds, double deepestSTmV, int16_t angina)
{
    const auto seconds =
        int16_t(std::clamp(std::trunc(exerciseSeconds), 0.0f, float(std::numeric_limits<int16_t>::max())));
    return Orvale::getDukeWithStressSeconds(seconds, deepestSTmV, angina);
}

// The exercise a summary bound at any point of the test counted: the stages closed by then, as a
// killed test holds them, up to all of its exercise.
std::vector<float> exerciseSoFar(const StressTest& test)
{
    std::vector<float> seconds{0.0f};
    for (const StressTestLevel* stage : test.myLevels()) {
        if (stage->isRecoveryLevel())
            break;
        seconds.push_back(seconds.back() + std::max(0.0f, stage->duration_real()));
    }
    seconds.push_back(UIReportBriefPage::exerciseSeconds(test));
    return seconds;
}

} // namespace

int16_t DukeScore::anginaClass(const QString& text)
{
    if (text == QLatin1String("No-limiting"))
        return kNotLimiting;
    if (text == QLatin1String("Limiting"))
        return kLimiting;
    return kNone;
}

int16_t DukeScore::of(const StressTest& test, const RecordedValues& recorded, int16_t angina)
{
    // Exercise time only: the score is defined on the exercise, not on rest or recovery.
    return scoreOver(UIReportBriefPage::exerciseSeconds(test), double(test.maximumSTDepression(recorded)), angina);
}

bool DukeScore::isMade(const StressTest& test)
{
    return !test.printDuckType().isEmpty() || test.printDuck() != 0.0f;
}

QString DukeScore::text(const StressTest& test)
{
    if (!isMade(test))
        return StoredValueText::kOutOfRange;
    // The score is made a 16-bit whole number from at most a 16-bit count of seconds; a stored
    // one beyond that is damaged.
    return StoredValueText::number(double(test.printDuck()), std::numeric_limits<int16_t>::min(),
                                   Orvale::highestDuke(), 0);
}

bool DukeScore::madeWithoutRecording(const StressTest& test, const RecordedValues& recorded)
{
    const int16_t angina = anginaClass(test.printDuckType());
    const float stored = test.printDuck();
    if (stored == float(of(test, recorded, angina)))
        return false;
    const std::vector<float> exercise = exerciseSoFar(test);
    return std::any_of(exercise.begin(), exercise.end(),
                       [&](float seconds) { return stored == float(scoreOver(seconds, 0.0, angina)); });
}

} // namespace corvana

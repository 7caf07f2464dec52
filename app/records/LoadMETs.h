#pragma once

namespace corvana {

class StressTest;

// METs of a load of a test's exercise device: treadmill speed and grade for a treadmill test,
// otherwise ergometer power for the test's body weight (70 kg when it has none).
class LoadMETs
{
public:
    static float of(const StressTest* test, float speedKmh, float gradePercent, float powerW);
};

} // namespace corvana

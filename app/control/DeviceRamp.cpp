#include "app/control/DeviceRamp.h"

#include <algorithm>
#include <cmath>

namespace corvana {

std::vector<zkDeviceTargetObject> DeviceRamp::treadmill(float startSpeed, float startGrade, float speed, float grade,
                                                        float seconds, float speedStep, float gradeStep)
{
    const float dS = speed - startSpeed;
    const float dG = grade - startGrade;
    int n = std::max(int(std::fabs(dG) / gradeStep), int(std::fabs(dS) / speedStep));
    if (float(n) > seconds - 1.0f)
        n = int(seconds) - 1;
    std::vector<zkDeviceTargetObject> points;
    if (n <= 0)
        return points;
    const float interval = seconds / float(n);
    const float a = dS / float(n);
    const float b = dG / float(n);
    for (int i = 0; i < n; ++i) {
        const float step = float(i + 1);
        points.push_back({.targetSpeed = startSpeed + step * a,
                          .targetGrade = startGrade + step * b,
                          .date = double(float(i) * interval)});
    }
    return points;
}

std::vector<zkDeviceTargetObject> DeviceRamp::ergometer(float startPower, float power, float seconds)
{
    const int n = int(seconds);
    std::vector<zkDeviceTargetObject> points;
    for (int i = 0; i < n; ++i)
        points.push_back({.targetPower = startPower + float(i + 1) * (power - startPower) / float(n), .date = double(i)});
    return points;
}

} // namespace corvana

#include "protocolui/ProtocolInfoLine.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

TEST(ProtocolInfoLine, SummaryLinesCarryTheMaximumMETs)
{
    const struct
    {
        const char* label;
        ProtocolSummary summary;
        DeviceType type;
        float weightKg;
        const char* line;
    } cases[] = {
        {"Bruce's last stage", {9.7f, 22.0f, 1260, 7}, DeviceType::Treadmill, 70,
         "Max.METs:19.4, 9.7km/h, 22.0grade, 7stages, 21min"},
        // 8 km/h is still walking; above it the running equation takes over.
        {"walking at the limit", {8.0f, 10.0f, 600, 3}, DeviceType::Treadmill, 70,
         "Max.METs:11.7, 8.0km/h, 10.0grade, 3stages, 10min"},
        {"running just above it", {8.1f, 10.0f, 600, 3}, DeviceType::Treadmill, 70,
         "Max.METs:12.2, 8.1km/h, 10.0grade, 3stages, 10min"},
        {"standing still", {0.0f, 0.0f, 60, 1}, DeviceType::Treadmill, 70,
         "Max.METs:1.0, 0.0km/h, 0.0grade, 1stages, 1min"},
        {"minutes are whole", {5.0f, 0.0f, 1259, 7}, DeviceType::Treadmill, 70,
         "Max.METs:3.4, 5.0km/h, 0.0grade, 7stages, 20min"},
        // The ergometer's load is printed in the watts the METs are computed from.
        {"150 W for 70 kg", {150.0f, 0.0f, 1440, 8}, DeviceType::Ergometer, 70,
         "Max.METs:8.3, 150.0W, 8stages, 24min"},
        {"no load", {0.0f, 0.0f, 600, 1}, DeviceType::Ergometer, 70, "Max.METs:0, 0.0W, 1stages, 10min"},
        {"no weight", {150.0f, 0.0f, 1440, 8}, DeviceType::Ergometer, 0, "Max.METs:0, 150.0W, 8stages, 24min"},
        {"a negative weight", {150.0f, 0.0f, 1440, 8}, DeviceType::Ergometer, -70,
         "Max.METs:0, 150.0W, 8stages, 24min"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProtocolInfoLine::text(c.summary, c.type, c.weightKg), c.line) << c.label;
}

} // namespace
} // namespace corvana

#include "app/settings/DeviceLoadInput.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvana {
namespace {

struct LoadCase
{
    const char* rule;
    const char* text;
    std::optional<float> value;
};

const DeviceLoadInput::Rule& ruleNamed(const char* name)
{
    const std::string n(name);
    return n == "speed" ? DeviceLoadInput::kSpeed : n == "slope" ? DeviceLoadInput::kSlope : DeviceLoadInput::kPower;
}

// The typed texts that must never become a set-point, beside the ones that must.
const LoadCase kCases[] = {
    {"speed", "29.9", 29.9f}, {"speed", "0.0", 0.0f},    {"speed", "5", 5.0f},         {"speed", "12.5", 12.5f},
    {"speed", "29", 29.0f},   {"speed", "2905", {}},     {"speed", "1x5", {}},         {"speed", "30", {}},
    {"speed", "30.0", {}},    {"speed", "29.95", {}},    {"speed", "05", {}},          {"speed", ".5", {}},
    {"speed", "5.", {}},      {"speed", "-1", {}},       {"speed", " 5", {}},          {"speed", "1e1", {}},
    {"speed", "", {}},        {"speed", "５", {}},        {"slope", "25", 25.0f},      {"slope", "0", 0.0f},
    {"slope", "26", {}},      {"slope", "2.5", {}},      {"slope", "-0", {}},          {"power", "199", 199.0f},
    {"power", "0", 0.0f},     {"power", "200", {}},      {"power", "0199", {}},        {"power", "99.5", {}},
};

TEST(DeviceLoadInput, ReadsOnlyWholeTextsInsideTheRanges)
{
    for (const LoadCase& c : kCases)
        EXPECT_EQ(DeviceLoadInput::parse(ruleNamed(c.rule), QString::fromUtf8(c.text)), c.value)
            << c.rule << " \"" << c.text << "\"";
}

} // namespace
} // namespace corvana

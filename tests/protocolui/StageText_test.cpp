#include "protocolui/StageText.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvana {
namespace {

TEST(StageText, SecondsAreWrittenAsMinutesAndSeconds)
{
    const struct
    {
        int seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"}, {30, "00:30"}, {59, "00:59"},   {60, "1:00"}, {65, "1:05"},
        {600, "10:00"}, {6000, "100:00"}, {-1, "--:--"}, {-300, "--:--"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StageText::secondsToTimeText(c.seconds), c.text) << c.seconds;
        EXPECT_EQ(StageText::secondsToTimeText(QString::number(c.seconds)), c.text) << c.seconds;
    }
}

TEST(StageText, TimeTextsReadBackAsSeconds)
{
    const struct
    {
        const char* text;
        int seconds;
    } cases[] = {
        {"1:05", 65},   {"00:30", 30}, {"100:00", 6000}, {"--:--", -1}, {"5:00", 300},
        // Either part that is no whole number makes the whole time 0.
        {":30", 0},     {"5:", 0},     {":", 0},         {"", 0},       {"1:x5", 0},
        // Without a colon the one part is both minutes and seconds.
        {"5", 305},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StageText::timeTextToSeconds(c.text), c.seconds) << c.text;
}

TEST(StageText, FloatsTakeTheShortestFormThatReadsBack)
{
    const struct
    {
        float value;
        const char* text;
    } cases[] = {
        {9.7f, "9.7"}, {22.0f, "22.0"}, {10.0f, "10.0"}, {5.47f, "5.47"}, {0.0f, "0.0"}, {150.0f, "150.0"},
        {12.5f, "12.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StageText::shortestFloat(c.value), c.text) << c.value;
}

TEST(StageText, TypedLoadsReadOnlyAsWholeCLocaleNumbers)
{
    const struct
    {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {"5.5", 5.5f}, {"12", 12.0f}, {"0", 0.0f}, {"1e1", 10.0f}, {"-3", -3.0f},
        {"abc", std::nullopt}, {"", std::nullopt}, {" 5", std::nullopt}, {"5,5", std::nullopt},
        {"5.5km", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StageText::readFloat(c.text), c.value) << c.text;
}

} // namespace
} // namespace corvana

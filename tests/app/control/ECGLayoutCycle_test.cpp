#include "app/control/ECGLayoutCycle.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

TEST(ECGLayoutCycle, NextLayoutAndItsLongLead)
{
    struct Case
    {
        int from;
        int to;
        const char* key;
    } cases[] = {
        {3, 2, "realtime_6x2_longlead"}, {2, 1, nullptr}, {1, 3, "realtime_3x4_longlead"},
        {4, 3, "realtime_3x4_longlead"}, {5, 3, "realtime_3x4_longlead"}, {0, 5, nullptr}, {9, 5, nullptr},
    };
    for (const Case& c : cases) {
        const ECGLayoutCycle::Step step = ECGLayoutCycle::next(c.from);
        EXPECT_EQ(step.style, c.to) << c.from;
        EXPECT_EQ(step.longLeadKey, c.key ? std::optional(QString::fromLatin1(c.key)) : std::nullopt) << c.from;
    }
}

TEST(ECGLayoutCycle, ThreePressesReturnTo3x4)
{
    int style = 3;
    for (int press = 0; press < 3; ++press)
        style = ECGLayoutCycle::next(style).style;
    EXPECT_EQ(style, 3);
}

TEST(ECGLayoutCycle, EmptyLongLeadIsII)
{
    EXPECT_EQ(ECGLayoutCycle::longLead(QString()), QStringLiteral("II"));
    EXPECT_EQ(ECGLayoutCycle::longLead(QStringLiteral("V5")), QStringLiteral("V5"));
}

} // namespace
} // namespace corvana

#include "platform/power/DisplaySleepAssertion.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <gtest/gtest.h>

using corvana::DisplaySleepAssertion;

namespace {

// A bus address nothing listens on stands for a machine without a desktop session.
QDBusConnection absentBus()
{
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/corvana-bus"),
                                         QStringLiteral("corvana-absent-bus"));
}

TEST(DisplaySleepAssertion, NoSessionBusIsANoOp)
{
    QDBusConnection bus = absentBus();
    ASSERT_FALSE(bus.isConnected());
    EXPECT_EQ(DisplaySleepAssertion::create(DisplaySleepAssertion::kNoDisplaySleepType, "Recording", bus), 0u);
    EXPECT_FALSE(DisplaySleepAssertion::release(7, bus));
}

TEST(DisplaySleepAssertion, UnknownTypeAndZeroIdAreRefused)
{
    QDBusConnection bus = absentBus();
    EXPECT_EQ(DisplaySleepAssertion::create("PreventSystemSleep", "Recording", bus), 0u);
    EXPECT_FALSE(DisplaySleepAssertion::release(0, bus));
}

} // namespace

#include "platform/power/DisplaySleepAssertion.h"

#include "tests/platform/power/FakeScreenSaverBus.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

namespace corvana {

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

class PrivateSessionBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        corvana::test::qtApp();
        ASSERT_TRUE(bus.failure().isEmpty()) << bus.failure().toStdString();
        if (!bus.available())
            GTEST_SKIP() << "dbus-daemon is not available";
        client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("client"));
        ASSERT_TRUE(client.isConnected());
    }
    void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("client")); }

    corvana::test::FakeScreenSaverBus bus;
    QDBusConnection client{QString()};
};

TEST_F(PrivateSessionBus, InhibitsUntilReleased)
{
    const uint32_t id = DisplaySleepAssertion::create(DisplaySleepAssertion::kNoDisplaySleepType,
                                                      "Recording ECG for ST analisys.", client);
    EXPECT_EQ(id, 42u);
    EXPECT_EQ(bus.saver().held, 1);
    EXPECT_EQ(bus.saver().lastReason(), "Recording ECG for ST analisys.");
    EXPECT_TRUE(DisplaySleepAssertion::release(id, client));
    EXPECT_EQ(bus.saver().held, 0);
}

TEST_F(PrivateSessionBus, NoScreenSaverServiceGivesZero)
{
    bus.withdraw();
    EXPECT_EQ(DisplaySleepAssertion::create(DisplaySleepAssertion::kNoDisplaySleepType, "Recording", client), 0u);
    EXPECT_FALSE(DisplaySleepAssertion::release(42, client));
}

} // namespace

} // namespace corvana

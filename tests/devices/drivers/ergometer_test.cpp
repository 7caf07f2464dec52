#include "devices/drivers/ErgolineP10.h"
#include "devices/drivers/ErgometricsP3.h"
#include "devices/drivers/ErgosanaP10.h"
#include "devices/drivers/LodeErgometer38K4.h"
#include "tests/devices/DriverOnPty.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace corvana {

namespace {

using namespace corvana::test;

template <typename Driver>
std::shared_ptr<ZKStressDevice> ergometer()
{
    return std::make_shared<Driver>(ZKStressDevice::Exercise{.name = "ergometer", .baud = 4800});
}

struct Case
{
    const char* name;
    std::function<std::shared_ptr<ZKStressDevice>()> make;
    std::function<void(ZKStressDevice&)> operation;
    const char* sent; // empty: nothing, which `later` then shows by sending first
    int errors;
    std::function<void(ZKStressDevice&)> later = {};
    const char* laterSent = "";
};

class ErgometerCommands : public ::testing::TestWithParam<Case>
{
};

TEST_P(ErgometerCommands, WritesExactly)
{
    DriverOnPty<ZKStressDevice> rig(GetParam().make());
    rig.open();
    GetParam().operation(*rig.driver);
    if (*GetParam().sent)
        rig.expectSent(bytes(GetParam().sent));
    else
        rig.expectNothingSentBefore([&] { GetParam().later(*rig.driver); }, bytes(GetParam().laterSent));
    // Refused set-points are reported before setLoad returns.
    EXPECT_EQ(rig.delegate->reports().size(), GetParam().errors) << rig.delegate->reports().join("; ").toStdString();
    for (const QString& r : rig.delegate->reports())
        EXPECT_TRUE(r.startsWith("error SETPOINT power")) << r.toStdString();
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const auto lode = ergometer<LodeErgometer38K4>;
const auto ergoline = ergometer<ErgolineP10>;
const auto ergosana = ergometer<ErgosanaP10>;
const auto ergometrics = ergometer<ErgometricsP3>;
const auto power = [](float watts) { return [watts](ZKStressDevice& d) { d.setLoad(watts, 5.0f); }; };
const auto loadRequest = [](ZKStressDevice& d) { d.requestLoad(); };
constexpr const char* kLodeLoadRequest = "31 2C 50 4D 0D 31 2C 52 4D 0D";

INSTANTIATE_TEST_SUITE_P(
    Models, ErgometerCommands,
    ::testing::Values(
        Case{"lode100W", lode, power(100.0f), "31 2C 53 50 31 30 30 0D", 0},
        Case{"lode99_9W", lode, power(99.9f), "31 2C 53 50 30 39 39 0D", 0},
        Case{"lodeLoad", lode, loadRequest, kLodeLoadRequest, 0},
        Case{"lodeBP", lode, [](ZKStressDevice& d) { d.startBP(); d.breakBP(); d.requestBP(); },
             "31 2C 42 53 0D 31 2C 42 51 0D 31 2C 42 52 0D", 0},
        Case{"lodeSilent", lode, [](ZKStressDevice& d) { d.stopStressDevice(); d.startDeivce(); d.clearBP(); }, "", 0, loadRequest,
             kLodeLoadRequest},
        // 1250 W used to go out as 250 W (or 125 W), -5 W as "0-5".
        Case{"lodeOverField", lode, power(1250.0f), "31 2C 53 50 39 39 39 0D", 1},
        Case{"lodeNegative", lode, power(-5.0f), "31 2C 53 50 30 30 30 0D", 1},
        Case{"lodeNaN", lode, power(kNaN), "", 1, loadRequest, kLodeLoadRequest},
        Case{"ergoline100W", ergoline, power(100.0f), "57 31 30 30 0D", 0},
        Case{"ergolineStart", ergoline, [](ZKStressDevice& d) { d.startDeivce(); }, "73 0D", 0},
        Case{"ergolineStop", ergoline, [](ZKStressDevice& d) { d.stopStressDevice(); }, "46 0D 46 0D 46 0D", 0},
        Case{"ergolineLoad", ergoline, [](ZKStressDevice& d) { d.requestLoad(); }, "44 0D 42 0D", 0},
        Case{"ergolineBP", ergoline, [](ZKStressDevice& d) { d.startBP(); d.breakBP(); d.requestBP(); }, "53 0D 4F 0D", 0},
        Case{"ergolineOverField", ergoline, power(1250.0f), "57 39 39 39 0D", 1},
        Case{"ergosana7_9W", ergosana, power(7.9f), "57 30 30 37 0D", 0},
        Case{"ergosanaStart", ergosana, [](ZKStressDevice& d) { d.startDeivce(); }, "53 0D", 0},
        Case{"ergosanaBP", ergosana, [](ZKStressDevice& d) { d.startBP(); d.requestBP(); }, "53 0D 55 0D 4F 0D", 0},
        Case{"ergometrics100W", ergometrics, power(100.0f), "31 30 30 0D", 0},
        Case{"ergometricsStop", ergometrics, [](ZKStressDevice& d) { d.stopStressDevice(); }, "46 0D 46 0D", 0},
        Case{"ergometricsLoad", ergometrics, [](ZKStressDevice& d) { d.requestLoad(); }, "57 0D 44 0D", 0},
        Case{"ergometricsNegative", ergometrics, power(-5.0f), "30 30 30 0D", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LodeErgometer, RemembersTheLastCommandKind)
{
    auto driver = std::make_shared<LodeErgometer38K4>(ZKStressDevice::Exercise{});
    EXPECT_EQ(driver->type(), ZKStressDevice::CommandType::setLoad);
    driver->requestLoad();
    EXPECT_EQ(driver->type(), ZKStressDevice::CommandType::requestSpeed);
}

TEST(SilentErgometers, AnswersProduceNoReports)
{
    for (auto make : {lode, ergoline, ergometrics}) {
        DriverOnPty<ZKStressDevice> rig(make());
        rig.open();
        rig.replyAndWaitRead("B080\rn050\r");
        EXPECT_TRUE(rig.delegate->reports().isEmpty());
    }
}

class ErgosanaTest : public ::testing::Test
{
protected:
    void SetUp() override { rig.open(); }
    QStringList reports() const { return rig.delegate->reports(); }
    DriverOnPty<ErgosanaP10> rig{std::make_shared<ErgosanaP10>(ZKStressDevice::Exercise{.name = "ErgosanaK4.8P10", .baud = 4800})};
};

struct ReplyCase
{
    const char* name;
    QByteArrayList blocks;
    QStringList reports;
    QByteArray left;
};

class ErgosanaReplies : public ErgosanaTest, public ::testing::WithParamInterface<ReplyCase>
{
};

TEST_P(ErgosanaReplies, ReportsWholeFrames)
{
    // Each block is read on its own before the next is sent.
    for (const QByteArray& block : GetParam().blocks)
        rig.replyAndWaitRead(block);
    EXPECT_EQ(reports(), GetParam().reports);
    EXPECT_EQ(rig.driver->result(), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ErgosanaReplies,
    ::testing::Values(
        ReplyCase{"power", {"B080\r"}, {"power 80"}, ""},
        ReplyCase{"powerInTwoBlocks", {"B08", "0\r"}, {"power 80"}, ""},
        ReplyCase{"junkThenPower", {"xyB080\r"}, {"power 80"}, ""},
        ReplyCase{"powerThenRate", {"B080\rn065\r"}, {"power 80", "rpm 65"}, ""},
        // A half-arrived rate frame used to be read as 5 rpm.
        ReplyCase{"halfFrameWaits", {"B080\rn05"}, {"power 80"}, "n05"},
        ReplyCase{"halfFrameCompleted", {"B080\rn05", "0\r"}, {"power 80", "rpm 50"}, ""},
        ReplyCase{"notAFrameLetter", {"X123\rB100\r"}, {"power 100"}, ""},
        ReplyCase{"bloodPressure", {"O130\r", "U085\r"}, {"bp 130 85 0"}, ""},
        ReplyCase{"diastolicFirst", {"U085\r", "O130\r"}, {"bp 130 85 0"}, ""},
        ReplyCase{"junkBeforeHalfFrame", {"zzzB0"}, {}, "B0"},
        // A byte that is no ASCII costs only itself (it used to cost its whole block).
        ReplyCase{"strayByteBeforeFrame", {"\xff" "B080\r"}, {"power 80"}, ""},
        ReplyCase{"strayByteBetweenFrames", {"B080\r\xfe\xffn065\r"}, {"power 80", "rpm 65"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErgosanaTest, NewMeasurementDropsAnUnpairedValue)
{
    rig.device.reply("O130\r");
    ASSERT_TRUE(waitUntil([&] { return rig.driver->p10SBP().has_value(); }));
    rig.driver->startBP();
    EXPECT_FALSE(rig.driver->p10SBP().has_value());
    rig.device.reply("U085\r");
    ASSERT_TRUE(waitUntil([&] { return rig.driver->p10DBP().has_value(); }));
    EXPECT_TRUE(reports().isEmpty());
    rig.device.reply("O140\r");
    ASSERT_TRUE(waitUntil([&] { return !reports().isEmpty(); }));
    EXPECT_EQ(reports(), QStringList({"bp 140 85 0"}));
}

} // namespace

} // namespace corvana

#include "devices/drivers/TM_400V2.h"
#include "tests/devices/DriverOnPty.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace corvana {

namespace {

using namespace corvana::test;

std::shared_ptr<TM_400V2> tm400()
{
    return std::make_shared<TM_400V2>(ZKStressDevice::Exercise{
        .Treadmill_or_Ergometer = 1, .name = "TM-400V2", .baud = 4800, .databits = 8, .stopbits = 1, .parity = 0,
        .getWithBP_SpO2 = 0, .setWithBP_SpO2 = 0, .canStopBP = false, .autoSend = true, .actualLoad = true});
}

struct Case
{
    const char* name;
    std::function<void(TM_400V2&)> operation;
    const char* frames; // empty: nothing, which a later start then shows by arriving first
    QStringList reports;
};

class TM400Frames : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override { rig.open(); }
    DriverOnPty<TM_400V2> rig{tm400()};
};

TEST_P(TM400Frames, WritesExactlyAndReports)
{
    GetParam().operation(*rig.driver);
    if (*GetParam().frames)
        rig.expectSent(bytes(GetParam().frames));
    else
        rig.expectNothingSentBefore([&] { rig.driver->startDeivce(); }, bytes("23 E3 10 00 10 00 FD"));
    // Refused set-points are reported before setLoad returns.
    EXPECT_EQ(rig.delegate->reports().size(), GetParam().reports.size()) << rig.delegate->reports().join("; ").toStdString();
    for (qsizetype i = 0; i < std::min(rig.delegate->reports().size(), GetParam().reports.size()); ++i)
        EXPECT_TRUE(rig.delegate->reports()[i].startsWith(GetParam().reports[i])) << rig.delegate->reports()[i].toStdString();
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Commands, TM400Frames,
    ::testing::Values(
        Case{"start", [](TM_400V2& d) { d.startDeivce(); }, "23 E3 10 00 10 00 FD", {}},
        Case{"stop", [](TM_400V2& d) { d.stopStressDevice(); }, "23 E3 10 00 20 00 ED", {}},
        Case{"set5kmh5pct", [](TM_400V2& d) { d.setLoad(5.0f, 5.0f); }, "23 E3 00 61 32 00 8A 23 E4 00 63 19 05 9B", {}},
        Case{"set12_5kmh12pct", [](TM_400V2& d) { d.setLoad(12.5f, 12.0f); },
             "23 E3 00 61 7D 00 3F 23 E4 00 63 19 0C 94", {}},
        Case{"set1kmh", [](TM_400V2& d) { d.setLoad(1.0f, 0.0f); }, "23 E3 00 61 0A 00 B2 23 E4 00 63 19 00 A0", {}},
        Case{"checkByteZero", [](TM_400V2& d) { d.setLoad(18.8f, 0.0f); },
             "23 E3 00 61 BC 00 00 23 E4 00 63 19 00 A0", {}},
        Case{"shortestDecimal3_3", [](TM_400V2& d) { d.setLoad(3.3f, 0.0f); },
             "23 E3 00 61 21 00 9B 23 E4 00 63 19 00 A0", {}},
        Case{"truncates2_25", [](TM_400V2& d) { d.setLoad(2.25f, 0.0f); },
             "23 E3 00 61 16 00 A6 23 E4 00 63 19 00 A0", {}},
        // A fractional grade used to be left unsent, the belt staying at its old grade.
        Case{"fractionalGradeRoundedUp", [](TM_400V2& d) { d.setLoad(5.0f, 2.5f); },
             "23 E3 00 61 32 00 8A 23 E4 00 63 19 03 9D", {}},
        Case{"fractionalGradeRoundedDown", [](TM_400V2& d) { d.setLoad(5.0f, 2.4f); },
             "23 E3 00 61 32 00 8A 23 E4 00 63 19 02 9E", {}},
        // Values the one-byte fields cannot carry used to wrap into another speed or grade.
        Case{"speedOverField", [](TM_400V2& d) { d.setLoad(26.0f, 0.0f); },
             "23 E3 00 61 FF 00 BD 23 E4 00 63 19 00 A0", {"error SETPOINT speed 26 km/h outside 0-25.5 km/h"}},
        Case{"negativeSpeed", [](TM_400V2& d) { d.setLoad(-1.0f, 0.0f); },
             "23 E3 00 61 00 00 BC 23 E4 00 63 19 00 A0", {"error SETPOINT speed -1"}},
        Case{"negativeGrade", [](TM_400V2& d) { d.setLoad(0.0f, -5.0f); },
             "23 E3 00 61 00 00 BC 23 E4 00 63 19 00 A0", {"error SETPOINT grade -5"}},
        Case{"gradeOverField", [](TM_400V2& d) { d.setLoad(0.0f, 300.0f); },
             "23 E3 00 61 00 00 BC 23 E4 00 63 19 FF A1", {"error SETPOINT grade 300"}},
        Case{"nanSpeed", [](TM_400V2& d) { d.setLoad(kNaN, 5.0f); }, "23 E4 00 63 19 05 9B",
             {"error SETPOINT speed nan"}},
        Case{"loadRequestNotSupported", [](TM_400V2& d) { d.requestLoad(); d.deviceState(); d.startBP(); }, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TM400, CheckByteMakesTheFrameSumToZero)
{
    EXPECT_EQ(TM_400V2::checkByte({"E3", "10", "00", "10", "00"}), "FD");
    EXPECT_EQ(TM_400V2::checkByte({"E3", "00", "61", "BC", "00"}), "00");
}

TEST(TM400, ReceivedDataIsIgnoredButPortNoticesArrive)
{
    DriverOnPty<TM_400V2> rig(tm400());
    rig.open();
    rig.replyAndWaitRead(bytes("23 E3 10 00 10 00 FD 55"));
    EXPECT_TRUE(rig.delegate->reports().isEmpty());
    rig.device.hangUp();
    EXPECT_TRUE(waitUntil([&] { return rig.delegate->reports() == QStringList({"removed"}); }));
}

} // namespace

} // namespace corvana

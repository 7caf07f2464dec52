#include "app/control/DoubleTapButton.h"
#include "app/control/ErgoSpeedArrowView.h"
#include "app/control/ErgoSpeedView.h"
#include "app/control/UIErgometerControlView.h"
#include "app/control/UITreadmillControlView.h"
#include "app/control/zkDeviceControllerView.h"
#include "app/monitor/ViewLook.h"
#include "app/settings/zkStressTestGlobal.h"
#include "devices/StressECGDeviceManager.h"
#include "tests/app/control/DeviceRig.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPalette>

#include <gtest/gtest.h>

namespace corvana {

namespace {

using namespace corvana::test;

// Both panels on one device controller whose loop never turns: an order stays in the
// schedule where the test reads it.
class LoadPanels : public Records
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        settings.set({.deviceName = QStringLiteral("TM-400V2")});
        devices = std::make_unique<zkDeviceControllerView>(settings, manager, std::make_unique<SteppedClock>());
        test = newTest(readyPatient());
        test->device_Type = zkDeviceControllerView::kTreadmill;
        level = stage(test, 1, QStringLiteral("Stress 1"), 60.0f);
        bool refresh = false;
        bool isNew = false;
        test->isCompletedAfterAppendHR(90, true, refresh, isNew);
        treadmill = std::make_unique<UITreadmillControlView>(*devices, [this] { return test; });
        ergometer = std::make_unique<UIErgometerControlView>(*devices, [this] { return test; });
    }
    void useErgometer()
    {
        settings.edit([](FixedDeviceSettings::Values& v) { v.deviceName = QStringLiteral("ErgometricsK2.4P3"); });
    }
    // The one set point a panel ordered, once its collecting time has run out.
    zkDeviceTargetObject sentOrder()
    {
        EXPECT_TRUE(waitUntil([&] { return !devices->schedule().empty(); }));
        const auto points = devices->schedule();
        EXPECT_EQ(points.size(), 1u);
        return points.empty() ? zkDeviceTargetObject{} : points.front();
    }

    FixedDeviceSettings settings;
    StressECGDeviceManager manager;
    std::unique_ptr<zkDeviceControllerView> devices;
    StressTest* test = nullptr;
    StressTestLevel* level = nullptr;
    std::unique_ptr<UITreadmillControlView> treadmill;
    std::unique_ptr<UIErgometerControlView> ergometer;
};

TEST_F(LoadPanels, PressesInQuickSuccessionAddUpToOneOrder)
{
    treadmill->setSpeed(5.0f);
    treadmill->setSlope(3.0f);
    treadmill->setFrozen(true);
    for (int i = 0; i < 3; ++i)
        treadmill->quickenSpeedButtonAction();
    EXPECT_EQ(treadmill->speedLabel()->text(), QStringLiteral("5.30km/h"));
    EXPECT_TRUE(treadmill->orderPending());
    const zkDeviceTargetObject order = sentOrder();
    EXPECT_NEAR(order.targetSpeed, 5.3f, 1e-4);
    EXPECT_FLOAT_EQ(order.targetGrade, 3.0f);

    useErgometer();
    test->device_Type = zkDeviceControllerView::kErgometer;
    ergometer->setPower(150.0f);
    ergometer->setFrozen(true);
    ergometer->quickenPowerButtonAction();
    ergometer->quickenPowerButtonAction();
    EXPECT_FLOAT_EQ(sentOrder().targetPower, 152.0f);
}

struct BoundCase
{
    const char* name;
    bool treadmill;
    float shown;
    int presses; // up when positive
    bool gradeButton;
    QString label;
    float sent;
};

void PrintTo(const BoundCase& c, std::ostream* os)
{
    *os << c.name;
}

class ManualOrderBounds : public LoadPanels, public ::testing::WithParamInterface<BoundCase>
{
};

// Manual orders used to go below zero ("-0.20km/h" reached the controller) and above the model.
TEST_P(ManualOrderBounds, StayWithinZeroAndTheModelsMaximum)
{
    const BoundCase& c = GetParam();
    if (c.treadmill) {
        treadmill->setSpeed(c.shown);
        treadmill->setSlope(c.shown);
        treadmill->setFrozen(true);
        for (int i = 0; i < std::abs(c.presses); ++i) {
            if (c.gradeButton)
                c.presses > 0 ? treadmill->quickenSlopeButtonAction() : treadmill->slowenSlopeButtonAction();
            else
                c.presses > 0 ? treadmill->quickenSpeedButtonAction() : treadmill->slowenSpeedButtonAction();
        }
        EXPECT_EQ((c.gradeButton ? treadmill->slopeLabel() : treadmill->speedLabel())->text(), c.label);
        const zkDeviceTargetObject order = sentOrder();
        EXPECT_NEAR(c.gradeButton ? order.targetGrade : order.targetSpeed, c.sent, 1e-4);
        return;
    }
    useErgometer();
    test->device_Type = zkDeviceControllerView::kErgometer;
    ergometer->setPower(c.shown);
    ergometer->setFrozen(true);
    for (int i = 0; i < std::abs(c.presses); ++i)
        c.presses > 0 ? ergometer->quickenPowerButtonAction() : ergometer->slowenPowerButtonAction();
    EXPECT_EQ(ergometer->powerLabel()->text(), c.label);
    EXPECT_FLOAT_EQ(sentOrder().targetPower, c.sent);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ManualOrderBounds,
    ::testing::Values(BoundCase{"speedBelowZero", true, 0.1f, -3, false, QStringLiteral("0.00km/h"), 0.0f},
                      BoundCase{"gradeBelowZero", true, 1.0f, -2, true, QStringLiteral("0.0%"), 0.0f},
                      BoundCase{"speedAboveTheModel", true, 25.45f, 2, false, QStringLiteral("25.50km/h"), 25.5f},
                      BoundCase{"gradeAboveTheModel", true, 25.0f, 1, true, QStringLiteral("25.0%"), 25.0f},
                      BoundCase{"powerBelowZero", false, 1.0f, -2, false, QStringLiteral("0W"), 0.0f},
                      BoundCase{"powerAboveTheModel", false, 999.0f, 1, false, QStringLiteral("999W"), 999.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// The panel shows the grade the treadmill reports with its decimal, and a step by hand starts
// from that grade: a 2.5 % grade shown as "2%" was stepped from 2 %.
class PagesAsReadLoadPanel : public LoadPanels
{
};

TEST_F(PagesAsReadLoadPanel, TheTreadmillsGradeIsShownAndSteppedWithItsDecimal)
{
    treadmill->setSpeed(2.7f);
    treadmill->setSlope(2.5f);
    EXPECT_EQ(treadmill->slopeLabel()->text(), QStringLiteral("2.5%"));
    treadmill->setFrozen(true);
    treadmill->quickenSlopeButtonAction();
    const float step = devices->currentGradeStep();
    EXPECT_EQ(treadmill->slopeLabel()->text(), QString::asprintf("%.1f%%", double(2.5f + step)));
    const zkDeviceTargetObject order = sentOrder();
    EXPECT_NEAR(order.targetGrade, 2.5f + step, 1e-4) << "the step by hand starts from the grade shown";
    EXPECT_NEAR(order.targetSpeed, 2.7f, 1e-4);
}

// Each value stands whole in its box, clear of the step buttons beside it, at every screen width.
TEST_F(PagesAsReadLoadPanel, TheWidestLoadsStandWholeBesideTheirStepButtons)
{
    for (const int screenWidth : {1366, 1920, 2560}) {
        const float scale = zkStressTestGlobal::scaleForScreenWidth(screenWidth);
        UITreadmillControlView treadmillPanel(*devices, [this] { return test; }, scale);
        UIErgometerControlView ergometerPanel(*devices, [this] { return test; }, scale);
        treadmillPanel.setSpeed(25.5f);
        treadmillPanel.setSlope(25.5f);
        ergometerPanel.setPower(999.0f);
        for (const QLabel* value : {treadmillPanel.speedLabel(), treadmillPanel.slopeLabel(), ergometerPanel.powerLabel()}) {
            const std::string what = QStringLiteral("%1 at %2").arg(value->text()).arg(screenWidth).toStdString();
            const int textRight = value->x() + value->fontMetrics().horizontalAdvance(value->text());
            EXPECT_LE(textRight, value->x() + value->width()) << what << " is cut";
            for (const QPushButton* step : value->parentWidget()->findChildren<QPushButton*>())
                EXPECT_LE(value->x() + value->width(), step->x()) << what << " runs under a step button";
        }
    }
}

// A step order still collecting when the clinician stops used to go out afterwards and start
// the belt again.
TEST_F(LoadPanels, StopAndResetDropTheOrderStillCollecting)
{
    treadmill->setSpeed(4.0f);
    treadmill->setFrozen(true);
    treadmill->quickenSpeedButtonAction();
    ASSERT_TRUE(treadmill->orderPending());
    treadmill->emergencyStop();
    EXPECT_FALSE(treadmill->orderPending());
    EXPECT_FALSE(treadmill->frozen());
    EXPECT_EQ(treadmill->speedLabel()->text(), QStringLiteral("0.0km/h"));
    EXPECT_EQ(treadmill->slopeLabel()->text(), QStringLiteral("0.0%"));

    ergometer->setFrozen(true);
    ergometer->quickenPowerButtonAction();
    ASSERT_TRUE(ergometer->orderPending());
    ergometer->reset();
    EXPECT_FALSE(ergometer->orderPending());
    EXPECT_EQ(ergometer->powerLabel()->text(), QStringLiteral("0W"));
    EXPECT_TRUE(devices->schedule().empty());
}

TEST_F(LoadPanels, RecoveryStageIgnoresPressesAndFreezing)
{
    level->setCanJumpToLevel(true);
    treadmill->setSpeed(5.0f);
    treadmill->setFrozen(true);
    EXPECT_FALSE(treadmill->findChildren<QPushButton*>().first()->isEnabled());
    treadmill->quickenSpeedButtonAction();
    EXPECT_FALSE(treadmill->orderPending());
    EXPECT_EQ(treadmill->speedLabel()->text(), QStringLiteral("5.00km/h"));
}

TEST_F(LoadPanels, FrozenLabelsKeepTheManualOrderUntilReleased)
{
    treadmill->setSpeed(3.0f);
    devices->letSpeed(6.0f, 0.0f, 120.0f);
    ergometer->setFrozen(true);
    EXPECT_FALSE(devices->schedule().empty()) << "the other kind's panel leaves the treadmill's ramp";
    treadmill->setFrozen(true);
    EXPECT_TRUE(devices->schedule().empty()) << "the hold keeps the device at its present load";
    treadmill->setSpeed(3.5f);
    EXPECT_FLOAT_EQ(treadmill->speed(), 3.5f);
    EXPECT_EQ(treadmill->speedLabel()->text(), QStringLiteral("3.00km/h"));
    treadmill->setFrozen(false);
    treadmill->setSpeed(3.6f);
    EXPECT_EQ(treadmill->speedLabel()->text(), QStringLiteral("3.60km/h"));
}

TEST_F(LoadPanels, OnlyADoubleTapStops)
{
    int handled = 0;
    treadmill->setStopHandler([&] { ++handled; });
    devices->letSpeed(6.0f, 2.0f, 120.0f);
    DoubleTapButton* stop = treadmill->stopButton();
    const QPointF centre = QRectF(stop->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, stop->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, stop->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(stop, &press);
    QCoreApplication::sendEvent(stop, &release);
    EXPECT_EQ(handled, 0);
    EXPECT_GT(devices->schedule().size(), 1u);

    QMouseEvent twice(QEvent::MouseButtonDblClick, centre, stop->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(stop, &twice);
    EXPECT_EQ(handled, 1);
    const auto points = devices->schedule();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_FLOAT_EQ(points.front().targetSpeed, 0.0f);
    EXPECT_FLOAT_EQ(points.front().targetGrade, 0.0f);
}

// ---- the pedal-rate gauge

struct RateCase
{
    unsigned rpm;
    QColor colour;
    bool arrow;
    bool gauge;
};

TEST(ErgoSpeedGauge, ColourArrowAndVisibilityFollowTheRate)
{
    qtApp();
    ErgoSpeedView gauge(QRectF(0, 0, 200, 150));
    const QColor outside(0x29, 0x45, 0x59), low(0xF5, 0xAD, 0x66), mid(0x52, 0xB6, 0xB8), high(0xEC, 0x60, 0x75);
    const RateCase cases[] = {{0, outside, false, false}, {20, outside, false, true}, {29, outside, false, true},
                              {30, low, true, true},      {50, low, true, true},      {51, mid, true, true},
                              {70, mid, true, true},      {71, high, true, true},     {90, high, true, true},
                              {91, outside, false, true}};
    for (const RateCase& c : cases) {
        gauge.showRPM(c.rpm);
        EXPECT_EQ(gauge.colorForRPM(c.rpm), c.colour) << c.rpm;
        EXPECT_EQ(gauge.arrowView()->color(), c.colour) << c.rpm;
        EXPECT_EQ(viewAlpha(gauge.arrowView()) == 1, c.arrow) << c.rpm;
        EXPECT_EQ(viewAlpha(&gauge) == 1, c.gauge) << c.rpm;
        EXPECT_EQ(gauge.valueLabel()->text(), QString::number(c.rpm));
    }
    gauge.showRPM(60);
    EXPECT_DOUBLE_EQ(gauge.xForRPM(60), (200 - 90) / 2.0 + 45);
    EXPECT_EQ(gauge.arrowView()->x() + gauge.arrowView()->width() / 2, qRound(gauge.xForRPM(60)));
}

TEST(ErgoSpeedGauge, NewFrameRebuildsTheBarWithoutLeftovers)
{
    qtApp();
    ErgoSpeedView gauge(QRectF(0, 0, 200, 150));
    const qsizetype built = gauge.scaleViewCount();
    EXPECT_EQ(built, 30 + 4) << "a segment every 2 r/m from 30 to 88, and four scale labels";
    const qsizetype children = gauge.children().size();
    gauge.setFrame(QRectF(0, 0, 300, 150));
    EXPECT_EQ(gauge.scaleViewCount(), built);
    EXPECT_EQ(gauge.children().size(), children);
    EXPECT_DOUBLE_EQ(gauge.xForRPM(30), (300 - 90) / 2.0);
}

// The left panel's row is lower than the design on every screen below the design width.
TEST(ErgoSpeedGauge, EveryPartFitsTheRowItIsGiven)
{
    qtApp();
    struct Row
    {
        float scale;
        QRectF frame;
    };
    const Row rows[] = {{0.375f, QRectF(0, 0, 90, 45)}, {0.5f, QRectF(0, 0, 120, 60)}, {1.0f, QRectF(0, 0, 320, 120)},
                        {1.0f, QRectF(0, 0, 200, 150)}};
    for (const Row& row : rows) {
        ErgoSpeedView gauge(row.frame, row.scale);
        gauge.showRPM(60);
        for (const QWidget* part : gauge.findChildren<QWidget*>())
            EXPECT_TRUE(gauge.rect().contains(part->geometry()))
                << row.scale << " " << row.frame.height() << " " << part->metaObject()->className() << " at "
                << part->geometry().y() << "+" << part->height();
        EXPECT_LT(gauge.roundView()->geometry().bottom(), gauge.arrowView()->y());
    }
}

} // namespace

} // namespace corvana

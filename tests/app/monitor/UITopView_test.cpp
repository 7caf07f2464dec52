#include "app/monitor/UITopView.h"

#include "app/monitor/ViewLook.h"
#include "app/records/NSSpeedObject.h"
#include "ecgtools/controls/StandardStateButton.h"

#include "tests/app/monitor/MonitorFixture.h"
#include "tests/app/monitor/PanelStandIns.h"

#include <QLabel>

#include <memory>

namespace corvana {
namespace {

using test::MonitorTest;

// The top panel at half scale with stand-ins where the bar, the load panels and the strips go.
class TopPanel : public MonitorTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp() only returns from that function. The wrapper makes
        // this one stop as well, before it builds on a fixture that is not ready.
        ASSERT_NO_FATAL_FAILURE(MonitorTest::SetUp());
        top = std::make_unique<UITopView>(QRectF(0, 0, 4737 * kHalf, 987 * kHalf), kHalf);
        bar = new test::BarStandIn(journal);
        treadmill = new test::LoadPanelStandIn(journal, QStringLiteral("treadmill"));
        ergometer = new test::LoadPanelStandIn(journal, QStringLiteral("ergometer"));
        top->setMainProgressView(bar);
        top->setLoadPanels(treadmill, ergometer);
    }

    StressTest* testOnDevice(int64_t kind)
    {
        StressTest* test = newTest(readyPatient());
        // The device kind has to be on the test before the panel receives it, as it decides which
        // load panel appears: 1 brings the treadmill, while 2 and 0 bring the ergometer.
        test->device_Type = kind;
        return test;
    }
    void startExercise(int64_t kind)
    {
        top->newStressTest(testOnDevice(kind));
        top->stressIntoRunningStage();
        journal.clear();
    }
    bool held() const { return top->frozenButton()->isSelected(); }

    // Declared before the panel and so destroyed after it, which keeps the list alive for as long
    // as the panel's children can write to it.
    QStringList journal;
    std::unique_ptr<UITopView> top;
    test::BarStandIn* bar = nullptr;
    test::LoadPanelStandIn* treadmill = nullptr;
    test::LoadPanelStandIn* ergometer = nullptr;
};

TEST_F(TopPanel, BarAndAxesSitWhereTheDesignPutsThem)
{
    EXPECT_EQ(UITopView::defaultTopView(), top.get());
    EXPECT_EQ(bar->parentWidget(), top.get());
    // The bar leaves 24 pixels free on either side, hence the 48 off the width, and starts
    // directly under the time axis, which is 83 high.
    EXPECT_EQ(bar->geometry(), QRect(24, 83, top->width() - 48, 300));
    EXPECT_EQ(bar->m_bundle, QStringLiteral("UITopView"));
    EXPECT_EQ(top->timeAxisView()->geometry(), QRect(24, 0, top->width() - 48, 83));
    // The hold button is twice its picture's design size.
    EXPECT_EQ(top->frozenButton()->geometry(), QRect(top->width() - 120 - 40, 25, 40, 41));
    EXPECT_EQ(viewAlpha(top->frozenButton()), 0.0);

    // On a 600-point bar 100 % SpO2 lies two twelfths down and 50 % at the bottom; 22 METs one twelfth.
    const std::pair<float, float> ticks[] = {{UITopView::spO2TickY(100, 0, 600), 100},
                                             {UITopView::spO2TickY(50, 0, 600), 600},
                                             {UITopView::spO2TickY(75, 0, 600), 350},
                                             {UITopView::metsTickY(22, 0, 600), 50},
                                             {UITopView::metsTickY(0, 0, 600), 600}};
    // The SpO2 scale spends 500 points on the 50 % from 100 to 50, so 75 % lies at 100 + 250 =
    // 350. A MET takes 25 points: 22 METs end at 600 - 550 = 50.
    for (const auto& [tick, expected] : ticks)
        EXPECT_FLOAT_EQ(tick, expected);

    // The positions used below follow from this order: 0 is "%", 1 to 11 run from 100 down to 50,
    // 12 is "METs", and 13 to 24 run from 22 down to 0.
    QStringList texts;
    for (QLabel* label : top->labelsArray())
        texts << label->text();
    EXPECT_EQ(texts, QStringList({"%", "100", "95", "90", "85", "80", "75", "70", "65", "60", "55", "50", "METs", "22",
                                  "20", "18", "16", "14", "12", "10", "8", "6", "4", "2", "0"}));
    // The glyphs of an SpO2 value stand just above its tick, those of a METs value just below,
    // so that the two numbers at one height never run into each other.
    const auto ink = [&](int k) {
        QLabel* label = top->labelsArray().at(k);
        return paintedInkRect(label).translated(label->pos());
    };
    // The bar is 300 pixels high here, so the 100 % tick lies 50 below its top and the 22 METs
    // tick 25 below. The + 1 is there because QRect::bottom() is the last row inside the
    // rectangle.
    EXPECT_LE(ink(1).bottom() + 1, 83 + 50);
    EXPECT_GE(ink(1).bottom() + 1, 83 + 50 - 3);
    EXPECT_GE(ink(13).top(), 83 + 25);
    EXPECT_LE(ink(13).top(), 83 + 25 + 3);
    // The 95 has its tick at 75 and stands above it; the 20 has its tick at 50 and hangs below it.
    // Both use the same 25 pixels, so this pair would collide first.
    EXPECT_FALSE(ink(2).intersects(ink(14)));
    EXPECT_EQ(top->labelsArray().at(1)->x(), 24 + top->width() - 48 + 3);
}

TEST_F(TopPanel, ExerciseShowsTheLoadPanelOfTheTestsDevice)
{
    struct Case
    {
        int64_t kind;
        bool treadmillShown;
        double buttonX; // design points from the right edge
    };
    // The hold button moves with the panel beside it: 691 points from the right edge for the
    // treadmill, 155 + 282 = 437 for the ergometer.
    const Case cases[] = {{1, true, 691}, {2, false, 155 + 282}, {0, false, 155 + 282}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        startExercise(c.kind);
        EXPECT_EQ(viewAlpha(top->frozenButton()), 1.0);
        EXPECT_FALSE(held());
        EXPECT_FALSE(bar->frozen());
        EXPECT_EQ(viewAlpha(treadmill), c.treadmillShown ? 1.0 : 0.0);
        EXPECT_EQ(viewAlpha(ergometer), c.treadmillShown ? 0.0 : 1.0);
        EXPECT_EQ(top->frozenButton()->x(), qRound(top->width() - c.buttonX * kHalf));
        QWidget* shown = c.treadmillShown ? static_cast<QWidget*>(treadmill) : ergometer;
        // QRect::right() is the last column inside the button, so + 1 gives its outer edge and 15
        // is the gap to the load panel.
        EXPECT_EQ(shown->x(), top->frozenButton()->geometry().right() + 1 + 15);
        EXPECT_EQ(shown->y(), top->frozenButton()->y());
        // Showing a stored test hides the button and the load panel again, so the next case starts
        // from a hidden state.
        top->showStressTest();
        EXPECT_EQ(viewAlpha(top->frozenButton()), 0.0);
        EXPECT_EQ(viewAlpha(shown), 0.0);
    }
}

TEST_F(TopPanel, HoldTogglesTheBarAndBothLoadPanels)
{
    startExercise(1);
    top->frozenButton()->click();
    EXPECT_TRUE(held());
    EXPECT_TRUE(bar->frozen());
    // Both load panels are told, although only the treadmill is visible in this test.
    EXPECT_EQ(journal, QStringList({"treadmill frozen 1", "ergometer frozen 1"}));
    journal.clear();
    top->unlockWhenComeInNewLevel();
    EXPECT_FALSE(held());
    EXPECT_FALSE(bar->frozen());
    EXPECT_EQ(journal, QStringList({"treadmill frozen 0", "ergometer frozen 0"}));
    journal.clear();
    // With nothing held a new level must not send anything, so the second call leaves the journal
    // empty.
    top->unlockWhenComeInNewLevel();
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(TopPanel, EmergencyStopReleasesAHoldFirst)
{
    startExercise(2);
    top->emergencyStop();
    // Without a hold the stop goes to the bar alone.
    EXPECT_EQ(journal, QStringList({"bar stop"}));

    top->frozenClick();
    journal.clear();
    // The load panel's own stop action reaches the panel made last.
    ergometer->stopHandler();
    // With a hold the load panels hear of the stop before the bar does, and no separate "frozen 0"
    // is sent to them. The button stays visible afterwards.
    EXPECT_EQ(journal, QStringList({"treadmill stop", "ergometer stop", "bar stop"}));
    EXPECT_FALSE(held());
    EXPECT_FALSE(bar->frozen());
    EXPECT_EQ(viewAlpha(top->frozenButton()), 1.0);
}

TEST_F(TopPanel, ResetReleasesTheHoldButKeepsTheButton)
{
    startExercise(1);
    top->reset();
    EXPECT_EQ(journal, QStringList({"treadmill reset", "ergometer reset"}));
    top->frozenClick();
    journal.clear();
    top->reset();
    EXPECT_FALSE(held());
    EXPECT_FALSE(bar->frozen());
    EXPECT_EQ(viewAlpha(top->frozenButton()), 1.0);
    // The journal is the same with and without a hold: the load panels get their reset and no
    // extra release, while the bar's release shows only in its flag.
    EXPECT_EQ(journal, QStringList({"treadmill reset", "ergometer reset"}));
}

TEST_F(TopPanel, LoadsReachTheirPanelsEvenWhileHidden)
{
    top->letCurrentSpeed(5.4f);
    top->letCurrentSlope(12);
    top->letCurrentPower(150);
    top->gotoHome();
    top->reloadUnitSettings();
    // No exercise was started, yet every value is passed on: speed and slope go to the treadmill,
    // power to the ergometer.
    EXPECT_EQ(journal, QStringList({"treadmill speed 5.4", "treadmill slope 12", "ergometer power 150", "bar home",
                                    "bar units"}));
}

TEST_F(TopPanel, ErgometerMETsUseTheWeightStoredWithTheTest)
{
    EXPECT_EQ(top->currentBodyWeight(), 0.0f);
    Patient* patient = readyPatient();
    // Set before newTest(), because the test takes its weight from the patient when it is made;
    // before any test the panel reports 0.
    patient->weight = 70.0f;
    StressTest* test = newTest(patient);
    top->newStressTest(test);
    // The patient's record changes while the test runs; the test keeps what it was made with.
    patient->weight = 95.0f;
    EXPECT_FLOAT_EQ(top->currentBodyWeight(), 70.0f);
    const NSSpeedObject second(-1, -1, 150, 60);
    EXPECT_NEAR(second.MET(top->currentBodyWeight()), 8.347, 0.001);
}

TEST_F(TopPanel, StripsAndAxisColumnTakeTheirPlaces)
{
    auto* all = new test::StripStandIn;
    auto* lead = new test::StripStandIn;
    top->setSTStrips(all, lead);
    // The strip begins at the panel's left edge but ends where the bar ends. Its own zero lies 24
    // in, so that its time scale lines up with the bar.
    const QRect strip(0, 83 + 300 + 22, 24 + top->width() - 48, 87);
    EXPECT_EQ(all->geometry(), strip);
    EXPECT_EQ(lead->geometry(), strip);
    EXPECT_EQ(all->zeroStart, 24.0f);
    // Both strips occupy the same rectangle, so only one may be visible; at first it is the one
    // for the single lead.
    EXPECT_EQ(viewAlpha(all), 0.0);
    EXPECT_EQ(viewAlpha(lead), 1.0);
    EXPECT_EQ(bar->allStrip, all);
    EXPECT_EQ(bar->leadStrip, lead);

    auto* column = new QWidget;
    top->setLeftUnitView(column);
    EXPECT_EQ(column->geometry(), QRect(0, 0, 24, 403));
}

TEST_F(TopPanel, LooksRightDuringExercise)
{
    top->setSTStrips(new test::StripStandIn, new test::StripStandIn);
    top->setLeftUnitView(new test::LabelledStandIn(QStringLiteral("HR")));
    bar->setCurrentStressTest(testOnDevice(1));
    top->stressIntoRunningStage();
    // The hold is switched on after the running stage began, so the saved picture shows the button
    // in its selected state.
    top->frozenClick();
    savePicture(*top, "top_panel");
}

} // namespace
} // namespace corvana

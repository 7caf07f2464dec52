#include "app/control/MainScreenState.h"

#include "app/control/zkCatalystWindowControl.h"

#include "tests/app/control/ScreenLog.h"
#include "app/settings/SettingsStore.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempDocuments.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvana {
namespace {

class States : public ::testing::Test
{
protected:
    void SetUp() override { test::qtApp(); }
    void TearDown() override { zkCatalystWindowControl::controlEnable(true); }

    // Puts the screen into a state the way the test flow reaches it.
    void reach(int64_t target)
    {
        state.systemInitOrHomeState();
        if (target == MainScreenState::kHome)
            return;
        if (target == MainScreenState::kReview)
            return state.systemReviewStressState();
        state.holdScreenAwake();
        state.systemNewStressWaitingStartState();
        if (target == MainScreenState::kPrepared)
            return;
        state.systemStartPressedState();
        if (target == MainScreenState::kExercise)
            return state.systemRunButtonPressedState();
        if (target != MainScreenState::kResting)
            state.setPhaseState(target);
    }

    test::ScreenLog screen;
    MainScreenState state{screen};
};

const std::optional<bool> keep;

TEST_F(States, EachOperationShowsAndEnablesItsControls)
{
    struct Case
    {
        const char* operation;
        void (MainScreenState::*enter)();
        int64_t state;
        MainScreenControls controls; // window, protocol, BP, add event, auto print, report shown/enabled,
                                     // end shown/enabled, home
    } cases[] = {
        {"home", &MainScreenState::systemInitOrHomeState, 0,
         {true, true, false, false, false, false, false, true, false, false}},
        {"prepared", &MainScreenState::systemNewStressWaitingStartState, 5,
         {true, true, false, false, false, false, false, true, false, true}},
        {"start", &MainScreenState::systemStartPressedState, 1,
         {false, false, true, keep, true, keep, keep, keep, true, false}},
        {"run", &MainScreenState::systemRunButtonPressedState, 4,
         {false, false, true, true, true, false, true, true, true, false}},
        {"review", &MainScreenState::systemReviewStressState, 6,
         {true, false, false, true, true, true, true, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        (state.*c.enter)();
        EXPECT_EQ(state.currentState(), c.state);
        ASSERT_FALSE(screen.applied.empty());
        EXPECT_TRUE(screen.applied.back() == c.controls);
        EXPECT_EQ(zkCatalystWindowControl::locked(), !*c.controls.windowControl);
    }
}

TEST_F(States, PhaseStatesLeaveTheControlsOfTheRestingState)
{
    reach(MainScreenState::kResting);
    const size_t applied = screen.applied.size();
    for (int64_t phase : {MainScreenState::kPhaseFinished, MainScreenState::kDeepBreathing, MainScreenState::kWarmUp})
        state.setPhaseState(phase);
    EXPECT_EQ(screen.applied.size(), applied);
    EXPECT_TRUE(zkCatalystWindowControl::locked()) << "the window stays locked from the resting ECG on";
    EXPECT_EQ(state.currentState(), MainScreenState::kWarmUp);
}

TEST_F(States, EndActsByState)
{
    const QString stop = QStringLiteral("stop");
    const QString abandon = QStringLiteral("abandon");
    const QString row = QStringLiteral("remove start row");
    const QString home = QStringLiteral("home");
    const QString alert = QStringLiteral("alert ") + MainScreenState::kNoEndingText;
    struct Case
    {
        int64_t from;
        QStringList steps;
        int64_t to;
        bool heldAfter;
    } cases[] = {
        {MainScreenState::kResting, {stop, abandon, row, home}, 0, false},
        {MainScreenState::kPhaseFinished, {stop, abandon, row, home}, 0, false},
        {MainScreenState::kDeepBreathing, {stop, abandon, row, home}, 0, false},
        {MainScreenState::kWarmUp, {stop, abandon, row, home}, 0, false},
        {MainScreenState::kExercise, {stop, QStringLiteral("complete")}, 4, true},
        {MainScreenState::kPrepared, {stop, row, home}, 0, false},
        {MainScreenState::kHome, {stop, alert}, 0, false},
        {MainScreenState::kReview, {stop, alert}, 6, false},
        {7, {stop, alert}, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        reach(c.from == 7 ? MainScreenState::kResting : c.from);
        if (c.from == 7)
            state.setPhaseState(7);
        screen.steps.clear();
        state.endButtonAction();
        EXPECT_EQ(screen.steps, c.steps);
        EXPECT_EQ(state.currentState(), c.to);
        EXPECT_EQ(state.screenHeldAwake(), c.heldAfter);
        state.releaseScreen();
    }
}

TEST_F(States, HomeReleasesTheScreenOnlyFromThePreparedTest)
{
    reach(MainScreenState::kPrepared);
    state.homepageButtonAction();
    EXPECT_FALSE(state.screenHeldAwake());
    EXPECT_EQ(screen.steps.filter(QStringLiteral("remove start row")).size(), 1);

    reach(MainScreenState::kReview);
    state.holdScreenAwake();
    screen.steps.clear();
    state.homepageButtonAction();
    EXPECT_TRUE(state.screenHeldAwake()) << "a review leaves the hold alone";
    EXPECT_EQ(screen.steps, QStringList{QStringLiteral("home")});
    EXPECT_EQ(state.currentState(), MainScreenState::kHome);
}

TEST_F(States, OpeningAnotherTestIsRefusedWhileATestRecords)
{
    const std::pair<int64_t, bool> cases[] = {
        {0, false}, {5, false}, {1, true}, {8, true}, {3, true}, {2, true}, {4, true}, {6, false},
    };
    for (const auto& [at, running] : cases) {
        reach(at);
        EXPECT_EQ(state.testRunning(), running) << at;
    }
}

TEST_F(States, ReportsEveryStateChange)
{
    QList<qint64> seen;
    QObject::connect(&state, &MainScreenState::stateChanged, [&](qint64 s) { seen << s; });
    reach(MainScreenState::kDeepBreathing);
    EXPECT_EQ(seen, (QList<qint64>{0, 5, 1, 3}));
}

TEST_F(States, MuteAndLayoutAreKeptInTheSettings)
{
    test::TempDocuments docs;
    const QString path = docs.path() + QStringLiteral("/settings.plist");
    {
        SettingsStore settings(path, {});
        settings.setValue(QStringLiteral("realtime_3x4_longlead"), QStringLiteral("V5"));
        settings.setValue(QStringLiteral("realtime_6x2_longlead"), QString());
        EXPECT_TRUE(MainScreenState::muteButtonAction(false, settings));

        const MainScreenState::Layout sixByTwo = MainScreenState::ecgStyleButtonAction(3, settings);
        EXPECT_EQ(sixByTwo.style, 2);
        EXPECT_EQ(sixByTwo.longLead, QStringLiteral("II")) << "an empty long lead setting";
        const MainScreenState::Layout twelve = MainScreenState::ecgStyleButtonAction(2, settings);
        EXPECT_EQ(twelve.style, 1);
        EXPECT_FALSE(twelve.longLead.has_value());
        const MainScreenState::Layout threeByFour = MainScreenState::ecgStyleButtonAction(1, settings);
        EXPECT_EQ(threeByFour.style, 3);
        EXPECT_EQ(threeByFour.longLead, QStringLiteral("V5"));
    }
    const SettingsStore reread(path, {});
    EXPECT_EQ(reread.value(QStringLiteral("beat_sound")), QVariant(true));
    EXPECT_EQ(reread.value(QStringLiteral("realtime_laststyle")).toInt(), 3);
}

} // namespace
} // namespace corvana

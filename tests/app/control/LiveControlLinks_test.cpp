// The settings screen reading the live state, and the ST library object across tests.
#include "app/control/MainScreenSettingsLink.h"
#include "app/records/StaticSTResult.h"
#include "app/records/StaticLevel.h"
#include "tests/app/control/LiveParts.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

using SettingsLink = test::LiveParts;

TEST_F(SettingsLink, SettingsScreenReadsTheLiveState)
{
    MainScreenSettingsLink link(controller.state(), screen);
    MainScreenState& state = controller.state();
    // The steps run in this order on one shared state, following a test from home to review, so
    // each starts from what the one before it left.
    const std::pair<std::function<void()>, SettingsMainScreen::State> steps[] = {
        {[&] { state.systemInitOrHomeState(); }, SettingsMainScreen::Home},
        {[&] { state.systemNewStressWaitingStartState(); }, SettingsMainScreen::Prepared},
        {[&] { state.systemStartPressedState(); }, SettingsMainScreen::Resting},
        {[&] { state.setPhaseState(MainScreenState::kPhaseFinished); }, SettingsMainScreen::PretestFinished},
        {[&] { state.setPhaseState(MainScreenState::kDeepBreathing); }, SettingsMainScreen::DeepBreathing},
        {[&] { state.setPhaseState(MainScreenState::kWarmUp); }, SettingsMainScreen::WarmUp},
        {[&] { state.systemRunButtonPressedState(); }, SettingsMainScreen::Exercise},
        {[&] { state.systemReviewStressState(); }, SettingsMainScreen::Review},
    };
    // The same link is asked after each step and is told nothing in between, so an answer
    // remembered from an earlier state would fail here.
    for (const auto& [enter, expected] : steps) {
        enter();
        EXPECT_EQ(link.currentState(), expected);
    }
    // Calls go through the base type, so they reach the link by the interface the settings screen
    // uses.
    SettingsMainScreen& asSettingsSees = link;
    asSettingsSees.reloadUnitSettings();
    asSettingsSees.runningProtocolChangeTo(QStringLiteral("Bruce"));
    // Only the last two entries count, whatever the screen logged before: both calls must arrive,
    // in order.
    EXPECT_EQ(screen.steps.mid(screen.steps.size() - 2), QStringList({"units", "protocol Bruce"}));
}

using STObject = test::LiveParts;

// A later test at another rate gets an object laid out for its rate.
TEST_F(STObject, NewObjectForATestAtAnotherRate)
{
    test::DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* first = toExercise(rest, shortProtocol());
    ASSERT_NE(first, nullptr);
    // Holding this pointer keeps the first object alive, so a new object cannot reuse its address
    // and pass for the old one in the comparison below.
    const std::shared_ptr<Orvale> firstObject = controller.st().object();
    ASSERT_NE(firstObject, nullptr);
    EXPECT_EQ(firstObject->sampleRate(), kRate);
    controller.state().endButtonAction();

    // The second test's resting ECG at half the rate: every other sample of the first's.
    const std::optional<EcgBatch> ecg = first->staticECG()->ecgsArray();
    ASSERT_TRUE(ecg.has_value());
    EcgBatch halved;
    // Half the samples at half the rate cover the same time: 12800 samples at 500 per second and
    // 6400 at 250 both last 25.6 s.
    for (std::size_t lead = 0; lead < halved.size(); ++lead)
        for (std::size_t i = 0; i < (*ecg)[lead].size(); i += 2)
            halved[lead].push_back((*ecg)[lead][i]);
    StressTest* second = newTest(readyPatient(QStringLiteral("Second")));
    StaticLevel* resting = Patient::createStaticLevel();
    resting->duration = 20.0f;
    resting->setECG(halved, kRate / 2);
    second->staticECG = resting;
    // The level and the test are linked both ways by hand, since this test is not started through
    // the controller.
    resting->test = second;

    // The analysis is what brings the library object to the level's rate, so the object is fetched
    // only after it.
    controller.st().makeStaticSTAnalisys(second, resting);
    const std::shared_ptr<Orvale> secondObject = controller.st().object();
    ASSERT_NE(secondObject, nullptr);
    EXPECT_NE(secondObject, firstObject);
    EXPECT_EQ(secondObject->sampleRate(), kRate / 2);
    EXPECT_NE(resting->stresult(), nullptr);

    // A repeat at 250 samples/s must leave the object alone; making a new one on every analysis
    // would pass the checks above but fail here.
    controller.st().makeStaticSTAnalisys(second, resting);
    EXPECT_EQ(controller.st().object(), secondObject) << "kept while the rate stays";
}

} // namespace
} // namespace corvana

#include "acquisition/link/NSQORVAConnect.h"
#include "acquisition/link/NSQORVAScan.h"
#include "acquisition/link/SimulatedAmplifierStream.h"
#include "app/control/AmplifierConnection.h"
#include "app/control/AmplifierOwner.h"
#include "app/control/AmplifierPanels.h"
#include "app/control/MainScreenState.h"
#include "tests/acquisition/link/SimulatedAmplifierAir.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace corvana {

namespace {

using namespace corvana::test;

constexpr int kLinkTimeoutMs = test::kDefaultWaitMs;

// The controller side: its state, End, and the intake's filler batches (counted as they come).
class RecordingOwner : public AmplifierOwner
{
public:
    int64_t currentState() const override { return state; }
    // Notes whether the filler still ran at the moment End came; looking after the call could not
    // show the order of the two.
    void endButtonAction() override { endedWithFillerRunning = connection && connection->fillerRunning(); ++ends; }
    void appendECG(const EcgBatch& batch, int rate, bool isFakeECG) override
    {
        // Counts only fillers of the expected shape, 80 samples marked as fake at rate 500, so a
        // malformed one leaves a test waiting.
        if (isFakeECG && rate == 500 && batch[0].size() == 80)
            ++fillers;
    }
    bool openDemo() const override { return demo; }
    AmplifierFilters filters() const override { return {.emg = true, .lowPassHz = 100.0f, .mainsHz = 60.0f}; }

    std::atomic<int64_t> state{MainScreenState::kHome};
    std::atomic<bool> demo{false};
    std::atomic<int> fillers{0};
    int ends = 0;
    // Starts as true so that a test expecting false also fails when End was never called.
    bool endedWithFillerRunning = true;
    AmplifierConnection* connection = nullptr;
};

class RecordingPanels : public AmplifierPanels
{
public:
    void setAmplifierState(State state, const QString& name) override
    {
        // A state without a name leaves a trailing space, which trimmed() removes: state 4 is
        // stored as "4", state 3 with its name as "3 QORVA12345". The tests look for these whole
        // strings.
        states << QStringLiteral("%1 %2").arg(int(state)).arg(name).trimmed();
    }
    void setAmplifierRate(int rate) override { rates << rate; }
    void setECGRate(float) override {}
    void setConnecterECG(NSQORVAConnect* connecter) override { checkSheetConnecter = connecter; }
    void showDisconnectAlert(const QString& title, const QString& message, std::function<void()> stop) override
    {
        alerts << title;
        alertMessage = message;
        stopAction = std::move(stop);
        alertUp = true;
    }
    void dismissDisconnectAlert() override { alertUp = false; }

    QStringList states;
    QList<int> rates;
    NSQORVAConnect* checkSheetConnecter = nullptr;
    QStringList alerts;
    QString alertMessage;
    std::function<void()> stopAction;
    // Whether the warning is showing now; `alerts` keeps the title of each one shown, closed or
    // not.
    bool alertUp = false;
};

class CountingIntake : public zkECGVeltroBleDelegate
{
public:
    void dataReceivedWithData(const EcgBatch&) override { ++batches; }
    std::atomic<int> batches{0};
};

class AmplifierConnectionTest : public ::testing::Test
{
protected:
    AmplifierConnectionTest()
    {
        qtApp();
        owner.connection = &connection;
        // The connection is declared after the scanner and so is destroyed before it; the
        // destructor takes the delegate back first, or the scanner would be left with a dangling
        // pointer.
        scanner.setDelegate(&connection);
    }
    ~AmplifierConnectionTest() override { scanner.setDelegate(nullptr); }

    // Found, connected and streaming.
    void linkUp()
    {
        scanner.start_scan();
        ASSERT_TRUE(waitUntil([&] { return panels.states.contains("3 QORVA12345"); }, kLinkTimeoutMs))
            << panels.states.join(", ").toStdString();
        ASSERT_TRUE(waitUntil([&] { return intake.batches > 0; }, kLinkTimeoutMs));
    }
    // The amplifier goes away and answers no connection until `back()`.
    void dropAndStayAway()
    {
        // Refused before the link drops, otherwise a quick reconnect could get in between.
        amplifier->setConnectable(false);
        amplifier->dropLink();
        ASSERT_TRUE(waitUntil([&] { return panels.states.contains("4"); }, kLinkTimeoutMs));
    }
    void back()
    {
        // The list still holds the "3 QORVA12345" of the first link, which would end the wait
        // below at once.
        panels.states.clear();
        // `batches` is never reset, so only a count above this one proves that data flows again.
        const int before = intake.batches;
        amplifier->setConnectable(true);
        ASSERT_TRUE(waitUntil([&] { return panels.states.contains("3 QORVA12345"); }, kLinkTimeoutMs));
        ASSERT_TRUE(waitUntil([&] { return intake.batches > before; }, kLinkTimeoutMs));
    }

    std::shared_ptr<SimulatedAmplifierStream> stream = std::make_shared<SimulatedAmplifierStream>();
    std::shared_ptr<SimulatedAmplifier> amplifier =
        std::make_shared<SimulatedAmplifier>(stream->amplifierSettings(QStringLiteral("QORVA12345")), stream->source());
    SimulatedAmplifierAir air{std::vector{amplifier}};
    RecordingOwner owner;
    RecordingPanels panels;
    CountingIntake intake;
    NSQORVAScan scanner;
    // Last, because it is built from the scanner, owner, panels and intake above.
    AmplifierConnection connection{scanner, owner, panels, &intake};
};

TEST_F(AmplifierConnectionTest, ConnectsTheFirstAmplifierFoundWithTheFixedFilters)
{
    linkUp();
    EXPECT_EQ(panels.states.first(), "2 QORVA12345");
    EXPECT_EQ(panels.rates, QList<int>({500}));
    EXPECT_EQ(panels.checkSheetConnecter, connection.connecter());
    EXPECT_EQ(connection.connecter()->filterLevel(), 2) << "EMG filter on";
    // 40 and 50 differ from the owner's 100 and 60, so this shows that the link did not start with
    // the owner's values.
    EXPECT_EQ(connection.connecter()->lowFreq(), 40);
    EXPECT_EQ(connection.connecter()->acFreq(), 50);

    // The settings' values go out when they change; while collecting they wait for the next start.
    connection.filterChanged();
    EXPECT_EQ(connection.connecter()->lowFreq(), 100);
    EXPECT_EQ(connection.connecter()->acFreq(), 60);
}

// During exercise a drop warns, and filler batches keep the recording's time until the first
// amplifier batch after the reconnect.
TEST_F(AmplifierConnectionTest, DropDuringExerciseFillsUntilTheAmplifierIsBack)
{
    owner.state = MainScreenState::kExercise;
    linkUp();
    dropAndStayAway();
    EXPECT_EQ(panels.alerts, QStringList({AmplifierConnection::kAlertTitle}));
    EXPECT_TRUE(panels.alertMessage.contains("\"QORVA12345\""));
    // At 160 ms a batch, three fillers take about half a second, time for reconnects to fail
    // meanwhile.
    ASSERT_TRUE(waitUntil([&] { return owner.fillers >= 3; }, kLinkTimeoutMs));
    EXPECT_EQ(panels.alerts.size(), 1) << "failed reconnects keep the one warning";

    back();
    // Polled, since the intake may count its batch before the filler has stopped and the warning
    // has closed.
    ASSERT_TRUE(waitUntil([&] { return !connection.fillerRunning() && !panels.alertUp; }));
    EXPECT_EQ(owner.ends, 0);
}

TEST_F(AmplifierConnectionTest, DropAtHomeOnlyReconnects)
{
    linkUp();
    dropAndStayAway();
    back();
    EXPECT_TRUE(panels.alerts.isEmpty());
    EXPECT_FALSE(connection.fillerRunning());
    EXPECT_EQ(owner.fillers, 0);
}

TEST_F(AmplifierConnectionTest, StopInTheWarningStopsTheFillerBeforeEnding)
{
    owner.state = MainScreenState::kResting;
    linkUp();
    dropAndStayAway();
    ASSERT_TRUE(waitUntil([&] { return connection.fillerRunning(); }));
    // Plays the press of Stop by calling the action handed over with the warning.
    panels.stopAction();
    EXPECT_EQ(owner.ends, 1);
    EXPECT_FALSE(owner.endedWithFillerRunning);
    EXPECT_FALSE(connection.fillerRunning());
}

// An amplifier lost before it told its rate used to divide by zero for the filler's interval.
TEST_F(AmplifierConnectionTest, LinkLostBeforeTheRateIsKnownStartsNoFiller)
{
    owner.state = MainScreenState::kExercise;
    // The link fails before a rate is known, yet the drop still warns.
    amplifier->setFailsServiceDiscovery(true);
    scanner.start_scan();
    ASSERT_TRUE(waitUntil([&] { return panels.states.contains("4"); }, kLinkTimeoutMs));
    EXPECT_EQ(panels.alerts.size(), 1);
    EXPECT_FALSE(connection.fillerRunning());
    amplifier->setFailsServiceDiscovery(false);
    back();
    EXPECT_TRUE(waitUntil([&] { return !panels.alertUp; })) << "the first batch closes the warning";
    EXPECT_EQ(owner.fillers, 0);
}

TEST(AmplifierFiller, IntervalIsTheTimeOfOneBatch)
{
    // 80 samples at 500 a second last 80 * 1000 / 500 = 160 ms; a rate of zero or below has no
    // interval.
    EXPECT_EQ(AmplifierConnection::fillerIntervalMs(500), 160);
    EXPECT_EQ(AmplifierConnection::fillerIntervalMs(1000), 80);
    EXPECT_EQ(AmplifierConnection::fillerIntervalMs(0), std::nullopt);
    EXPECT_EQ(AmplifierConnection::fillerIntervalMs(-5), std::nullopt);
}

} // namespace

} // namespace corvana

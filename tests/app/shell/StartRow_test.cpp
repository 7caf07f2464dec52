#include "app/records/OffThreadWork.h"
#include "app/shell/UIStartControlButtonWithSelector.h"
#include "app/shell/UIStartControlView.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "tests/app/shell/ShellFixture.h"

#include <QLabel>
#include <QTest>

#include <chrono>
#include <thread>

namespace corvana {
namespace test {

namespace {

constexpr float kScale = 0.375f;

// The row on a window of its own, with handlers that note each call in order. Breath and
// Warm Up complete their phase on every second call, as the controller does.
class StartRowTest : public testing::Test
{
protected:
    StartRowTest()
    {
        window.resize(1920, 500);
        row = new UIStartControlView(QRectF(0, 0, 1920, 370), kScale, &window);
        row->setStartActionHandler([this] { calls << QStringLiteral("start"); });
        row->setStaticCompletedHandler([this](const QString& posture) { calls << QStringLiteral("static ") + posture; });
        row->setDeepBreathingHandler([this] { return phase(QStringLiteral("deep"), deepRunning); });
        row->setWarmupHandler([this] { return phase(QStringLiteral("warmup"), warmupRunning); });
        row->setRunHandler([this] { calls << QStringLiteral("run"); });
        row->restart();
        window.show();
    }

    bool phase(const QString& name, bool& running)
    {
        running = !running;
        calls << name + (running ? QStringLiteral(" start") : QStringLiteral(" completed"));
        return !running;
    }

    // Enabled, completed and waiting of the five buttons, three letters per button.
    std::string flags() const
    {
        std::string out;
        for (UIStartControlButton* b : buttons()) {
            out += out.empty() ? "" : " ";
            out += b->isEnabled() ? 'E' : '-';
            out += b->completed() ? 'C' : '-';
            out += b->waitingForCompleted() ? 'W' : '-';
        }
        return out;
    }
    QList<UIStartControlButton*> buttons() const
    {
        return {row->startButton(), row->staticButton(), row->deepButton(), row->warmupButton(), row->runButton()};
    }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The resting ECG taken and deep breathing begun, with enough of it to end; no call kept yet.
    void deepBreathingUntilItsMinimum()
    {
        click(row->startButton());
        row->enoughECGsFor(UIStartControlView::Static);
        click(row->staticButton());
        click(row->deepButton());
        row->enoughECGsFor(UIStartControlView::DeepBreathing);
        calls.clear();
    }

    QApplication& app = qtApp();
    TempDefaults defaults;
    QWidget window;
    UIStartControlView* row = nullptr;
    QStringList calls;
    bool deepRunning = false;
    bool warmupRunning = false;
};

} // namespace

TEST_F(StartRowTest, LeadsThroughThePhasesInOrder)
{
    EXPECT_EQ(flags(), "E-- --- --- --- ---");
    saveScreenshot(&window, QStringLiteral("start_row_prepared"));

    click(row->startButton());
    EXPECT_EQ(flags(), "-C- --- --- --- ---");
    row->viewingDuration(12.4f, UIStartControlView::Static);
    EXPECT_EQ(row->staticButton()->progressLabel()->styleSheet().contains(QStringLiteral("#52b6b8")), true);
    row->enoughECGsFor(UIStartControlView::Static);
    row->viewingDuration(75.9f, UIStartControlView::Static);
    EXPECT_EQ(row->staticButton()->progress(), QStringLiteral("01:15"));
    EXPECT_TRUE(row->staticButton()->progressLabel()->styleSheet().contains(QStringLiteral("#ffffff")));
    saveScreenshot(&window, QStringLiteral("start_row_resting"));

    click(row->staticButton());
    EXPECT_EQ(flags(), "-C- -C- E-- E-- E--");
    click(row->deepButton());
    EXPECT_EQ(flags(), "-C- -C- --- --- ---");
    row->enoughECGsFor(UIStartControlView::DeepBreathing);
    EXPECT_EQ(flags(), "-C- -C- --W E-- E--");
    saveScreenshot(&window, QStringLiteral("start_row_deep_breathing"));

    // Warm Up ends the waiting deep breathing before it starts.
    click(row->warmupButton());
    EXPECT_EQ(flags(), "-C- -C- -C- --- ---");
    row->enoughECGsFor(UIStartControlView::WarmUp);
    click(row->runButton());
    EXPECT_EQ(calls.join(u',').toStdString(),
              "start,static Sit,deep start,deep completed,warmup start,warmup completed,run");
    EXPECT_EQ(row->parentWidget(), nullptr);
    delete row;
}

TEST_F(StartRowTest, RestartOffersOnlyStartWhateverTheLastTestLeft)
{
    click(row->startButton());
    row->enoughECGsFor(UIStartControlView::Static);
    click(row->staticButton());
    row->restart();
    EXPECT_EQ(flags(), "E-- --- --- --- ---");
}

TEST_F(StartRowTest, FillerECGTakesThePostureButtonBackUntilTheMinimum)
{
    click(row->startButton());
    row->enoughECGsFor(UIStartControlView::Static);
    row->lessECGsFor(UIStartControlView::Static);
    EXPECT_FALSE(row->staticButton()->isEnabled());
    EXPECT_FALSE(row->staticButton()->selectButton()->isEnabled());
}

// The intake reports the maximum with every batch until the presses have run: the phase's
// buttons must be pressed once, or a second Breath press would restart deep breathing and
// throw away the warm-up that had just begun.
TEST_F(StartRowTest, MaximumViewingPressesOncePerPhase)
{
    deepBreathingUntilItsMinimum();

    row->enoughViewingFor(UIStartControlView::DeepBreathing);
    row->enoughViewingFor(UIStartControlView::DeepBreathing);
    ASSERT_TRUE(waitUntil([&] { return calls.size() >= 2; }));
    // A later positive event: the warm-up's own maximum presses Warm Up and Run.
    row->enoughECGsFor(UIStartControlView::WarmUp);
    row->enoughViewingFor(UIStartControlView::WarmUp);
    ASSERT_TRUE(waitUntil([&] { return calls.contains(QStringLiteral("run")); }));
    EXPECT_EQ(calls.join(u',').toStdString(), "deep completed,warmup start,warmup completed,run");
    delete row;
}

// Deep breathing's completion keeps its recording off the main thread, the screen answering
// meanwhile: the maximum's second press, due during it, follows the completion and starts the
// warm-up, rather than landing in the middle of it.
TEST_F(StartRowTest, APressDueWhileAPhaseIsKeptFollowsIt)
{
    constexpr std::chrono::milliseconds kKeeping{300};
    row->setDeepBreathingHandler([this, kKeeping] {
        const bool completed = phase(QStringLiteral("deep"), deepRunning);
        if (completed)
            OffThreadWork::run([kKeeping] { std::this_thread::sleep_for(kKeeping); });
        return completed;
    });
    deepBreathingUntilItsMinimum();

    row->enoughViewingFor(UIStartControlView::DeepBreathing);
    ASSERT_TRUE(waitUntil([&] { return calls.size() >= 2; }));
    EXPECT_EQ(calls.join(u',').toStdString(), "deep completed,warmup start");
    EXPECT_TRUE(row->deepButton()->completed());
    EXPECT_FALSE(row->deepButton()->waitingForCompleted());
}

TEST_F(StartRowTest, ReportsFromAnotherThreadTakeEffectBeforeTheyReturn)
{
    click(row->startButton());
    bool enabledWhenReturned = false;
    std::thread intake([&] {
        row->enoughECGsFor(UIStartControlView::Static);
        enabledWhenReturned = row->staticButton()->isEnabled();
    });
    ASSERT_TRUE(waitUntil([&] { return enabledWhenReturned; }));
    intake.join();
}

TEST(StartRowText, ElapsedTimeAsMinutesAndSeconds)
{
    const std::pair<float, const char*> cases[] = {{75.9f, "01:15"}, {59.99f, "00:59"}, {3600.0f, "60:00"}, {0.0f, "00:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(UIStartControlView::durationText(seconds), QString::fromLatin1(text)) << seconds;
}

TEST_F(StartRowTest, PostureChoiceIsKeptForTheNextStartOfTheProgram)
{
    EXPECT_EQ(row->staticButton()->selectButton()->title(), QStringLiteral("Sit"));
    click(row->startButton());
    row->enoughECGsFor(UIStartControlView::Static);
    row->staticButton()->choose(QStringLiteral("Supine"));
    EXPECT_EQ(QSettings().value(UIStartControlView::kPostureKey).toString(), QStringLiteral("lie"));

    UIStartControlView again(QRectF(0, 0, 1920, 370), kScale, &window);
    EXPECT_EQ(again.staticButton()->selectButton()->title(), QStringLiteral("Supine"));
    click(row->staticButton());
    EXPECT_EQ(calls.last(), QStringLiteral("static Supine"));
    saveScreenshot(&window, QStringLiteral("start_row_posture_done"));
}

TEST_F(StartRowTest, UnknownStoredPostureLeavesTheChoiceUnset)
{
    QSettings().setValue(UIStartControlView::kPostureKey, QStringLiteral("kneel"));
    UIStartControlView again(QRectF(0, 0, 1920, 370), kScale, &window);
    EXPECT_FALSE(again.staticButton()->currentSelector().has_value());
    EXPECT_TRUE(again.staticButton()->selectButton()->title().isEmpty());
}

} // namespace test
} // namespace corvana

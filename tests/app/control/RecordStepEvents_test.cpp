// The one-second record step raises the exercise's automatic events: an ST episode opens when
// the ST the library measures has stayed past a threshold for the set seconds and closes when
// it is back, and a low-SpO2 event comes from the SpO2 shown.
#include "app/control/zkStressTestSoundObject.h"
#include "app/records/STEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StressTestLevel.h"
#include "tests/app/control/LiveParts.h"
#include "tests/app/control/STEpisodeEcg.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace corvana {
namespace {

constexpr float kSTThresholdMv = 0.15f;
constexpr int kHeldSeconds = 3;

class RecordStepEvents : public test::LiveParts
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LiveParts::SetUp());
        settings.thresholds.enableLead.fill(true);
        settings.thresholds.stElevationOn = true;
        settings.thresholds.stElevation = kSTThresholdMv;
        settings.thresholds.stDepressionOn = true;
        settings.thresholds.stDepression = kSTThresholdMv;
        settings.thresholds.stDuration = kHeldSeconds;
    }

    // The second the last record step wrote.
    int lastSecond() const { return int(recording.existStressDuration()) - 1; }

    // Whether the ST the record step wrote for a second is past a threshold in any lead.
    bool beyondThreshold(int second) const
    {
        STSecond st;
        EXPECT_TRUE(recording.loadSTAt(float(second), NSStressTestDataManager::kWorking, st)) << second;
        return std::any_of(st.STuv.begin(), st.STuv.end(),
                           [](int16_t uv) { return std::abs(float(uv) / 1000.0f) > kSTThresholdMv; });
    }

    static int64_t eventSounds()
    {
        return zkStressTestSoundObject::shared().timesPlayed(zkStressTestSoundObject::kAutoEvent);
    }
};

struct EpisodeCase
{
    const char* name;
    test::STEpisodeEcg::Shifts shiftUv;
    const char* note;
};

void PrintTo(const EpisodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class STEpisode : public RecordStepEvents, public testing::WithParamInterface<EpisodeCase>
{
};

TEST_P(STEpisode, OpensAfterTheHeldSecondsAndClosesWhenSTIsBack)
{
    // Resting ECG, then ten level seconds of exercise, 30 s of the episode and level ST again.
    constexpr int kExerciseSeconds = 90;
    test::DemoRecording ecg(test::STEpisodeEcg::make(kRate, kRestingSeconds + kExerciseSeconds + 5,
                                                     kRestingSeconds + 10, kRestingSeconds + 40, GetParam().shiftUv));
    ASSERT_NE(toSteppedExercise(ecg), nullptr);
    screen.steps.clear();
    const int64_t soundsBefore = eventSounds();

    const QString opening = QStringLiteral("ST event ") + QString::fromUtf8(GetParam().note);
    const QString closing = QStringLiteral("ST event stop");
    std::map<QString, int> toldAt;
    std::vector<bool> beyond{beyondThreshold(0)};
    for (int second = 0; second < kExerciseSeconds; ++second) {
        const qsizetype told = screen.steps.size();
        recordSecond(ecg);
        ASSERT_EQ(lastSecond(), int(beyond.size()));
        beyond.push_back(beyondThreshold(lastSecond()));
        for (qsizetype i = told; i < screen.steps.size(); ++i)
            toldAt[screen.steps[i]] = lastSecond();
    }

    ASSERT_EQ(screen.steps.join(QStringLiteral(" | ")).toStdString(), (opening + " | " + closing).toStdString())
        << "one episode, opened once and closed once";
    const int opened = toldAt[opening];
    const int closed = toldAt[closing];
    ASSERT_GE(opened, kHeldSeconds);
    for (int s = opened - kHeldSeconds + 1; s <= opened; ++s)
        EXPECT_TRUE(beyond[std::size_t(s)]) << "second " << s << " is one of the held seconds";
    EXPECT_FALSE(beyond[std::size_t(opened - kHeldSeconds)]) << "the episode opens on its third second";
    ASSERT_GT(closed, opened);
    EXPECT_TRUE(beyond[std::size_t(closed - 1)]);
    EXPECT_FALSE(beyond[std::size_t(closed)]) << "the episode closes on the first second back";
    EXPECT_EQ(screen.stEventSeconds, float(kHeldSeconds));
    EXPECT_EQ(eventSounds() - soundsBefore, 1) << "the event sound plays when the episode opens";
}

INSTANTIATE_TEST_SUITE_P(
    ShiftedLeads, STEpisode,
    testing::Values(EpisodeCase{"Elevation", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 400, 0}, "ST elevation, in V5"},
                    EpisodeCase{"Depression", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -400, 0}, "ST depression, in V5"},
                    EpisodeCase{"Both", {400, 0, 0, 0, 0, 0, 0, 0, 0, 0, -400, 0},
                                "ST elevation, in I\nST depression, in V5"}),
    [](const testing::TestParamInfo<EpisodeCase>& info) { return std::string(info.param.name); });

// Muscle noise on every lead through an ST episode: the library cannot tell beats then and keeps
// them out of its templates, so no episode is opened or closed on a second it calls noisy. The
// live screen is told of the noise.
TEST_F(RecordStepEvents, NoEpisodeOpensOrClosesOnANoisySecond)
{
    constexpr int kExerciseSeconds = 60;
    const int noiseFrom = kRestingSeconds + 5;
    const int noiseTo = kRestingSeconds + 50;
    EcgBatch samples = test::STEpisodeEcg::make(kRate, kRestingSeconds + kExerciseSeconds + 5, kRestingSeconds + 10,
                                                kRestingSeconds + 40, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -400, 0});
    test::addMuscleNoise(samples, std::size_t(noiseFrom * kRate), std::size_t(noiseTo * kRate), 300.0, 5);
    test::DemoRecording ecg(samples);
    ASSERT_NE(toSteppedExercise(ecg), nullptr);
    screen.steps.clear();
    int noisySeconds = 0;
    for (int second = 0; second < kExerciseSeconds; ++second) {
        const qsizetype told = screen.steps.size();
        recordSecond(ecg);
        const bool noisy = controller.st().noisy();
        noisySeconds += noisy ? 1 : 0;
        if (noisy)
            EXPECT_EQ(screen.steps.size(), told) << "second " << second << ": " << screen.steps.join(u'|').toStdString();
    }
    EXPECT_GE(noisySeconds, 10) << "the noise is there to be seen";
    EXPECT_TRUE(test::waitUntil([&] { return screen.shownNoisy == controller.st().noisy(); }, 60000));
}

// The sensor's readings, one a second, and the seconds a low-SpO2 event must come on: below
// 90 % for three seconds in a row, and not again until SpO2 was back.
TEST_F(RecordStepEvents, LowSpO2EventCarriesTheShownValue)
{
    settings.thresholds.spo2On = true;
    settings.thresholds.spo2Value = 90;
    settings.thresholds.spo2Duration = 3;
    test::DemoRecording rest(QStringLiteral("StaticECG.dat"));
    ASSERT_NE(toSteppedExercise(rest), nullptr);
    screen.steps.clear();

    const struct
    {
        float reading;
        bool event;
    } seconds[] = {
        {96, false}, {85, false}, {85, false}, {85, true}, {84, false}, {84, false}, {85, false},
        {90, false}, {88, false}, {89, false}, {88, true}, {97, false},
    };
    for (const auto& s : seconds) {
        SCOPED_TRACE(testing::Message() << "second " << lastSecond() + 1 << " at " << s.reading << " %");
        const int64_t soundsBefore = eventSounds();
        screen.steps.clear();
        screen.spO2EventValue = -1.0f;
        devices.spO2(s.reading);
        QCoreApplication::processEvents();
        recordSecond(rest);
        EXPECT_EQ(screen.steps.contains(QStringLiteral("SpO2 event")), s.event);
        EXPECT_EQ(eventSounds() - soundsBefore, s.event ? 1 : 0);
        EXPECT_EQ(screen.spO2EventValue, s.event ? s.reading : -1.0f) << "the event keeps the SpO2 shown";
        EXPECT_EQ(recording.loadSpO2For(float(lastSecond() + 1)), uint16_t(s.reading));
    }
}

// The events the record step raises, stamped by the program's own progress bar and read back as
// the event pages read them, raised at the last step of a stage: the step whose values raised an
// event is the second it keeps, so its page shows those values and its own stage.
class EventSeconds : public RecordStepEvents
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RecordStepEvents::SetUp());
        settings.thresholds.spo2On = true;
        settings.thresholds.spo2Value = 90;
        settings.thresholds.spo2Duration = 3;
        test::qtApp();
        bar = std::make_unique<UIMainProgressView>(QRectF(0, 0, 1000, 600), 1.0f);
        bar->setRecordings(&recording);
        screen.bar = bar.get();
    }
    void TearDown() override
    {
        screen.bar = nullptr;
        bar.reset();
        RecordStepEvents::TearDown();
    }

    // Where and in which stage the record step told the screen of something.
    struct Told
    {
        int step = -1;
        StressTestLevel* stage = nullptr;
        bool stageEnded = false;
    };

    static std::string nameOf(const StressTestLevel* stage)
    {
        return stage ? stage->name().toStdString() : std::string("no stage");
    }

    std::unique_ptr<UIMainProgressView> bar;
};

TEST_F(EventSeconds, AnEventKeepsTheStepWhoseValuesRaisedIt)
{
    // Two 10-s stages, a long recovery; the ST episode starts after the first stage.
    StressTestCreator::Protocol protocol = shortProtocol();
    protocol.defaultRecovery = {row(60, 25)};
    constexpr int kMostSteps = 70;
    test::DemoRecording ecg(test::STEpisodeEcg::make(kRate, kRestingSeconds + kMostSteps + 5, kRestingSeconds + 22,
                                                     kRestingSeconds + 32, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -400, 0}));
    StressTest* test = toExercise(ecg, protocol);
    ASSERT_NE(test, nullptr);
    controller.run().stopRecordTimer();
    StressTestLevel* first = test->currentLevel();
    ASSERT_NE(first, nullptr);

    const QString spO2 = QStringLiteral("SpO2 event");
    const QString opening = QStringLiteral("ST event ST depression, in V5");
    const QString closing = QStringLiteral("ST event stop");
    std::map<QString, Told> told;
    int heldBeyond = 0;
    for (int step = 1; step < kMostSteps && !told.count(closing); ++step) {
        StressTestLevel* stage = test->currentLevel();
        ASSERT_NE(stage, nullptr) << "step " << step;
        const float stepsLeft = stage->duration() - stage->duration_real();
        // SpO2 low in the first stage's last three steps: its event comes at the stage's last.
        devices.spO2(stage == first && stepsLeft <= 3.0f ? 83.0f + stepsLeft : 97.0f);
        // The clinician holds the second stage until ST is past the threshold for two seconds:
        // the episode then opens at the stage's last step.
        screen.frozen = stage != first && !told.count(opening) && heldBeyond < 2;
        QCoreApplication::processEvents();
        const qsizetype before = screen.steps.size();
        recordSecond(ecg);
        ASSERT_EQ(lastSecond(), step);
        heldBeyond = beyondThreshold(step) ? heldBeyond + 1 : 0;
        for (qsizetype i = before; i < screen.steps.size(); ++i)
            told[screen.steps[i]] = {step, stage, test->currentLevel() != stage};
    }
    ASSERT_EQ(told.count(spO2), 1u) << screen.steps.join(u'|').toStdString();
    ASSERT_EQ(told.count(opening), 1u) << screen.steps.join(u'|').toStdString();
    ASSERT_EQ(told.count(closing), 1u) << screen.steps.join(u'|').toStdString();
    EXPECT_TRUE(told[spO2].stageEnded) << "the SpO2 event comes at the last step of " << nameOf(told[spO2].stage);
    EXPECT_TRUE(told[opening].stageEnded) << "the episode opens at the last step of " << nameOf(told[opening].stage);

    const QList<SpO2Event*> lows = test->mySpO2s();
    ASSERT_EQ(lows.size(), 1);
    const float lowAt = lows.first()->second();
    EXPECT_EQ(lowAt, float(told[spO2].step)) << "the event keeps the step that raised it";
    EXPECT_EQ(recording.loadSpO2For(lowAt), uint16_t(lows.first()->spo2())) << "its page shows the SpO2 that raised it";
    EXPECT_EQ(test->levelFor(lowAt), told[spO2].stage)
        << "its page names " << nameOf(test->levelFor(lowAt)) << ", not " << nameOf(told[spO2].stage);

    const QList<STEvent*> episodes = test->STEvents();
    ASSERT_EQ(episodes.size(), 1);
    const STEvent* episode = episodes.first();
    EXPECT_EQ(episode->atSecond(), float(told[opening].step)) << "the episode keeps the step that opened it";
    EXPECT_TRUE(beyondThreshold(int(episode->atSecond()))) << "its page shows the ST that opened it";
    EXPECT_EQ(test->levelFor(episode->atSecond()), told[opening].stage)
        << "its page names " << nameOf(test->levelFor(episode->atSecond())) << ", not "
        << nameOf(told[opening].stage);
    EXPECT_EQ(episode->startSecond(), episode->atSecond() - float(kHeldSeconds));
    EXPECT_EQ(episode->stopSecond(), float(told[closing].step)) << "it ends on the first second back";
    EXPECT_FALSE(beyondThreshold(int(episode->stopSecond())));
    EXPECT_TRUE(beyondThreshold(int(episode->stopSecond()) - 1));
}

} // namespace
} // namespace corvana

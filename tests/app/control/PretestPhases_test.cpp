#include "app/control/PretestPhases.h"

#include "app/control/RestingECGKeep.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/TestEndNote.h"
#include "tests/app/control/AllocationStop.h"
#include "tests/app/control/ControllerParts.h"
#include "tests/support/FailingDisk.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MountedTmpfs.h"
#include "tests/support/NeededRoom.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <ostream>
#include <thread>
#include <tuple>

#include <unistd.h>

#include <gtest/gtest.h>

namespace corvana {
namespace {

constexpr int kRate = 500;

// Twelve leads whose every sample is its own running number, so a kept window shows where it began.
EcgBatch numbered(int from, int count)
{
    EcgBatch batch;
    for (auto& lead : batch)
        for (int i = 0; i < count; ++i)
            lead.push_back(int16_t((from + i) % 30000));
    return batch;
}

TEST(RestingECGKeep, NewestPlannedSecondsOrAllThatCame)
{
    struct Case
    {
        int collectedSeconds;
        float planned;
        size_t kept;
        int16_t first;
        float duration;
    } cases[] = {
        {50, 60, 25000, 0, 50},
        {75, 60, 30000, 7500, 60},
        {60, 60, 30000, 0, 60},
    };
    for (const Case& c : cases) {
        const RestingECGKeep keep = RestingECGKeep::of(numbered(0, c.collectedSeconds * kRate), kRate, c.planned);
        EXPECT_EQ(keep.ecg[11].size(), c.kept) << c.collectedSeconds;
        EXPECT_EQ(keep.ecg[0].front(), c.first) << c.collectedSeconds;
        EXPECT_EQ(keep.duration, c.duration) << c.collectedSeconds;
    }
    EXPECT_EQ(RestingECGKeep::of(numbered(0, 10), 0, 60).duration, 0.0f) << "no rate keeps nothing";
}

using PhaseLimitsOfLevel = test::Records;

TEST_F(PhaseLimitsOfLevel, OneAutomaticPressPerPhase)
{
    StaticLevel& level = *Patient::createStaticLevel();
    level.minimumDuration = 20.0f;
    level.maximumViewing = 40.0f;
    PhaseLimits limits;
    EXPECT_FALSE(limits.claimAutomaticPress(50)) << "no phase runs";
    limits.startPhase(level);
    EXPECT_FALSE(limits.reachedMinimum(19.9f));
    EXPECT_TRUE(limits.reachedMinimum(20.0f));
    EXPECT_FALSE(limits.claimAutomaticPress(39.0f));
    EXPECT_TRUE(limits.claimAutomaticPress(40.0f));
    EXPECT_FALSE(limits.claimAutomaticPress(41.0f)) << "a later batch must not end the phase again";
    limits.startPhase(level);
    EXPECT_TRUE(limits.claimAutomaticPress(40.0f)) << "the next phase has its own press";
    limits.clear();
    EXPECT_FALSE(limits.reachedMinimum(30.0f));
}

// From home to a stored resting level, driven as the screen and the ECG intake would drive it.
class RestingRun : public test::Records, public test::ControllerParts
{
protected:
    static std::shared_ptr<ZKStressProtocolElement> pretestRow(int saving, int viewing)
    {
        auto row = std::make_shared<ZKStressProtocolElement>();
        row->saving = saving;
        row->second = viewing;
        return row;
    }

    // The intake: batches of 0.1 s go to the collector while the resting ECG runs, and the
    // maximum viewing time presses the posture button once.
    void feedUntilPressed(StressTest* test, int batches)
    {
        for (int i = 0; i < batches && state.currentState() == MainScreenState::kResting; ++i) {
            collector.availableWithECGs(numbered(i * 50, 50), kRate);
            if (phases.limits().claimAutomaticPress(collector.existECGsDuration()))
                phases.staticCompletedWithPosture(test, QStringLiteral("Sit"));
        }
    }

    // Home, a prepared test and Start, as the start row reaches the resting ECG.
    StressTest* started(int deepViewing = 60, int64_t deviceType = 1)
    {
        StressTestCreator::Protocol protocol;
        protocol.name = QStringLiteral("Bruce");
        protocol.pretest = {pretestRow(30, 40), pretestRow(30, deepViewing), pretestRow(20, 120)};
        protocol.stress = {pretestRow(0, 180)};
        protocol.defaultRecovery = {pretestRow(0, 60)};
        StressTestCreator::Recording devices;
        devices.deviceType = deviceType;

        Patient* patient = readyPatient();
        state.systemInitOrHomeState();
        starter.newSchemeWithPatient(patient);
        StressTest* test = starter.staticStartWithPatient(patient, protocol, devices, {});
        EXPECT_NE(test, nullptr);
        EXPECT_EQ(state.currentState(), MainScreenState::kResting);
        return test;
    }

    // The intake and the record step of a recording phase: a second of ECG and its heart rate.
    void recordSeconds(int seconds, int16_t heartRate = 72)
    {
        recording.setRate(kRate);
        for (int second = 0; second < seconds; ++second) {
            for (int part = 0; part < 5; ++part)
                recording.appendECGs(numbered(part * 100, 100));
            // The whole record step, as the program writes it: its ST record comes last.
            recording.appendHR(heartRate);
            recording.appendSpO2(98);
            recording.appendTreanmillSpeed(-1.0f, -1.0f, -1.0f, -1.0f);
            recording.appendSTtemplates({}, {}, {}, 0, 0, 0);
        }
    }

    // The first batch at the maximum viewing time ends the phase, as the start row does.
    void recordUntilPressed(int seconds)
    {
        for (int second = 1; second <= seconds; ++second) {
            recordSeconds(1);
            if (phases.limits().claimAutomaticPress(recording.existStressDuration()))
                return;
        }
    }

};

TEST_F(RestingRun, HomeToStoredRestingLevel)
{
    StressTest* test = started();
    EXPECT_EQ(collector.availableSeconds(), 30.0f);

    feedUntilPressed(test, 1000);

    EXPECT_EQ(state.currentState(), MainScreenState::kPhaseFinished);
    StaticLevel* resting = test->staticECG();
    EXPECT_EQ(resting->posture(), QStringLiteral("Sit"));
    EXPECT_EQ(resting->duration(), 30.0f);
    const std::optional<EcgBatch> stored = resting->ecgsArray();
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ((*stored)[0].size(), 15000u);
    EXPECT_EQ((*stored)[0].front(), 5000) << "the newest 30 of the 40 s viewed";
    EXPECT_TRUE(screen.steps.contains(QStringLiteral("confirm")));
    EXPECT_TRUE(state.screenHeldAwake());
    EXPECT_TRUE(zkCatalystWindowControl::locked());

    state.endButtonAction();
    EXPECT_EQ(state.currentState(), MainScreenState::kHome);
    EXPECT_FALSE(zkCatalystWindowControl::locked());
}

// The posture pressed while the intake's thread is halfway through a batch, held at the lead
// the case names: the kept resting ECG has every lead to the same sample.
class PostureWithBatchInFlight : public RestingRun, public ::testing::WithParamInterface<int>
{
};

TEST_P(PostureWithBatchInFlight, KeepsEveryLeadTheSameLength)
{
    StressTest* test = started();
    collector.availableWithECGs(numbered(0, 10 * kRate), kRate);
    const pid_t mainThread = test::AllocationStop::thisThread();
    std::thread intake([&] {
        // Longer than what is held, so that every lead's list grows into new memory.
        const EcgBatch batch = numbered(10 * kRate, 11 * kRate);
        test::AllocationStop::armThisThread(GetParam(), mainThread);
        collector.availableWithECGs(batch, kRate);
    });
    const bool held = test::AllocationStop::waitUntilHeld(std::chrono::seconds(60));
    if (held)
        phases.staticCompletedWithPosture(test, QStringLiteral("Sit"));
    test::AllocationStop::letGo();
    intake.join();
    ASSERT_TRUE(held) << "the batch did not reach lead " << GetParam() << " within 60 s";

    const std::optional<EcgBatch> stored = test->staticECG()->ecgsArray();
    ASSERT_TRUE(stored.has_value()) << "no resting ECG was kept: its leads were stored of unequal length";
    EXPECT_EQ((*stored)[0].size(), std::size_t(21 * kRate)) << "the batch in flight was not kept whole";
    for (std::size_t lead = 1; lead < stored->size(); ++lead)
        EXPECT_EQ((*stored)[lead].size(), (*stored)[0].size()) << "lead " << lead;
}

INSTANTIATE_TEST_SUITE_P(WaitingTests, PostureWithBatchInFlight, ::testing::Values(1, 6, 11));

TEST_F(RestingRun, EndDuringTheRestingECGLeavesTheIntakeNoLimits)
{
    started();
    collector.availableWithECGs(numbered(0, 25 * kRate), kRate);
    EXPECT_TRUE(phases.limits().reachedMinimum(collector.existECGsDuration()));
    state.endButtonAction();
    EXPECT_FALSE(phases.limits().reachedMinimum(collector.existECGsDuration()));
    EXPECT_FALSE(phases.limits().claimAutomaticPress(100.0f));
}

TEST_F(RestingRun, DeepBreathingEndedAtItsMaximumKeepsWhatWasRecorded)
{
    StressTest* test = started(15);
    feedUntilPressed(test, 1000);
    phases.deepbreathingStart(test);
    EXPECT_EQ(state.currentState(), MainScreenState::kDeepBreathing);
    recordUntilPressed(100);
    EXPECT_EQ(recording.existStressDuration(), 15.0f) << "the maximum viewing time pressed the button";
    screen.steps.clear();
    phases.deepbreathingCompleted(test);

    EXPECT_EQ(state.currentState(), MainScreenState::kPhaseFinished);
    StaticLevel* deep = test->deepbreathing();
    EXPECT_EQ(deep->duration(), 15.0f);
    EXPECT_EQ(deep->rate(), float(kRate));
    EXPECT_TRUE(screen.steps.contains(QStringLiteral("ST reference")));
    EXPECT_FALSE(screen.steps.contains(QStringLiteral("alert ") + PretestPhases::kDeepBreathingUnreadable));
    EXPECT_TRUE(recording.loadECGsWithType(2, 0.0f, 15.0f).has_value());
}

TEST_F(RestingRun, WarmUpCommandsItsLoadAndKeepsItsNewestSeconds)
{
    const std::pair<int64_t, const char*> devices[] = {{1, "load speed"}, {2, "load power"}};
    for (const auto& [deviceType, load] : devices) {
        SCOPED_TRACE(load);
        StressTest* test = started(60, deviceType);
        feedUntilPressed(test, 1000);
        screen.steps.clear();
        phases.warmupStart(test);
        EXPECT_EQ(state.currentState(), MainScreenState::kWarmUp);
        EXPECT_TRUE(screen.steps.contains(QString::fromLatin1(load)));
        recordSeconds(25);
        phases.warmupCompleted(test);

        EXPECT_EQ(state.currentState(), MainScreenState::kPhaseFinished);
        EXPECT_EQ(test->warmup()->duration(), 20.0f) << "planned 20 s of the 25 recorded";
        EXPECT_EQ(screen.steps.last(), QStringLiteral("resume into exercise"));
        EXPECT_TRUE(recording.loadECGsWithType(1, 0.0f, 20.0f).has_value());
        EXPECT_FALSE(recording.loadECGsWithType(1, 0.0f, 21.0f).has_value());
        state.endButtonAction();
        EXPECT_EQ(state.currentState(), MainScreenState::kHome) << "End after warm-up abandons like any pre-test phase";
    }
}

// A pre-test phase whose recording stops being saved keeps what was saved, and the test says so:
// the review and the report of that phase end there.
TEST_F(RestingRun, APhaseWhoseSavingStoppedKeepsWhatWasSavedAndMarksTheTest)
{
    StressTest* test = started();
    feedUntilPressed(test, 1000);
    phases.deepbreathingStart(test);
    recordSeconds(2);
    const qint64 storeBytes = QFileInfo(docs.filePath(QStringLiteral("Corvana.sqlite"))).size();
    std::optional<float> savedUntil;
    {
        // The ECG file, the fastest to grow, reaches the limit first.
        const test::FileSizeLimit fullDisk(rlim_t(storeBytes + 64 * 1024), true);
        for (int second = 0; second < 25 && !savedUntil; ++second) {
            recordSeconds(1);
            savedUntil = recording.savingStoppedAt();
        }
        ASSERT_TRUE(savedUntil.has_value()) << "the recording outgrew the limit";
        ASSERT_LT(*savedUntil, 25.0f);
        recordSeconds(3);
    }
    phases.deepbreathingCompleted(test);

    StaticLevel* deep = test->deepbreathing();
    EXPECT_EQ(deep->duration(), std::floor(*savedUntil)) << "planned 30 s";
    EXPECT_TRUE(recording.loadECGsWithType(2, 0.0f, deep->duration()).has_value());
    EXPECT_TRUE(test->stopReason().contains(TestEndNote::phaseSavedUntilText(TestEndNote::kDeepBreathing, *savedUntil)))
        << test->stopReason().toStdString();
    EXPECT_FALSE(test->recordedUntil.isSet()) << "the exercise is not marked";
}

// The disk of the Documents folder breaks while a pre-test phase records.
struct BrokenDisk
{
    const char* name;
    bool fails; // else it fills up
    // What the user must read: the cause and what to do about it.
    QStringList told;
};

// Deep breathing or warm-up, and how many seconds it records: more than it keeps, so that its
// newest seconds must be copied.
struct KeptPhase
{
    const char* name;
    bool warmUp;
    int seconds;
    QString named;
};

using BrokenDiskRun = std::tuple<KeptPhase, BrokenDisk>;

void PrintTo(const BrokenDiskRun& run, std::ostream* out)
{
    *out << std::get<0>(run).name << " on " << std::get<1>(run).name;
}

class PhaseKeptOnABrokenDisk : public RestingRun, public ::testing::WithParamInterface<BrokenDiskRun>
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a disk of the test's own takes root to mount";
        if (disk().fails) {
            failing_.emplace();
            ASSERT_TRUE(failing_->mounted()) << "no ext4 disk could be loop-mounted";
            qputenv("CORVANA_DOCUMENTS", failing_->path().toUtf8());
        } else {
            full_.emplace(8 * 1024, docs.path());
            ASSERT_TRUE(full_->mounted()) << "no tmpfs could be mounted over " << docs.path().toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(RestingRun::SetUp());
    }
    // Nothing holds the disk when it goes.
    void TearDown() override
    {
        recording.setCurrentStressTest(nullptr);
        RestingRun::TearDown();
        full_.reset();
        failing_.reset();
    }
    const KeptPhase& phase() const { return std::get<0>(GetParam()); }
    const BrokenDisk& disk() const { return std::get<1>(GetParam()); }
    bool breakDisk() { return disk().fails ? failing_->fail() : full_->fill(); }

    std::optional<test::MountedTmpfs> full_;
    std::optional<test::FailingDisk> failing_;
};

TEST_P(PhaseKeptOnABrokenDisk, IsToldOnceWithThePhaseTheCauseAndWhatToDo)
{
    StressTest* test = started();
    feedUntilPressed(test, 1000);
    phase().warmUp ? phases.warmupStart(test) : phases.deepbreathingStart(test);
    recordSeconds(phase().seconds);
    ASSERT_TRUE(breakDisk());
    screen.steps.clear();

    phase().warmUp ? phases.warmupCompleted(test) : phases.deepbreathingCompleted(test);

    const QStringList alerts = screen.steps.filter(QRegularExpression(QStringLiteral("^alert ")));
    const QString told = alerts.join(u'\n');
    ASSERT_EQ(alerts.size(), 1) << told.toStdString();
    for (const QString& part : QStringList{phase().named} + disk().told)
        EXPECT_TRUE(told.contains(part)) << "missing \"" << part.toStdString() << "\" in: " << told.toStdString();
    for (const char* wrong : {"/proc", "exception", "xception", ".dat"})
        EXPECT_FALSE(told.contains(QLatin1String(wrong))) << wrong << " in: " << told.toStdString();
    EXPECT_EQ(state.currentState(), MainScreenState::kPhaseFinished);
    RecordProperty("told", told.toStdString());
    if (disk().fails)
        return;

    // Nothing recorded is lost: with the room the alert asks for, the phase is kept from it.
    const auto needed = test::neededRoom(told);
    ASSERT_TRUE(needed.has_value()) << "no room needed in: " << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Free %1 on that disk").arg(needed->first))) << told.toStdString();
    ASSERT_TRUE(full_->free(needed->second));
    const int type = phase().warmUp ? NSStressTestDataManager::kWarmUp : NSStressTestDataManager::kDeepBreathing;
    const float kept = (phase().warmUp ? test->warmup() : test->deepbreathing())->duration();
    const QStringList again = recording.completedECGsWithDuration(kept, type);
    EXPECT_TRUE(again.isEmpty()) << "freeing " << needed->second << " bytes was not enough: "
                                 << again.join(u'\n').toStdString();
    EXPECT_TRUE(recording.loadECGsWithType(type, 0.0f, kept).has_value());
}

// Both phases end on a full disk, one after the other: the warm-up's keeping must not take the
// place the deep breathing's recording waits in.
class PhasesKeptOnAFullDisk : public RestingRun
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a disk of the test's own takes root to mount";
        full_.emplace(8 * 1024, docs.path());
        ASSERT_TRUE(full_->mounted()) << "no tmpfs could be mounted over " << docs.path().toStdString();
        ASSERT_NO_FATAL_FAILURE(RestingRun::SetUp());
    }
    // Nothing holds the disk when it goes.
    void TearDown() override
    {
        recording.setCurrentStressTest(nullptr);
        RestingRun::TearDown();
        full_.reset();
    }
    // The phase ends on the full disk: one alert, which says its whole recording stays.
    void endOnFullDisk(StressTest* test, bool warmUp)
    {
        ASSERT_TRUE(full_->fill());
        screen.steps.clear();
        warmUp ? phases.warmupCompleted(test) : phases.deepbreathingCompleted(test);
        const QStringList alerts = screen.steps.filter(QRegularExpression(QStringLiteral("^alert ")));
        const QString told = alerts.join(u'\n');
        EXPECT_EQ(alerts.size(), 1) << told.toStdString();
        EXPECT_TRUE(told.contains(warmUp ? QStringLiteral("warm-up") : QStringLiteral("deep breathing")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("its whole recording stays"))) << told.toStdString();
        ASSERT_TRUE(full_->makeRoom());
    }
    // What a phase's own files hold: its own heart rate for every second it keeps, and its ECG.
    void expectKept(int type, const StaticLevel& level, int16_t heartRate)
    {
        const std::vector<int16_t> rates =
            recording.existHeartRatesArrayWithType(type).value_or(std::vector<int16_t>{});
        EXPECT_EQ(rates.size(), std::size_t(level.duration())) << type;
        EXPECT_TRUE(std::all_of(rates.begin(), rates.end(), [&](int16_t rate) { return rate == heartRate; }))
            << type;
        EXPECT_TRUE(recording.loadECGsWithType(type, 0.0f, level.duration()).has_value()) << type;
    }

    std::optional<test::MountedTmpfs> full_;
};

TEST_F(PhasesKeptOnAFullDisk, TheWarmUpKeepsWhatTheDeepBreathingLeft)
{
    StressTest* test = started();
    feedUntilPressed(test, 1000);
    phases.deepbreathingStart(test);
    recordSeconds(40, 61);
    ASSERT_NO_FATAL_FAILURE(endOnFullDisk(test, false));
    phases.warmupStart(test);
    recordSeconds(25, 93);
    ASSERT_NO_FATAL_FAILURE(endOnFullDisk(test, true));

    // With room, keeping the warm-up again keeps both: nothing either phase recorded is lost.
    const QStringList again =
        recording.completedECGsWithDuration(test->warmup()->duration(), NSStressTestDataManager::kWarmUp);
    EXPECT_TRUE(again.isEmpty()) << again.join(u'\n').toStdString();
    expectKept(NSStressTestDataManager::kWarmUp, *test->warmup(), 93);
    expectKept(NSStressTestDataManager::kDeepBreathing, *test->deepbreathing(), 61);
}

INSTANTIATE_TEST_SUITE_P(
    FullOrFailing, PhaseKeptOnABrokenDisk,
    ::testing::Combine(::testing::Values(KeptPhase{"DeepBreathing", false, 40, QStringLiteral("deep breathing")},
                                         KeptPhase{"WarmUp", true, 25, QStringLiteral("warm-up")}),
                       ::testing::Values(BrokenDisk{"FullDisk", false,
                                                    {QStringLiteral("the disk is full and needs"),
                                                     QStringLiteral("Free ")}},
                                         BrokenDisk{"FailingDisk", true,
                                                    {QStringLiteral("the disk failed"),
                                                     QStringLiteral("Have the disk checked")}})),
    [](const ::testing::TestParamInfo<BrokenDiskRun>& info) {
        return std::string(std::get<0>(info.param).name) + "On" + std::get<1>(info.param).name;
    });

} // namespace
} // namespace corvana

#include "app/control/PretestPhases.h"

#include "app/control/MainScreenState.h"
#include "app/control/PretestPhasePanels.h"
#include "app/control/RestingECGKeep.h"
#include "app/control/StressECGSwapCollection.h"
#include "app/control/ControlLog.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/TestEndNote.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/WriteFault.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace corvana {

namespace {

constexpr int kWarmUpType = 1;
constexpr int kDeepBreathingType = 2;
constexpr float kShortPhaseSeconds = 20.0f;

// One alert for a phase whose newest seconds could not all be kept: the cause, what to do, and
// where its recording stays meanwhile.
QString notKeptText(int type, const WriteFault& fault, const QStringList& problems, const QString& folder)
{
    const QString phase = type == kDeepBreathingType ? QStringLiteral("deep breathing") : QStringLiteral("warm-up");
    const QString notKept = QStringLiteral("The %1 could not be kept").arg(phase);
    if (!fault.isSet())
        return QStringLiteral("%1: %2.").arg(notKept, problems.join(QStringLiteral("; ")));
    // A disk that failed may not hold all that was written before.
    const QString stays = fault.error() == EIO ? QStringLiteral("what the disk kept of its recording stays")
                                               : QStringLiteral("its whole recording stays");
    return QStringLiteral("%1: %2. %3; %4 in the test's folder %5.")
        .arg(notKept, fault.reason(), fault.remedy(), stays, QDir::toNativeSeparators(folder));
}

} // namespace

PretestPhases::PretestPhases(MainScreenState& state, StressECGSwapCollection& collector,
                             NSStressTestDataManager& recording, PretestPhasePanels& panels)
    : state_(state)
    , collector_(collector)
    , recording_(recording)
    , panels_(panels)
{
    // End and Home drop the test: the intake must not act on its limits any more.
    QObject::connect(&state_, &MainScreenState::stateChanged, &state_, [this](qint64 entered) {
        if (entered == MainScreenState::kHome)
            limits_.clear();
    });
}

void PretestPhases::restingStart(StressTest* test)
{
    // Before any screen takes the test: what they read of its recordings must be its own, not
    // the files of the test recorded before it.
    recording_.setCurrentStressTest(test);
    StaticLevel* resting = test->staticECG();
    collector_.clean();
    collector_.setAvailableSeconds(resting->duration());
    limits_.startPhase(*resting);
}

void PretestPhases::staticCompletedWithPosture(StressTest* test, const QString& posture)
{
    // The intake stops feeding the collector before it is cut.
    state_.setPhaseState(MainScreenState::kHome);
    limits_.clear();
    panels_.enableBPEntry(false);
    panels_.pauseCollection();

    StaticLevel* resting = test->staticECG();
    const int rate = collector_.rate();
    const RestingECGKeep keep = RestingECGKeep::of(collector_.ecgsArray(), rate, resting->duration());
    resting->duration = keep.duration;
    resting->setECG(keep.ecg, rate);
    resting->posture = posture;
    test->save();

    panels_.showStaticConfirm(resting);
    panels_.resumeCollection(false);
    state_.setPhaseState(MainScreenState::kPhaseFinished);
}

void PretestPhases::startRecording(StressTest* test, StaticLevel* level, int64_t state)
{
    limits_.startPhase(*level);
    state_.setPhaseState(state);
    panels_.enableBPEntry(true);
    recording_.reStart();
    recording_.setCurrentStressTest(test);
    panels_.startRecordTimer();
    panels_.armLevelTimers(level);
    // On record at once, so that a start after a crash keeps what the phase recorded in the
    // working files.
    level->rate = test->staticECG()->rate();
    test->setWait(state == MainScreenState::kDeepBreathing ? TestWait::kDeepBreathing : TestWait::kWarmUp);
    test->save();
}

void PretestPhases::deepbreathingStart(StressTest* test)
{
    panels_.resumeCollection(false);
    startRecording(test, test->deepbreathing(), MainScreenState::kDeepBreathing);
}

void PretestPhases::warmupStart(StressTest* test)
{
    StaticLevel* warmup = test->warmup();
    startRecording(test, warmup, MainScreenState::kWarmUp);
    panels_.commandWarmUpLoad(*warmup, test->deviceType() == 1);
}

void PretestPhases::deepbreathingCompleted(StressTest* test)
{
    keepRecording(test, test->deepbreathing(), kDeepBreathingType, kDeepBreathingUnreadable);
    state_.setPhaseState(MainScreenState::kPhaseFinished);
    panels_.resumeCollection(false);
}

void PretestPhases::warmupCompleted(StressTest* test)
{
    keepRecording(test, test->warmup(), kWarmUpType, kWarmUpUnreadable);
    panels_.resumeCollection(true);
    state_.setPhaseState(MainScreenState::kPhaseFinished);
}

void PretestPhases::keepRecording(StressTest* test, StaticLevel* level, int type, const QString& unreadable)
{
    // The intake stops writing the phase before its length is read.
    state_.setPhaseState(MainScreenState::kSaving);
    limits_.clear();
    panels_.enableBPEntry(false);
    panels_.pauseCollection();
    panels_.stopRecordTimer();
    level->rate = test->staticECG()->rate();
    // The first second is recorded as the phase starts, before its ECG: only whole seconds of
    // ECG can be kept and read back.
    const float recorded = std::min(recording_.existStressDuration(), std::floor(recording_.duration()));
    if (recorded < kShortPhaseSeconds)
        qCInfo(lcControl) << "so short for ebug";
    if (recorded < level->duration())
        level->duration = recorded;
    // Read before the phase's files are kept, which starts the next phase's saving afresh.
    if (const std::optional<float> savedUntil = recording_.savingStoppedAt())
        TestEndNote::add(*test, TestEndNote::phaseSavedUntilText(
                                    type == kDeepBreathingType ? TestEndNote::kDeepBreathing : TestEndNote::kWarmUp,
                                    *savedUntil));
    const float kept = level->duration();
    QStringList notKept;
    state_.saveRecording([&] { notKept = recording_.completedECGsWithDuration(kept, type); });
    // Kept only once its files are: a phase whose folder refused them waits in the working files.
    if (notKept.isEmpty())
        test->setWait(TestWait::kNothing);
    else
        panels_.alert(notKeptText(type, recording_.keepingFault(), notKept, documentsPath(test->folder())));
    level->test = test;
    if (const std::optional<EcgBatch> ecg = recording_.loadECGsWithType(type, 0.0f, level->duration())) {
        level->analisysWithECG(*ecg);
        panels_.makeStaticSTAnalisys(level);
    } else if (notKept.isEmpty()) {
        // Where the keeping failed, its alert told why the phase cannot be read.
        panels_.alert(unreadable);
    }
    if (test->save())
        recording_.phaseOnRecord();
}

} // namespace corvana

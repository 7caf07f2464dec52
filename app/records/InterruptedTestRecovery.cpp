#include "app/records/InterruptedTestRecovery.h"

#include "app/records/CompletedTestResults.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/RecordsLog.h"
#include "app/records/StageMarks.h"
#include "app/records/StaticLevel.h"
#include "app/records/StoreReserve.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/records/TestEndNote.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <optional>

namespace corvana {

namespace {

const QString kHeartRates = QStringLiteral("hr.dat");
const QString kExerciseHeartRates = QStringLiteral("running_hr.dat");
// Where a phase's end moves the working heart rates first; they stay there until the phase is on record.
const QString kHeartRatesBeingKept = QStringLiteral("swap_hr.dat");
constexpr std::array<const char*, 2> kRecordedHeartRates = {"hr.dat", "running_hr.dat"};
// The ECG is written as it comes, the heart rate once a second from the start: the ECG of a
// whole recording ends at most this much before its heart rates.
constexpr float kECGLagSeconds = 2.0f;

bool begun(const StressTestLevel* stage)
{
    return stage->begun();
}

bool exerciseBegun(const StressTest& test)
{
    const QList<StressTestLevel*> stages = test.myLevels();
    return std::any_of(stages.begin(), stages.end(), begun);
}

// A stage still running: an exercise stopped in it. A re-test's stages are all finished.
bool stageRunning(const StressTest& test)
{
    const QList<StressTestLevel*> stages = test.myLevels();
    return std::any_of(stages.begin(), stages.end(),
                       [](const StressTestLevel* stage) { return stage->state() == StressTestLevel::kRunning; });
}

// The index of the stage begun last; -1 when none is.
qsizetype lastBegun(const QList<StressTestLevel*>& stages)
{
    const auto last = std::find_if(stages.rbegin(), stages.rend(), begun);
    return last == stages.rend() ? -1 : stages.size() - 1 - (last - stages.rbegin());
}

QDir folderOf(const StressTest& test)
{
    return QDir(QDir(documentsFolder()).filePath(test.folder()));
}

// The size of a recording file in the test's folder, looked up as the recovery reads it, in this
// user's own folder; -1 when the folder shows there is none, nothing when it cannot tell: another
// account's folder or link stands at its name, or the folder cannot be searched. Only a test
// whose folder shows no recording is one with nothing to complete.
std::optional<qint64> recordedBytes(const StressTest& test, const QString& file)
{
    QString name;
    const SharedFolder parent = SharedFolder::parentOf(folderOf(test).path(), &name);
    const int folder = parent.openOwn(name, O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return errno == ENOENT ? std::optional<qint64>(-1) : std::nullopt;
    struct stat entry = {};
    const bool found = ::fstatat(folder, QFile::encodeName(file).constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
    const int error = found ? 0 : errno;
    ::close(folder);
    if (error == ENOENT)
        return -1;
    return error == 0 ? std::optional<qint64>(entry.st_size) : std::nullopt;
}

// The size of the heart rates of a phase not yet on record: recording, or cut short in its end's
// keeping; -1 when there are none, nothing when the folder cannot tell.
std::optional<qint64> phaseHeartRateBytes(const StressTest& test)
{
    const std::optional<qint64> working = recordedBytes(test, kHeartRates);
    return working == -1 ? recordedBytes(test, kHeartRatesBeingKept) : working;
}

bool folderMissing(const StressTest& test)
{
    if (test.folder().isEmpty())
        return false;
    const QFileInfo at(folderOf(test).path());
    return !at.exists() && !at.isSymLink();
}

// How a test of an earlier version's store waits, read once from what that version left: its
// stages, its files and the lines it wrote. Its completion closed the stages; a re-test's stages
// are all finished with its files kept, so only working heart rates, a line of the earlier
// version, or a stage still running (beside a missing folder or moved heart rates) show an
// exercise left waiting.
TestWait earlierVersionWait(const StressTest& test)
{
    if (test.folder().isEmpty() || test.isCompleted())
        return TestWait::kNothing;
    const QString line = TestEndNote::earlierLineIn(test);
    if (exerciseBegun(test)) {
        if (line == TestEndNote::kEarlierEndNotKept)
            return TestWait::kFolder;
        if (line == TestEndNote::kEarlierEndNotCompleted)
            return TestWait::kCompletion;
        // That version's completion from the recording wrote its line before it moved anything.
        if (line == TestEndNote::kEarlierInterrupted || line == TestEndNote::kEarlierInterruptedFirst)
            return TestWait::kInterruptedCompletion;
        const bool waits = recordedBytes(test, kHeartRates) != -1 || !line.isEmpty()
                           || (folderMissing(test) && stageRunning(test));
        if (waits)
            return TestWait::kExercise;
        // That version's completion after End wrote nothing before it moved the working files:
        // a stage still running beside the moved heart rates is an end it left cut short.
        return stageRunning(test) && recordedBytes(test, kExerciseHeartRates) >= 0 ? TestWait::kCompletion
                                                                                   : TestWait::kNothing;
    }
    // Before the exercise, heart rates left behind are the last phase begun (warm-up comes after
    // deep breathing), which its start gave its rate.
    if (phaseHeartRateBytes(test) == -1)
        return TestWait::kNothing;
    if (test.warmup() && test.warmup()->rate() > 0.0f)
        return TestWait::kWarmUp;
    if (test.deepbreathing() && test.deepbreathing()->rate() > 0.0f)
        return TestWait::kDeepBreathing;
    return TestWait::kNothing;
}

bool waitsForExercise(TestWait wait)
{
    return wait == TestWait::kExercise || wait == TestWait::kCompletion || wait == TestWait::kFolder
           || wait == TestWait::kInterruptedCompletion;
}

// A disk too full for the store keeps End from its record, not the recording's folder from
// saying so, nor the completion from moving the working heart rates, which only it moves of an
// exercise not yet completed: without them the test ended. Else the completion from the recording
// is on record before it moves anything.
TestWait beforeCompleting(StressTest& test, TestWait wait, const QString& folder)
{
    if (wait != TestWait::kExercise)
        return wait;
    if (StageMarks::endFoundNoRoom(folder))
        return TestWait::kCompletion;
    if (recordedBytes(test, kHeartRates) == -1 && recordedBytes(test, kExerciseHeartRates) >= 0)
        return TestWait::kCompletion;
    test.setWait(TestWait::kInterruptedCompletion);
    test.save();
    return wait;
}

// A store too full to take End could not have taken the completion after it either.
bool fullDiskKeptCompletion(const QString& folder)
{
    return StageMarks::completionFoundNoRoom(folder) || StageMarks::endFoundNoRoom(folder);
}

// The seconds the phase's heart rates count, one written each second the phase ran.
float workingSeconds(const StressTest& test)
{
    return float(std::max<qint64>(0, phaseHeartRateBytes(test).value_or(0)) / qint64(sizeof(int16_t)));
}

// The recorded seconds as the stages split them: exercise, then recovery from its first stage on.
float exerciseSeconds(const StressTest& test, float seconds)
{
    const StressTestLevel* recovery = test.firstRecoveryLevel();
    return recovery ? std::clamp(recovery->beginSecond(), 0.0f, seconds) : seconds;
}

} // namespace

StaticLevel* InterruptedTestRecovery::waitedPhase(const StressTest& test)
{
    const TestWait wait = waitOf(test);
    if (wait == TestWait::kDeepBreathing)
        return test.deepbreathing();
    return wait == TestWait::kWarmUp ? test.warmup() : nullptr;
}

TestWait InterruptedTestRecovery::waitOf(const StressTest& test)
{
    return test.waitsFor.isSet() ? test.wait() : earlierVersionWait(test);
}

bool InterruptedTestRecovery::waitsForMissingFolder(const StressTest& test)
{
    return exerciseWaits(test) && folderMissing(test);
}

bool InterruptedTestRecovery::exerciseWaits(const StressTest& test)
{
    return waitsForExercise(waitOf(test));
}

InterruptedTestRecovery::SoFar InterruptedTestRecovery::exerciseSoFar(const StressTest& test)
{
    // A kill in the completion may have moved the heart rates already.
    std::optional<qint64> bytes = -1;
    for (const char* file : kRecordedHeartRates) {
        const std::optional<qint64> found = recordedBytes(test, QString::fromLatin1(file));
        bytes = found && bytes ? std::optional<qint64>(std::max(*found, *bytes)) : std::nullopt;
    }
    if (!bytes || *bytes < 0)
        return {exerciseSeconds(test, std::max(0.0f, test.performedRunningSeconds())), false};
    return {exerciseSeconds(test, float(*bytes / qint64(sizeof(int16_t)))), true};
}

bool InterruptedTestRecovery::isInterrupted(const StressTest& test)
{
    return waitOf(test) != TestWait::kNothing;
}

InterruptedTestRecovery::Outcome InterruptedTestRecovery::recoverAll(NSStressTestDataManager& files)
{
    Outcome outcome;
    for (Patient* patient : Patient::myPatients().value_or(QList<Patient*>{})) {
        for (StressTest* test : patient->myStressTests()) {
            // Read once from what an earlier version left, and kept from then on.
            if (!test->waitsFor.isSet()) {
                test->setWait(earlierVersionWait(*test));
                test->save();
            }
            recoverInto(outcome, *test, files, CompletedAt::kStart);
        }
    }
    files.setCurrentStressTest(nullptr);
    return outcome;
}

void InterruptedTestRecovery::recoverInto(Outcome& outcome, StressTest& test, NSStressTestDataManager& files,
                                          CompletedAt at)
{
    const Patient* patient = test.patient();
    const QString which = QStringLiteral("%1, %2: ").arg(patient ? patient->name() : QString(), test.dateString());
    // Made again from the test it replays, or removed, by the re-test's own recovery.
    if (test.wait() == TestWait::kRetest)
        return;
    if (!isInterrupted(test)) {
        // Left by a run whose completion could not reach it.
        if (!test.folder().isEmpty())
            StoreReserve::drop(folderOf(test).path());
        return;
    }
    QStringList notKept;
    const float seconds = recover(test, files, notKept, at);
    // Each step that met a folder which cannot be searched says so alike.
    notKept.removeDuplicates();
    test.setWhyNotCompleted(notKept.join(QStringLiteral("; ")));
    if (notKept.isEmpty())
        outcome.recovered.append(recoveredLine(test, which, seconds));
    else
        outcome.refused.append(which + test.whyNotCompleted());
}

float InterruptedTestRecovery::recover(StressTest& test, NSStressTestDataManager& files, QStringList& notKept,
                                       CompletedAt at)
{
    // The ECG was recorded at the resting ECG's rate, as a review reads it.
    if (const StaticLevel* resting = test.staticECG())
        files.setRate(resting->rate());
    files.setCurrentStressTest(&test);
    // Nothing is decided from files that cannot be read: the test stays as it is for a start
    // that can read them.
    if (const QString why = files.folderNotReached(); !why.isEmpty()) {
        notKept = QStringList{why};
        qCWarning(lcRecords) << "Test" << test.folder() << "cannot be completed yet:" << why;
        return 0.0f;
    }
    // The room kept for its saves is the room they need now.
    StoreReserve::drop(files.reachedFolder());
    const TestWait wait = waitOf(test);
    // Its recording lies in the working files.
    if (StaticLevel* level = waitedPhase(test)) {
        const int type = wait == TestWait::kWarmUp ? NSStressTestDataManager::kWarmUp
                                                   : NSStressTestDataManager::kDeepBreathing;
        return keepPhase(test, files, *level, type, notKept, at);
    }
    const TestWait ending = beforeCompleting(test, wait, files.reachedFolder());
    // Whatever is still in the working files goes to the exercise files; a file the completion
    // had already moved stays as it is.
    notKept = files.completedECGsWithDuration(-1.0f, NSStressTestDataManager::kRunning);
    if (!notKept.isEmpty()) {
        qCWarning(lcRecords) << "Test" << test.folder() << "cannot be completed yet:" << notKept;
        return 0.0f;
    }
    const std::size_t heartRates =
        files.existHeartRatesArrayWithType(NSStressTestDataManager::kRunning).value_or(std::vector<int16_t>{}).size();
    // The record step wrote one heart rate a second, as the stage clock counted them.
    const float seconds = heartRates > 0 ? float(heartRates)
                                         : std::floor(files.durationWithType(NSStressTestDataManager::kRunning));
    // A disk that filled up may have refused the store the later stage changes, not the recording.
    const StageMarks::Applied marks = StageMarks::apply(test, files.reachedFolder());
    spreadRecordedSeconds(test, seconds);
    if (marks != StageMarks::Applied::kLaterStage && marks != StageMarks::Applied::kNoLater)
        noteStagesNotKnown(test, seconds, marks);
    // End pressed, the test waited only for its completion: it ran to its end.
    const bool ended = ending == TestWait::kCompletion || ending == TestWait::kFolder;
    const QString how = ended ? QStringLiteral("ended") : QStringLiteral("was interrupted");
    qCWarning(lcRecords).noquote() << QStringLiteral("Test %1 %2 after %3; completed from its recording.")
                                          .arg(test.folder(), how, splitText(test, seconds));
    noteHowItEnded(test, files, seconds, ending, at);
    test.cauculateTopST(files);
    CompletedTestResults::compute(test, files);
    return seconds;
}

float InterruptedTestRecovery::keepPhase(StressTest& test, NSStressTestDataManager& files, StaticLevel& level,
                                         int type, QStringList& notKept, CompletedAt at)
{
    // As the phase's own end keeps it: its newest planned seconds, or all the seconds it ran.
    const float seconds = std::min(level.duration(), workingSeconds(test));
    notKept = files.completedECGsWithDuration(seconds, type);
    if (!notKept.isEmpty()) {
        qCWarning(lcRecords) << "Test" << test.folder() << "cannot keep its pre-test phase yet:" << notKept;
        return 0.0f;
    }
    qCWarning(lcRecords) << "Test" << test.folder() << "was interrupted after" << seconds
                         << "s of a pre-test phase; kept from its recording.";
    level.duration = seconds;
    // The ECG still on its way when the program stopped is lost: it may end a second or two early.
    const float ecgSeconds = std::min(seconds, std::floor(files.durationWithType(type)));
    if (const std::optional<EcgBatch> ecg = files.loadECGsWithType(type, 0.0f, ecgSeconds))
        level.analisysWithECG(*ecg);
    // A phase that never ran keeps no time, as the exercise's start would have set.
    for (StaticLevel* other : {test.deepbreathing(), test.warmup()}) {
        if (other && other->rate() == 0.0f)
            other->duration = 0.0f;
    }
    TestEndNote::putCompletedLine(test, TestEndNote::kInterrupted, at);
    test.setWait(TestWait::kNothing);
    if (test.save())
        files.phaseOnRecord();
    return seconds;
}

void InterruptedTestRecovery::noteHowItEnded(StressTest& test, const NSStressTestDataManager& files, float seconds,
                                             TestWait wait, CompletedAt at)
{
    // An ECG that ends sooner stopped being saved there, as a full disk leaves it. Its length is
    // known only with the rate it was recorded at.
    const float ecg = std::floor(files.durationWithType(NSStressTestDataManager::kRunning));
    const bool ecgCutShort = files.rate() > 0.0f && ecg + kECGLagSeconds < seconds;
    if (ecgCutShort) {
        qCWarning(lcRecords) << "Test" << test.folder() << "has ECG up to" << ecg << "s of its" << seconds << "s.";
        TestEndNote::markSavedUntil(test, ecg);
    }
    // A test that ran to its end with its recording cut short was not stopped with the program:
    // the disk that refused its recording refused its completion too.
    QString how = TestEndNote::kInterrupted;
    if (wait == TestWait::kFolder)
        how = TestEndNote::kEndNotKept;
    else if (ecgCutShort && wait == TestWait::kCompletion)
        how = TestEndNote::kEndNotSaved;
    else if (wait == TestWait::kCompletion)
        how = fullDiskKeptCompletion(files.reachedFolder()) ? TestEndNote::kEndNotSavedFull
                                                            : TestEndNote::kEndNotCompleted;
    TestEndNote::putCompletedLine(test, how, at);
}

QString InterruptedTestRecovery::recoveredLine(const StressTest& test, const QString& which, float seconds)
{
    QString line = which + TestEndNote::clockText(seconds) + QStringLiteral(" recorded");
    if (const QString stages = TestEndNote::stagesNotKnownIn(test); !stages.isEmpty())
        line += QStringLiteral("; ") + stages;
    return line;
}

QString InterruptedTestRecovery::splitText(const StressTest& test, float seconds)
{
    const float exercise = exerciseSeconds(test, seconds);
    QString text = QStringLiteral("%1 s of exercise").arg(exercise);
    if (seconds > exercise)
        text += QStringLiteral(" and %1 s of recovery").arg(seconds - exercise);
    return text;
}

void InterruptedTestRecovery::noteStagesNotKnown(StressTest& test, float seconds, StageMarks::Applied marks)
{
    // With no marks the store's stages are all there is: a stage change it could not save (on a
    // disk too full for the marks too) would have gone unseen, unless none was left to come.
    const QList<StressTestLevel*> stages = test.myLevels();
    const qsizetype last = lastBegun(stages);
    if (last < 0 || last == stages.size() - 1)
        return;
    const float since = seconds - std::max(0.0f, stages[last]->duration_real());
    if (since >= seconds)
        return;
    // A version that made no marks left no file; the record step makes it before any room is
    // needed, so a disk that refused the marks left it short.
    const bool neverMade = marks == StageMarks::Applied::kNoFile;
    qCWarning(lcRecords) << "Test" << test.folder() << "has no stage marks"
                         << (neverMade ? "(recorded by an older version)" : "(the disk refused them)")
                         << ": its stage changes after" << since << "s are not known.";
    TestEndNote::markStagesNotKnownAfter(test, since,
                                         neverMade ? TestEndNote::kMarksNeverMade : TestEndNote::kMarksRefused);
}

void InterruptedTestRecovery::spreadRecordedSeconds(StressTest& test, float seconds)
{
    const QList<StressTestLevel*> stages = test.myLevels();
    const qsizetype runningAt = lastBegun(stages);
    if (runningAt < 0)
        return;
    StressTestLevel* running = stages[runningAt];
    float earlier = 0.0f;
    for (qsizetype i = 0; i < runningAt; ++i) {
        StressTestLevel* stage = stages[i];
        // A stage left before its state was stored was passed over by a jump.
        if (stage->state() != StressTestLevel::kFinished) {
            stage->duration_real = 0.0f;
            stage->duration_space = 0.0f;
            stage->setState(StressTestLevel::kFinished);
        }
        earlier += std::max(0.0f, stage->duration_real());
    }
    // Each stage's begin was stored as it began: the seconds recorded since are the running one's.
    running->duration_real = std::max(0.0f, seconds - earlier);
    running->setState(StressTestLevel::kRunning);
    // A stage that never began ran for no time, not for the -1 it was made with.
    for (qsizetype i = runningAt + 1; i < stages.size(); ++i)
        stages[i]->duration_real = 0.0f;
}

} // namespace corvana

/*
 * Runs one stress test's record from creation to evaluation. createWithPatient() checks the
 * patient and claims a folder; then isCompletedAfterAppendHR(), once per recorded second, and
 * jumpToLevel() move currentLevel_ through the stages in sort order and save each change of stage.
 * recordCompleted() closes the stages, after which isCompleted() holds. The evaluating methods
 * walk the exercise phase of a RecordedValues through forEachRunningSecond() or forEachRunningST()
 * and store what they find in linked result and event records. Child records are made and removed
 * through Patient, and save() goes through the owning patient as well.
 */
#include "app/records/StressTest.h"

#include "app/control/zkStressTestSoundObject.h"
#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/HeartRateTargets.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/Patient.h"
#include "app/records/RecordStore.h"
#include "app/records/SafeFileName.h"
#include "app/records/RecordedValues.h"
#include "app/records/RecordsLog.h"
#include "app/records/STEvent.h"
#include "app/records/STStressResult.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StaticLevel.h"
#include "app/records/StaticSTResult.h"
#include "app/records/StoredValueText.h"
#include "app/records/StressTestDictionary.h"
#include "app/records/StressTestLevel.h"
#include "app/records/TestFolder.h"
#include "ecgtools/util/Tolvane.h"
#include "libs/orvale/OCOrvale.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/plist/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

template <typename Record, typename Key>
QList<Record*> sortedBy(QList<Record*> records, Key key)
{
    // Stable, so records with equal keys, such as two events of the same second, keep the order in
    // which the store returned them.
    std::stable_sort(records.begin(), records.end(), [&key](const Record* a, const Record* b) { return key(a) < key(b); });
    return records;
}

const auto bySecond = [](const auto* record) { return record->second(); };

// A phase the test does not have counts 0 s. One that is there counts its duration even if it
// never recorded, unlike in recordedLevelDuration().
float levelDuration(const StaticLevel* level)
{
    return level ? level->duration() : 0.0f;
}

// A level keeps its planned duration until its phase records, which gives it its rate.
float recordedLevelDuration(const StaticLevel* level)
{
    return level && level->rate() > 0.0f ? level->duration() : 0.0f;
}

constexpr int kTreadmill = 1;
// Both in beats per minute. The linear PWC window opens at the first rate of at least 120 and
// closes at the first above 169, that is at 170.
constexpr int kPWCStartRate = 120;
constexpr int kPWCEndRate = 169;
constexpr float kDefaultBodyWeight = 70.0f;
constexpr int kExercisePhase = 3;
// Starting value of the lead search, in µV: a lead has to lie above it to be chosen.
constexpr float kNoST = -10000.0f;
// A blood pressure measured as the test stops is stored after its last second; a cuff takes up
// to two minutes.
constexpr double kLateReadingSeconds = 120.0;

// The translation context is fixed to "StressTest", so the texts have to be listed under that name
// in the translation files.
QString tr(const char* text)
{
    return QCoreApplication::translate("StressTest", text);
}

} // namespace

// A reader walks no further than the files it reads record: while a test is completed the
// exercise is still in the working files and the exercise files do not exist yet.
template <typename Visit>
void StressTest::forEachRunningSecond(const RecordedValues& recorded, int type, Visit&& visit) const
{
    const float seconds = recorded.readableSeconds(runningDurationWithReal(true), type);
    // Seconds count from 0 and the end is excluded: 90 readable seconds give visits 0 to 89, and 0
    // readable seconds give none. The visitor cannot end the walk early.
    for (int second = 0; float(second) < seconds; ++second)
        visit(second);
}

template <typename Visit>
void StressTest::forEachRunningST(const RecordedValues& recorded, int type, Visit&& visit) const
{
    // Declared outside the walk so that an unreadable second repeats the last readable values;
    // before the first readable one they are 0. Levels and slopes fall back separately, so a
    // second may bring new levels with the slopes of the second before.
    std::array<int16_t, 12> levels{};
    std::array<float, 12> slopes{};
    forEachRunningSecond(recorded, type, [&](int second) {
        levels = recorded.loadSTAt(float(second), type).value_or(levels);
        slopes = recorded.loadSTSlopesAt(float(second), type).value_or(slopes);
        visit(second, levels, slopes);
    });
}

StressTest::StressTest(const EntityDescription& entity)
    : StoredObject(entity)
{
}

// The checks run from cheapest to the one with a lasting effect: the folder is claimed last, so a
// test refused for its patient or for the store leaves no folder behind. Missing patient data is
// only logged, while the other two refusals are shown to the user. nullptr means that no test was
// made.
StressTest* StressTest::createWithPatient(Patient* patient, const HeartRateTargets& targets)
{
    if (!patient || !patient->birthday.isSet() || patient->weight() <= 0 || patient->height() <= 0
        || !patient->gender.isSet()) {
        qCWarning(lcRecords) << "Can not create StressTest because not enought info of patient.";
        return nullptr;
    }
    if (!RecordStore::canStartTest()) {
        Tolvane::alertWith(tr("The test cannot be started, because patients and tests cannot be saved:\n%1")
                               .arg(RecordStore::shared().problem()));
        return nullptr;
    }
    const QString folder = TestFolder::claim(QDateTime::currentDateTime());
    if (folder.isEmpty()) {
        Tolvane::alertWith(tr("The test cannot be started, because no folder for its recording can be made in %1.")
                               .arg(QDir::toNativeSeparators(documentsFolder())));
        return nullptr;
    }
    StressTest* test = Patient::createStressTest(folder);
    // Weight and height are copied into the test, so the body weight used in PWC() and the sizes
    // in summery() come from the test's own fields and not from the patient.
    test->patient = patient;
    test->weight = patient->weight;
    test->height = patient->height;
    // Each target is an optional; where none exists for this age, its field stays unset instead of
    // holding a made-up rate.
    const int64_t age = patient->age();
    if (const auto maxHR = targets.maxHRWithAge(age))
        test->predMaxHR = qint64(*maxHR);
    if (const auto targetHR = targets.targetHRWithAge(age))
        test->targetHR = qint64(*targetHR);
    return test;
}

QString StressTest::ageString() const
{
    const Patient* owner = patient();
    if (!owner || !owner->birthday.isSet())
        return QStringLiteral("-");
    // The age is taken on the day of the test, not today, so an old test keeps showing the same
    // age.
    const int64_t years = Tolvane::ageWithBirthday(owner->birthday(), date().date());
    if (!StoredValueText::ageWithin(years))
        return StoredValueText::kOutOfRange;
    return QCoreApplication::translate("Patient", "%ld y").replace(QStringLiteral("%ld"), QString::number(years));
}

// The sort field alone decides the order of the stages. nextLevel(), jumpToLevel() and levelFor()
// work with positions in this list, so a wrong sort value changes the course of the test.
QList<StressTestLevel*> StressTest::myLevels() const
{
    return sortedBy(levels(), [](const StressTestLevel* stage) { return stage->sort(); });
}

// One closed stage is enough, because closeStages() closes all of them in one go. A stage that
// merely ran out is kFinished and does not make the test complete.
bool StressTest::isCompleted() const
{
    const QList<StressTestLevel*> stages = myLevels();
    return std::any_of(stages.begin(), stages.end(),
                       [](const StressTestLevel* stage) { return stage->state() == StressTestLevel::kClosed; });
}

QList<STEvent*> StressTest::STEvents() const
{
    return sortedBy(events(), [](const STEvent* event) { return event->startSecond(); });
}

QList<STTopEvent*> StressTest::topEvents() const
{
    return sortedBy(topevents(), bySecond);
}

QList<ManualEvent*> StressTest::myManualevents() const
{
    return sortedBy(manualevents(), bySecond);
}

// Ascending by second; BPbefore() walks this list from its end and depends on that order.
QList<BPResult*> StressTest::myBPs() const
{
    return sortedBy(bps(), bySecond);
}

QList<SpO2Event*> StressTest::mySpO2s() const
{
    return sortedBy(spo2events(), bySecond);
}

QList<BPEvent*> StressTest::myBPEvents() const
{
    return sortedBy(bpevents(), bySecond);
}

bool StressTest::removeSTEvent(STEvent* event)
{
    return Patient::removeSTEvent(event);
}

bool StressTest::removeTopSTEvent(STTopEvent* event)
{
    return Patient::removeTopSTEvent(event);
}

bool StressTest::removeManualEvent(ManualEvent* event)
{
    return Patient::removeManualEvent(event);
}

bool StressTest::removeBPResult(BPResult* result)
{
    return Patient::removeBPResult(result);
}

bool StressTest::removeSpO2Event(SpO2Event* event)
{
    return Patient::removeSpO2(event);
}

bool StressTest::removeBPEvent(BPEvent* event)
{
    return Patient::removeBPEvent(event);
}

bool StressTest::removeMaxHREvent()
{
    const bool saved = Patient::removeMaxHREvent(maxHREvent());
    // The link is emptied whether or not the removal could be saved, so the test no longer points
    // at the removed event. The result tells only whether the removal was saved.
    maxHREvent = nullptr;
    return saved;
}

// Reads the lead switches back from text such as "yes|no|yes", where the position is the lead's
// index from 0. Without stored switches the result is nullopt; the callers here turn that into an
// empty list, which means no lead is on.
std::optional<QList<bool>> StressTest::event_available_leadsArray() const
{
    if (!event_leads.isSet())
        return std::nullopt;
    QList<bool> leads;
    for (const QString& word : event_leads().split(u'|')) {
        if (word == QStringLiteral("yes") || word == QStringLiteral("no"))
            leads.append(word == QStringLiteral("yes"));
        else
            qCWarning(lcRecords) << "Debug Error for Event save.";
    }
    return leads;
}

// Writes the text that event_available_leadsArray() reads: {true, false, true} becomes
// "yes|no|yes". Only the field changes, so the caller has to save, and the result is true in every
// case.
bool StressTest::letStressTestEvent_Available_Leads(const QList<bool>& leads)
{
    QStringList words;
    for (const bool on : leads)
        words.append(on ? QStringLiteral("yes") : QStringLiteral("no"));
    event_leads = words.join(u'|');
    return true;
}

QString StressTest::suggestedFileName(const QString& extension) const
{
    const QString person = patient() ? patient()->name() : QString();
    // 24-hour clock: two tests at 03:00 and 15:00 must not get the same name.
    return safeFileName(QStringLiteral("Corvana_"), person, QString(),
                        QStringLiteral("_%1.%2").arg(date().toString(QStringLiteral("yyyyMMdd_HHmmss")), extension));
}

QString StressTest::exportPDFSuggestFileName() const
{
    return suggestedFileName(QStringLiteral("pdf"));
}

QString StressTest::exportStressSuggestFileName() const
{
    return suggestedFileName(QStringLiteral("trevan"));
}

QString StressTest::dateString() const
{
    return QLocale().toString(date(), QLocale::ShortFormat);
}

QString StressTest::durationString() const
{
    // Counts only seconds that were recorded, so a planned phase that was skipped adds nothing;
    // durationWithReal() would include its planned length.
    return StoredValueText::clock(recordedPretestSeconds() + performedRunningSeconds());
}

float StressTest::recordedPretestSeconds() const
{
    return recordedLevelDuration(staticECG()) + recordedLevelDuration(deepbreathing())
           + recordedLevelDuration(warmup());
}

// Builds one line out of the parts that apply, each followed by a space. Weight and height appear
// only together and rounded to whole numbers, so 70.4 kg reads "70kg". The resting phase is named
// whenever it exists, the other two only with a duration above 0.
QString StressTest::summery() const
{
    QString text;
    if (weight() > 0 && height() > 0)
        text += QString::asprintf("%.0fkg %.0fcm ", double(weight()), double(height()));
    if (const StaticLevel* resting = staticECG()) {
        const QString posture = resting->posture();
        text += (posture.isEmpty() ? QStringLiteral("Static") : posture) + u':' + resting->description() + u' ';
    }
    if (const StaticLevel* breathing = deepbreathing(); breathing && breathing->duration() > 0)
        text += QStringLiteral("Deep breathing:") + breathing->description() + u' ';
    if (const StaticLevel* warmUp = warmup(); warmUp && warmUp->duration() > 0)
        text += QStringLiteral("Warmup:") + warmUp->description() + u' ';
    return text;
}

PlistDict StressTest::exportDictionary()
{
    return StressTestDictionary::write(*this);
}

StressTest* StressTest::importResultFrom(const QVariantMap& dictionary, const QString& folder,
                                         const std::function<bool(const StressTest&)>& fill)
{
    return StressTestDictionary::read(dictionary, folder, fill);
}

// A test is stored through its patient, so one without a patient cannot be saved and gives false.
bool StressTest::save()
{
    Patient* owner = patient();
    return owner && owner->save();
}

StressTestLevel* StressTest::nextLevel() const
{
    const QList<StressTestLevel*> stages = myLevels();
    const qsizetype position = stages.indexOf(currentLevel_);
    // nullptr both after the last stage and when no stage is current, since indexOf() then gives
    // -1; the caller has to tell the two apart.
    return position >= 0 && position + 1 < stages.size() ? stages[position + 1] : nullptr;
}

StressTestLevel* StressTest::firstRunningLevel() const
{
    const QList<StressTestLevel*> stages = myLevels();
    return stages.isEmpty() ? nullptr : stages.first();
}

// Recovery is recognised by the stage's exact name, so renaming "Recovery 1" in a protocol makes
// this return nullptr.
StressTestLevel* StressTest::firstRecoveryLevel() const
{
    for (StressTestLevel* stage : myLevels()) {
        if (stage->name() == QStringLiteral("Recovery 1"))
            return stage;
    }
    return nullptr;
}

// The clock of the running test: one call per recorded second, and true once no stage is left.
// With a 60 s stage and autoNextLevel on, calls 1 to 59 only count; call 60 brings it to 60,
// finishes it and makes the next stage current, which counts call 61 as its first second.
// isNewLevel is set on every path, but needRefreshTimeLine is left untouched when the result is
// true, so the caller has to initialise it.
bool StressTest::isCompletedAfterAppendHR(int64_t /*heartRate*/, bool autoNextLevel, bool& needRefreshTimeLine,
                                          bool& isNewLevel)
{
    isNewLevel = false;
    if (!currentLevel_) {
        StressTestLevel* first = firstRunningLevel();
        // Once the stages have run out or a stop closed them, nothing starts again.
        if (!first || first->state() >= StressTestLevel::kFinished)
            return true;
        currentLevel_ = first;
    }
    // Every step records one second, and the stage running in it counts it: a stage's seconds
    // are the seconds the recording holds of it, a new stage's first one included.
    StressTestLevel* stage = currentLevel_;
    // A stage never begun holds -1. Without this step its first second would bring it to 0 instead
    // of 1, and the stage would run a second too long.
    if (stage->duration_real() < 0.0f)
        stage->duration_real = 0.0f;
    stage->duration_real = stage->duration_real() + 1.0f;
    if (!autoNextLevel || stage->duration_real() < stage->duration()) {
        // Reached past the planned end only when stages do not advance by themselves: a 60 s stage
        // in its 61st second has outgrown its place on the time line, which then needs drawing
        // again.
        needRefreshTimeLine = stage->duration_real() > stage->duration();
        return false;
    }
    stage->setState(StressTestLevel::kFinished);
    // nextLevel() looks up the stage after currentLevel_, so currentLevel_ may change only through
    // its result here. After the last stage it becomes nullptr, and the sound is asked for in that
    // case too.
    currentLevel_ = nextLevel();
    zkStressTestSoundObject::shared().nextLevel();
    if (currentLevel_) {
        // Only a stage that exists is reported new: its load is commanded next.
        isNewLevel = true;
        currentLevel_->setState(StressTestLevel::kRunning);
    }
    // Saved after both states are set, so the store gets the finished stage and the running one
    // together. The end of the last stage is saved as well.
    save();
    if (!currentLevel_)
        return true;
    needRefreshTimeLine = currentLevel_->duration_real() > currentLevel_->duration();
    return false;
}

StressTestLevel* StressTest::levelToLeave() const
{
    if (currentLevel_)
        return currentLevel_;
    // Run starts the first stage; the clock makes it current only at its first second.
    StressTestLevel* first = firstRunningLevel();
    return first && first->state() == StressTestLevel::kRunning ? first : nullptr;
}

// Leaves the running stage for a later one, or ends all stages when target is nullptr, which
// counts as the position after the last. From stage 0 to stage 3 of five, stage 0 finishes, stages
// 1 and 2 are passed over and stage 3 runs. False, with nothing changed, when no stage runs or the
// target is the same stage, an earlier one or not in this test.
bool StressTest::jumpToLevel(StressTestLevel* target)
{
    const QList<StressTestLevel*> stages = myLevels();
    StressTestLevel* leaving = levelToLeave();
    const qsizetype from = stages.indexOf(leaving);
    const qsizetype to = target ? stages.indexOf(target) : stages.size();
    if (from < 0 || to <= from)
        return false;
    // A stage left before its first second ran for no time, not for the -1 of a stage never begun.
    if (leaving->duration_real() < 0.0f)
        leaving->duration_real = 0.0f;
    leaving->setState(StressTestLevel::kFinished);
    // Stages passed over get 0 recorded seconds and no blank space. Being kFinished, they also
    // keep that 0 later, because closeStages() gives space only to pending and running stages.
    for (qsizetype passed = from + 1; passed < to; ++passed) {
        stages[passed]->duration_real = 0.0f;
        stages[passed]->duration_space = 0.0f;
        stages[passed]->setState(StressTestLevel::kFinished);
    }
    currentLevel_ = target;
    if (currentLevel_)
        currentLevel_->setState(StressTestLevel::kRunning);
    // On record at once, as a stage begun by the clock is: should the program stop, the next
    // start gives the seconds recorded since to the stage that began here.
    save();
    return true;
}

// Stages are closed and the print lead is chosen before the single save, so both are stored
// together.
void StressTest::recordCompleted(const RecordedValues& recorded)
{
    closeStages(recorded);
    save();
}

// Turns the unused part of the protocol into blank space before closing each stage. A pending
// stage gets its whole duration; a running one cut off gets the rest, so 180 s planned and 70 s
// recorded leave 110 s. Stages already finished keep the space they have.
void StressTest::closeStages(const RecordedValues& recorded)
{
    for (StressTestLevel* stage : myLevels()) {
        const float real = stage->duration_real();
        if (real <= 0.0f && stage->state() == StressTestLevel::kPending)
            stage->duration_space = stage->duration();
        else if (real < stage->duration() && stage->state() == StressTestLevel::kRunning)
            stage->duration_space = stage->duration() - real;
        // Set only after the state was read above: the old state decides whether the stage gets
        // blank space.
        stage->setState(StressTestLevel::kClosed);
    }
    printSTLead = foundMaximumSTLead(recorded);
}

// Finds the switched-on lead with the highest single-second ST level and returns its index from 0.
// With the switches "no|yes|yes" and levels 300, 120 and 120 µV the result is 1: lead 0 is off,
// and on a tie the first found stays. -1 when no lead is on or no second can be read.
int64_t StressTest::foundMaximumSTLead(const RecordedValues& recorded) const
{
    const QList<bool> leads = event_available_leadsArray().value_or(QList<bool>());
    float best = kNoST;
    int64_t lead = -1;
    forEachRunningSecond(recorded, kExercisePhase, [&](int second) {
        // An unreadable second counts 0 µV in every lead.
        const std::array<int16_t, 12> levels = recorded.loadSTAt(float(second), kExercisePhase).value_or(
            std::array<int16_t, 12>{});
        for (qsizetype i = 0; i < std::min<qsizetype>(leads.size(), qsizetype(levels.size())); ++i) {
            if (leads[i] && float(levels[size_t(i)]) > best) {
                best = float(levels[size_t(i)]);
                lead = i;
            }
        }
    });
    return lead;
}

// The result is in mV and never above 0: a lowest level of -150 µV gives -0.15, and a test without
// depression gives 0. All twelve leads count here, whatever the event switches say.
float StressTest::maximumSTDepression(const RecordedValues& recorded) const
{
    float lowest = 0.0f;
    forEachRunningST(recorded, kExercisePhase, [&](int, const auto& levels, const auto&) {
        for (int16_t level : levels)
            lowest = std::min(lowest, float(level) / 1000.0f);
    });
    return lowest;
}

// Takes whole steps from `from` up to but not including `to`, on the clock of the exercise phase.
// Both maxima are gathered, and the device type picks the one that applies: speed for a treadmill,
// power otherwise. Neither falls below 0.
float StressTest::maximumSpeedOrPowerFrom(float from, float to, const RecordedValues& recorded) const
{
    float speed = 0.0f;
    float power = 0.0f;
    for (float second = from; second < to; second += 1.0f) {
        const NSSpeedObject values = recorded.loadSpeedFor(second, kExercisePhase).value_or(NSSpeedObject());
        speed = std::max(speed, values.treanmillSpeed);
        power = std::max(power, values.power);
    }
    return device_Type() == kTreadmill ? speed : power;
}

// The second at `to` is read as well. A treadmill gives its highest grade, any other device its
// highest rpm.
float StressTest::maximumSlopeOrRPMFrom(float from, float to, const RecordedValues& recorded) const
{
    float grade = 0.0f;
    float rpm = 0.0f;
    for (float second = from; second <= to; second += 1.0f) {
        const NSSpeedObject values = recorded.loadSpeedFor(second, kExercisePhase).value_or(NSSpeedObject());
        grade = std::max(grade, values.treanmillSlope);
        rpm = std::max(rpm, values.rpm);
    }
    return device_Type() == kTreadmill ? grade : rpm;
}

float StressTest::maximumLoad(const RecordedValues& recorded) const
{
    return maximumSpeedOrPowerFrom(0.0f, recorded.readableSeconds(runningDurationWithReal(true), kExercisePhase),
                                   recorded);
}

float StressTest::maximumGrade(const RecordedValues& recorded) const
{
    return maximumSlopeOrRPMFrom(0.0f, recorded.readableSeconds(runningDurationWithReal(true), kExercisePhase),
                                 recorded);
}

void StressTest::addPWCSample(float second, std::vector<double>& powers, std::vector<double>& hrs, float bodyWeight,
                              const RecordedValues& recorded) const
{
    const NSSpeedObject values = recorded.loadSpeedFor(second, kExercisePhase).value_or(NSSpeedObject());
    // For a treadmill the power is worked out from speed, slope and body weight; other devices
    // record it themselves.
    const float power = device_Type() == kTreadmill
        ? Tolvane::powerBySpeed(values.treanmillSpeed, values.treanmillSlope, bodyWeight)
        : values.power;
    // One entry goes into each vector per call, so powers[i] and hrs[i] belong to the same second.
    // Adding to only one of them would shift all later pairs.
    powers.push_back(double(power));
    hrs.push_back(double(recorded.loadHRFor(second, kExercisePhase)));
}

// Collects matching power and heart rate samples in one of two ways. Without `linear` it takes the
// last ten seconds of each stage that began, when the load has been held longest. With `linear` it
// takes one unbroken run of seconds, from the rate reaching 120 up to its peak or to the first
// rate above 169.
void StressTest::getPWCSample(std::vector<double>& powers, std::vector<double>& hrs, bool linear, float bodyWeight,
                              const RecordedValues& recorded) const
{
    powers.clear();
    hrs.clear();
    if (!linear) {
        for (const StressTestLevel* stage : myLevels()) {
            if (stage->duration_real() < 0.0f)
                continue;
            const float end = stage->beginSecond() + stage->duration_real();
            // A stage that ends at second 180 gives the samples of seconds 170 to 179; second 180
            // already belongs to what follows.
            for (int back = 10; back >= 1; --back)
                addPWCSample(end - float(back), powers, hrs, bodyWeight, recorded);
        }
        return;
    }
    int start = -1;
    int end = -1;
    int highest = -1;
    // The walk cannot be left early, so this flag makes the remaining visits do nothing once the
    // rate has passed 169.
    bool stopped = false;
    forEachRunningSecond(recorded, kExercisePhase, [&](int second) {
        if (stopped)
            return;
        const int rate = recorded.loadHRFor(float(second), kExercisePhase);
        // A start at second 0 gives way to the next second at 120 /min.
        if (rate >= kPWCStartRate && start <= 0 && second > start)
            start = second;
        // The end follows each new peak, and a peak only equalled later does not move it. Rates of
        // 100, 118, 121, 150, 171 and 160 from second 0 on give start 2 and end 4, so seconds 2, 3
        // and 4 are sampled.
        if (rate > highest) {
            highest = rate;
            end = second;
        }
        if (rate > kPWCEndRate) {
            end = second;
            stopped = true;
        }
    });
    // No samples when the rate never reaches 120, or when it peaks at second 0 and falls: 130,
    // 125, 110 give start 1 and end 0. Both vectors are then left empty.
    if (start < 0 || start > end)
        return;
    for (int second = start; second <= end; ++second)
        addPWCSample(float(second), powers, hrs, bodyWeight, recorded);
}

// Works out the three capacities per kg of body weight, so 140 at 70 kg becomes 2.0. A test
// without a weight is reckoned with 70 kg, both for the treadmill's power and for this division.
// With `log`, the samples are also written to two property lists in the Documents folder.
void StressTest::PWC(float& pwc130, float& pwc150, float& pwc170, bool linear, bool log,
                     const RecordedValues& recorded) const
{
    const float bodyWeight = weight() > 0.0f ? weight() : kDefaultBodyWeight;
    std::vector<double> powers;
    std::vector<double> hrs;
    getPWCSample(powers, hrs, linear, bodyWeight, recorded);
    if (log) {
        PropertyList::writeFile(documentsPath(QStringLiteral("powers.plist")),
                                QVariantList(powers.begin(), powers.end()));
        QVariantList rates;
        for (double rate : hrs)
            rates.append(qint64(rate));
        PropertyList::writeFile(documentsPath(QStringLiteral("hrs.plist")), rates);
    }
    const std::vector<double> capacity = OCOrvale::getPWC(powers, hrs);
    // The result may hold fewer than three values; a capacity that is absent is reported as 0.
    const auto perKg = [&](std::size_t i) { return i < capacity.size() ? float(capacity[i]) / bodyWeight : 0.0f; };
    pwc130 = perKg(0);
    pwc150 = perKg(1);
    pwc170 = perKg(2);
}

// The resting levels that deltas are measured against, in µV as stored. Without a resting result
// they are all 0, and each delta then equals the ST level itself. Leads beyond those stored stay 0
// too.
std::array<float, 12> StressTest::restingST() const
{
    std::array<float, 12> resting{};
    const StaticLevel* level = staticECG();
    const StaticSTResult* reference = level ? level->stresult() : nullptr;
    if (!reference)
        return resting;
    const QList<int16_t> levels = reference->stUvs();
    for (qsizetype i = 0; i < std::min<qsizetype>(levels.size(), qsizetype(resting.size())); ++i)
        resting[size_t(i)] = float(levels[i]);
    return resting;
}

namespace {

// One lead at one second of the exercise: st and delta in mV, the lead counted from 0.
struct STValue
{
    float st;
    float delta;
    float slope;
    int second;
    int lead;
};

// Copies all five fields, not only the one that was compared, so a record describes a single
// moment in a single lead. It is a template because STStressResult and STTopEvent share these
// field names.
template <typename Record>
void take(Record* record, const STValue& value)
{
    record->st = value.st;
    record->deltast = value.delta;
    record->slope = value.slope;
    record->second = float(value.second);
    record->lead = value.lead;
}

// Calls visit(value) for each lead of a second whose switch is on (every lead without switches).
template <typename Visit>
void forEachLead(int second, const std::array<int16_t, 12>& levels, const std::array<float, 12>& slopes,
                 const std::array<float, 12>& resting, const QList<bool>* enabled, Visit&& visit)
{
    for (int i = 0; i < 12; ++i) {
        // Leads beyond the end of a short switch list count as off, so an empty list visits no
        // lead at all, while nullptr visits all twelve.
        if (enabled && (i >= enabled->size() || !(*enabled)[i]))
            continue;
        // From µV to mV: a level of -150 with a resting level of -50 gives st -0.15 and delta
        // -0.10.
        const float st = float(levels[size_t(i)]) / 1000.0f;
        visit(STValue{st, st - resting[size_t(i)] / 1000.0f, slopes[size_t(i)], second, i});
    }
}

} // namespace

// Rebuilds the six extremes of the exercise in one walk, each table row pairing a link of the test
// with its comparison. All twelve leads take part, without regard to the event switches. The
// comparisons are strict, so among equal values the earliest second stays.
void StressTest::cauculateST(const RecordedValues& recorded)
{
    using Link = StoredLink<STStressResult> StressTest::*;
    struct Extreme
    {
        Link link;
        bool elevation;
        bool (*better)(const STValue&, const STStressResult&);
    };
    const std::array<Extreme, 6> extremes{{
        {&StressTest::stResultMaximumSTDepression, false, [](const STValue& v, const STStressResult& r) { return v.st < r.st(); }},
        {&StressTest::stResultMaximumDeltaSTDepression, false, [](const STValue& v, const STStressResult& r) { return v.delta < r.deltast(); }},
        {&StressTest::stResultMaximumSTElevation, true, [](const STValue& v, const STStressResult& r) { return v.st > r.st(); }},
        {&StressTest::stResultMaximumDeltaSTElevation, true, [](const STValue& v, const STStressResult& r) { return v.delta > r.deltast(); }},
        {&StressTest::stResultDownSTSlope, false, [](const STValue& v, const STStressResult& r) { return v.slope < r.slope(); }},
        {&StressTest::stResultUpSTSlope, true, [](const STValue& v, const STStressResult& r) { return v.slope > r.slope(); }},
    }};
    // Over a recording that cannot be read they would be of 0 µV seconds it does not hold.
    if (!recorded.holdsAnySecond(kExercisePhase))
        return;
    // Records from an earlier run are reused and reset, so a rebuild does not add a second row of
    // the same kind. This comes after the readability check, which therefore leaves earlier
    // results as they were.
    for (const Extreme& extreme : extremes) {
        if (!(this->*extreme.link)())
            this->*extreme.link = Patient::createSTStressResult();
        STStressResult* result = (this->*extreme.link)();
        result->test = this;
        result->resetForElevation(extreme.elevation);
    }
    const std::array<float, 12> resting = restingST();
    forEachRunningST(recorded, kExercisePhase, [&](int second, const auto& levels, const auto& slopes) {
        forEachLead(second, levels, slopes, resting, nullptr, [&](const STValue& value) {
            for (const Extreme& extreme : extremes) {
                STStressResult* result = (this->*extreme.link)();
                if (extreme.better(value, *result))
                    take(result, value);
            }
        });
    });
    // Deleted, not only taken off: a row of each kind would be left at every rebuild.
    for (const Extreme& extreme : extremes) {
        // A second still below 0 means that no value beat the starting one, so the kind has
        // nothing to report.
        if (STStressResult* result = (this->*extreme.link)(); result->second() < 0.0f)
            Patient::removeSTStressResult(result);
    }
    save();
}

// Finds the four top events: depression, elevation, delta depression and delta elevation, as types
// 1 to 4. Unlike cauculateST() it looks only at leads that are switched on, and keeps an extreme
// only if it passes the test's threshold.
void StressTest::cauculateTopST(const RecordedValues& recorded)
{
    struct Kind
    {
        // In mV and on the losing side: an int16 level in µV stays within about 33 mV, so the
        // first value visited always replaces 1000 or -1000.
        float start;
        bool (*better)(const STValue&, const STTopEvent&);
        void (*begin)(STTopEvent&, float);
        // Whether the extreme found passes the test's event threshold of its kind.
        bool (*notable)(const STTopEvent&, const StressTest&);
    };
    const auto onST = [](STTopEvent& event, float value) { event.st = value; };
    const auto onDelta = [](STTopEvent& event, float value) { event.deltast = value; };
    // By type 1 to 4; compared in the order 1, 3, 2, 4.
    const std::array<Kind, 4> kinds{{
        {1000.0f, [](const STValue& v, const STTopEvent& e) { return v.st < e.st(); }, onST,
         [](const STTopEvent& e, const StressTest& t) { return e.st() < -t.event_STDepression(); }},
        {-1000.0f, [](const STValue& v, const STTopEvent& e) { return v.st > e.st(); }, onST,
         [](const STTopEvent& e, const StressTest& t) { return e.st() > t.event_STElevation(); }},
        {1000.0f, [](const STValue& v, const STTopEvent& e) { return v.delta < e.deltast(); }, onDelta,
         [](const STTopEvent& e, const StressTest& t) { return e.deltast() < -t.event_DeltaSTDepression(); }},
        {-1000.0f, [](const STValue& v, const STTopEvent& e) { return v.delta > e.deltast(); }, onDelta,
         [](const STTopEvent& e, const StressTest& t) { return e.deltast() > t.event_DeltaSTElevation(); }},
    }};
    // Positions in `kinds`, not types. Each kind compares with and writes to its own event only,
    // so the order has no influence on the result.
    constexpr std::array<int, 4> kOrder{0, 2, 1, 3};
    // Over a recording that cannot be read they would be of 0 µV seconds it does not hold.
    if (!recorded.holdsAnySecond(kExercisePhase))
        return;
    std::array<STTopEvent*, 4> events{};
    for (STTopEvent* event : topEvents()) {
        // Existing events are wiped and used again. Their type, less 1, is their place in the
        // array, and a type outside 1 to 4 is never used as an index.
        event->clean();
        const qint64 type = event->type();
        if (type >= 1 && type <= 4)
            events[size_t(type - 1)] = event;
    }
    for (size_t k = 0; k < events.size(); ++k) {
        if (!events[k]) {
            events[k] = Patient::createTopSTEvent();
            events[k]->test = this;
            events[k]->setTopType(qint64(k + 1));
        }
        // Sets the compared field only, and after the wipe, so that the first value visited can
        // win; take() later fills in the rest.
        kinds[k].begin(*events[k], kinds[k].start);
    }
    // When no switches are stored, no lead is visited. The events then keep their starting values,
    // which pass no threshold, and are removed below.
    const QList<bool> enabled = event_available_leadsArray().value_or(QList<bool>());
    const std::array<float, 12> resting = restingST();
    forEachRunningST(recorded, kExercisePhase, [&](int second, const auto& levels, const auto& slopes) {
        forEachLead(second, levels, slopes, resting, &enabled, [&](const STValue& value) {
            for (int k : kOrder) {
                if (kinds[size_t(k)].better(value, *events[size_t(k)]))
                    take(events[size_t(k)], value);
            }
        });
    });
    // An extreme within the event thresholds is no event: on a level ST it is only the noise of
    // some second, most often of the first seconds, while the running templates still form.
    for (size_t k = 0; k < events.size(); ++k) {
        if (events[k]->second() < 0.0f || !kinds[k].notable(*events[k], *this))
            Patient::removeTopSTEvent(events[k]);
    }
    save();
}

// 0 when no second of the exercise can be read.
uint16_t StressTest::maximumHR(const RecordedValues& recorded) const
{
    uint16_t highest = 0;
    forEachRunningSecond(recorded, kExercisePhase, [&](int second) {
        highest = std::max(highest, recorded.loadHRFor(float(second), kExercisePhase));
    });
    return highest;
}

// The latest reading taken at or before the second. With readings at 60 and 180, second 180 gives
// the one at 180, second 179 the one at 60, and second 59 gives nullptr.
BPResult* StressTest::BPbefore(float second) const
{
    const QList<BPResult*> results = myBPs();
    for (auto it = results.rbegin(); it != results.rend(); ++it) {
        if ((*it)->second() <= second)
            return *it;
    }
    return nullptr;
}

// Decided by the systolic value alone; of equal ones the earliest is returned, and nullptr when
// there are no readings.
BPResult* StressTest::maximumBP() const
{
    BPResult* highest = nullptr;
    for (BPResult* result : myBPs()) {
        if (!highest || result->systolic() > highest->systolic())
            highest = result;
    }
    return highest;
}

// -1 when the test has no readings, or when none of them carries a heart rate above that.
float StressTest::maximumBPHR() const
{
    float highest = -1.0f;
    for (const BPResult* result : myBPs())
        highest = std::max(highest, result->heartRateSystotlic());
    return highest;
}

// The index in `rates` is the second. On a tie the last one wins: 90, 150, 150, 140 gives 150 at
// second 2. No event is made for an empty list, for rates that never rise above 0 or for a maximum
// at second 0. Saving is left to the caller.
void StressTest::addMaximumHREventWith(const std::vector<int16_t>& rates)
{
    float best = -1.0f;
    std::size_t at = 0;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        const float rate = float(rates[i]);
        if (rate >= best)
            at = i;
        best = std::max(best, rate);
    }
    if (best <= 0.0f || at == 0)
        return;
    MaxHREvent* event = Patient::createMaxHREvent();
    event->test = this;
    event->hr = best;
    event->second = float(at);
    maxHREvent = event;
}

QString StressTest::reportSummery(const RecordedValues& recorded)
{
    // The elevation link stands for all six results, since cauculateST() works them out together;
    // when it is set, nothing is computed again.
    if (!stResultMaximumSTElevation())
        cauculateST(recorded);
    return QString();
}

// The order is fixed: depression, delta depression, elevation, delta elevation, down slope, up
// slope. Kinds without a result are left out, so a position in the list does not identify a kind.
QList<STStressResult*> StressTest::stResults() const
{
    QList<STStressResult*> results;
    for (STStressResult* result : {stResultMaximumSTDepression(), stResultMaximumDeltaSTDepression(),
                                   stResultMaximumSTElevation(), stResultMaximumDeltaSTElevation(),
                                   stResultDownSTSlope(), stResultUpSTSlope()}) {
        if (result)
            results.append(result);
    }
    return results;
}

QList<STStressResult*> StressTest::stResultsPrintOnly() const
{
    QList<STStressResult*> results = stResults();
    // Works on the list of pointers only; the results without the print mark stay linked to the
    // test.
    results.removeIf([](const STStressResult* result) { return !result->print(); });
    return results;
}

float StressTest::runningDurationWithReal(bool real) const
{
    float seconds = 0.0f;
    for (const StressTestLevel* stage : myLevels())
        seconds += stage->laidOutSeconds(real);
    return seconds;
}

// A stage never begun holds -1 and must not shorten the sum: stages of 180, 70 and -1 give 250 s.
float StressTest::performedRunningSeconds() const
{
    float seconds = 0.0f;
    for (const StressTestLevel* stage : myLevels())
        seconds += std::max(0.0f, stage->duration_real());
    return seconds;
}

float StressTest::durationWithReal(bool real) const
{
    return levelDuration(staticECG()) + levelDuration(deepbreathing()) + levelDuration(warmup())
        + runningDurationWithReal(real);
}

// Accepts a time from 0 to the recorded exercise plus 120 s, so 250 s recorded allows up to 370,
// but no more than the longest time a stored value may have.
bool StressTest::holdsSecond(float second) const
{
    // The recorded seconds, not the planned protocol: a stage never begun recorded none.
    const double end = double(performedRunningSeconds()) + kLateReadingSeconds;
    return StoredValueText::within(second, 0.0, std::min(end, StoredValueText::kLongestSeconds));
}

// Only ever raises the reported maximum, and does nothing when there is none. Both pressures are
// taken from the same reading: 180/90 and a reading of 195/85 give 195/85. A reading at a time the
// test does not hold is ignored.
void StressTest::raiseReportedMaximum(const BPResult& reading)
{
    BPResult* highest = printMaxBPResult();
    if (!highest || !holdsSecond(reading.second()) || reading.systolic() <= highest->systolic())
        return;
    highest->systolic = reading.systolic();
    highest->diastolic = reading.diastolic();
}

StressTestLevel* StressTest::levelFor(float second) const
{
    // Second s is record step s, counted by the stage that ran then: the first whose counted
    // steps reach past it.
    const float step = std::floor(second);
    const QList<StressTestLevel*> stages = myLevels();
    StressTestLevel* lastRun = nullptr;
    for (StressTestLevel* stage : stages) {
        // The current stage ends the search even where its count does not reach the step yet, so a
        // value arriving ahead of the clock goes to the running stage and not to a later one.
        if (stage == currentLevel_ || stage->beginSecond() + stage->duration_real() > step)
            return stage;
        if (stage->duration_real() > 0.0f)
            lastRun = stage;
    }
    // Past the recording: the stage that recorded its last second, not one that never began.
    if (lastRun)
        return lastRun;
    // Nothing was recorded at all: the last stage stands in, or nullptr for a test without stages.
    return stages.isEmpty() ? nullptr : stages.last();
}

} // namespace corvana

#pragma once

#include "app/records/TestWait.h"
#include "platform/plist/PlistDict.h"
#include "platform/store/StoredLink.h"
#include "platform/store/StoredList.h"
#include "platform/store/StoredValue.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace corvana {

class BPEvent;
class BPResult;
class HeartRateTargets;
class ManualEvent;
class MaxHREvent;
class Patient;
class RecordedValues;
class STEvent;
class STStressResult;
class STTopEvent;
class SpO2Event;
class StaticLevel;
class StressTestLevel;

// One stored stress test: its patient, protocol, stages, pre-test levels, events, extreme ST
// results, report texts and summary values. Its ECG and per-second values lie in the files of
// its recording folder, whose name it keeps. Main thread.
class StressTest : public StoredObject
{
public:
    static inline const QString kEntity = QStringLiteral("StressTest");
    // The most characters of each free text of the report (reasons, meds, findings,
    // conclusion, attending, medical history), as their editors take them.
    static constexpr int kMaxFreeTextLength = 4000;

    explicit StressTest(const EntityDescription& entity);

    // A new, unsaved test in a folder of its own for a patient with birthday, weight, height
    // and sex; nullptr (and a log line) otherwise. nullptr too, with an alert, while the store
    // cannot keep what the test would record or no folder can be made for it.
    static StressTest* createWithPatient(Patient* patient, const HeartRateTargets& targets);

    // The key by which Patient::stressTestFrom() finds the test again, also after a restart
    // (once saved).
    QString URI() const { return objectKey(); }
    int64_t deviceType() const { return device_Type(); }
    // The patient's age at the test date.
    QString ageString() const;

    QList<StressTestLevel*> myLevels() const;
    // Whether a completion, or a start from its recording, has completed the test: its stages are
    // closed, which no other road does. Whether a test waits for that is its `waitsFor`.
    bool isCompleted() const;
    QList<STEvent*> STEvents() const;
    QList<STTopEvent*> topEvents() const;
    QList<ManualEvent*> myManualevents() const;
    QList<BPResult*> myBPs() const;
    QList<SpO2Event*> mySpO2s() const;
    QList<BPEvent*> myBPEvents() const;

    // Each deletes the record and saves; true when the save worked.
    bool removeSTEvent(STEvent* event);
    bool removeTopSTEvent(STTopEvent* event);
    bool removeManualEvent(ManualEvent* event);
    bool removeBPResult(BPResult* result);
    bool removeSpO2Event(SpO2Event* event);
    bool removeBPEvent(BPEvent* event);
    bool removeMaxHREvent();

    // The twelve event-lead switches ("yes|no|..."); nothing when the test has none stored.
    std::optional<QList<bool>> event_available_leadsArray() const;
    bool letStressTestEvent_Available_Leads(const QList<bool>& leads);

    QString exportPDFSuggestFileName() const;
    QString exportStressSuggestFileName() const;
    QString dateString() const;
    // The whole test's recorded duration as "mm:ss": the pre-test levels that recorded (those
    // with a rate) and the performed exercise; never a planned time.
    QString durationString() const;
    // The seconds of the resting ECG and the pre-test phases that recorded (those with a rate).
    float recordedPretestSeconds() const;
    QString schemeName() const { return name(); }
    QString summery() const;

    // The whole record as the "info" property list of a test archive.
    PlistDict exportDictionary();
    // A new, saved test in `folder`, a recording folder claimed for it, built from an archive's
    // "info"; `fill` puts the recordings into that folder before the test is saved
    // (StressTestDictionary::read).
    static StressTest* importResultFrom(const QVariantMap& dictionary, const QString& folder,
                                        const std::function<bool(const StressTest&)>& fill);

    // Saves the whole store through the patient; false without a patient.
    bool save();

    // The stage now running; empty for a test loaded from the store.
    StressTestLevel* currentLevel() const { return currentLevel_; }
    // The stage after the current one, or nullptr.
    StressTestLevel* nextLevel() const;
    // The first stage; the run starts with it.
    StressTestLevel* firstRunningLevel() const;
    // The first stage named "Recovery 1", where a stop into recovery goes; nullptr when none.
    StressTestLevel* firstRecoveryLevel() const;

    // One recorded second of the exercise phase. The second counts into the current stage (the
    // first stage at the first call); with auto-advance a stage whose planned time is over with
    // this second is finished and the next one starts with the next second (`isNewLevel`,
    // next-stage sound). `needRefreshTimeLine` tells that the stage has run past its plan. True once the
    // protocol has run out, and for every call after that: with no current stage left there is
    // nothing to count into, and no stage to start.
    bool isCompletedAfterAppendHR(int64_t heartRate, bool autoNextLevel, bool& needRefreshTimeLine,
                                  bool& isNewLevel);
    // Finishes the current stage as counted and every stage before the target with no time, and
    // makes the target current; without a target every remaining stage is finished and none is
    // current. Before the first second the first stage, once started, is the one left. False, and
    // nothing changes, for a target that is not after that stage. Saves, as a new stage of the
    // clock does.
    bool jumpToLevel(StressTestLevel* target);
    // Closes every stage at the end of the test with its unrun planned time, chooses the ST lead
    // printed for the stages from the kept exercise recording and saves.
    void recordCompleted(const RecordedValues& recorded);
    // The same unsaved, for a completion that saves its results with the closed stages at once.
    void closeStages(const RecordedValues& recorded);
    // The event lead with the highest ST of the kept exercise recording; -1 when none.
    int64_t foundMaximumSTLead(const RecordedValues& recorded) const;
    // The lowest ST in mV of any lead over the kept exercise recording; 0 when none is below 0.
    float maximumSTDepression(const RecordedValues& recorded) const;
    // The highest heart rate of the kept exercise recording; 0 without one.
    uint16_t maximumHR(const RecordedValues& recorded) const;
    // The latest blood pressure taken at or before the second, or nullptr.
    BPResult* BPbefore(float second) const;
    // The earliest of the highest systolic pressures, or nullptr.
    BPResult* maximumBP() const;
    // The highest rate-pressure product; -1 without blood pressures.
    float maximumBPHR() const;
    // Makes the maximum-heart-rate event from the exercise phase's rates (index = second); the
    // latest of equal highest rates wins, and a maximum at second 0 makes none. Unsaved.
    void addMaximumHREventWith(const std::vector<int16_t>& rates);
    // Rebuilds the six extreme ST results over all leads of the kept exercise recording; a
    // result no second reached is deleted. Saves. Nothing changes while the exercise recording
    // holds no second to read (its folder out of reach).
    void cauculateST(const RecordedValues& recorded);
    // Rebuilds the four top ST events over the enabled leads; one no second reached, or whose
    // extreme stays within the test's ST event threshold of its kind, is deleted. Reads the kept
    // exercise recording, so completion calls it once the recording is kept. Saves; nothing
    // changes while the exercise recording holds no second to read.
    void cauculateTopST(const RecordedValues& recorded);
    // Highest treadmill speed (treadmill tests) or power of the seconds a ≤ s < b of the kept
    // recording; highest grade or pedal rate of a ≤ s ≤ b.
    float maximumSpeedOrPowerFrom(float from, float to, const RecordedValues& recorded) const;
    float maximumSlopeOrRPMFrom(float from, float to, const RecordedValues& recorded) const;
    float maximumLoad(const RecordedValues& recorded) const;
    float maximumSpeed(const RecordedValues& recorded) const { return maximumLoad(recorded); }
    float maximumGrade(const RecordedValues& recorded) const;
    // Pairs of power (W) and heart rate of the kept recording for the work capacity: linear,
    // the rise from the first second at 120 /min to the highest rate (or the first above 169);
    // otherwise the last ten seconds of every stage that ran. A treadmill's power is the one
    // its speed and grade ask of a body of the weight.
    void getPWCSample(std::vector<double>& powers, std::vector<double>& hrs, bool linear, float bodyWeight,
                      const RecordedValues& recorded) const;
    // The work capacity at 130, 150 and 170 /min in W/kg (70 kg when the test has no weight);
    // 0 where it cannot be read. With log, the samples go to powers.plist and hrs.plist.
    void PWC(float& pwc130, float& pwc150, float& pwc170, bool linear, bool log,
             const RecordedValues& recorded) const;
    // The report's summary text, empty to start with; computes the ST results first when the
    // test has none yet.
    QString reportSummery(const RecordedValues& recorded);
    // The six extreme ST results the test has, in report order; only those to print.
    QList<STStressResult*> stResults() const;
    QList<STStressResult*> stResultsPrintOnly() const;
    // Seconds of the exercise phase: real, what was recorded; otherwise the planned protocol
    // with the stages cut short counted in full.
    float runningDurationWithReal(bool real) const;
    // The pre-test levels' durations and the exercise phase.
    float durationWithReal(bool real) const;
    // Seconds of the exercise phase the stages performed: a stage never begun adds none, whatever
    // its plan, so a test that never exercised has none.
    float performedRunningSeconds() const;
    // The stage that holds a second of the exercise phase: the current stage or the first that
    // ends at or after it; the last stage when none does.
    StressTestLevel* levelFor(float second) const;
    // Whether a record's second lies in the test's time line: from its start to the end of its
    // last recorded second, with room for a reading that comes in as the test stops. No stage and no
    // recorded value belong to any other second.
    bool holdsSecond(float second) const;
    // A reading of the exercise kept once the report's highest pressure was set (the report was
    // shown or confirmed) is that highest when it is higher, as it would have been had it come before.
    void raiseReportedMaximum(const BPResult& reading);

    StoredValue<QString> name{this, u"name"};
    StoredValue<QString> nameRecovery{this, u"nameRecovery"};
    StoredValue<QString> folder{this, u"folder"};
    StoredValue<QDateTime> date{this, u"date"};
    // 1 treadmill, 2 ergometer, 0 none.
    StoredValue<qint64> device_Type{this, u"device_Type"};
    StoredValue<QString> ecg_device_info{this, u"ecg_device_info"};
    StoredValue<QString> event_leads{this, u"event_leads"};
    StoredValue<qint64> predMaxHR{this, u"predMaxHR"};
    StoredValue<qint64> targetHR{this, u"targetHR"};
    StoredValue<qint64> printSTLead{this, u"printSTLead"};
    StoredValue<qint64> panoLead{this, u"panoLead"};
    // Whole seconds of the exercise recording that were saved, when saving stopped short of the
    // test's end (a full disk); unset when everything was saved.
    StoredValue<qint64> recordedUntil{this, u"recordedUntil"};
    // What the test waits for before it is whole (TestWait); unset in a store of an earlier
    // version, where the recovery reads it once from what that version left.
    StoredValue<qint64> waitsFor{this, u"waitsFor"};
    TestWait wait() const { return TestWait(waitsFor()); }
    void setWait(TestWait wait) { waitsFor = qint64(wait); }
    // The key (URI()) of the stored test a re-test is being made from; unset once it is whole.
    StoredValue<QString> retestOf{this, u"retestOf"};
    // Why the last start or opening could not complete the test, as its alert said it; empty once
    // completed or before any tried. Not stored: each start finds it anew.
    const QString& whyNotCompleted() const { return whyNotCompleted_; }
    void setWhyNotCompleted(const QString& why) { whyNotCompleted_ = why; }
    StoredValue<float> event_STElevation{this, u"event_STElevation"};
    StoredValue<float> event_STDepression{this, u"event_STDepression"};
    StoredValue<float> event_DeltaSTElevation{this, u"event_DeltaSTElevation"};
    StoredValue<float> event_DeltaSTDepression{this, u"event_DeltaSTDepression"};
    StoredValue<float> event_STDuration{this, u"event_STDuration"};
    StoredValue<float> event_BP_Sys{this, u"event_BP_Sys"};
    StoredValue<float> evnet_BP_Dia{this, u"evnet_BP_Dia"};
    StoredValue<float> event_SpO2_Value{this, u"event_SpO2_Value"};
    StoredValue<float> event_SpO2_Duration{this, u"event_SpO2_Duration"};
    StoredValue<QString> testReason{this, u"testReason"};
    StoredValue<QString> stopReason{this, u"stopReason"};
    StoredValue<QString> medicalHistory{this, u"medicalHistory"};
    StoredValue<QString> testResult{this, u"testResult"};
    StoredValue<QString> conclusion{this, u"conclusion"};
    StoredValue<QString> med{this, u"med"};
    StoredValue<QString> attending{this, u"attending"};
    StoredValue<float> pwc130{this, u"pwc130"};
    StoredValue<float> pwc150{this, u"pwc150"};
    StoredValue<float> pwc170{this, u"pwc170"};
    StoredValue<float> printStaticHR{this, u"printStaticHR"};
    StoredValue<float> printMaxHR{this, u"printMaxHR"};
    StoredValue<float> printMaxSpeed{this, u"printMaxSpeed"};
    StoredValue<float> printMaxGrade{this, u"printMaxGrade"};
    StoredValue<float> printMaxLoad{this, u"printMaxLoad"};
    StoredValue<float> printDuck{this, u"printDuck"};
    StoredValue<QString> printDuckType{this, u"printDuckType"};
    StoredValue<float> weight{this, u"weight"};
    StoredValue<float> height{this, u"height"};

    StoredLink<Patient> patient{this, u"patient"};
    StoredList<StressTestLevel> levels{this, u"levels"};
    StoredList<STEvent> events{this, u"events"};
    StoredList<STTopEvent> topevents{this, u"topevents"};
    StoredList<ManualEvent> manualevents{this, u"manualevents"};
    StoredList<BPResult> bps{this, u"bps"};
    StoredList<SpO2Event> spo2events{this, u"spo2events"};
    StoredList<BPEvent> bpevents{this, u"bpevents"};
    StoredLink<MaxHREvent> maxHREvent{this, u"maxHREvent"};
    StoredLink<STStressResult> stResultMaximumSTDepression{this, u"stResultMaximumSTDepression"};
    StoredLink<STStressResult> stResultMaximumDeltaSTDepression{this, u"stResultMaximumDeltaSTDepression"};
    StoredLink<STStressResult> stResultMaximumSTElevation{this, u"stResultMaximumSTElevation"};
    StoredLink<STStressResult> stResultMaximumDeltaSTElevation{this, u"stResultMaximumDeltaSTElevation"};
    StoredLink<STStressResult> stResultDownSTSlope{this, u"stResultDownSTSlope"};
    StoredLink<STStressResult> stResultUpSTSlope{this, u"stResultUpSTSlope"};
    StoredLink<BPResult> printBPResult{this, u"printBPResult"};
    StoredLink<BPResult> printMaxBPResult{this, u"printMaxBPResult"};
    StoredLink<StaticLevel> staticECG{this, u"staticECG"};
    StoredLink<StaticLevel> warmup{this, u"warmup"};
    StoredLink<StaticLevel> deepbreathing{this, u"deepbreathing"};

private:
    QString suggestedFileName(const QString& extension) const;
    // The stage a jump finishes: the current one, or the started first stage before its first second.
    StressTestLevel* levelToLeave() const;
    void addPWCSample(float second, std::vector<double>& powers, std::vector<double>& hrs, float bodyWeight,
                      const RecordedValues& recorded) const;
    // The resting ST of each lead in µV; 0 without a resting reference.
    std::array<float, 12> restingST() const;
    // Calls visit(second, ST µV, slopes) for each second of the recorded exercise phase of the
    // type; an unreadable second repeats the one before, the first ones count 0.
    template <typename Visit>
    void forEachRunningST(const RecordedValues& recorded, int type, Visit&& visit) const;
    // Calls visit(second) for each second of the exercise phase that the files of the type recorded.
    template <typename Visit>
    void forEachRunningSecond(const RecordedValues& recorded, int type, Visit&& visit) const;

    StressTestLevel* currentLevel_ = nullptr;
    QString whyNotCompleted_;
};

} // namespace corvana

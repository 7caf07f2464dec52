#pragma once

#include "platform/plist/PlistDict.h"
#include "platform/store/StoredLink.h"
#include "platform/store/StoredValue.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace corvana {

class BPResult;
class RecordedValues;
class StressTest;

// One exercise or recovery stage of a test: planned, performed and left-over seconds, start
// and target load, blood-pressure timing, state
// and the colour of its block. Main thread.
class StressTestLevel : public StoredObject
{
public:
    static inline const QString kEntity = QStringLiteral("StressTestLevel");
    // The stored states; a test's completion closes every stage.
    static constexpr int64_t kPending = 0;
    static constexpr int64_t kRunning = 1;
    static constexpr int64_t kFinished = 2;
    static constexpr int64_t kClosed = 3;

    explicit StressTestLevel(const EntityDescription& entity);

    // A new pending stage that has not begun (duration_real -1).
    static StressTestLevel* create();
    // A new stage from its export form, unsaved and without a test.
    static StressTestLevel* importFromDictionary(const QVariantMap& dictionary);
    PlistDict exportToDictionary();

    int64_t state() const { return stateInner(); }
    void setState(int64_t state) { stateInner = state; }
    // A stage running or run out, before the completion closes it.
    static constexpr bool begun(int64_t state) { return state == kRunning || state == kFinished; }
    bool begun() const { return begun(state()); }
    bool isRecoveryLevel() const { return name().contains(QStringLiteral("Recovery")); }
    // The block colour "r;g;b;a"; white when the text is not four numbers.
    QColor bgColor() const;
    void setBgColor(const QColor& color);

    // Where the stage lies on the exercise time line: after the planned time of the pending and
    // running stages before it and the performed time of the finished and closed ones.
    float beginSecond() const;
    float endSecond() const { return beginSecond() + duration_real() - 0.1f; }
    bool isNextLevel() const;
    // Seconds the stage takes on the test's time line: planned while pending, the longer of
    // planned and performed while running, performed when finished; a closed stage adds its
    // left-over time unless only what was performed counts (`real`).
    float laidOutSeconds(bool real) const;

    float METs() const;
    float fromMET() const;
    QString stringMETsVO2() const;
    QString stringShortMETsVO2() const;
    QString stringName() const;
    QString stringShortName() const;
    // A load as stage names and load tags give it: speed and grade each with its decimal, or
    // whole watts.
    static QString loadText(bool treadmill, float speed, float grade, float power);

    // The heart rate at the stage's last performed second in the phase being recorded.
    QString HR(const RecordedValues& recorded) const;
    // The test's blood pressures from the stage's begin to 3 s after its last performed second.
    QList<BPResult*> myBPs() const;
    QString getBPHRString() const;
    // The highest ST (mV) of the test's print lead over the stage; -10000 for a stage of a
    // second or less.
    float maximumSTValue(const RecordedValues& recorded) const;
    // The ST (mV) of the test's print lead at the stage's last second; nothing where none was
    // recorded or the print lead is none.
    std::optional<float> endSecondSTValue(const RecordedValues& recorded) const;
    QString descriptionSpO2String(const RecordedValues& recorded) const;
    // The blood-pressure results and events, manual marks, SpO2 and ST events inside the
    // planned stage; a high-pressure event stands in for the result it came from.
    QList<StoredObject*> events() const;

    // Saves the whole store through the test; false without a test or patient.
    bool save();

    // Kept in memory only; they start at 0 or NO whenever the stage is loaded.
    bool canJumpToLevel() const { return canJumpToLevel_; }
    void setCanJumpToLevel(bool can) { canJumpToLevel_ = can; }
    int64_t printAutoActionAtSecond() const { return printAutoActionAtSecond_; }
    void setPrintAutoActionAtSecond(int64_t second) { printAutoActionAtSecond_ = second; }
    int64_t printAUtoIntervalSecond() const { return printAUtoIntervalSecond_; }
    void setPrintAUtoIntervalSecond(int64_t seconds) { printAUtoIntervalSecond_ = seconds; }

    template <typename Visit>
    void dictionaryEntries(Visit&& visit)
    {
        visit("name", name);
        visit("duration", duration);
        visit("duration_real", duration_real);
        visit("duration_space", duration_space);
        visit("bgColor", backgroundColor);
        visit("target_speed", targetSpeed);
        visit("target_slope", targetGrade);
        visit("target_power", targetPower);
        visit("from_speed", fromSpeed);
        visit("from_grade", fromGrade);
        visit("from_power", fromPower);
        visit("target_duration", targetDuration);
        visit("state", stateInner);
    }

    StoredValue<qint64> stateInner{this, u"stateInner"};
    StoredValue<QString> backgroundColor{this, u"backgroundColor"};
    StoredValue<QString> name{this, u"name"};
    StoredValue<float> sort{this, u"sort"};
    StoredValue<float> duration{this, u"duration"};
    StoredValue<float> duration_real{this, u"duration_real"};
    StoredValue<float> duration_space{this, u"duration_space"};
    StoredValue<float> targetDuration{this, u"targetDuration"};
    StoredValue<float> targetSpeed{this, u"targetSpeed"};
    StoredValue<float> targetGrade{this, u"targetGrade"};
    StoredValue<float> targetPower{this, u"targetPower"};
    StoredValue<float> fromSpeed{this, u"fromSpeed"};
    StoredValue<float> fromGrade{this, u"fromGrade"};
    StoredValue<float> fromPower{this, u"fromPower"};
    StoredValue<float> firstBPSecond{this, u"firstBPSecond"};
    StoredValue<float> cycleBPSecond{this, u"cycleBPSecond"};
    StoredLink<StressTest> stresstest{this, u"stresstest"};

private:
    BPResult* lastBP() const;

    bool canJumpToLevel_ = false;
    int64_t printAutoActionAtSecond_ = 0;
    int64_t printAUtoIntervalSecond_ = 0;
};

} // namespace corvana

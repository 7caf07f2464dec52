/*
 * Places a stage on the time line of its test and gathers what belongs to it from there. The begin
 * is not stored but summed from the stages that come earlier in the test's list, so a change to an
 * earlier stage moves every later one. Begin and end then pick the stage's pressures and events
 * from the test's records, and its heart rate, ST and SpO2 from the recording passed in. Without a
 * test the begin is 0 and the lists are empty.
 */
#include "app/records/StressTestLevel.h"

#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/BloodPressureText.h"
#include "app/records/LoadMETs.h"
#include "app/records/ManualEvent.h"
#include "app/records/Patient.h"
#include "app/records/RecordDictionary.h"
#include "app/records/RecordedValues.h"
#include "app/records/RecordsLog.h"
#include "app/records/STEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StressTest.h"

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

// Phase types of the recording files: the working files of the phase being recorded, and
// the kept exercise phase.
constexpr int kWorkingPhase = 0;
constexpr int kExercisePhase = 3;
constexpr int kTreadmill = 1;
// Start value of the search for the highest ST, so low that a real reading replaces it; it remains
// as the answer when no reading is found.
constexpr float kNoST = -10000.0f;

// Both ends are open: for a stage from 60 to 120 s, a record at exactly 60 or 120 s is left out.
template <typename Record>
void appendInside(QList<StoredObject*>& found, const QList<Record*>& records, float begin, float end)
{
    for (Record* record : records) {
        if (begin < record->second() && record->second() < end)
            found.append(record);
    }
}

} // namespace

StressTestLevel::StressTestLevel(const EntityDescription& entity)
    : StoredObject(entity)
{
}

StressTestLevel* StressTestLevel::create()
{
    return Patient::createStressTestLevel();
}

StressTestLevel* StressTestLevel::importFromDictionary(const QVariantMap& dictionary)
{
    return RecordDictionary::readInto(create(), dictionary);
}

PlistDict StressTestLevel::exportToDictionary()
{
    return RecordDictionary::write(*this);
}

QColor StressTestLevel::bgColor() const
{
    const QStringList parts = backgroundColor().split(u';');
    // Only the number of parts is checked here: a part that is no number is read by toFloat as 0.
    if (parts.size() != 4)
        return Qt::white;
    return QColor::fromRgbF(parts[0].toFloat(), parts[1].toFloat(), parts[2].toFloat(), parts[3].toFloat());
}

void StressTestLevel::setBgColor(const QColor& color)
{
    // Only a colour given as red, green, blue and alpha has the four parts of the text.
    if (!color.isValid() || (color.spec() != QColor::Rgb && color.spec() != QColor::ExtendedRgb)) {
        qCWarning(lcRecords) << "get color RGBA failed.";
        return;
    }
    // Three decimals keep an 8-bit channel: 128 of 255 is stored as 0.502, and 0.502 times 255
    // rounds to 128 again.
    backgroundColor = QString::asprintf("%.3f;%.3f;%.3f;%.3f", color.redF(), color.greenF(), color.blueF(),
                                        color.alphaF());
}

// Adds up the stages ahead of this one in the order of myLevels. After a finished stage that ran
// 50 of its planned 60 s and a running one planned for 120 s, the next begins at 170 s.
float StressTestLevel::beginSecond() const
{
    const StressTest* test = stresstest();
    if (!test)
        return 0.0f;
    float begin = 0.0f;
    for (const StressTestLevel* stage : test->myLevels()) {
        if (stage == this)
            return begin;
        const int64_t state = stage->state();
        if (state == 0 || state == 1)
            begin += stage->duration();
        else if (state == 2 || state == 3)
            // A stage closed before it began keeps the -1 of one never begun: it ran no time.
            begin += std::max(stage->duration_real(), 0.0f);
    }
    // Reached when the test's list does not hold this stage.
    return 0.0f;
}

bool StressTestLevel::isNextLevel() const
{
    const StressTest* test = stresstest();
    return test && test->nextLevel() == this;
}

float StressTestLevel::laidOutSeconds(bool real) const
{
    // The clamps matter for the -1 of a stage never begun: closed with 60 s left over, it takes 60
    // s on the line, or 0 when only performed time counts.
    switch (state()) {
    case 0:
        return duration();
    case 1:
        return std::max(duration(), duration_real());
    case 2:
        return duration_real();
    case 3:
        return std::max(duration_real(), 0.0f) + (real ? 0.0f : std::max(duration_space(), 0.0f));
    default:
        return 0.0f;
    }
}

float StressTestLevel::METs() const
{
    return LoadMETs::of(stresstest(), targetSpeed(), targetGrade(), targetPower());
}

float StressTestLevel::fromMET() const
{
    return LoadMETs::of(stresstest(), fromSpeed(), fromGrade(), fromPower());
}

QString StressTestLevel::stringMETsVO2() const
{
    // Vo2 is taken from the unrounded METs at 3.5 for each: 10.2 METs print as 10 and 35.7.
    return QString::asprintf("METs: %.0f  Vo2: %.1f", double(METs()), double(METs() * 3.5f));
}

QString StressTestLevel::stringShortMETsVO2() const
{
    return QString::asprintf("%.0f", double(METs()));
}

QString StressTestLevel::stringName() const
{
    const StressTest* test = stresstest();
    const bool treadmill = test && test->deviceType() == kTreadmill;
    return name() + QStringLiteral(" (%1)").arg(loadText(treadmill, targetSpeed(), targetGrade(), targetPower()));
}

QString StressTestLevel::loadText(bool treadmill, float speed, float grade, float power)
{
    return treadmill ? QString::asprintf("%.1fkm/h %.1f%%", double(speed), double(grade))
                     : QString::asprintf("%.0fW", double(power));
}

QString StressTestLevel::stringShortName() const
{
    // Drops the first word: "Stage 3" becomes "3". A name without a blank, or with one at its very
    // start, is kept whole.
    const qsizetype blank = name().indexOf(u' ');
    return blank > 0 ? name().mid(blank + 1) : name();
}

QString StressTestLevel::HR(const RecordedValues& recorded) const
{
    return QStringLiteral("%1 bpm").arg(recorded.loadHRFor(endSecond(), kWorkingPhase));
}

QList<BPResult*> StressTestLevel::myBPs() const
{
    const StressTest* test = stresstest();
    if (!test)
        return {};
    const float begin = beginSecond();
    // The 3 s let in a reading that comes just after the stage. One at 121 s belongs to a stage
    // ending at 120 s and also to the next, if that has run, as its window opens at 120 s.
    const float end = begin + duration_real() + 3.0f;
    qCInfo(lcRecords, "This level from %.0f completed duration: %.0f sec", double(begin), double(duration_real()));
    QList<BPResult*> inside;
    for (BPResult* result : test->myBPs()) {
        qCInfo(lcRecords, "The BPresult at %.0f sec", double(result->second()));
        if (begin <= result->second() && result->second() <= end)
            inside.append(result);
    }
    return inside;
}

BPResult* StressTestLevel::lastBP() const
{
    const QList<BPResult*> results = myBPs();
    return results.isEmpty() ? nullptr : results.last();
}

QString StressTestLevel::getBPHRString() const
{
    const BPResult* result = lastBP();
    return result ? BloodPressureText::product(result->heartRate(), result->systolic()) : QString();
}

float StressTestLevel::maximumSTValue(const RecordedValues& recorded) const
{
    const StressTest* test = stresstest();
    if (!test)
        return kNoST;
    const qint64 lead = test->printSTLead();
    const float begin = beginSecond();
    float highest = kNoST;
    // Stops at whichever ends first, the stage or the recording. Sampling is once a second from
    // the begin, so a fully recorded stage from 60 to 120 s is read at 60 to 119 s.
    const float end = std::min(begin + duration_real(), recorded.recordedSeconds(kExercisePhase));
    for (float second = begin; second < end; second += 1.0f) {
        const auto levels = recorded.loadSTAt(second, kExercisePhase);
        if (levels && lead >= 0 && lead < 12)
            highest = std::max(highest, (*levels)[size_t(lead)] / 1000.0f);
    }
    return highest;
}

std::optional<float> StressTestLevel::endSecondSTValue(const RecordedValues& recorded) const
{
    const StressTest* test = stresstest();
    // A missing test gives -1, which the range check below turns away together with an unset lead.
    const qint64 lead = test ? test->printSTLead() : -1;
    const auto levels = recorded.loadSTAt(endSecond(), kExercisePhase);
    if (!levels || lead < 0 || lead >= 12)
        return std::nullopt;
    return (*levels)[size_t(lead)] / 1000.0f;
}

QString StressTestLevel::descriptionSpO2String(const RecordedValues& recorded) const
{
    const uint16_t spo2 = recorded.loadSpO2For(endSecond(), kExercisePhase);
    return spo2 == 0 ? QStringLiteral("-") : QString::number(spo2);
}

QList<StoredObject*> StressTestLevel::events() const
{
    const StressTest* test = stresstest();
    if (!test)
        return {};
    const float begin = beginSecond();
    // The planned length counts, not the performed one: a stage stopped after 50 of 60 s still
    // takes in records up to 60 s after its begin.
    const float end = begin + duration();
    QList<StoredObject*> found;
    appendInside(found, test->myBPs(), begin, end);
    // Results that give way to a pressure event less than 1 s away, such as one at 90.4 s to an
    // event at 91.0 s. They are removed only at the end, so each event is compared with all
    // results; a result listed twice does no harm to removeAll.
    QList<StoredObject*> replaced;
    for (BPEvent* event : test->myBPEvents()) {
        if (!(begin < event->second() && event->second() < end))
            continue;
        for (StoredObject* record : found) {
            const auto* result = dynamic_cast<BPResult*>(record);
            if (result && std::abs(result->second() - event->second()) < 1.0f)
                replaced.append(record);
        }
        found.append(event);
    }
    appendInside(found, test->myManualevents(), begin, end);
    appendInside(found, test->mySpO2s(), begin, end);
    for (STEvent* event : test->STEvents()) {
        // Here the begin itself counts, so an ST event at second 0 falls into the first stage.
        if (begin <= event->atSecond() && event->atSecond() < end)
            found.append(event);
    }
    for (StoredObject* record : replaced)
        found.removeAll(record);
    return found;
}

bool StressTestLevel::save()
{
    StressTest* test = stresstest();
    return test && test->save();
}

} // namespace corvana

/*
 * Builds whole stress tests for the report tests, with values that can be worked out in advance. A
 * shape says which phases and stages ran, and make turns it into a test by creating the record
 * objects and feeding the data manager second by second, as a recording would. Heart rate, ST
 * level, slope and ECG sample are each a fixed function of the second or sample number and mostly
 * the lead, so two runs give the same recording and an event can repeat the value its second
 * recorded. The data manager must have its rate and current test before data is appended, and each
 * phase is completed before the next one starts.
 */
#pragma once

#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/STEvent.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StaticLevel.h"
#include "app/records/StaticSTResult.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/PrintPageSettings.h"
#include "tests/support/SyntheticEcg.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace corvana::test {

// Print settings of a paper size (mm, in its orientation) and layout; ST in mm.
inline PrintPageSettings paperSettings(QSizeF mm, int64_t layout = PrintPageSettings::kLayout12x1)
{
    PrintPageSettings settings;
    settings.paperMm = mm;
    settings.layout = layout;
    settings.stUnit = PrintPageSettings::kSTUnitMm;
    return settings;
}

// What the amplifier delivered on every lead: the synthetic beat, or samples at full scale,
// alternating +32767 and −32767 or uniformly random over the whole 16-bit range.
enum class RecordedSignal { kSynthetic, kFullScaleAlternating, kFullScaleRandom };

// What a recorded test holds: pre-test phases (0 s for none) and the stages that ran, the
// last one named "Recovery 1" when `recovery`.
struct RecordedShape
{
    int restingSeconds = 10;
    int deepSeconds = 0;
    int warmSeconds = 0;
    // With `recovery` set the last entry is the recovery, so the default is 240 s of exercise and
    // 60 s of recovery. An empty list records no running phase and adds no events.
    QList<int> stageSeconds{120, 120, 60};
    bool recovery = true;
    int64_t deviceType = 1; // 1 treadmill, 2 ergometer
    bool events = true;
    // Shapes the ECG only, at rest and in the recorded phases; the ST templates follow extremeST
    // instead.
    RecordedSignal signal = RecordedSignal::kSynthetic;
    // ST records at the ends of their types: templates alternating at full scale, levels
    // ±32767 µV and slopes ±FLT_MAX mV/s, the sign changing each second.
    bool extremeST = false;
};

// A stress test recorded with the program's record classes and recording writers: a synthetic
// 75 /min ECG on every lead, a heart rate that climbs with the exercise and falls in recovery,
// SpO2, device values, and ST records whose levels drift slowly per lead.
class RecordedTestMaker
{
public:
    // The beat formulas count 2 ms a sample, which holds at 500 per second only. The rate must
    // also stay a multiple of kBatch, or the last batch of a second would run into the next.
    static constexpr int kRate = 500;
    static constexpr int kBatch = 100;
    static constexpr int kTemplateSamples = 400;

    static Patient* patient()
    {
        Patient* made = Patient::createPatient();
        made->firstname = QStringLiteral("Anna");
        made->lastname = QStringLiteral("Keller");
        made->identifier = QStringLiteral("ID-42");
        made->birthday = QDate(1961, 4, 12);
        made->gender = 2;
        made->weight = 64.5f;
        made->height = 168.0f;
        return made;
    }

    // A pre-test phase (recoveryFrom 0) stays near 80 /min.
    static int hrAt(int second, int exerciseSeconds, int recoveryFrom)
    {
        // Must come first: with recoveryFrom 0 no second lies before recovery, so a pre-test phase
        // would otherwise get the falling rate that starts at 170.
        if (recoveryFrom == 0)
            return 80 + second % 5;
        // Integer arithmetic: with 240 s of exercise, second 120 gives 80 + 45 = 125 and second
        // 239 gives 80 + 89 = 169. The inner max keeps a zero length from dividing by zero.
        if (second < recoveryFrom)
            return std::min(172, 80 + second * 90 / std::max(1, exerciseSeconds));
        // One beat less each second from 170, so 59 s into recovery it is 111; from 80 s on it
        // stays at 90.
        return std::max(90, 170 - (second - recoveryFrom));
    }
    // Swings between -80 and +40 µV over about 565 s, each lead one radian ahead of the one
    // before, so the leads differ at the same second.
    static int16_t stAt(int second, int lead) { return int16_t(std::lround(-60.0 * std::sin(second / 90.0 + lead) - 20.0)); }

    // The owner must not be null: its weight and height are read here.
    static StressTest* make(Patient* owner, NSStressTestDataManager& files, const RecordedShape& shape)
    {
        StressTest* test = Patient::createStressTest();
        test->patient = owner;
        test->weight = owner->weight();
        test->height = owner->height();
        test->name = QStringLiteral("Bruce");
        test->date = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
        test->device_Type = shape.deviceType;
        test->ecg_device_info = QStringLiteral("Demo amplifier");
        test->predMaxHR = 180;
        test->printSTLead = 5;
        files.setRate(kRate);
        files.setCurrentStressTest(test);

        // The resting ECG is set on its level directly and does not pass through the data manager,
        // so this phase needs no completing call.
        if (shape.restingSeconds > 0)
            test->staticECG = restingLevel(test, shape);
        if (shape.deepSeconds > 0) {
            test->deepbreathing = phaseLevel(test, QStringLiteral("Breath"), shape.deepSeconds, shape.extremeST);
            // The append calls name no phase; the type is given only when the phase is completed.
            // Recording and completing must therefore stay paired, before the next phase appends.
            // A speed of 0 is a fixed load here, as only a negative one asks for the stepped load.
            record(files, shape.deepSeconds, 0, 0, shape, 0.0f);
            files.completedECGsWithDuration(-1.0f, NSStressTestDataManager::kDeepBreathing);
        }
        if (shape.warmSeconds > 0) {
            StaticLevel* warm = phaseLevel(test, QStringLiteral("Warm up"), shape.warmSeconds, shape.extremeST);
            warm->targetSpeed = 2.0f;
            warm->targetPower = 25.0f;
            test->warmup = warm;
            record(files, shape.warmSeconds, 0, 0, shape, 2.0f);
            files.completedECGsWithDuration(-1.0f, NSStressTestDataManager::kWarmUp);
        }
        int exercise = 0;
        int recoveryFrom = 0;
        for (qsizetype i = 0; i < shape.stageSeconds.size(); ++i) {
            const bool recovery = shape.recovery && i == shape.stageSeconds.size() - 1;
            StressTestLevel* stage = StressTestLevel::create();
            stage->sort = float(i + 1);
            stage->name = recovery ? QStringLiteral("Recovery 1") : QStringLiteral("Stage %1").arg(i + 1);
            stage->duration = float(shape.stageSeconds[i]);
            stage->duration_real = float(shape.stageSeconds[i]);
            stage->setState(3);
            stage->stresstest = test;
            // Takes the end of this stage, so it must run before the sum below grows. For 120, 120
            // and 60 it becomes 120, then 240, and recovery leaves it there while the sum reaches
            // 300.
            if (!recovery)
                recoveryFrom = exercise + shape.stageSeconds[i];
            exercise += shape.stageSeconds[i];
        }
        if (!shape.recovery)
            recoveryFrom = exercise;
        if (exercise > 0) {
            // All stages are recorded as one running phase, with seconds counted on from the first
            // stage through recovery.
            record(files, exercise, 0, recoveryFrom, shape, -1.0f);
            files.completedECGsWithDuration(-1.0f, NSStressTestDataManager::kRunning);
        }
        files.setCurrentStressTest(test);
        if (shape.events && exercise > 0)
            addEvents(test, exercise, recoveryFrom);
        return test;
    }

    // Two minute-long stages of exercise with one manual mark, the patient's chest pain at 40 s,
    // and no other event.
    static StressTest* markedAt40(NSStressTestDataManager& files, ManualEvent*& mark)
    {
        RecordedShape shape;
        shape.stageSeconds = {60, 60};
        // Otherwise addEvents would put its own mark at 40 s beside the one made below.
        shape.events = false;
        StressTest* test = make(patient(), files, shape);
        mark = Patient::createManualEvent();
        mark->second = 40;
        mark->symptom = QStringLiteral("Chest pain");
        mark->test = test;
        return test;
    }

    // ECG from sample `first`: on the synthetic signal every lead a scaled copy of a 75 /min beat.
    static EcgBatch ecg(int64_t first, int64_t count, RecordedSignal signal = RecordedSignal::kSynthetic)
    {
        // Built once and shared by all calls: 2000 samples of 2 ms are 4 s, exactly five beats of
        // 800 ms, so the wrap at its end leaves no jump.
        static const std::vector<int16_t> cycle = [] {
            std::vector<int16_t> samples;
            for (int k = 0; k < 4 * kRate; ++k) {
                // Folds the time into -400 to 398 ms around the beat: sample 199 is at 398, sample
                // 200 at -400, sample 400 at 0 again.
                const double ms = std::fmod(k * 2.0 + 400.0, 800.0) - 400.0;
                samples.push_back(int16_t(syntheticBeatUv(ms)));
            }
            return samples;
        }();
        EcgBatch batch;
        for (std::size_t lead = 0; lead < batch.size(); ++lead) {
            // Lead 0 is scaled by 0.5 and lead 11 by 1.05; lead 3 is inverted, at -0.65.
            const double scale = (lead == 3 ? -1.0 : 1.0) * (0.5 + 0.05 * double(lead));
            for (int64_t n = first; n < first + count; ++n) {
                switch (signal) {
                case RecordedSignal::kSynthetic:
                    batch[lead].push_back(int16_t(cycle[std::size_t(n % int64_t(cycle.size()))] * scale));
                    break;
                case RecordedSignal::kFullScaleAlternating: batch[lead].push_back(fullScale(n)); break;
                case RecordedSignal::kFullScaleRandom: batch[lead].push_back(randomSample(n, lead)); break;
                }
            }
        }
        return batch;
    }

    // +32767 at even n, −32767 at odd n.
    static int16_t fullScale(int64_t n) { return n % 2 == 0 ? 32767 : -32767; }
    // A fixed pseudo-random sample of the whole 16-bit range (a 64-bit mix of n and the lead),
    // the same at every run.
    static int16_t randomSample(int64_t n, std::size_t lead)
    {
        // Depends on n and the lead alone, so the way a recording is cut into batches does not
        // change its samples. The unsigned products wrap by design, and the top 16 bits become the
        // sample.
        uint64_t x = uint64_t(n) * 0x9E3779B97F4A7C15ull + uint64_t(lead) * 0xBF58476D1CE4E5B9ull;
        x ^= x >> 31;
        x *= 0x94D049BB133111EBull;
        x ^= x >> 29;
        return int16_t(uint16_t(x >> 48));
    }

    static QList<QList<int>> templates(int second, bool extreme = false)
    {
        QList<QList<int>> all;
        for (int lead = 0; lead < 12; ++lead) {
            // One 800 ms beat with its zero time at sample 150. The second's ST level is added to
            // samples 171 to 249, 42 to 198 ms after it, so the drawn curve moves with the
            // recorded level. The extreme form alternates by sample, not by second.
            QList<int> beat;
            for (int k = 0; k < kTemplateSamples; ++k)
                beat.append(extreme ? fullScale(k)
                                    : int(syntheticBeatUv((k - 150) * 2.0) * (0.5 + 0.05 * lead)) +
                                          (k > 170 && k < 250 ? stAt(second, lead) : 0));
            all.append(beat);
        }
        return all;
    }
    static int16_t levelAt(int second, int lead, bool extreme)
    {
        return extreme ? fullScale(second) : stAt(second, lead);
    }
    static float slopeAt(int second, int lead, bool extreme)
    {
        constexpr float kLargest = std::numeric_limits<float>::max();
        if (extreme)
            return second % 2 == 0 ? kLargest : -kLargest;
        return float(std::cos(second / 60.0 + lead)) * 2.0f;
    }

private:
    static StaticLevel* phaseLevel(StressTest* test, const QString& posture, int seconds, bool extremeST)
    {
        StaticLevel* level = Patient::createStaticLevel();
        level->posture = posture;
        level->duration = float(seconds);
        level->rate = float(kRate);
        level->test = test;
        // A supine level gets its reference from restingLevel, after its ECG is set; the other
        // phases get theirs here, so each has one.
        if (posture != QStringLiteral("Supine"))
            attachReference(level, extremeST);
        return level;
    }

    static StaticLevel* restingLevel(StressTest* test, const RecordedShape& shape)
    {
        StaticLevel* level = phaseLevel(test, QStringLiteral("Supine"), shape.restingSeconds, shape.extremeST);
        level->setECG(ecg(0, int64_t(shape.restingSeconds) * kRate, shape.signal), kRate);
        attachReference(level, shape.extremeST);
        BPResult* pressure = Patient::createBPResult();
        pressure->systolic = 125.0f;
        pressure->diastolic = 82.0f;
        level->bpResult = pressure;
        return level;
    }

    static void attachReference(StaticLevel* level, bool extremeST)
    {
        QList<int16_t> uvs;
        QList<float> slopes;
        for (int lead = 0; lead < 12; ++lead) {
            // Second 0 is even, so an extreme reference has +32767 on every lead.
            uvs.append(levelAt(0, lead, extremeST));
            slopes.append(extremeST ? slopeAt(0, lead, true) : 0.1f * float(lead));
        }
        StaticSTResult* reference = StaticSTResult::initWith(templates(0, extremeST), uvs, slopes, 100, 150, 80);
        // The link is set from both sides, so each record can reach the other.
        reference->level = level;
        level->stresult = reference;
    }

    static void record(NSStressTestDataManager& files, int seconds, int origin, int recoveryFrom,
                       const RecordedShape& shape, float fixedSpeed)
    {
        for (int s = 0; s < seconds; ++s) {
            // Sample numbers run on across seconds, which keeps the beat continuous: second 3
            // starts at sample 1500 when origin is 0.
            const int64_t first = int64_t(origin + s) * kRate;
            for (int64_t n = 0; n < kRate; n += kBatch)
                files.appendECGs(ecg(first + n, kBatch, shape.signal));
            files.appendHR(hrAt(s, recoveryFrom, recoveryFrom));
            // 97, 96 and 95 in turn, changing every 120 s, with a single-second drop to 50 at
            // seconds 50, 147, 244 and so on.
            files.appendSpO2(s % 97 == 50 ? 50 : 97 - (s / 120) % 3);
            // The load steps every 120 s whatever the stage lengths: 2.7, then 4.0 from second
            // 120. The min holds it from recoveryFrom on, at 5.3 when that is 240.
            const float speed = fixedSpeed >= 0 ? fixedSpeed : 2.7f + 1.3f * float(std::min(s, recoveryFrom) / 120);
            // The values of the device not in use are passed as -1. Any type other than 1 is
            // recorded as an ergometer, with 25 times the speed as power: 67.5, then 100.
            if (shape.deviceType == 1)
                files.appendTreanmillSpeed(speed, 10.0f + 2.0f * float(std::min(s, recoveryFrom) / 120), -1.0f, -1.0f);
            else
                files.appendTreanmillSpeed(-1.0f, -1.0f, 25.0f * speed, 60.0f);
            std::vector<std::vector<int16_t>> beats;
            std::vector<int16_t> levels;
            std::vector<float> slopes;
            const QList<QList<int>> shapes = templates(s, shape.extremeST);
            for (int lead = 0; lead < 12; ++lead) {
                beats.emplace_back(shapes[lead].begin(), shapes[lead].end());
                levels.push_back(levelAt(s, lead, shape.extremeST));
                slopes.push_back(slopeAt(s, lead, shape.extremeST));
            }
            files.appendSTtemplates(beats, levels, slopes, 100, 150, 80);
        }
    }

    static void addEvents(StressTest* test, int exercise, int recoveryFrom)
    {
        ManualEvent* mark = Patient::createManualEvent();
        // Stays inside a short recording: 20 s in all puts the mark at second 19.
        mark->second = float(std::min(40, exercise - 1));
        mark->symptom = QStringLiteral("Chest pain");
        mark->test = test;
        STEvent* st = Patient::createSTEvent();
        st->startSecond = float(exercise / 2 - 5);
        st->atSecond = float(exercise / 2);
        st->test = test;
        // With recovery from 240 the pressures fall at seconds 60 and 230, with systolic values of
        // 133 and 141.5.
        for (int second : {60, recoveryFrom - 10}) {
            BPResult* pressure = Patient::createBPResult();
            pressure->second = float(second);
            pressure->systolic = 130.0f + float(second) / 20;
            pressure->diastolic = 84.0f;
            // The same arguments as in record, so the pressure carries the rate recorded for its
            // second, 102 at second 60 when recovery starts at 240.
            pressure->heartRate = float(hrAt(second, recoveryFrom, recoveryFrom));
            pressure->test = test;
        }
        MaxHREvent* maximum = Patient::createMaxHREvent();
        // The last second before recovery, with the rate recorded there: second 239 and 169 for
        // the default stages.
        maximum->second = float(recoveryFrom - 1);
        maximum->hr = float(hrAt(recoveryFrom - 1, recoveryFrom, recoveryFrom));
        maximum->test = test;
        test->maxHREvent = maximum;
    }
};

} // namespace corvana::test

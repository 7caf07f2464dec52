/*
 * Builds one recorded exercise test in memory and in a store, with values simple enough that a
 * test can work out what a report should show. SetUp creates the patient and the test, hangs the
 * resting phase and the three levels on it, plays the recording into `files` second by second and
 * then saves. The other helpers add pressures and events to `test_` for a test body to call
 * afterwards. Two free functions find a visible message box and press one of its buttons.
 */
#pragma once

#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/STEvent.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticAnalisysResultLead.h"
#include "app/records/StaticLevel.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace corvana::test {

// A finished treadmill test in a temporary store, recorded the way the record step writes its
// files: a resting phase with analysis and blood pressure, two exercise stages (the second cut
// short) and a recovery stage, 150 s of exercise recording with
// - heart rate 80 + s / 2 at second s, none at second 20; SpO2 97;
// - device record i: 2 + i / 30 km/h at 10 + i / 15 %;
// - ST of lead aVF −s µV (the deepest ST, −0.149 mV at the end), V5 50 + s µV, others 20 µV.
class RecordedTest : public Records
{
public:
    static constexpr int kSeconds = 150;

    static constexpr int kNoHeartRate = 20;
    // A heart rate of 0 stands for no value at this second. The division is between integers, so
    // the rate rises by one every two seconds: second 0 gives 80, second 41 gives 100 and the last
    // second, 149, gives 154.
    static int hrAt(int s) { return s == kNoHeartRate ? 0 : 80 + s / 2; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        patient_ = readyPatient();
        patient_->identifier = QStringLiteral("P-0815");
        patient_->technician = QStringLiteral("Lena Ost");
        patient_->refMD = QStringLiteral("Dr. Brandt");
        patient_->descrip = QStringLiteral("Hypertension since 2010");
        test_ = newTest(patient_);
        ASSERT_NE(test_, nullptr);
        test_->name = QStringLiteral("Bruce");
        test_->nameRecovery = QStringLiteral("Recovery");
        test_->device_Type = 1;
        test_->printSTLead = 10;
        resting_ = pretest(QStringLiteral("Sitting"), 10);
        test_->staticECG = resting_;
        StaticAnalisysResult* analysis = Patient::createStaticAnalisysResult();
        StaticAnalisysResultLead* all = Patient::createStaticAnalisysResultLead();
        all->hr = QStringLiteral("72");
        StaticAnalisysResultLead* leadI = Patient::createStaticAnalisysResultLead();
        leadI->hr = QStringLiteral("71");
        analysis->all = all;
        analysis->i = leadI;
        resting_->result = analysis;
        BPResult* rest = Patient::createBPResult();
        rest->systolic = 120.0f;
        rest->diastolic = 80.0f;
        resting_->bpResult = rest;
        // The real durations, 60 + 45 + 45, add up to the 150 seconds of kSeconds; change them
        // together, or the levels and the recording no longer cover the same span.
        ran(1, QStringLiteral("Stage 1"), 60, 60);
        ran(2, QStringLiteral("Stage 2"), 60, 45);
        ran(3, QStringLiteral("Recovery 1"), 60, 45);
        record();
        ASSERT_TRUE(test_->save());
    }

protected:
    StaticLevel* pretest(const QString& posture, float duration)
    {
        StaticLevel* level = Patient::createStaticLevel();
        level->posture = posture;
        level->duration = duration;
        level->test = test_;
        return level;
    }
    StressTestLevel* ran(float sort, const QString& name, float planned, float real)
    {
        StressTestLevel* made = stage(test_, sort, name, planned);
        made->duration_real = real;
        made->setState(3);
        return made;
    }
    void record()
    {
        files.setRate(500);
        files.setCurrentStressTest(test_);
        for (int s = 0; s < kSeconds; ++s) {
            files.appendHR(hrAt(s));
            files.appendSpO2(97);
            // The casts to float keep the ramps smooth; integer division would hold the speed at 2
            // for the first 30 seconds. At second 149 the values are about 6.97 and 19.93.
            files.appendTreanmillSpeed(2.0f + float(s) / 30.0f, 10.0f + float(s) / 15.0f, -1.0f, -1.0f);
            std::vector<std::vector<int16_t>> templates(12, std::vector<int16_t>(300, 0));
            // One level per lead, 20 unless set below. At second 149 index 5 holds -149 and index
            // 10 holds 199, both well inside int16_t.
            std::vector<int16_t> levels(12, 20);
            levels[5] = int16_t(-s);
            levels[10] = int16_t(50 + s);
            files.appendSTtemplates(templates, levels, std::vector<float>(12, 0.5f), 12, 40, 60);
        }
        files.completedECGsWithDuration(-1.0f, NSStressTestDataManager::kRunning);
    }
    BPResult* bp(float second, float systolic, float diastolic)
    {
        BPResult* result = Patient::createBPResult();
        result->second = second;
        result->systolic = systolic;
        result->diastolic = diastolic;
        result->test = test_;
        return result;
    }
    BPEvent* bpEvent(float second, float systolic, float diastolic)
    {
        BPEvent* event = Patient::createBPEvent();
        event->second = second;
        event->systolic = systolic;
        event->diastolic = diastolic;
        event->test = test_;
        return event;
    }
    ManualEvent* manual(float second, const QString& symptom)
    {
        ManualEvent* event = Patient::createManualEvent();
        event->second = second;
        event->symptom = symptom;
        event->test = test_;
        return event;
    }
    STEvent* stEvent(float second, const QString& note)
    {
        STEvent* event = Patient::createSTEvent();
        event->atSecond = second;
        event->note = note;
        event->test = test_;
        return event;
    }

    NSStressTestDataManager files;
    Patient* patient_ = nullptr;
    StressTest* test_ = nullptr;
    StaticLevel* resting_ = nullptr;
};

// The question on show, of that title when one is given.
inline QMessageBox* shownQuestion(const QString& title = {})
{
    // Boxes that exist but are hidden are passed over. With two questions open and no title given,
    // whichever comes first in Qt's list is returned, so a test that can have both should name the
    // title.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible() && (title.isEmpty() || box->windowTitle() == title))
            return box;
    }
    return nullptr;
}

// Presses the button of that text on the question on show; false when there is none.
inline bool answerQuestion(const QString& button)
{
    QMessageBox* box = shownQuestion();
    if (!box)
        return false;
    for (QAbstractButton* candidate : box->buttons()) {
        // The comparison is exact and `text()` includes the `&` of a shortcut, so "Yes" does not
        // match "&Yes".
        if (candidate->text() == button) {
            // click() runs directly connected slots before it returns and may close the box, so
            // nothing of the box is touched afterwards.
            candidate->click();
            return true;
        }
    }
    return false;
}

} // namespace corvana::test

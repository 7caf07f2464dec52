#pragma once

#include "app/monitor/EventPopoverBase.h"
#include "app/monitor/UIEventMarkerView.h"
#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STEvent.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/report/PelkPoster.h"
#include "tests/app/monitor/ProgressTestSupport.h"
#include "tests/app/report/PrintErrorAlerts.h"
#include "tests/support/KeptPrintService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>

namespace corvana::test {

// A treadmill test bound to a bar of 1200 × 300 at scale 0.5, with 30 s of 12-lead ECG at
// 500 Hz recorded and one event of every kind: ST episode at 10 s, maximum ST elevation at
// 12 s, SpO2 89 % at 14 s, pressure 200/95 at 16 s, maximum rate 150 at 20 s, a saved mark
// at 22 s and a measured 150/90 at 8 s. The main screen reviews the finished test.
class EventScreen : public Records
{
protected:
    static constexpr int kSeconds = 30;
    static constexpr float kRate = 500.0f;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        test = newTest(readyPatient());
        test->device_Type = 1;
        StaticLevel* resting = Patient::createStaticLevel();
        resting->duration = 60.0f;
        test->staticECG = resting;
        StressTestLevel* stress = stage(test, 1.0f, QStringLiteral("Stress 1"), 120.0f);
        stress->setState(2);
        stress->duration_real = 120.0f;
        addEvents();
        test->save();
        host.state = NotingHost::kReviewState;
    }
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        QApplication::processEvents();
        closePrintErrorAlerts();
        bar.reset();
        Records::TearDown();
    }

    // The recording; `finished` turns it into the exercise files, else it stays the working set.
    void record(bool finished)
    {
        files.setCurrentStressTest(test);
        files.setRate(kRate);
        for (int s = 0; s < kSeconds; ++s) {
            files.appendHR(100);
            files.appendSpO2(97);
            files.appendTreanmillSpeed(2.7f, 10.0f, -1.0f, -1.0f);
            for (int part = 0; part < 5; ++part) {
                EcgBatch batch;
                for (std::size_t lead = 0; lead < batch.size(); ++lead)
                    for (int i = 0; i < 100; ++i) {
                        const double t = (s * 500 + part * 100 + i) / double(kRate);
                        batch[lead].push_back(int16_t(800 * std::exp(-std::pow(std::fmod(t, 0.8) - 0.3, 2) / 0.0004)));
                    }
                files.appendECGs(batch);
            }
        }
        if (!finished)
            return;
        files.completedECGsWithDuration(-1.0f, NSStressTestDataManager::kRunning);
        // Bound again, as an opened test is: the exercise recording's length is known.
        files.setCurrentStressTest(test);
    }
    void showTest()
    {
        bar = std::make_unique<UIMainProgressView>(QRectF(0, 0, 1200, 300), 0.5f);
        bar->setHost(&host);
        bar->setRecordings(&files);
        bar->setCurrentStressTest(test);
        bar->show();
    }

    template <typename Record>
    Record* at(Record* record, float second)
    {
        record->second = second;
        record->test = test;
        return record;
    }
    void addEvents()
    {
        episode = Patient::createSTEvent();
        episode->atSecond = 10.0f;
        episode->startSecond = 8.0f;
        episode->note = QStringLiteral("ST Elevation V2 0.21mV\nST Depression V5 -0.12mV");
        episode->test = test;
        top = at(STTopEvent::create(), 12.0f);
        top->setTopType(2);
        at(Patient::createSpo2Event(), 14.0f)->spo2 = 89.0f;
        BPEvent* high = at(Patient::createBPEvent(), 16.0f);
        high->systolic = 200.0f;
        high->diastolic = 95.0f;
        high->heartRate = 120.0f;
        MaxHREvent* maximum = Patient::createMaxHREvent();
        maximum->second = 20.0f;
        maximum->hr = 150.0f;
        test->maxHREvent = maximum;
        mark = at(Patient::createManualEvent(), 22.0f);
        mark->symptom = QStringLiteral("Dyspnoea");
        mark->print = true;
        mark->manualSaved = true;
        result = at(Patient::createBPResult(), 8.0f);
        result->systolic = 150.0f;
        result->diastolic = 90.0f;
        result->heartRate = 120.0f;
    }

    ProgressMarker* markerOf(ProgressMarker::Kind kind) const
    {
        if (kind == ProgressMarker::Kind::MaxHREvent)
            return bar->maxHREventView();
        const QList<ProgressMarker*>& list = bar->markers(kind);
        return list.isEmpty() ? nullptr : list.first();
    }
    // Taps the marker and answers its new pop-over.
    EventPopoverBase* open(ProgressMarker::Kind kind)
    {
        auto* marker = qobject_cast<UIEventMarkerView*>(markerOf(kind));
        if (!marker)
            return nullptr;
        marker->bgButtonAction();
        return marker->popover();
    }
    static void answer(QMessageBox* box, const QString& text)
    {
        for (QAbstractButton* button : box->buttons())
            if (button->text() == text)
                button->click();
    }
    // A print service on a free port, to which the application's uploads go.
    void startPrintService()
    {
        service = keptPrintService(printed.path(), pages);
        ASSERT_NE(service, nullptr);
    }

    NotingHost host;
    NSStressTestDataManager files;
    StressTest* test = nullptr;
    STEvent* episode = nullptr;
    STTopEvent* top = nullptr;
    ManualEvent* mark = nullptr;
    BPResult* result = nullptr;
    std::unique_ptr<UIMainProgressView> bar;
    QTemporaryDir printed;
    std::unique_ptr<PrintService> service;
    QStringList pages;
};

} // namespace corvana::test

#pragma once

// A stored test and the report window on it, for tests that change the print settings.

#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "app/report/UIReportViewController.h"
#include "tests/app/report/PrintSettingsRecords.h"
#include "tests/support/OpenAlerts.h"

#include <QApplication>

#include <memory>

namespace corvana::test {

class ReportWindowRecords : public PrintSettingsRecords
{
protected:
    static constexpr float kScale = 0.4f;

    // The window and the alerts it left go before the settings are put back.
    void TearDown() override
    {
        window.reset();
        closeAlerts();
        PrintSettingsRecords::TearDown();
    }

    // The report window on `stress`, shown.
    UIReportViewController& open(float scale = kScale)
    {
        window = std::make_unique<UIReportViewController>(&files, scale);
        window->setTest(stress);
        window->show();
        QApplication::processEvents();
        return *window;
    }

    // The test read afresh from its store file, as a later start of the program finds it, with
    // the recording bound anew.
    void readBack()
    {
        const QString key = stress->URI();
        restart();
        stress = Patient::stressTestFrom(key);
        ASSERT_NE(stress, nullptr);
        files.setCurrentStressTest(stress);
    }

    NSStressTestDataManager files;
    StressTest* stress = nullptr;
    std::unique_ptr<UIReportViewController> window;
};

} // namespace corvana::test

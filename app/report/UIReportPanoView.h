#pragma once

#include "app/report/PrintPageSettings.h"
#include "app/report/UIReportPanoContentView.h"

#include <QImage>

namespace corvana {

class NSStressTestDataManager;
class StressTest;

// The full-disclosure page: the content of one lead with its title band, on the base sheet.
// The lead starts as the print settings' full-disclosure lead.
class UIReportPanoView
{
public:
    explicit UIReportPanoView(const PrintPageSettings& settings = PrintPageSettings::current(),
                              int64_t settingsLead = currentSettingsLead());

    // The print settings' full-disclosure lead.
    static int64_t currentSettingsLead();

    void setTest(const StressTest* test, NSStressTestDataManager* files);
    void changeToLead(int64_t lead) { content_.setTargetLead(lead); }
    int64_t currentECGLead() const { return content_.targetLead(); }
    const UIReportPanoContentView& panoContentView() const { return content_; }

    // The content as the screen shows it (without the title band).
    QImage contentImage() const;
    QImage buildReportWithBaseImage(const QImage& base, int number = 0, int total = 0);

    static QImage page(const StressTest& test, NSStressTestDataManager& files, int number = 0, int total = 0);

private:
    PrintPageSettings settings_;
    int64_t settingsLead_;
    UIReportPanoContentView content_;
};

} // namespace corvana

#pragma once

#include "app/report/PrintPageSettings.h"
#include "app/report/UIReportLeadTrendsView.h"
#include "app/report/UIReportTotalTrendsView.h"

#include <QImage>
#include <QSizeF>

#include <array>

namespace corvana {

class NSStressTestDataManager;
class StressTest;

// The trends page: the total chart on top and one ST trend chart per lead below it, three
// leads to a row. The charts show screen colours except while a page image is made.
class UIReportTrendsView
{
public:
    static constexpr float kTotalChartHeight = 614;
    static constexpr float kOverhang = 13;

    explicit UIReportTrendsView(const PrintPageSettings& settings = PrintPageSettings::current());

    // The canvas: the page width by the page height less the header and bottom reserves.
    const QSizeF& paperSize() const { return paperSize_; }
    // Binds the test and reads every lead's ST series from its recording.
    void setTest(const StressTest* test, const NSStressTestDataManager* files);

    const UIReportTotalTrendsView& totalTrendsView() const { return total_; }
    const std::array<UIReportLeadTrendsView, 12>& leadTrendsArray() const { return leads_; }
    QRectF leadChartFrame(int lead) const;

    // The canvas in colour scheme `type` (0 screen, 2 print).
    QImage contentImage(int type = 0);
    // The printed page: the base sheet, the canvas at the content top, the page number when
    // `number` > 0. The charts are back in screen colours afterwards.
    QImage buildReportWithBaseImage(const QImage& base, int number = 0, int total = 0, int type = 2);

    // The trends page of a test from the current settings.
    static QImage page(const StressTest& test, const NSStressTestDataManager& files, int number = 0, int total = 0);

private:
    void setColorType(int type);

    PrintPageSettings settings_;
    QSizeF paperSize_;
    UIReportTotalTrendsView total_;
    std::array<UIReportLeadTrendsView, 12> leads_;
};

} // namespace corvana

/*
 * Lays out and paints the trends page: one chart over the whole test and twelve lead charts in a
 * grid beneath it. The constructor sizes the charts from the paper, setTest fills them, and
 * contentImage paints them onto one canvas that composePage joins to the base sheet. The lead
 * charts hold slope and level series copied at binding, so a changed recording needs setTest
 * again. The total chart is handed the test and the recording themselves, and both must stay alive
 * while it draws.
 */
#include "app/report/UIReportTrendsView.h"

#include "app/records/NSStressTestDataManager.h"
#include "app/records/STSecond.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/report/ReportDrawing.h"
#include "app/report/UIReportBaseObject.h"

#include <QPainter>

#include <limits>

namespace corvana {

namespace {

// Portrait keeps 390 px of header and 100 at the bottom, landscape 310 and 40.
QSizeF canvasSize(const QSizeF& paperMm)
{
    // A square page counts as portrait. A landscape page 1000 px high leaves 650 for the charts.
    const QSizeF page = UIReportBaseObject::pageSize(paperMm);
    const bool portrait = page.width() <= page.height();
    return {page.width(), page.height() - (portrait ? 490 : 350)};
}

} // namespace

// paperSize_ must stay declared before total_ in the class, because members are built in that
// order and total_ takes its width from it.
UIReportTrendsView::UIReportTrendsView(const PrintPageSettings& settings)
    : settings_(settings)
    , paperSize_(canvasSize(settings.paperMm))
    , total_(QSizeF(paperSize_.width() + 2 * kOverhang, kTotalChartHeight))
{
    for (int i = 0; i < 12; ++i) {
        leads_[std::size_t(i)] = UIReportLeadTrendsView(leadChartFrame(i).size());
        leads_[std::size_t(i)].setCurrentLead(i);
        leads_[std::size_t(i)].setSTUnit(settings.stUnit);
    }
}

QRectF UIReportTrendsView::leadChartFrame(int lead) const
{
    // With a canvas of 1174 by 1814, w is 400 and h is 300, so lead 4 (column 1, row 1) starts at
    // x 387, y 914.
    const qreal w = (paperSize_.width() + 2 * kOverhang) / 3;
    const qreal h = (paperSize_.height() - kTotalChartHeight) / 4;
    return {(lead % 3) * w - kOverhang, kTotalChartHeight + (lead / 3) * h, w, h};
}

void UIReportTrendsView::setTest(const StressTest* test, const NSStressTestDataManager* files)
{
    total_.setTest(test, files);
    for (UIReportLeadTrendsView& chart : leads_) {
        chart.setTest(test);
        chart.pretestSlp.clear();
        chart.pretestLvl.clear();
        chart.slp.clear();
        chart.lvl.clear();
    }
    if (!test || !files)
        return;
    // A second without a record is a gap on every lead, never a 0 that reads as measured;
    // reading ends with the recorded seconds.
    const auto readPhase = [&](int type, float seconds, bool pretest) {
        const float readable = files->readableSeconds(seconds, type);
        constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
        // A readable length of 10.5 reads seconds 0 to 10. Slope and level are appended together,
        // found or not, so both series keep the same length.
        for (int s = 0; float(s) < readable; ++s) {
            STSecond st;
            const bool found = files->loadSTAt(float(s), type, st);
            for (std::size_t i = 0; i < leads_.size(); ++i) {
                const float slope = found ? st.STslope[i] : kNone;
                const float level = found ? float(st.STuv[i]) : kNone;
                (pretest ? leads_[i].pretestSlp : leads_[i].slp).append(slope);
                (pretest ? leads_[i].pretestLvl : leads_[i].lvl).append(level);
            }
        }
    };
    readPhase(NSStressTestDataManager::kRunning, test->runningDurationWithReal(true), false);
    // Deep breathing is read before warm-up because both append to the same pre-test series;
    // swapping them would swap their places in time.
    if (const StaticLevel* deep = test->deepbreathing())
        readPhase(NSStressTestDataManager::kDeepBreathing, deep->duration(), true);
    if (const StaticLevel* warm = test->warmup())
        readPhase(NSStressTestDataManager::kWarmUp, warm->duration(), true);
}

void UIReportTrendsView::setColorType(int type)
{
    total_.setColorType(type);
    for (UIReportLeadTrendsView& chart : leads_)
        chart.setColorType(type);
}

QImage UIReportTrendsView::contentImage(int type)
{
    setColorType(type);
    QImage canvas = ReportDrawing::canvas(paperSize_);
    QPainter painter(&canvas);
    painter.save();
    // The total chart is wider than the canvas by twice the overhang, so this shift cuts the same
    // amount off each side.
    painter.translate(-kOverhang, 0);
    total_.paint(painter);
    painter.restore();
    for (int i = 0; i < 12; ++i) {
        painter.save();
        painter.translate(leadChartFrame(i).topLeft());
        leads_[std::size_t(i)].paint(painter);
        painter.restore();
    }
    painter.end();
    setColorType(0);
    return canvas;
}

QImage UIReportTrendsView::buildReportWithBaseImage(const QImage& base, int number, int total, int type)
{
    return UIReportBaseObject::composePage(base, contentImage(type), number, total);
}

QImage UIReportTrendsView::page(const StressTest& test, const NSStressTestDataManager& files, int number, int total)
{
    UIReportTrendsView view;
    view.setTest(&test, &files);
    return view.buildReportWithBaseImage(UIReportBaseObject::buildBaseImageWithStress(test), number, total);
}

} // namespace corvana

#include "app/report/UIReportSampleCardiacBottomCellView.h"

#include "app/records/NSStressTestDataManager.h"
#include "app/records/STSecond.h"
#include "app/records/StaticLevel.h"
#include "app/records/StaticSTResult.h"
#include "app/records/StaticSTResultLead.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/UIReportSampleCardiacBottomSTCellView.h"

#include <QLoggingCategory>
#include <QPainter>

namespace corvana {

namespace {

Q_LOGGING_CATEGORY(lcCycles, "corvana.report.cycles")

float restingRate(const StressTest* test)
{
    const StaticLevel* resting = test ? test->staticECG() : nullptr;
    return resting ? resting->rate() : 0.0f;
}

UIReportSampleCardiacBottomCellView::STData referenceOf(const StaticLevel& level)
{
    UIReportSampleCardiacBottomCellView::STData data;
    data.rate = restingRate(level.test());
    const StaticSTResult* reference = level.stresult();
    if (!reference) {
        qCWarning(lcCycles) << "Warning StaticLevel's stresult is nil.";
        return data;
    }
    data.templates = reference->stTemplates();
    data.uvs = reference->stUvs();
    data.slopes = reference->stSlopes();
    if (const StaticSTResultLead* leadI = reference->i()) {
        data.z = int(leadI->z());
        data.j = int(leadI->j());
        data.jms = int(leadI->jms());
    }
    return data;
}

UIReportSampleCardiacBottomCellView::STData newestOf(const StressTestLevel& stage, const NSStressTestDataManager& files)
{
    UIReportSampleCardiacBottomCellView::STData data;
    data.rate = restingRate(stage.stresstest());
    const float begin = stage.beginSecond();
    STSecond found;
    bool have = false;
    for (float t = begin + stage.duration_real() - 1; t > 0 && t >= begin && !have; t -= 1)
        have = files.loadSTAt(t, NSStressTestDataManager::kRunning, found);
    if (!have)
        return data;
    for (const std::vector<int16_t>& lead : found.templates)
        data.templates.append(QList<int16_t>(lead.begin(), lead.end()));
    data.uvs = QList<int16_t>(found.STuv.begin(), found.STuv.end());
    data.slopes = QList<float>(found.STslope.begin(), found.STslope.end());
    data.z = found.posZ;
    data.j = found.posJ;
    data.jms = found.posJms;
    return data;
}

} // namespace

UIReportSampleCardiacBottomCellView::STData
UIReportSampleCardiacBottomCellView::stDataFor(const StoredObject* target, const NSStressTestDataManager& files)
{
    if (const auto* level = dynamic_cast<const StaticLevel*>(target))
        return referenceOf(*level);
    if (const auto* stage = dynamic_cast<const StressTestLevel*>(target))
        return newestOf(*stage, files);
    STData none;
    none.rate = 600;
    return none;
}

void UIReportSampleCardiacBottomCellView::paint(QPainter& painter, const QSizeF& size, const STData& data,
                                                bool showLeadName, uint32_t stUnit)
{
    const float rowHeight = float(size.height()) / 12;
    float y = 0;
    for (int k = 0; k < 12; ++k, y += rowHeight) {
        UIReportSampleCardiacBottomSTCellView row(QSizeF(size.width(), rowHeight), stUnit);
        row.setRate(data.rate);
        if (data.uvs.size() > k)
            row.setUv(float(data.uvs[k]));
        if (data.slopes.size() > k)
            row.setSlope(data.slopes[k]);
        row.setZ(data.z);
        row.setJ(data.j);
        row.setJMS(data.jms);
        row.setLead(k);
        if (data.templates.size() > k)
            row.setStTemplate(data.templates[k]);
        row.setShowLeadName(showLeadName);
        painter.save();
        painter.translate(0, y);
        row.paint(painter);
        painter.restore();
    }
}

} // namespace corvana

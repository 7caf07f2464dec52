/*
 * Arranges twelve lead cells in two columns of six over a paper background and hands each its part
 * of a result. Paper and cells share pixPermm_, so the beats are drawn to the paper's scale. The
 * paper is created before the cells, which keeps it beneath them.
 */
#include "app/resting/UIStaticLeadsView.h"

#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticLevel.h"
#include "app/resting/MedianBeatScale.h"
#include "app/resting/RestingLog.h"
#include "app/resting/RestingPaper.h"
#include "app/resting/UIStaticLeadPreView.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"
#include "ecgtools/util/Tolvane.h"

namespace corvana {
namespace {

constexpr int kLeads = 12;
constexpr int kRows = 6;
constexpr float kPointsPerMm = 11.185f;

} // namespace

UIStaticLeadsView::UIStaticLeadsView(const QRectF& frame, float scale, QWidget* parent)
    : StandardFramedView(parent), pixPermm_(kPointsPerMm * scale)
{
    setGeometry(frame.toRect());
    setFillColor(Qt::white);
    setCornerRadius(12 * scale);
    const float space = 30 * scale;
    bgView_ = makeRestingPaper(this, frame.size(), space, pixPermm_, scale);
    const double columnWidth = (frame.width() - 2 * space) / 2;
    const double rowHeight = (frame.height() - 2 * space) / kRows;
    for (int lead = 0; lead < kLeads; ++lead) {
        // Leads fill the left column downwards, then the right. Lead 7 lands in the right column
        // at row 7 % 6 = 1; with a width of 1000 at scale 1 its x is 30 + 470 = 500.
        const double x = space + (lead < kRows ? 0 : columnWidth);
        const double y = space + (lead % kRows) * rowHeight;
        auto* cell = new UIStaticLeadPreView(QRectF(x, y, columnWidth, rowHeight), scale, this);
        cell->setLeadname(Tolvane::leadName(lead));
        cell->setEcgRate(ecgRate_);
        cell->setPixPermm(pixPermm_);
        leadsArray_.append(cell);
    }
    speedRateLabel_ = makeCalibrationCaption(this, frame.size(), space, scale);
}

void UIStaticLeadsView::setResult(StaticAnalisysResult* result)
{
    result_ = result;
    // A null result, or one without a level, leaves the previous rate in place; before the first
    // result that is the member's initial value.
    if (result && result->level())
        ecgRate_ = result->level()->rate();
    if (result && ecgRate_ <= 0)
        qCWarning(lcResting) << "Median beats not drawn: sample rate" << ecgRate_;
    // Every cell is rewritten on each call, so none keeps a lead of an earlier result. A cell
    // whose record is missing gets null and draws no beat.
    for (int lead = 0; lead < kLeads; ++lead) {
        leadsArray_[lead]->setEcgRate(ecgRate_);
        StaticAnalisysResultLead* entry = restingLeadEntry(result, lead);
        if (result && !entry)
            qCWarning(lcResting) << "No analysis record for lead" << lead;
        leadsArray_[lead]->setLeadResult(entry);
    }
}

} // namespace corvana

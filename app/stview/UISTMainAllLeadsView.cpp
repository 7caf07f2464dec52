/*
 * Lays out twelve template cells on one sheet of paper and hands each its lead's share of whatever
 * the view receives. Binding a test gives the cells their resting templates and rate, and the
 * setters then pass on templates, levels, slopes and mark positions. Lists go through
 * STLists::twelveOrNone() first, and a lead without an entry gets an empty or zero value, so no
 * cell keeps one from an earlier second.
 */
#include "app/stview/UISTMainAllLeadsView.h"

#include "app/stview/STPaper.h"
#include "app/stview/STRestingReference.h"
#include "app/stview/UISTTemplateCellView.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"
#include "ecgtools/util/Tolvane.h"

namespace corvana {

namespace {

constexpr float kCreationPixPermm = 17;
constexpr const char* kWho = "UISTMainAllLeadsView";

} // namespace

UISTMainAllLeadsView::UISTMainAllLeadsView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , space_(30 * scale)
    , pixPermm_(kCreationPixPermm * scale)
{
    setGeometry(widgetRect(frame));
    STPaper::makeCard(this, 16 * scale);
    const QRectF paper(space_, space_, frame.width() - 2 * space_, frame.height() - 2 * space_);
    bgView_ = STPaper::make(this, paper, pixPermm_);
    const QList<QRectF> frames = cellFrames(frame.size(), space_, pixPermm_);
    for (int lead = 0; lead < frames.size(); ++lead) {
        auto* cell = new UISTTemplateCellView(frames[lead], scale, this);
        cell->setPixPermm(pixPermm_);
        cell->setSpeedX(speedX_);
        cell->setRateY(rateY_);
        cell->setRateECG(0);
        cell->setLeadName(Tolvane::leadName(lead));
        cellsArray_.append(cell);
    }
}

// Leaves a strip of 3 mm free above the cells and 6 mm to their right. A size of 1000 by 800 with
// space 30 and 17 points per mm gives cells of about 279.3 by 172.25, the first at (30, 81), and
// the fourth row ends at 770.
QList<QRectF> UISTMainAllLeadsView::cellFrames(const QSizeF& size, float space, float pixPermm)
{
    const float bw = float(size.width()) - 2 * space;
    const float bh = float(size.height()) - 2 * space;
    const float cw = (bw - 6 * pixPermm) / 3;
    const float ch = (bh - 3 * pixPermm) / 4;
    QList<QRectF> frames;
    float x = space;
    float y = space + 3 * pixPermm;
    for (int lead = 0; lead < STLists::kLeads; ++lead) {
        frames.append(QRectF(x, y, cw, ch));
        x += cw;
        // True after the third cell of a row: in the example above x runs 30, 309.3, 588.7 and
        // then 868, past the limit of 838. The limit leaves out the left space, which gives
        // rounding errors room; a cell must stay wider than that space, or rows would break early.
        if (x >= bw - 6 * pixPermm) {
            x = space;
            y += ch;
        }
    }
    return frames;
}

void UISTMainAllLeadsView::setPixPermm(float pixPermm)
{
    pixPermm_ = pixPermm;
    bgView_->setPixPermm(pixPermm);
    for (UISTTemplateCellView* cell : cellsArray_)
        cell->setPixPermm(pixPermm);
}

void UISTMainAllLeadsView::setCurrentStressTest(StressTest* test)
{
    currentStressTest_ = test;
    // Unbinding empties the cells at once, without waiting for the next second's values.
    if (!test) {
        for (UISTTemplateCellView* cell : cellsArray_)
            cell->empty();
        return;
    }
    const STRestingReference reference = STRestingReference::fromTest(test);
    for (int lead = 0; lead < cellsArray_.size(); ++lead) {
        cellsArray_[lead]->setRateECG(reference.rate());
        cellsArray_[lead]->setStaticTemplatesArray(reference.templateOf(lead));
    }
}

void UISTMainAllLeadsView::setShowingTemplatesArray(const STTemplates& templates)
{
    showingTemplatesArray_ = STLists::twelveOrNone(templates, kWho);
    const STRestingReference reference = STRestingReference::fromTest(currentStressTest_);
    for (int lead = 0; lead < cellsArray_.size(); ++lead) {
        UISTTemplateCellView* cell = cellsArray_[lead];
        // The resting result may not have been there when the test was bound, so a cell still
        // lacking its template gets another chance with each second. One that has its template
        // keeps it.
        if (cell->staticTemplatesArray().isEmpty())
            cell->setStaticTemplatesArray(reference.templateOf(lead));
        cell->setRateECG(reference.rate());
        cell->setShowingTemplatesArray(STLists::entry(showingTemplatesArray_, lead).value_or(STTemplate()));
    }
}

void UISTMainAllLeadsView::setShowingSTuvsArray(const STLevels& levels)
{
    showingSTuvsArray_ = STLists::twelveOrNone(levels, kWho);
    for (int lead = 0; lead < cellsArray_.size(); ++lead)
        cellsArray_[lead]->setShowingSTuv(STLists::entry(showingSTuvsArray_, lead).value_or(0));
}

void UISTMainAllLeadsView::setShowingSTslopesArray(const STSlopes& slopes)
{
    showingSTslopesArray_ = STLists::twelveOrNone(slopes, kWho);
    for (int lead = 0; lead < cellsArray_.size(); ++lead)
        cellsArray_[lead]->setShowingSTslope(STLists::entry(showingSTslopesArray_, lead).value_or(0.0f));
}

void UISTMainAllLeadsView::setPosZ(int64_t z)
{
    // The cells get the narrowed value, so they hold the same position as this view.
    posZ_ = int16_t(z);
    for (UISTTemplateCellView* cell : cellsArray_)
        cell->setPosZ(posZ_);
}

void UISTMainAllLeadsView::setPosJ(int64_t j)
{
    posJ_ = int16_t(j);
    for (UISTTemplateCellView* cell : cellsArray_)
        cell->setPosJ(posJ_);
}

void UISTMainAllLeadsView::setPosJms(int64_t jms)
{
    posJms_ = int16_t(jms);
    for (UISTTemplateCellView* cell : cellsArray_)
        cell->setPosJms(posJms_);
}

} // namespace corvana

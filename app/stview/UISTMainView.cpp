/*
 * Keeps the grid and the one-lead view stacked in the same frame and gives both each test,
 * template, level, slope and position, whichever of them is showing. The setters store the value
 * here first and then hand it on, so a lead switch needs no refeeding. The lead decides which
 * child is visible, and the one-lead view is told the lead only when it is the one shown.
 */
#include "app/stview/UISTMainView.h"

#include "app/stview/STPaper.h"
#include "app/stview/STViewLog.h"
#include "app/stview/UISTMainAllLeadsView.h"
#include "app/stview/UISTMainSingleLeadView.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardTextLabel.h"

#include <QLabel>

namespace corvana {

UISTMainView::UISTMainView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(widgetRect(frame));
    STPaper::makeCard(this, 16 * scale);
    const QRectF inside(0, 0, frame.width(), frame.height());
    allLeadsView_ = new UISTMainAllLeadsView(inside, scale, this);
    allLeadsView_->setPixPermm(14.44f * scale);
    oneLeadView_ = new UISTMainSingleLeadView(inside, scale, this);
    oneLeadView_->setPixPermm(30.67f * scale);
    oneLeadView_->setSpeedX(25);
    oneLeadView_->setRateY(10);
    // Fixed text that matches the 25 and 10 given to the one-lead view just above, so a change
    // there needs a change here. Made after both views, it lies on top of them.
    speed_rateLabel_ = makeStandardTextLabel(this, QRectF(60 * scale, frame.height() - 82 * scale, 300 * scale, 32 * scale), "294559",
                                             QStringLiteral("25mm/s  10mm/mV"), Qt::AlignLeft | Qt::AlignVCenter,
                                             StandardFonts::regular(26 * scale));
    // Has to stay last: it shows one view and hides the other, so both must exist.
    setCurrentLead(kOpeningLead);
}

void UISTMainView::setCurrentLead(int64_t lead)
{
    // A number that is neither a lead nor 12 leaves the shown view and the stored lead as they
    // were.
    if (lead != STLists::kAllLeads && !STLists::isLead(lead)) {
        qCWarning(lcSTView, "UISTMainView: lead %lld is no lead.", static_cast<long long>(lead));
        return;
    }
    currentLead_ = lead;
    const bool all = lead == STLists::kAllLeads;
    allLeadsView_->setVisible(all);
    oneLeadView_->setVisible(!all);
    if (!all)
        oneLeadView_->setCurrentLead(lead);
}

void UISTMainView::setCurrentStressTest(StressTest* test)
{
    // The same pointer again is dropped here and reaches neither child.
    if (test == currentStressTest_)
        return;
    currentStressTest_ = test;
    allLeadsView_->setCurrentStressTest(test);
    oneLeadView_->setCurrentStressTest(test);
}

void UISTMainView::setShowingTemplatesArray(const STTemplates& templates)
{
    showingTemplatesArray_ = templates;
    allLeadsView_->setShowingTemplatesArray(templates);
    oneLeadView_->setShowingTemplatesArray(templates);
}

void UISTMainView::setShowingSTuvsArray(const STLevels& levels)
{
    showingSTuvsArray_ = levels;
    allLeadsView_->setShowingSTuvsArray(levels);
    oneLeadView_->setShowingSTuvsArray(levels);
}

void UISTMainView::setShowingSTslopesArray(const STSlopes& slopes)
{
    showingSTslopesArray_ = slopes;
    allLeadsView_->setShowingSTslopesArray(slopes);
    oneLeadView_->setShowingSTslopesArray(slopes);
}

void UISTMainView::setPosZ(int64_t z)
{
    // Narrowed before it is passed on, so this view and both children hold the same 16-bit index.
    posZ_ = int16_t(z);
    allLeadsView_->setPosZ(posZ_);
    oneLeadView_->setPosZ(posZ_);
}

void UISTMainView::setPosJ(int64_t j)
{
    posJ_ = int16_t(j);
    allLeadsView_->setPosJ(posJ_);
    oneLeadView_->setPosJ(posJ_);
}

void UISTMainView::setPosJms(int64_t jms)
{
    posJms_ = int16_t(jms);
    allLeadsView_->setPosJms(posJms_);
    oneLeadView_->setPosJms(posJms_);
}

} // namespace corvana

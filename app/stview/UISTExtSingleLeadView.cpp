/*
 * Draws the ST templates of one lead, or of all twelve on top of each other, on ECG paper with
 * three tick marks on the zero line. The setters store their value and ask for a repaint. All
 * placing happens in drawing(), which returns a plain description of what to draw, and paintEvent
 * carries it out, so the layout can be examined without a painter. The pull-down's inner value is
 * the lead number, with one extra number for all leads.
 */
#include "app/stview/UISTExtSingleLeadView.h"

#include "app/stview/STPaper.h"
#include "app/stview/STRestingReference.h"
#include "app/stview/STScaleText.h"
#include "app/stview/STTraceGeometry.h"
#include "app/stview/STViewLog.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardTextLabel.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QPainter>

#include <cmath>

namespace corvana {

namespace {

constexpr float kMarkHalfLengthMm = 2;

} // namespace

UISTExtSingleLeadView::UISTExtSingleLeadView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
    , space_(30 * scale)
    , bColor_(Tolvane::colorFromHEXStringwithR(QStringLiteral("1d"), QStringLiteral("20"), QStringLiteral("23")))
    , lColor_(Tolvane::colorFromHEXStringwithR(QStringLiteral("cf"), QStringLiteral("cf"), QStringLiteral("cf")))
    , pixPermm_(25 * scale)
{
    setGeometry(frame.toAlignedRect());
    STPaper::makeCard(this, 16 * scale);
    const float w = float(frame.width());
    const float h = float(frame.height());
    bgView_ = STPaper::make(this, QRectF(space_, space_, w - 2 * space_, h - 2 * space_), pixPermm_);
    speed_rateLabel_ = makeStandardTextLabel(this, QRectF(2 * space_, h - 86 * scale, 300 * scale, 34 * scale),
                                             "294559", STScaleText::of(speedX_, rateY_),
                                             Qt::AlignLeft | Qt::AlignVCenter, StandardFonts::regular(26 * scale));
    STPaper::makeSelectorBackdrop(
        this, QRectF(w - 14 * scale - 180 * scale - space_, space_ - 15 * scale, 216 * scale, 116 * scale));
    leadSelectButton_ =
        new UIStandardSelectButton(QRectF(w - 180 * scale - space_, space_, 180 * scale, 80 * scale), scale, this);
    NSItemObjects items;
    // The <= is meant to include kAllLeads itself, which gives the pull-down its entry for all
    // leads.
    for (int lead = 0; lead <= STLists::kAllLeads; ++lead)
        items.append(NSItemObject(Tolvane::leadName(lead), float(lead)));
    leadSelectButton_->setAvailableItems(items);
    leadSelectButton_->setTitle(Tolvane::leadName(STLists::kAllLeads));
    leadSelectButton_->setInner(float(STLists::kAllLeads));
    leadSelectButton_->setFont(StandardFonts::medium(34 * scale));
    leadSelectButton_->setTitleColor(Tolvane::colorFromHEXString(QStringLiteral("294559")), ControlState::Normal);
    leadSelectButton_->setChangedHandler([this](const QString&) { changeToLead(int64_t(leadSelectButton_->inner())); });
}

void UISTExtSingleLeadView::setCurrentStressTest(StressTest* test)
{
    currentStressTest_ = test;
    update();
}

void UISTExtSingleLeadView::setShowingTemplatesArray(const STTemplates& templates)
{
    showingTemplatesArray_ = STLists::twelveOrNone(templates, "UISTExtSingleLeadView");
    update();
}

void UISTExtSingleLeadView::setPixPermm(float pixPermm)
{
    pixPermm_ = pixPermm;
    // The paper has to follow the same value as the traces, otherwise the curve could not be
    // measured against the grid.
    bgView_->setPixPermm(pixPermm);
    update();
}

void UISTExtSingleLeadView::setCurrentLead(int64_t lead)
{
    // The stored number later indexes the templates, so anything but a single lead or kAllLeads is
    // refused and the former choice stays.
    if (lead != STLists::kAllLeads && !STLists::isLead(lead)) {
        qCWarning(lcSTView, "UISTExtSingleLeadView: lead %lld is no lead.", static_cast<long long>(lead));
        return;
    }
    currentLead_ = lead;
    update();
}

UISTExtSingleLeadView::Drawing UISTExtSingleLeadView::drawing() const
{
    Drawing result;
    result.middle = float(height()) / 2;
    const STRestingReference reference = STRestingReference::fromTest(currentStressTest_);
    const bool all = currentLead_ == STLists::kAllLeads;
    // With all leads on show, lead 0 stands in for the rest: its length decides where the traces
    // begin, so that they share one time axis.
    const int referenceLead = all ? 0 : int(currentLead_);
    const STTraceGeometry geo(pixPermm_, speedX_, rateY_, reference.rate());
    // The test for an empty list must come before the indexed one, since a refused input leaves no
    // entry to look at. In each of these cases the result stays as it was made and paintEvent
    // draws nothing.
    if (!reference.hasLevel() || !geo.isDrawable() || showingTemplatesArray_.isEmpty()
        || showingTemplatesArray_[referenceLead].isEmpty())
        return result;
    result.visible = true;
    const QRect grid = bgView_->geometry();
    // QRect::bottom() is the last row inside, one less than top plus height, hence the + 1. At
    // scale 1, a grid at 30 with a height of 540 gives a clip from 33 to 570.
    result.clip = QRectF(0, grid.top() + 3 * scale_, width(), grid.bottom() + 1 - (grid.top() + 3 * scale_));
    result.pointsPerSample = geo.pointsPerSample();
    result.x0 = geo.centredX0(float(width()), showingTemplatesArray_[referenceLead].size());
    for (int lead = 0; lead < (all ? STLists::kLeads : referenceLead); ++lead)
        result.backgroundLeads.append(lead);
    // The value -1 tells paintEvent that no lead stands out, and the background leads then get the
    // dark colour.
    result.selectedLead = all ? -1 : referenceLead;
    const float jX = geo.xOf(result.x0, posJ_);
    // The third mark lies a time after J, converted from ms to pixels and cut to whole ones: 60 ms
    // at 25 mm/s and 25 pixels per mm is 37.5, so 37.
    const float offset = std::trunc(float(posJms_) / 1000.0f * speedX_ * pixPermm_);
    result.marks = {geo.xOf(result.x0, posZ_), jX, jX + offset};
    return result;
}

void UISTExtSingleLeadView::paintEvent(QPaintEvent*)
{
    const Drawing now = drawing();
    if (!now.visible)
        return;
    const STRestingReference reference = STRestingReference::fromTest(currentStressTest_);
    // Built from the same values as in drawing(), so that the lines fit the x0 and middle worked
    // out there.
    const STTraceGeometry geo(pixPermm_, speedX_, rateY_, reference.rate());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip is meant for the traces only; restoring the painter lifts it before the marks are
    // drawn.
    painter.save();
    painter.setClipRect(now.clip);
    painter.setPen(QPen(now.selectedLead < 0 ? bColor_ : lColor_, 3 * scale_));
    for (int lead : now.backgroundLeads)
        painter.drawPath(geo.polyline(showingTemplatesArray_[lead], now.x0, now.middle));
    // The chosen lead is drawn after the background so that its line lies on top where they cross.
    if (now.selectedLead >= 0) {
        painter.setPen(QPen(bColor_, 3 * scale_));
        painter.drawPath(geo.polyline(showingTemplatesArray_[now.selectedLead], now.x0, now.middle));
    }
    painter.restore();
    painter.setPen(QPen(bColor_, 2 * scale_));
    for (float x : now.marks)
        painter.drawPath(geo.tick(x, now.middle, kMarkHalfLengthMm));
}

} // namespace corvana

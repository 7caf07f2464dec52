/*
 * Builds the ST views as children of the two panels and wires them up through adapters. Levels and
 * lead choices pass between the host and the selector through this object, which the host receives
 * as its lead selector. The panels get bare pointers to adapters owned here, so this object has to
 * stay alive for as long as they use them.
 */
#include "app/stview/STPanelViews.h"

#include "app/monitor/UIBottomRightView.h"
#include "app/monitor/UITopView.h"
#include "app/stview/UILeadControlView.h"
#include "app/stview/UIST2AllView.h"
#include "app/stview/UIST2LeadView.h"
#include "app/stview/UISTExtCustomLeadsView.h"
#include "app/stview/UISTExtSingleLeadView.h"
#include "app/stview/UISTMainView.h"

namespace corvana {

// Forwards the top panel's strip calls to either strip view, so the two need no common base beyond
// a matching setZeroSTstart.
template <typename View>
class STPanelViews::StripAdapter : public STTrendStrip
{
public:
    explicit StripAdapter(View* strip)
        : strip_(strip)
    {
    }
    QWidget* stripWidget() override { return strip_; }
    void setZeroSTstart(float x) override { strip_->setZeroSTstart(x); }

private:
    View* strip_;
};

STPanelViews::STPanelViews(UIBottomRightView& host, UITopView& topPanel, float scale)
    : mainView_(new UISTMainView(host.stMainFrame(), scale, &host))
    , extView_(new UISTExtSingleLeadView(host.lowerFrame(), scale, &host))
    , customView_(new UISTExtCustomLeadsView(host.lowerFrame(), scale, &host))
    , leadControlView_(new UILeadControlView(host.leadControlFrame(), scale, &host))
{
    extView_->setPixPermm(host.extPointsPerMm());
    customView_->setPixPermm(host.customPointsPerMm());
    // The flag decides whether a lead change from the host reaches the view; the two lower views
    // are told not to follow it.
    mainAdapter_ = std::make_unique<STHostedAdapter<UISTMainView>>(mainView_, true);
    extAdapter_ = std::make_unique<STHostedAdapter<UISTExtSingleLeadView>>(extView_, false);
    customAdapter_ = std::make_unique<STHostedAdapter<UISTExtCustomLeadsView>>(customView_, false);
    host.setViews(mainAdapter_.get(), extAdapter_.get(), customAdapter_.get(), this);

    const QRectF stripFrame(0, 0, topPanel.barFrame().right() + 1, 174 * scale);
    stAllView_ = new UIST2AllView(stripFrame, scale, &topPanel);
    stLeadView_ = new UIST2LeadView(stripFrame, scale, &topPanel);
    allStrip_ = std::make_unique<StripAdapter<UIST2AllView>>(stAllView_);
    leadStrip_ = std::make_unique<StripAdapter<UIST2LeadView>>(stLeadView_);
    topPanel.setSTStrips(allStrip_.get(), leadStrip_.get());
}

STPanelViews::~STPanelViews() = default;

QWidget* STPanelViews::selectorWidget()
{
    return leadControlView_;
}

void STPanelViews::setStUvsArray(const STLevelsArray& levels)
{
    leadControlView_->setStUvsArray(STLists::fromOptional(levels));
}

void STPanelViews::setActionHandler(std::function<void(int64_t lead)> handler)
{
    // The handler is moved into the wrapper, which widens the selector's int lead to int64_t. An
    // empty handler is tested at each press, since calling an empty std::function throws.
    leadControlView_->setActionHandler([handler = std::move(handler)](int lead) {
        if (handler)
            handler(lead);
    });
}

} // namespace corvana

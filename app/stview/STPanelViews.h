#pragma once

#include "app/monitor/STLeadSelector.h"
#include "app/monitor/STTrendStrip.h"
#include "app/stview/STHostedAdapter.h"

#include <memory>

namespace corvana {

class UIBottomRightView;
class UIST2AllView;
class UIST2LeadView;
class UITopView;
class UILeadControlView;
class UISTExtCustomLeadsView;
class UISTExtSingleLeadView;
class UISTMainView;

// Builds the ST views of the live screen into the panels that host them: the template panel,
// the enlarged view, the wall-group view and the lead selector into the ST panel host, and the
// two trend strips under the top panel's progress bar. Keeps the adapters the panels drive them
// through; the views belong to the panels. Main thread only.
class STPanelViews : public STLeadSelector
{
public:
    // Each view made in the frame the host gives it, at `scale`.
    STPanelViews(UIBottomRightView& host, UITopView& topPanel, float scale);
    ~STPanelViews() override;

    UISTMainView* mainView() const { return mainView_; }
    UISTExtSingleLeadView* extView() const { return extView_; }
    UISTExtCustomLeadsView* customView() const { return customView_; }
    UILeadControlView* leadControlView() const { return leadControlView_; }
    UIST2AllView* stAllView() const { return stAllView_; }
    UIST2LeadView* stLeadView() const { return stLeadView_; }

    // The lead selector as the host sees it.
    QWidget* selectorWidget() override;
    void setStUvsArray(const STLevelsArray& levels) override;
    void setActionHandler(std::function<void(int64_t lead)> handler) override;

private:
    template <typename View>
    class StripAdapter;

    UISTMainView* mainView_;
    UISTExtSingleLeadView* extView_;
    UISTExtCustomLeadsView* customView_;
    UILeadControlView* leadControlView_;
    UIST2AllView* stAllView_;
    UIST2LeadView* stLeadView_;
    std::unique_ptr<STHostedAdapter<UISTMainView>> mainAdapter_;
    std::unique_ptr<STHostedAdapter<UISTExtSingleLeadView>> extAdapter_;
    std::unique_ptr<STHostedAdapter<UISTExtCustomLeadsView>> customAdapter_;
    std::unique_ptr<STTrendStrip> allStrip_;
    std::unique_ptr<STTrendStrip> leadStrip_;
};

} // namespace corvana

#pragma once

#include "app/monitor/TopPanelBar.h"

namespace corvana {

class UIMainProgressView;

// The progress bar as the top panel drives it. The trend strips reach the bar through their
// own adapters, so the widgets the top panel hands on are not needed here. Main thread.
class ProgressBarAdapter : public TopPanelBar
{
public:
    explicit ProgressBarAdapter(UIMainProgressView& bar) : bar_(bar) {}

    QWidget* barWidget() override;
    void setMyBundle(const char* bundle) override;
    bool frozen() const override;
    void setFrozen(bool frozen) override;
    void setCurrentStressTest(StressTest* test) override;
    StressTest* currentStressTest() const override;
    void keepIndicatorsClearOf(const QRect& controls) override;
    void emergencyStop() override;
    void gotoHome() override;
    void reloadUnitSettings() override;
    void setReview_duration(float seconds) override;
    void setStAllView(QWidget* strip) override { (void)strip; }
    void setStLeadView(QWidget* strip) override { (void)strip; }

private:
    UIMainProgressView& bar_;
};

} // namespace corvana

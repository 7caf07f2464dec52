#pragma once

class QRect;
class QWidget;

namespace corvana {

class StressTest;

// What the top panel and its neighbours ask of the progress bar of the whole test. The bar
// implements it; the top panel places the bar's widget and hands it the ST strips.
// Main thread only.
class TopPanelBar
{
public:
    virtual ~TopPanelBar() = default;
    virtual QWidget* barWidget() = 0;
    virtual void setMyBundle(const char* bundle) = 0;
    // While set no stage advances by itself.
    virtual bool frozen() const = 0;
    virtual void setFrozen(bool frozen) = 0;
    virtual void setCurrentStressTest(StressTest* test) = 0;
    virtual StressTest* currentStressTest() const = 0;
    // The top panel's controls above the bar's right end, in the panel's coordinates; the
    // indicators riding above the bar stay clear of them. Empty while none shows.
    virtual void keepIndicatorsClearOf(const QRect& controls) = 0;
    // Moves the test into recovery.
    virtual void emergencyStop() = 0;
    virtual void gotoHome() = 0;
    virtual void reloadUnitSettings() = 0;
    // Seconds of ECG the bottom panel's review view shows across its width.
    virtual void setReview_duration(float seconds) = 0;
    // The trend strips below the bar; the bar decides which one shows.
    virtual void setStAllView(QWidget* strip) = 0;
    virtual void setStLeadView(QWidget* strip) = 0;
};

} // namespace corvana

#pragma once

#include <functional>

class QWidget;

namespace corvana {

// The treadmill or ergometer load panel the top panel hosts. A panel ignores the loads of
// the other kind of device. Main thread only.
class LoadControlPanel
{
public:
    virtual ~LoadControlPanel() = default;
    virtual QWidget* panelWidget() = 0;
    // Run by the panel's stop action before it commands zero load.
    virtual void setStopHandler(std::function<void()> handler) = 0;
    // Frozen: the clinician sets the load by hand.
    virtual void setFrozen(bool frozen) = 0;
    virtual void emergencyStop() = 0;
    virtual void reset() = 0;
    virtual void setSpeed(float kmh) { (void)kmh; }
    virtual void setSlope(float percent) { (void)percent; }
    virtual void setPower(float watts) { (void)watts; }
};

} // namespace corvana

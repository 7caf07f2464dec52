#pragma once

#include "app/control/ManualLoadPanel.h"

namespace corvana {

// The ergometer's panel in the top panel: the reported power, stepped by 1 W by hand while the
// protocol is held.
class UIErgometerControlView : public ManualLoadPanel
{
    Q_OBJECT

public:
    static constexpr float kPowerStepW = 1.0f;

    UIErgometerControlView(zkDeviceControllerView& devices, TestSource currentTest, float scale = 1.0f,
                           QWidget* parent = nullptr);

    void setPower(float watts) override;
    float power() const { return power_; }
    QLabel* powerLabel() const { return powerLabel_; }

    void quickenPowerButtonAction() { stepPower(+1); }
    void slowenPowerButtonAction() { stepPower(-1); }

protected:
    bool drivesDeviceKind(int64_t kind) const override;
    void sendOrder() override;
    void sendZero() override;
    void showStopped() override;

private:
    void stepPower(int direction);

    QLabel* powerLabel_ = nullptr;
    float orderPower_ = 0.0f;
    float power_ = 0.0f;
};

} // namespace corvana

#pragma once

#include "app/control/ManualLoadPanel.h"

namespace corvana {

// The treadmill's panel in the top panel: speed and grade as reported, stepped by hand while
// the protocol is held.
class UITreadmillControlView : public ManualLoadPanel
{
    Q_OBJECT

public:
    UITreadmillControlView(zkDeviceControllerView& devices, TestSource currentTest, float scale = 1.0f,
                           QWidget* parent = nullptr);

    void setSpeed(float kmh) override;
    void setSlope(float percent) override;
    float speed() const { return speed_; }
    float slope() const { return slope_; }

    QLabel* speedLabel() const { return speedLabel_; }
    QLabel* slopeLabel() const { return slopeLabel_; }

    void quickenSpeedButtonAction() { stepSpeed(+1); }
    void slowenSpeedButtonAction() { stepSpeed(-1); }
    void quickenSlopeButtonAction() { stepGrade(+1); }
    void slowenSlopeButtonAction() { stepGrade(-1); }

protected:
    bool drivesDeviceKind(int64_t kind) const override;
    void sendOrder() override;
    void sendZero() override;
    void showStopped() override;

private:
    void stepSpeed(int direction);
    void stepGrade(int direction);
    // A new order starts from what the labels show.
    void beginOrder();
    void showOrder();

    QLabel* speedLabel_ = nullptr;
    QLabel* slopeLabel_ = nullptr;
    float orderSpeed_ = 0.0f;
    float orderGrade_ = 0.0f;
    float speed_ = 0.0f;
    float slope_ = 0.0f;
};

} // namespace corvana

#pragma once

#include "app/monitor/LoadControlPanel.h"

#include <QList>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

namespace corvana {

class DoubleTapButton;
class StressTest;
class zkDeviceControllerView;

// What the treadmill and ergometer panels share: the manual order collected for half a second
// after the last step press, the frozen (manual) state, and the emergency stop on a double tap.
// Orders go through the device controller only. Manual orders stay within 0 and the model's
// maximum, and an order still collecting is dropped by a stop or reset: the device must not
// start again after the clinician stopped it.
class ManualLoadPanel : public QWidget, public LoadControlPanel
{
    Q_OBJECT

public:
    using TestSource = std::function<StressTest*()>;
    static constexpr int kOrderCollectMs = 500;

    ManualLoadPanel(zkDeviceControllerView& devices, TestSource currentTest, float scale, QWidget* parent);

    QWidget* panelWidget() override { return this; }
    void setStopHandler(std::function<void()> handler) override { stopHandler_ = std::move(handler); }
    void setFrozen(bool frozen) override;
    void emergencyStop() override;
    void reset() override { emergencyStop(); }

    bool frozen() const { return frozen_; }
    bool orderPending() const { return orderTimer_.isActive(); }
    // The labels show what the device reports unless an order is being typed or the load is held.
    bool followsDevice() const { return !orderPending() && !frozen(); }
    // The stop button's double tap.
    void stopButtonAction();
    DoubleTapButton* stopButton() const { return stopButton_; }

protected:
    // Whether the panel drives the device of a test of that stored kind.
    virtual bool drivesDeviceKind(int64_t kind) const = 0;
    virtual void sendOrder() = 0;
    virtual void sendZero() = 0;
    virtual void showStopped() = 0;

    // A step press may change the order: not in a recovery stage.
    bool stepAllowed() const;
    void restartOrderTimer() { orderTimer_.start(); }
    zkDeviceControllerView& devices() const { return devices_; }

    // A rounded box with a value label and its up and down buttons, at x; the label's type fits
    // `widest`, the widest value it is to show.
    QLabel* addValueBox(qreal x, qreal width, int fontSize, const QString& text, const QString& widest,
                        QPushButton*& up, QPushButton*& down);
    // The stop button at x; `hint` tells what a second tap stops.
    void placeStopButton(qreal x, const QString& hint);
    void resizeEvent(QResizeEvent* event) override;

private:
    void setControlsActive(bool active);
    // The top panel holds and releases both panels at once: only the one of the test's device
    // touches the schedule.
    bool drivesCurrentTest() const;

    zkDeviceControllerView& devices_;
    TestSource currentTest_;
    float scale_;
    QList<QLabel*> labels_;
    QList<QPushButton*> stepButtons_;
    DoubleTapButton* stopButton_ = nullptr;
    qreal stopX_ = 0;
    QTimer orderTimer_;
    bool frozen_ = false;
    std::function<void()> stopHandler_;
};

} // namespace corvana

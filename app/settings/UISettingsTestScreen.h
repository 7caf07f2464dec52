#pragma once

#include "devices/ZKStressPortDelegate.h"

#include <QDialog>
#include <QSize>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace corvana {

class StressECGDeviceManager;
class UIStandardButton;
class UIStandardLabel;

class MainThreadPortDelegate;

// A device test screen as the device settings present it: a title bar with the screen's
// title and a Close button over a content area of fixed size. Rows and the content size are
// given in points of the 1440-point-wide screen the screens were laid out on (where the
// design canvas has the scale kLayoutScale); on a wider screen they grow with the UI scale,
// as the buttons sized on the design canvas do, so the two keep their places.
//
// The screen hears the drivers it drives through a forwarder. Closing the screen (the Close
// button, Escape or the window's close box) runs the screen's own stop step, takes the
// forwarder off every driver that still reports to it, and deletes the screen, so no driver
// ever reports to a screen that has gone.
// Main thread only; reports from other threads arrive through the forwarder.
class UISettingsTestScreen : public QDialog, public ZKStressPortDelegate
{
    Q_OBJECT
public:
    static constexpr float kLayoutScale = 1440.0f / 5120.0f;

    ~UISettingsTestScreen() override;

    // Sizes the screen to its content and shows it, window-modal, over the current top screen.
    void present();
    // The Close action.
    void close();
    // The content's fixed size (points as laid out); asking also places the buttons where
    // this screen keeps them.
    QSize preferredContentSize();

    // The actions of the blood-pressure and SpO2 buttons of the screens that have them.
    virtual void start_BP() {}
    virtual void stop_BP() {}
    virtual void request_BP() {}
    virtual void clear_BP() {}
    virtual void start_SpO2() {}
    virtual void stop_SpO2() {}

    QWidget* contentView() const { return content_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QPushButton* closeButton() const { return closeButton_; }
    UIStandardLabel* deviceNameLabel() const { return deviceNameLabel_; }
    UIStandardLabel* portLabel() const { return portLabel_; }
    // The blood-pressure and SpO2 rows; null on a screen without them.
    UIStandardLabel* bpTestResultLabel() const { return bp_.result; }
    UIStandardButton* startBPButton() const { return bp_.start; }
    UIStandardButton* stopBPButton() const { return bp_.stop; }
    UIStandardButton* requestBPButton() const { return bp_.take; }
    UIStandardButton* clearButton() const { return bp_.clear; }
    UIStandardLabel* spO2ResutlLabel() const { return spo2_.result; }
    UIStandardButton* startSpO2Button() const { return spo2_.start; }
    UIStandardButton* stopSpO2Button() const { return spo2_.stop; }

protected:
    UISettingsTestScreen(const QString& title, const QSize& contentSize, float scale,
                         StressECGDeviceManager& manager, QWidget* parent);

    void reject() override;
    virtual void stopBeforeClosing() {}
    // Places the blood-pressure and SpO2 buttons a screen has.
    virtual void placeButtons();

    // The driver reports to this screen until the screen closes.
    void listenTo(const std::shared_ptr<ZKStressDevice>& driver);

    // A blood-pressure or SpO2 request to the device of a role: the exercise device's own
    // functions (role 0) or the separate monitor's (role 1). The role's driver reports here.
    enum class VitalRequest { StartBP, BreakBP, LastBP, ClearBP, StartSpO2, StopSpO2 };
    void requestOf(int role, VitalRequest request);

    StressECGDeviceManager& manager() const { return manager_; }
    float scale() const { return scale_; }
    // Layout points in pixels, and design-canvas units in layout points.
    qreal pt(qreal points) const { return points * pointFactor_; }
    qreal canvas(qreal designUnits) const { return designUnits * scale_ / pointFactor_; }

    // Positions and sizes in layout points, except button and field sizes (design canvas).
    UIStandardLabel* caption(qreal y, const QString& text, qreal x = 0, qreal width = kCaptionWidth);
    // Starts at kValueLeft and fills the rest of the width.
    UIStandardLabel* valueLabel(qreal y, const QString& text);
    // Full width, centred, in the bottom band.
    UIStandardLabel* bottomLabel(const QString& text);
    UIStandardButton* button(const QString& title, qreal y, qreal designWidth = kButtonWidth);
    void centreAt(QWidget* widget, qreal x) const;

    // The blood-pressure rows the device and monitor screens share: "Sys/Dia:" with its
    // result, and Start, Stop, Take and Clear below it.
    struct BPControls
    {
        UIStandardLabel* result = nullptr;
        UIStandardButton* start = nullptr;
        UIStandardButton* stop = nullptr;
        UIStandardButton* take = nullptr;
        UIStandardButton* clear = nullptr;
    };
    // Builds the rows into bp_.
    void buildBPControls(qreal resultY, qreal buttonsY);
    // The SpO2 rows: a caption with the result, and Start SpO2 and Stop SpO2 below it.
    struct SpO2Controls
    {
        UIStandardLabel* result = nullptr;
        UIStandardButton* start = nullptr;
        UIStandardButton* stop = nullptr;
    };
    // Builds the rows into spo2_.
    void buildSpO2Controls(const QString& caption, qreal resultY);
    // The first two rows of every screen: "Device:" and "Port:" with their values.
    void buildDeviceRows(const QString& device);
    // Results as the two screens with blood pressure show them: "120/80 mmHg", "97.000000 %".
    static QString bloodPressureText(float sysMmHg, float diaMmHg);
    static QString spO2Text(float spo2Percent);

    static constexpr qreal kDeviceRow = 40;
    static constexpr qreal kPortRow = 70;
    static constexpr qreal kCaptionWidth = 120;
    static constexpr qreal kRowHeight = 20;
    static constexpr qreal kValueLeft = 140;
    static constexpr qreal kBottomBand = 40;
    static constexpr qreal kButtonWidth = 180;
    static constexpr qreal kSendButtonWidth = 360;
    static constexpr qreal kButtonHeight = 60;

    UIStandardLabel* deviceNameLabel_ = nullptr;
    UIStandardLabel* portLabel_ = nullptr;
    BPControls bp_;
    SpO2Controls spo2_;

private:
    void releaseDrivers();

    StressECGDeviceManager& manager_;
    const float scale_;
    const qreal pointFactor_;
    const QSize contentSize_;
    QWidget* bar_;
    QLabel* titleLabel_;
    QPushButton* closeButton_;
    QWidget* content_;
    bool closing_ = false;

    std::shared_ptr<MainThreadPortDelegate> forwarder_;
    std::vector<std::weak_ptr<ZKStressDevice>> heard_;
};

} // namespace corvana

#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

namespace corvana {

class ErgoSpeedView;
class StandardStateButton;
class zkDeviceControllerView;

// The exercise device's corner of the left panel. The status icon shows the configured kind
// (treadmill or ergometer) and, by being enabled, that the device's port is open; a line under
// it names the port that did not open or the model the device library does not know. The
// pedal-rate gauge covers the whole view while a rate shows, and holding a press on the hidden
// top-left corner walks the gauge through its range (the controller's gauge sweep).
// Follows the controller's signals on its own. Main thread only.
class DeviceStatusView : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* kBundle = "zkDeviceControllerView";
    // Design units, times the UI scale.
    static constexpr qreal kIconSide = 80;
    static constexpr qreal kIconTop = 20;
    static constexpr qreal kPressSide = 60;
    static constexpr int kLongPressMs = 500;

    // The owner gives the view its frame; its parts follow each resize.
    DeviceStatusView(zkDeviceControllerView& controller, float scale, QWidget* parent = nullptr);

    StandardStateButton* deviceButton() const { return deviceButton_; }
    ErgoSpeedView* ergoView() const { return ergoView_; }
    QWidget* longPressArea() const { return longPressArea_; }
    QLabel* problemLabel() const { return problemLabel_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectController();
    void layoutViews();
    // The pictures of kind 1 (treadmill) or 2 (ergometer); any other kind keeps those shown.
    void reloadDeviceType(int kind);
    void setDeviceOpen(bool open);
    // Two short lines, what went wrong and the port or model it concerns, and the whole
    // sentence as the view's tool tip.
    void showProblem(const QString& title, const QString& name, const QString& sentence);
    void clearProblem();

    zkDeviceControllerView& controller_;
    const float scale_;
    StandardStateButton* deviceButton_ = nullptr;
    QLabel* problemLabel_ = nullptr;
    ErgoSpeedView* ergoView_ = nullptr;
    QWidget* longPressArea_ = nullptr;
    QTimer press_;
};

} // namespace corvana

#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace corvana {

// One row of the device check: the device's name and its state as a busy mark (checking) or a
// passed, failed or not-set-up picture.
class UIDeviceCheckTableViewCell : public QWidget
{
    Q_OBJECT

public:
    explicit UIDeviceCheckTableViewCell(const QString& reuseIdentifier, float scale = 1.0f, QWidget* parent = nullptr);

    int state() const { return state_; }
    void setState(int state);
    QColor bgColor() const { return bgColor_; }
    void setBgColor(const QColor& color);
    QString deviceName() const { return deviceName_; }
    void setDeviceName(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QRectF accessoryFrame() const;

    float scale_;
    QLabel* nameLabel_ = nullptr;
    QLabel* stateImageView_ = nullptr;
    QString deviceName_;
    int state_ = 0;
    int busyStep_ = 0;
    int busyTimer_ = 0;
    QColor bgColor_ = Qt::white;
};

} // namespace corvana

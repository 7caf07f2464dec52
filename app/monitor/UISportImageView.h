#pragma once

#include <optional>

#include <QImage>
#include <QLabel>
#include <QList>
#include <QString>

#include <cstdint>

class QTimer;

namespace corvana {

// The runner or cyclist standing on the progress bar's top edge at the present second,
// animated while the exercise device moves. Frames are the pictures of the bundle's folder
// "SportTreadmill" (device kind 1) or "SportBike" (any other), in name order.
// Main thread only.
class UISportImageView : public QLabel
{
    Q_OBJECT

public:
    static constexpr int kCycleMs = 1500;
    static constexpr qreal kFramePoints = 150;

    UISportImageView(float scale, QWidget* parent = nullptr);

    void setMyBundle(const QString& bundle);
    QString myBundle() const { return m_myBundle; }
    // Reloads the frames only when the kind changes.
    void setDeviceType(int64_t deviceType);
    int64_t deviceType() const { return m_deviceType; }
    void setRunning(bool running);
    bool running() const { return m_running; }
    bool animating() const;
    // Stands the figure a quarter of its width left of the bar's x, inside the bar.
    void moveTo(float x);
    // Where the bar lies in this view's parent; the parent itself until set. The figure stands
    // above the bar, so it lives in the frame around the bar and not in the bar.
    void setBarFrame(const QRect& frame) { m_barFrame = frame; }
    void refreshImages();

    const QList<QImage>& frames() const { return m_frames; }

private:
    void showNextFrame();
    void applyRunning();

    float m_scale;
    bool m_running = false;
    QString m_myBundle;
    int64_t m_deviceType = 0;
    QList<QImage> m_frames;
    int m_frame = 0;
    QTimer* m_timer;
    std::optional<QRect> m_barFrame;
};

} // namespace corvana

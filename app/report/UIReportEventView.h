#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace corvana {

class StoredObject;

// An event's icon on the trends chart: its left edge at the event's second, its bottom on the
// chart's baseline. The six pictures are drawn here, one colour and letter per kind.
class UIReportEventView
{
public:
    void setPixPerSecond(float pixPerSecond) { pixPerSecond_ = pixPerSecond; }
    void setZeroX(float zeroX) { zeroX_ = zeroX; }
    void setBaseY(float baseY) { baseY_ = baseY; }
    // Places and picks the picture; a record of another kind or a negative second shows nothing.
    void setItem(const StoredObject* item);

    const QRectF& frame() const { return frame_; }
    const QString& imageName() const { return imageName_; }
    bool isShown() const { return !image_.isNull(); }
    // Raised by `pixels`, over an icon it would otherwise cover.
    void lift(float pixels) { frame_.translate(0, -pixels); }
    void paint(QPainter& painter) const;

    // The picture of "stEvent", "bpEvent", "manualEvent", "spO2Event", "stTopEvent" or
    // "hrEvent"; null for any other name.
    static QImage icon(const QString& name);

private:
    float pixPerSecond_ = 0;
    float zeroX_ = 0;
    float baseY_ = 0;
    QRectF frame_{0, 0, 80, 80};
    QString imageName_;
    QImage image_;
};

} // namespace corvana

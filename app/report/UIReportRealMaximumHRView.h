#pragma once

#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

class QPainter;

namespace corvana {

// The band of the highest heart rate the exercise reached, with its share of the predicted
// maximum.
class UIReportRealMaximumHRView
{
public:
    explicit UIReportRealMaximumHRView(const QRectF& frame) : frame_(frame) {}

    void setValues(uint16_t maximumHR, float predictedMaxHR) { text_ = textFor(maximumHR, predictedMaxHR); }
    void setFrame(const QRectF& frame) { frame_ = frame; }
    const QRectF& frame() const { return frame_; }
    const QString& text() const { return text_; }
    // The tag: at the band's right end unless moved left so that it covers no other tag.
    QRectF tagRect() const;
    void setTagRight(qreal x) { tagRight_ = x; }
    void paint(QPainter& painter) const;

    // Without a predicted maximum the share reads "-".
    static QString textFor(uint16_t maximumHR, float predictedMaxHR);

private:
    QRectF frame_;
    QString text_ = QStringLiteral("Max HR percent.");
    std::optional<qreal> tagRight_;
};

} // namespace corvana

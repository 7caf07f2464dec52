#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace corvana {

class StressTest;

// The band of the predicted maximum heart rate on the trends chart.
class UIReportMaxHRView
{
public:
    explicit UIReportMaxHRView(const QRectF& frame) : frame_(frame) {}

    void setTest(const StressTest* test);
    void setFrame(const QRectF& frame) { frame_ = frame; }
    const QRectF& frame() const { return frame_; }
    const QString& text() const { return text_; }
    // The tag at the band's right end.
    QRectF tagRect() const;
    void paint(QPainter& painter) const;

    static QString textFor(float predictedMaxHR);

private:
    QRectF frame_;
    QString text_ = QStringLiteral("Max.Pred HR");
};

} // namespace corvana

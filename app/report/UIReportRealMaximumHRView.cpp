/*
 * Builds the text of the maximum heart rate band and places its tag, 369 wide, by the right edge.
 */
#include "app/report/UIReportRealMaximumHRView.h"

#include "app/report/ReportDrawing.h"

namespace corvana {

QString UIReportRealMaximumHRView::textFor(uint16_t maximumHR, float predictedMaxHR)
{
    // The negated test also catches NaN. A maximum of 171 against a predicted 190 gives 90%.
    if (!(predictedMaxHR > 0))
        return QString::asprintf("Max HR %d bpm (-%%)", int(maximumHR));
    return QString::asprintf("Max HR %d bpm (%.0f%%)", int(maximumHR), double(maximumHR) * 100.0 / double(predictedMaxHR));
}

QRectF UIReportRealMaximumHRView::tagRect() const
{
    constexpr qreal kWidth = 369;
    return QRectF(tagRight_.value_or(frame_.right()) - kWidth, frame_.y(), kWidth, 38);
}

void UIReportRealMaximumHRView::paint(QPainter& painter) const
{
    ReportDrawing::tagBand(painter, frame_, ReportDrawing::hex("00aaae"), tagRect(), 360, 30, text_);
}

} // namespace corvana

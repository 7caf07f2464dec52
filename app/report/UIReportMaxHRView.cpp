/*
 * Keeps the caption and place of the predicted maximum heart rate: setTest formats the test's
 * value, and paint draws the band with a 216 by 32 tag in its top right corner.
 */
#include "app/report/UIReportMaxHRView.h"

#include "app/records/StressTest.h"
#include "app/report/ReportDrawing.h"

namespace corvana {

void UIReportMaxHRView::setTest(const StressTest* test)
{
    // Without a test the previous text stays.
    if (test)
        text_ = textFor(float(test->predMaxHR()));
}

QString UIReportMaxHRView::textFor(float predictedMaxHR)
{
    return QString::asprintf("Max.Pred %.0f bpm", double(predictedMaxHR));
}

QRectF UIReportMaxHRView::tagRect() const
{
    return QRectF(frame_.right() - 216, frame_.y(), 216, 32);
}

void UIReportMaxHRView::paint(QPainter& painter) const
{
    ReportDrawing::tagBand(painter, frame_, ReportDrawing::hex("3eb17b"), tagRect(), 210, 24, text_);
}

} // namespace corvana

#include "app/report/UIReportMaxHRView.h"

#include "app/records/StressTest.h"
#include "app/report/ReportDrawing.h"

namespace corvana {

void UIReportMaxHRView::setTest(const StressTest* test)
{
    if (test)
        text_ = textFor(float(test->predMaxHR()));
}

QString UIReportMaxHRView::textFor(float predictedMaxHR)
{
    return QString::asprintf("Max.Pred %.0f bpm", double(predictedMaxHR));
}

void UIReportMaxHRView::paint(QPainter& painter) const
{
    ReportDrawing::tagBand(painter, frame_, ReportDrawing::hex("3eb17b"), QSizeF(216, 32), 210, 24, text_);
}

} // namespace corvana

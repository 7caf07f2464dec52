/*
 * Computes three bars from one frame and fills them in one colour: the frame's top and bottom
 * edges and a vertical stem joining them.
 */
#include "app/report/UIReportBPResultView.h"

#include <QPainter>

namespace corvana {

UIReportBPResultView::UIReportBPResultView(const QRectF& frame)
    : frame_(frame)
{
}

QRectF UIReportBPResultView::topView() const
{
    return {frame_.x(), frame_.y(), frame_.width(), 2};
}

QRectF UIReportBPResultView::centerView() const
{
    // Half the spare width centres the stem: in a frame 20 wide it starts 9 from the left.
    return {frame_.x() + (frame_.width() - 2) / 2, frame_.y(), 2, frame_.height()};
}

QRectF UIReportBPResultView::bottomView() const
{
    return {frame_.x(), frame_.bottom() - 2, frame_.width(), 2};
}

void UIReportBPResultView::paint(QPainter& painter) const
{
    for (const QRectF& bar : {topView(), centerView(), bottomView()})
        painter.fillRect(bar, color_);
}

} // namespace corvana

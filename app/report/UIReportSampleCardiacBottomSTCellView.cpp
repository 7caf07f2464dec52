#include "app/report/UIReportSampleCardiacBottomSTCellView.h"

#include "app/report/ReportDrawing.h"
#include "app/settings/UnitFormatter.h"
#include "ecgtools/util/Tolvane.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace corvana {

UIReportSampleCardiacBottomSTCellView::UIReportSampleCardiacBottomSTCellView(const QSizeF& size, uint32_t stUnit)
    : size_(size)
    , stUnit_(stUnit)
{
}

void UIReportSampleCardiacBottomSTCellView::setUv(float uv)
{
    uvUnit_ = UnitFormatter::stUnitString(stUnit_);
    uvText_ = UnitFormatter::stValueText(uv / 1000.0f, stUnit_);
}

void UIReportSampleCardiacBottomSTCellView::setSlope(float slope)
{
    slopeUnit_ = UnitFormatter::stSlopeUnitString(stUnit_);
    slopeText_ = UnitFormatter::stSlopeValueText(slope, stUnit_);
}

std::optional<float> UIReportSampleCardiacBottomSTCellView::templateLeft() const
{
    if (!(rate_ > 0) || template_.isEmpty())
        return std::nullopt;
    const float width = float(template_.size()) * sampleStep();
    return (float(size_.width()) - width) * 0.5f;
}

float UIReportSampleCardiacBottomSTCellView::nameX() const
{
    const std::optional<float> x0 = templateLeft();
    return x0 ? std::max(0.0f, *x0) : 10.0f;
}

QList<float> UIReportSampleCardiacBottomSTCellView::markXs() const
{
    const std::optional<float> x0 = templateLeft();
    if (!x0)
        return {};
    const float s = sampleStep();
    return {*x0 + float(z_) * s, *x0 + float(j_) * s, *x0 + float(j_) * s + float(jms_) * kPixelsPerSecond / 1000.0f};
}

void UIReportSampleCardiacBottomSTCellView::paint(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = ReportDrawing::hex("294559");
    const float w = float(size_.width());
    const std::optional<float> x0 = templateLeft();
    if (showLeadName_)
        ReportDrawing::label(painter, QRectF(nameX(), 10, w - 10, 40), ReportDrawing::font("PingFangSC-Regular", 30),
                             text, Qt::AlignLeft, Tolvane::leadName(lead_));
    if (x0) {
        const float y0 = float(size_.height()) * 0.5f;
        QPainterPath marks;
        for (float x : markXs()) {
            marks.moveTo(x, y0 - kMarkHalfHeight);
            marks.lineTo(x, y0 + kMarkHalfHeight);
        }
        ReportDrawing::stroke(painter, marks, ReportDrawing::hex("1d2023"), 1);
        QPolygonF beat;
        for (qsizetype i = 0; i < template_.size(); ++i)
            beat << QPointF(*x0 + float(i) * sampleStep(), y0 - float(template_[i]) * 10.0f / 1000.0f * 11.811f);
        ReportDrawing::strokeSegments(painter, beat, ReportDrawing::hex("1f3b4d"), 3);
    }
    const QFont font = ReportDrawing::font("PingFangSC-Regular", 26);
    const float valueWidth = w - kUnitWidth - 11.811f;
    ReportDrawing::label(painter, QRectF(0, 10, valueWidth, 34), font, text, Qt::AlignRight, uvText_);
    ReportDrawing::label(painter, QRectF(w - kUnitWidth, 10, kUnitWidth, 34), font, text, Qt::AlignLeft, uvUnit_);
    ReportDrawing::label(painter, QRectF(0, 44, valueWidth, 34), font, text, Qt::AlignRight, slopeText_);
    ReportDrawing::label(painter, QRectF(w - kUnitWidth, 44, kUnitWidth, 34), font, text, Qt::AlignLeft, slopeUnit_);
    painter.restore();
}

} // namespace corvana

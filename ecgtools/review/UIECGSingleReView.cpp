#include "ecgtools/review/UIECGSingleReView.h"

#include "ecgtools/review/zkECGPath.h"

#include <QPainter>

#include <cmath>

namespace corvana {

UIECGSingleReView::UIECGSingleReView(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame);
}

void UIECGSingleReView::drawECG()
{
    const float p = m_pixPermm;
    const float width = static_cast<float>(QWidget::width());
    const float step = m_speedX * p / m_rateECG;
    const double scale = static_cast<double>(m_rateY) * p / 1000.0;
    float baseline = p * m_lineSpace;

    QPainterPath path;
    zkECGPath::addCalibrationPulse(path, 0, baseline, m_rateY, p);

    // A bad step would never reach the edge or never leave it: draw the pulse only.
    if (std::isfinite(step) && step > 0) {
        float x = zkECGPath::kPulseWidthMm * p;
        bool rowStart = true;
        for (float value : m_ecgs) {
            const QPointF point(x, baseline - value * scale);
            if (rowStart)
                path.moveTo(point);
            else
                path.lineTo(point);
            rowStart = false;
            x += step;
            // A row ends at the edge; the next one starts with a move, not a closing line
            // back to its start, which would stroke a stray line across the row.
            if (x >= width) {
                baseline += m_lineSpace * p;
                x = 0;
                rowStart = true;
            }
        }
    }
    m_ecgPath = path;
}

void UIECGSingleReView::paintEvent(QPaintEvent*)
{
    drawECG();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(m_ecgPath, QPen(m_lineColor, m_lineWidth));
}

} // namespace corvana

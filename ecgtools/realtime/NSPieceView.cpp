#include "ecgtools/realtime/NSPieceView.h"

#include "ecgtools/realtime/NSPieceViewDataSource.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

using namespace std::chrono_literals;

constexpr auto kFadeDuration = 250ms;
constexpr auto kDotShrinkDuration = 40ms;
// Animations report themselves a little past their end so the last frame gets painted.
constexpr auto kSettleTail = 50ms;
constexpr float kDotDiameterPerLineWidth = 6;
constexpr double kDotEndScale = 0.5;
const QColor kDotColor = QColor::fromRgbF(0.17f, 0.81f, 0.8f);

// The path up to the first point past x = limit. Up to the limit its stroke is the whole
// path's: a pixel's coverage depends on the outline at and left of it only.
QPainterPath startOf(const QPainterPath& path, qreal limit)
{
    QPainterPath start;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo())
            start.moveTo(e);
        else
            start.lineTo(e);
        if (e.x > limit)
            break;
    }
    return start;
}

double fractionOf(std::chrono::steady_clock::duration elapsed, std::chrono::steady_clock::duration total)
{
    return std::clamp(std::chrono::duration<double>(elapsed) / std::chrono::duration<double>(total), 0.0, 1.0);
}

} // namespace

NSPieceView::NSPieceView(const QRectF& frame)
    : m_frame(frame)
{
}

void NSPieceView::setFrame(const QRectF& frame)
{
    m_frame = frame;
    m_clean = true;
}

void NSPieceView::clean_in_thread()
{
    m_clean = true;
}

void NSPieceView::fresh_in_thread()
{
    m_clean = false;
    m_drawNewLine = true;
}

void NSPieceView::takeNewPoints(TimePoint now)
{
    if (m_drawNewLine)
        reBuildLines(now);
    m_drawNewLine = false;
}

void NSPieceView::reBuildLines(TimePoint dotStart)
{
    if (!m_dataSource)
        return;
    const auto points = m_dataSource->getValueFrom(*this);
    if (!points || points->empty())
        return;
    const size_t leads = std::min(points->size(), kMaxLeads);
    m_leadsConnect.clear();
    for (auto& path : m_paths)
        path.clear();
    if (m_dots.size() < leads)
        m_dots.resize(leads);
    for (size_t b = 0; b < leads; ++b) {
        if (b < m_leadStatus.size())
            m_leadsConnect.push_back(m_leadStatus[b]);
        QPainterPath path;
        QPointF front;
        bool frontFound = false;
        float x = m_xStart;
        const auto& ys = (*points)[b];
        for (size_t i = 0; i < ys.size(); ++i) {
            if (i == 0)
                path.moveTo(x, ys[i]);
            else
                path.lineTo(x, ys[i]);
            x += m_xSeek;
            if (!frontFound && x >= static_cast<float>(m_frame.width())) {
                front = QPointF(x, ys[i]);
                frontFound = true;
            }
        }
        m_paths[b] = path;
        if (m_drawNewLine)
            m_dots[b] = {front, dotStart};
    }
}

void NSPieceView::strokePaths(QPainter& painter, qreal limit) const
{
    for (size_t i = 0; i < m_leadsConnect.size(); ++i) {
        const QColor& color = m_leadsConnect[i] ? m_lineColor : m_lostLineColor;
        const QPen pen(color, m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(std::isinf(limit) ? m_paths[i] : startOf(m_paths[i], limit), pen);
    }
}

void NSPieceView::paintDots(QPainter& painter, TimePoint now, const QRectF& area) const
{
    const double diameter = kDotDiameterPerLineWidth * m_lineWidth;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kDotColor);
    for (const FrontDot& dot : m_dots) {
        if (!dot.shrinkStart || now - *dot.shrinkStart >= kDotShrinkDuration)
            continue;
        const double scale = 1 - (1 - kDotEndScale) * fractionOf(now - *dot.shrinkStart, kDotShrinkDuration);
        const double r = diameter * scale / 2;
        if (area.intersects(QRectF(dot.centre - QPointF(r, r), QSizeF(2 * r, 2 * r))))
            painter.drawEllipse(dot.centre, r, r);
    }
}

void NSPieceView::startFade(TimePoint now, QImage pixels, const QRectF& at, std::vector<QRect> inked,
                            std::chrono::steady_clock::duration stepInterval)
{
    m_fadePixels = std::move(pixels);
    m_fadeAt = at;
    m_fadeBands = std::move(inked);
    m_fadeStart = now;
    m_fadeStep = std::max(stepInterval, std::chrono::steady_clock::duration(1));
    m_fadeShown = 1;
}

double NSPieceView::fadeAlpha(TimePoint now) const
{
    const auto steps = (now - m_fadeStart) / m_fadeStep;
    return 1 - fractionOf(steps * m_fadeStep, kFadeDuration);
}

bool NSPieceView::fadeMoved(TimePoint now)
{
    const double alpha = fadeAlpha(now);
    if (alpha == m_fadeShown)
        return false;
    m_fadeShown = alpha;
    return true;
}

void NSPieceView::stopFade()
{
    m_fadePixels = QImage();
    m_fadeBands.clear();
}

void NSPieceView::paintFade(QPainter& painter, TimePoint now) const
{
    const double alpha = fadeAlpha(now);
    if (!isFading() || alpha <= 0)
        return;
    painter.setOpacity(alpha);
    painter.drawImage(m_fadeAt, m_fadePixels);
    painter.setOpacity(1);
}

std::vector<QRectF> NSPieceView::strokeRects() const
{
    // Round caps and joins reach half the pen beyond the path; one more point for antialiasing.
    const qreal margin = m_lineWidth / 2 + 1;
    std::vector<QRectF> rects;
    for (size_t i = 0; i < m_leadsConnect.size(); ++i) {
        if (!m_paths[i].isEmpty())
            rects.push_back(m_paths[i].boundingRect().adjusted(-margin, -margin, margin, margin));
    }
    return rects;
}

std::vector<QRectF> NSPieceView::dotRects(TimePoint now) const
{
    const qreal r = kDotDiameterPerLineWidth * m_lineWidth / 2 + 1;
    std::vector<QRectF> rects;
    for (const FrontDot& dot : m_dots) {
        if (dot.shrinkStart && now - *dot.shrinkStart < kDotShrinkDuration + kSettleTail)
            rects.emplace_back(dot.centre - QPointF(r, r), QSizeF(2 * r, 2 * r));
    }
    return rects;
}

bool NSPieceView::isAnimating(TimePoint now) const
{
    if (isFading() && now - m_fadeStart < kFadeDuration + kSettleTail)
        return true;
    return std::any_of(m_dots.begin(), m_dots.end(), [now](const FrontDot& dot) {
        return dot.shrinkStart && now - *dot.shrinkStart < kDotShrinkDuration + kSettleTail;
    });
}

QPointF NSPieceView::frontPosition(size_t lead) const
{
    return lead < m_dots.size() ? m_dots[lead].centre : QPointF();
}

} // namespace corvana

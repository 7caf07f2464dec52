#include "ecgtools/realtime/NSPieceView.h"

#include "ecgtools/realtime/NSPieceViewDataSource.h"

#include <QMetaObject>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

using namespace std::chrono_literals;

constexpr auto kFadeDuration = 250ms;
constexpr auto kDotShrinkDuration = 40ms;
// Animations report themselves a little past their end so the last frame gets painted.
constexpr auto kSettleTail = 50ms;
// A segment painted again within this time keeps a drawn copy of its strokes; animations
// repaint every 16 ms, a whole-window exposure only once.
constexpr auto kStrokesReuse = 500ms;
constexpr float kDotDiameterPerLineWidth = 6;
constexpr double kDotEndScale = 0.5;
const QColor kDotColor = QColor::fromRgbF(0.17f, 0.81f, 0.8f);

double fractionOf(NSPieceView::Clock::duration elapsed, NSPieceView::Clock::duration total)
{
    return std::clamp(std::chrono::duration<double>(elapsed) / std::chrono::duration<double>(total), 0.0, 1.0);
}

} // namespace

NSPieceView::NSPieceView(QWidget* host, const QRectF& frame)
    : m_host(host)
    , m_frame(frame)
{
}

void NSPieceView::setFrame(const QRectF& frame)
{
    m_frame = frame;
    m_clean = true;
    dropStrokes();
}

QRectF NSPieceView::paintBounds() const
{
    // Paths overhang by the overlap samples, the front dot by its radius; one more point
    // covers the row's sub-point placement.
    const qreal margin = 11 * m_xSeek + kDotDiameterPerLineWidth * m_lineWidth / 2 + 2;
    return m_frame.adjusted(-margin, 0, margin, 0);
}

void NSPieceView::clean_in_thread()
{
    m_clean = true;
    QMetaObject::invokeMethod(
        m_host, [weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->startFade();
        },
        Qt::QueuedConnection);
}

void NSPieceView::fresh_in_thread()
{
    m_clean = false;
    m_drawNewLine = true;
    QMetaObject::invokeMethod(
        m_host, [weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->startRedraw();
        },
        Qt::QueuedConnection);
}

void NSPieceView::startFade()
{
    const auto now = Clock::now();
    m_alpha = alphaAt(now);
    m_fadeStart = now;
    m_host->update(paintBounds().toAlignedRect());
}

void NSPieceView::startRedraw()
{
    m_refreshTime = Clock::now();
    m_alpha = 1;
    m_fadeStart.reset();
    m_needsRender = true;
    m_host->update(paintBounds().toAlignedRect());
}

double NSPieceView::alphaAt(Clock::time_point now) const
{
    if (!m_fadeStart)
        return m_alpha;
    return m_alpha * (1 - fractionOf(now - *m_fadeStart, kFadeDuration));
}

bool NSPieceView::isAnimating(Clock::time_point now) const
{
    if (m_fadeStart && now - *m_fadeStart < kFadeDuration + kSettleTail)
        return true;
    return std::any_of(m_dots.begin(), m_dots.end(), [now](const FrontDot& dot) {
        return dot.shrinkStart && now - *dot.shrinkStart < kDotShrinkDuration + kSettleTail;
    });
}

QPointF NSPieceView::frontPosition(size_t lead) const
{
    return lead < m_dots.size() ? m_dots[lead].centre : QPointF();
}

void NSPieceView::render()
{
    m_needsRender = false;
    dropStrokes();
    if (m_clean) {
        m_hasContent = false;
        return;
    }
    // The front dot marks the moment of the step, however late the paint comes.
    if (m_drawNewLine)
        reBuildLines(m_refreshTime);
    m_hasContent = true;
    m_drawNewLine = false;
}

void NSPieceView::reBuildLines(Clock::time_point dotStart)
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

void NSPieceView::paint(QPainter& painter, Clock::time_point now)
{
    if (m_needsRender)
        render();
    const double alpha = alphaAt(now);
    if (alpha <= 0)
        return;
    painter.save();
    painter.translate(m_frame.topLeft());
    painter.setOpacity(alpha);
    if (m_hasContent)
        paintStrokes(painter, now);
    paintDots(painter, now);
    painter.restore();
}

void NSPieceView::dropStrokesIfIdle(Clock::time_point now)
{
    if (now - m_lastPainted > kStrokesReuse)
        dropStrokes();
}

void NSPieceView::paintStrokes(QPainter& painter, Clock::time_point now)
{
    // The fades and front dots repaint the segments around the fronts every animation frame;
    // stroking every lead with round joins each time took most of a core, so a segment painted
    // again soon draws its strokes once and paints the copy.
    const bool repeated = now - m_lastPainted < kStrokesReuse;
    m_lastPainted = now;
    // A copy is made for plain placement only; a scaled painter strokes as it is.
    const bool placedOnly = painter.worldTransform().type() <= QTransform::TxTranslate;
    if (!placedOnly || (m_strokes.isNull() && !repeated)) {
        strokePaths(painter);
        return;
    }
    const QRectF area = paintBounds().translated(-m_frame.topLeft());
    const QPointF at = painter.worldTransform().map(area.topLeft());
    const QPointF whole(std::floor(at.x()), std::floor(at.y()));
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (m_strokes.isNull() || m_strokesOffset != at - whole || m_strokes.devicePixelRatio() != ratio) {
        m_strokesOffset = at - whole;
        m_strokes = QImage(((area.size() + QSizeF(1, 1)) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        m_strokes.setDevicePixelRatio(ratio);
        m_strokes.fill(Qt::transparent);
        QPainter copy(&m_strokes);
        copy.setRenderHint(QPainter::Antialiasing);
        copy.translate(m_strokesOffset - area.topLeft());
        strokePaths(copy);
    }
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.drawImage(whole, m_strokes);
    painter.restore();
}

void NSPieceView::strokePaths(QPainter& painter) const
{
    for (size_t i = 0; i < m_leadsConnect.size(); ++i) {
        const QColor& color = m_leadsConnect[i] ? m_lineColor : m_lostLineColor;
        painter.strokePath(m_paths[i], QPen(color, m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
}

void NSPieceView::paintDots(QPainter& painter, Clock::time_point now) const
{
    const double diameter = kDotDiameterPerLineWidth * m_lineWidth;
    for (const FrontDot& dot : m_dots) {
        if (!dot.shrinkStart || now - *dot.shrinkStart >= kDotShrinkDuration)
            continue;
        const double scale = 1 - (1 - kDotEndScale) * fractionOf(now - *dot.shrinkStart, kDotShrinkDuration);
        const double r = diameter * scale / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(kDotColor);
        painter.drawEllipse(dot.centre, r, r);
    }
}

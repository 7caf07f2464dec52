#include "ecgtools/realtime/NSECGLinesView.h"

#include "ecgtools/realtime/NSECGRealTimeController.h"
#include "ecgtools/realtime/NSECGRealTimeViewDelegate.h"
#include "ecgtools/realtime/NSECGStandardView.h"
#include "ecgtools/realtime/NSPieceView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr float kStripWidthMm = 5;
// Rows without pulses that stand right of the view's edge leave half a strip for the labels.
constexpr float kColumnMarginMm = 2.5f;
constexpr qreal kColumnEdgeX = 10;
constexpr int kAnimationFrameMs = 16;

uint64_t segmentsIn(float width, float pieceWidth)
{
    return width > 0 && pieceWidth > 0 ? static_cast<uint64_t>(width / pieceWidth) : 0;
}

} // namespace

NSECGLinesView::NSECGLinesView(QWidget* parent)
    : FloatFrameWidget(parent)
{
    m_animationTimer.setInterval(kAnimationFrameMs);
    connect(&m_animationTimer, &QTimer::timeout, this, [this] { animate(); });
    reBuild();
}

NSECGLinesView::~NSECGLinesView() = default;

void NSECGLinesView::setFrame(const QRectF& frame)
{
    setFrameRect(frame);
    reBuild();
}

void NSECGLinesView::setEcg_name_array(const QStringList& names)
{
    m_names = names;
    if (m_standardView)
        m_standardView->setEcg_name_array(names);
    reBuild();
    for (auto& piece : m_pieces)
        piece->setEcg_name(names);
}

void NSECGLinesView::setStyle(qint64 style)
{
    m_style = style;
    if (m_standardView)
        m_standardView->setStyle(style);
    reBuild();
}

void NSECGLinesView::setStandard_style(qint64 standardStyle)
{
    m_standardStyle = standardStyle;
    if (m_standardView)
        m_standardView->setStandard_style(standardStyle);
    reBuild();
}

void NSECGLinesView::setY_rate(float yRate)
{
    m_yRate = yRate;
    if (m_standardView)
        m_standardView->setY_rate(yRate);
    reBuild();
}

void NSECGLinesView::setPix_per_mm(float pixPerMm)
{
    m_pixPerMm = pixPerMm;
    if (m_standardView)
        m_standardView->setPix_per_mm(pixPerMm);
    reBuild();
}

void NSECGLinesView::setX_speed(float xSpeed)
{
    m_xSpeed = xSpeed;
    reBuild();
}

void NSECGLinesView::setECG_rate(float ecgRate)
{
    m_ecgRate = ecgRate;
    reBuild();
}

void NSECGLinesView::setView_fresh(float viewFresh)
{
    m_viewFresh = viewFresh;
    reBuild();
}

void NSECGLinesView::setSpace_pix(uint64_t spacePoints)
{
    m_spacePix = spacePoints;
    reBuild();
}

void NSECGLinesView::setLine_color(const QColor& color)
{
    m_lineColor = color;
    if (m_standardView)
        m_standardView->setLine_color(color);
    for (auto& piece : m_pieces)
        piece->setLine_color(color);
}

void NSECGLinesView::setLine_width(float width)
{
    m_lineWidth = width;
    if (m_standardView)
        m_standardView->setLine_width(width);
    for (auto& piece : m_pieces)
        piece->setLine_width(width);
}

void NSECGLinesView::setLost_line_color(const QColor& color)
{
    m_lostLineColor = color;
    for (auto& piece : m_pieces)
        piece->setLost_line_color(color);
}

void NSECGLinesView::setStandard_text_color(const QColor& color)
{
    m_textColor = color;
    if (m_standardView)
        m_standardView->setStandard_text_color(color);
}

void NSECGLinesView::setStandard_text_font(const QFont& font)
{
    m_textFont = font;
    if (m_standardView)
        m_standardView->setStandard_text_font(font);
}

uint64_t NSECGLinesView::number_for_pieceviews() const
{
    std::scoped_lock lock(m_mutex);
    return m_pieces.size();
}

uint64_t NSECGLinesView::current_pieceview_index() const
{
    std::scoped_lock lock(m_mutex);
    return m_front;
}

uint64_t NSECGLinesView::erase_before_index() const
{
    std::scoped_lock lock(m_mutex);
    return m_eraseBefore;
}

float NSECGLinesView::piece_width() const
{
    std::scoped_lock lock(m_mutex);
    return m_pieceWidth;
}

float NSECGLinesView::x_seek_per_point() const
{
    std::scoped_lock lock(m_mutex);
    return m_xSeekPerPoint;
}

bool NSECGLinesView::showsPulses() const
{
    return NSECGStandardView::showsPulses(m_standardStyle, m_style, m_names.size());
}

void NSECGLinesView::reBuild()
{
    const QRectF frame = frameRect();
    if (frame.width() == 0)
        return;
    m_selfWidth = static_cast<float>(frame.width());
    const float m = m_pixPerMm;
    const auto height = static_cast<float>(frame.height());

    std::scoped_lock lock(m_mutex);
    m_pieceWidth = m * m_xSpeed / m_viewFresh;
    m_eraseBefore = m_pieceWidth > 0 ? static_cast<uint64_t>(static_cast<float>(m_spacePix) / m_pieceWidth) : 0;
    m_xSeekPerPoint = m_pieceWidth * m_viewFresh / m_ecgRate;
    m_front = 0;

    if (!m_standardView) {
        m_standardView = new NSECGStandardView(this);
        m_standardView->setLine_width(m_lineWidth);
        m_standardView->setLine_color(m_lineColor);
        m_standardView->setStandard_text_color(m_textColor);
        m_standardView->setStandard_text_font(m_textFont);
        m_standardView->setPix_per_mm(m_pixPerMm);
        m_standardView->setY_rate(m_yRate);
        m_standardView->setEcg_name_array(m_names);
        m_standardView->setStandard_style(m_standardStyle);
        m_standardView->setStyle(m_style);
        m_standardView->show();
    }
    m_pieces.clear();

    // Segments start right of the pulse strip, or half a strip in for a column away from the
    // view's left edge, so its labels stay clear of the previous column's trace.
    const auto width = static_cast<float>(static_cast<int64_t>(frame.width()));
    float x0 = 0;
    if (showsPulses())
        x0 = kStripWidthMm * m;
    else if (frame.x() > kColumnEdgeX)
        x0 = kColumnMarginMm * m;
    const uint64_t count = segmentsIn(width - x0, m_pieceWidth);

    m_standardView->setFrameRect(childFrame(QRectF(0, 0, kStripWidthMm * m, height)));
    m_pieces.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        const QRectF pieceFrame(x0 + static_cast<float>(i) * m_pieceWidth, 0, m_pieceWidth, height);
        auto piece = std::make_shared<NSPieceView>(this, pieceFrame);
        piece->setIndex(i);
        piece->setDataSource(this);
        piece->setEcg_name(m_names);
        piece->setX_seek_per_point(m_xSeekPerPoint);
        piece->setLine_color(m_lineColor);
        piece->setLost_line_color(m_lostLineColor);
        piece->setLine_width(m_lineWidth);
        piece->setX_start_init_value(-kOverlapSamples * m_xSeekPerPoint);
        m_pieces.push_back(std::move(piece));
    }
    m_viewSize = frame.size();
    m_front = 0;
    update();
}

void NSECGLinesView::fresh_in_threadWithIndex(uint64_t p)
{
    std::scoped_lock lock(m_mutex);
    const uint64_t count = m_pieces.size();
    if (count == 0)
        return;
    const uint64_t a = m_front;
    m_pieces[(a + m_eraseBefore) % count]->clean_in_thread();
    m_pieces[a]->setData_index(p);
    m_pieces[a]->fresh_in_thread();
    m_front = a + 1 == count ? 0 : a + 1;
}

void NSECGLinesView::cancelAllRefresh()
{
    std::scoped_lock lock(m_mutex);
    for (auto& piece : m_pieces)
        piece->setIsDrawNewLine(false);
}

float NSECGLinesView::middleFor(const QString& name) const
{
    const auto k = m_names.indexOf(name);
    if (k < 0)
        return 0;
    const auto step = static_cast<float>(m_viewSize.height() / static_cast<double>(m_names.size() + 1));
    return step * static_cast<float>(k + 1);
}

QString NSECGLinesView::leadAt(float y) const
{
    if (m_names.isEmpty())
        return {};
    const auto n = m_names.size();
    const float band = static_cast<float>(frameRect().height()) / static_cast<float>(n);
    const auto k = std::clamp<qsizetype>(static_cast<qsizetype>(y / band), 0, n - 1);
    return m_names[k];
}

std::optional<std::vector<std::vector<float>>> NSECGLinesView::getValueFrom(NSPieceView& piece)
{
    if (!m_controller)
        return std::nullopt;
    uint64_t gapEnd;
    float pieceWidth;
    float xSeek;
    {
        std::scoped_lock lock(m_mutex);
        gapEnd = m_eraseBefore + m_front;
        pieceWidth = m_pieceWidth;
        xSeek = m_xSeekPerPoint;
    }
    // The segment the next step blanks keeps what it has.
    if (piece.index() == gapEnd)
        return std::nullopt;
    const auto count = static_cast<uint64_t>(pieceWidth / xSeek + 2.0f * kOverlapSamples);
    const float pointsPerMicroVolt = m_yRate * m_pixPerMm / 1000.0f;
    std::vector<std::vector<float>> lists;
    std::vector<bool> status;
    for (const QString& name : piece.ecg_name()) {
        bool connected = true;
        std::vector<float> values = m_controller->getValueForLead(name, count, connected, piece.data_index());
        const float baseline = middleFor(name);
        for (float& v : values)
            v = baseline - v * pointsPerMicroVolt;
        lists.push_back(std::move(values));
        status.push_back(connected);
    }
    piece.setEcg_lead_status(status);
    return lists;
}

void NSECGLinesView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto now = NSPieceView::Clock::now();
    bool animating = false;
    // Each exposed rectangle on its own, not the region's bounding box: when the sweep wraps,
    // the front and the segments blanked ahead of it lie at opposite ends of the row. A single
    // rectangle as clip also keeps the segments' drawn copies on the plain blit path.
    for (const QRect& exposed : event->region()) {
        painter.resetTransform();
        painter.setClipRect(exposed);
        alignToFrame(painter);
        for (const auto& piece : m_pieces) {
            if (!exposed.intersects(childFrame(piece->paintBounds()).toAlignedRect()))
                continue;
            piece->paint(painter, now);
            animating = animating || piece->isAnimating(now);
        }
    }
    if (animating && !m_animationTimer.isActive())
        m_animationTimer.start();
    // Segments no animation repaints any more give back their drawn copies.
    for (const auto& piece : m_pieces)
        piece->dropStrokesIfIdle(now);
}

void NSECGLinesView::animate()
{
    const auto now = NSPieceView::Clock::now();
    bool animating = false;
    for (const auto& piece : m_pieces) {
        if (!piece->isAnimating(now))
            continue;
        animating = true;
        update(childFrame(piece->paintBounds()).toAlignedRect());
    }
    if (!animating)
        m_animationTimer.stop();
}

void NSECGLinesView::mousePressEvent(QMouseEvent* event)
{
    m_tapPressed = event->button() == Qt::LeftButton;
}

void NSECGLinesView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tap = m_tapPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_tapPressed = false;
    if (!tap || !m_delegate)
        return;
    const QString lead = leadAt(static_cast<float>(event->position().y() - frameOffset().y()));
    if (!lead.isEmpty())
        m_delegate->clickedLead(lead);
}

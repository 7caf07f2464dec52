#include "ecgtools/realtime/NSECGLinesView.h"

#include "ecgtools/realtime/NSECGRealTimeController.h"
#include "ecgtools/realtime/NSECGRealTimeViewDelegate.h"
#include "ecgtools/realtime/NSECGStandardView.h"
#include "ecgtools/realtime/NSPieceView.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

namespace corvana {

namespace {

constexpr float kStripWidthMm = 5;
// Rows without pulses that stand right of the view's edge leave half a strip for the labels.
constexpr float kColumnMarginMm = 2.5f;
constexpr qreal kColumnEdgeX = 10;
// Two frames a sweep step at the usual 25 steps a second: the front dot's shrinking shows, and
// every other frame carries a step's new segment and the fades' next shade.
constexpr int kAnimationFrameMs = 20;

// One frame clock for every row: the changes of all rows in a frame then reach the screen in one
// repaint of the window, not one per row and step; each repaint passes through every widget
// beneath the changed rectangles.
class FrameTicker : public QObject
{
public:
    static FrameTicker& instance()
    {
        static QPointer<FrameTicker> ticker;
        if (!ticker)
            ticker = new FrameTicker(QCoreApplication::instance());
        return *ticker;
    }

    // frame runs once a frame until it returns false.
    void add(const QObject* owner, std::function<bool()> frame)
    {
        m_frames.emplace_back(owner, std::move(frame));
        if (!m_timer.isActive())
            m_timer.start();
    }

    void remove(const QObject* owner)
    {
        std::erase_if(m_frames, [owner](const auto& f) { return f.first == owner; });
    }

private:
    explicit FrameTicker(QObject* parent)
        : QObject(parent)
    {
        m_timer.setInterval(kAnimationFrameMs);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }

    void tick()
    {
        // A frame may bring in another row.
        const auto frames = m_frames;
        for (const auto& [owner, frame] : frames) {
            if (!frame())
                remove(owner);
        }
        if (m_frames.empty())
            m_timer.stop();
    }

    QTimer m_timer;
    std::vector<std::pair<const QObject*, std::function<bool()>>> m_frames;
};

uint64_t segmentsIn(float width, float pieceWidth)
{
    return width > 0 && pieceWidth > 0 ? static_cast<uint64_t>(width / pieceWidth) : 0;
}

void copyPixels(const QImage& from, const QRect& pixels, QImage& to, const QPoint& at)
{
    const QRect r = pixels.intersected(from.rect());
    const auto bytes = static_cast<size_t>(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        uchar* line = to.scanLine(y - pixels.top() + at.y()) + static_cast<ptrdiff_t>(r.left() - pixels.left() + at.x()) * 4;
        std::memcpy(line, from.constScanLine(y) + static_cast<ptrdiff_t>(r.left()) * 4, bytes);
    }
}

void clearPixels(QImage& image, const QRect& pixels)
{
    const QRect r = pixels.intersected(image.rect());
    if (r.isEmpty())
        return;
    const auto bytes = static_cast<size_t>(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memset(image.scanLine(y) + static_cast<ptrdiff_t>(r.left()) * 4, 0, bytes);
}

// Rows this far apart still count as one band: fewer, taller rectangles repaint faster.
constexpr int kBandJoinPixels = 6;

// Rectangles that share rows joined into one: sorted by top, each overlapping or nearly
// touching the run above it widens that run.
std::vector<QRect> joinedBands(std::vector<QRect> rects)
{
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    std::vector<QRect> bands;
    for (const QRect& r : rects) {
        if (!bands.empty() && r.top() <= bands.back().bottom() + kBandJoinPixels)
            bands.back() |= r;
        else
            bands.push_back(r);
    }
    return bands;
}

} // namespace

NSECGLinesView::NSECGLinesView(QWidget* parent)
    : FloatFrameWidget(parent)
{
    reBuild();
}

NSECGLinesView::~NSECGLinesView()
{
    if (m_ticking)
        FrameTicker::instance().remove(this);
}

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
    dropTrace();
}

void NSECGLinesView::setLine_width(float width)
{
    m_lineWidth = width;
    if (m_standardView)
        m_standardView->setLine_width(width);
    for (auto& piece : m_pieces)
        piece->setLine_width(width);
    dropTrace();
}

void NSECGLinesView::setLost_line_color(const QColor& color)
{
    m_lostLineColor = color;
    for (auto& piece : m_pieces)
        piece->setLost_line_color(color);
    dropTrace();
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

void NSECGLinesView::setPaper_color(const QColor& color)
{
    m_paperColor = color;
    if (m_standardView) {
        m_standardView->setPaper_color(color);
        m_standardView->setRefresh();
    }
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
        m_standardView->setPaper_color(m_paperColor);
        m_standardView->setPix_per_mm(m_pixPerMm);
        m_standardView->setY_rate(m_yRate);
        m_standardView->setEcg_name_array(m_names);
        m_standardView->setStandard_style(m_standardStyle);
        m_standardView->setStyle(m_style);
        m_standardView->show();
    }
    m_pieces.clear();
    m_animated.clear();
    m_pendingUpdates.clear();
    m_shownFront = 0;
    m_trace = QImage();

    // Segments start right of the pulse strip, or half a strip in for a column away from the
    // view's left edge, so its labels stay clear of the previous column's trace.
    const auto width = static_cast<float>(static_cast<int64_t>(frame.width()));
    float x0 = 0;
    if (showsPulses())
        x0 = kStripWidthMm * m;
    else if (frame.x() > kColumnEdgeX)
        x0 = kColumnMarginMm * m;
    const uint64_t count = segmentsIn(width - x0, m_pieceWidth);
    m_inPicture.assign(count, false);

    m_standardView->setStrip(childFrame(QRectF(0, 0, kStripWidthMm * m, height)));
    m_pieces.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        const QRectF pieceFrame(x0 + static_cast<float>(i) * m_pieceWidth, 0, m_pieceWidth, height);
        auto piece = std::make_shared<NSPieceView>(pieceFrame);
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
    std::weak_ptr<NSPieceView> erase;
    std::weak_ptr<NSPieceView> front;
    {
        std::scoped_lock lock(m_mutex);
        const uint64_t count = m_pieces.size();
        if (count == 0)
            return;
        const uint64_t a = m_front;
        const auto& blanked = m_pieces[(a + m_eraseBefore) % count];
        const auto& drawn = m_pieces[a];
        blanked->clean_in_thread();
        drawn->setData_index(p);
        drawn->fresh_in_thread();
        erase = blanked;
        front = drawn;
        m_front = a + 1 == count ? 0 : a + 1;
    }
    // Weak: a rebuild before the main thread gets to it replaces the segments, and the step
    // then shows nothing.
    QMetaObject::invokeMethod(
        this, [this, erase, front] { showStep(erase, front); }, Qt::QueuedConnection);
}

void NSECGLinesView::showStep(const std::weak_ptr<NSPieceView>& erase, const std::weak_ptr<NSPieceView>& front)
{
    // A row a layout has emptied is still stepped, with nowhere to draw.
    if (width() <= 0 || height() <= 0)
        return;
    const auto now = m_clock->now();
    fitTrace(m_trace.isNull() ? devicePixelRatioF() : m_trace.devicePixelRatio());
    if (auto piece = current(erase))
        eraseSegment(piece, now);
    if (auto piece = current(front))
        drawSegment(piece, now);
}

std::shared_ptr<NSPieceView> NSECGLinesView::current(const std::weak_ptr<NSPieceView>& piece) const
{
    auto p = piece.lock();
    if (!p || p->index() >= m_pieces.size() || m_pieces[p->index()] != p)
        return nullptr;
    return p;
}

void NSECGLinesView::eraseSegment(const std::shared_ptr<NSPieceView>& piece, TimePoint now)
{
    const uint64_t index = piece->index();
    const QRect pixels = blankedColumns(m_trace, m_inPicture, index);
    const std::vector<QRect> bands = strokedBands(m_trace, pixels, index);
    const std::vector<QRect> inked = widgetRectsOf(m_trace, bands);
    // A segment still fading keeps its fade; its columns hold at most a neighbour's overhang.
    if (!bands.empty() && !piece->isFading()) {
        QImage lifted(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        lifted.fill(Qt::transparent);
        for (const QRect& band : bands)
            copyPixels(m_trace, band, lifted, band.topLeft() - pixels.topLeft());
        lifted.setDevicePixelRatio(m_trace.devicePixelRatio());
        piece->startFade(now, std::move(lifted), widgetRectOf(m_trace, pixels), inked, stepInterval());
        animateWhile(piece);
    }
    blankSegment(m_trace, m_inPicture, index);
    updateAtNextFrame(inked);
}

void NSECGLinesView::drawSegment(const std::shared_ptr<NSPieceView>& piece, TimePoint now)
{
    std::vector<QRect> changed = piece->fadeBands();
    piece->stopFade();
    // Blanked again before the main thread came to draw it.
    if (piece->isClean()) {
        updateAtNextFrame(changed);
        return;
    }
    const uint64_t index = piece->index();
    // Drawn again without a blank between: its old strokes go.
    if (m_inPicture[index]) {
        const auto replaced = widgetRectsOf(m_trace, strokedBands(m_trace, columnsOf(m_trace, index), index));
        changed.insert(changed.end(), replaced.begin(), replaced.end());
    }
    piece->takeNewPoints(now);
    paintSegment(m_trace, m_inPicture, index);
    m_shownFront = (index + 1) % m_pieces.size();
    const auto stroked = widgetRectsOf(*piece, piece->strokeRects());
    changed.insert(changed.end(), stroked.begin(), stroked.end());
    animateWhile(piece);
    updateAtNextFrame(changed);
}

QRect NSECGLinesView::blankedColumns(const QImage& image, const std::vector<bool>& inPicture, uint64_t index) const
{
    QRect pixels = columnsOf(image, index);
    // The start of its paths lies in the segment before, blanked at the last step: it goes too.
    if (index > 0 && m_eraseBefore > 1 && !inPicture[index - 1])
        pixels |= columnsOf(image, index - 1);
    return pixels;
}

void NSECGLinesView::blankSegment(QImage& image, std::vector<bool>& inPicture, uint64_t index) const
{
    // Only the rows strokes may have reached: a tall picture has many more.
    for (const QRect& band : strokedBands(image, blankedColumns(image, inPicture, index), index))
        clearPixels(image, band);
    inPicture[index] = false;
    // Beyond the blank the old sweep begins where its first segment's paths begin, a little
    // inside the blank, not at the blanked columns' edge.
    const uint64_t next = index + 1;
    if (next >= m_pieces.size() || !inPicture[next])
        return;
    const NSPieceView& piece = *m_pieces[next];
    const QRectF blank = widgetRectOf(image, columnsOf(image, index));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(blank);
    alignToFrame(painter);
    painter.translate(piece.frame().topLeft());
    // Only the part of the paths in the blank, cut where its end cap stays right of the clip.
    piece.strokePaths(painter, blank.right() - frameOffset().x() - piece.frame().left() + piece.line_width() / 2);
}

void NSECGLinesView::paintSegment(QImage& image, std::vector<bool>& inPicture, uint64_t index) const
{
    // Normally its columns were blanked by an earlier step and hold only the overhang of the
    // segment before, which the new strokes lie over as they did when each segment painted
    // itself in turn.
    if (inPicture[index])
        clearPixels(image, columnsOf(image, index));
    const NSPieceView& piece = *m_pieces[index];
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    alignToFrame(painter);
    painter.translate(piece.frame().topLeft());
    piece.strokePaths(painter);
    inPicture[index] = true;
}

void NSECGLinesView::animateWhile(const std::shared_ptr<NSPieceView>& piece)
{
    if (std::find(m_animated.begin(), m_animated.end(), piece) == m_animated.end())
        m_animated.push_back(piece);
    wantFrames();
}

void NSECGLinesView::updateAtNextFrame(const std::vector<QRect>& rects)
{
    m_pendingUpdates.insert(m_pendingUpdates.end(), rects.begin(), rects.end());
    wantFrames();
}

void NSECGLinesView::wantFrames()
{
    if (m_ticking)
        return;
    m_ticking = true;
    FrameTicker::instance().add(this, [this] { return frame(); });
}

QRect NSECGLinesView::columnsOf(const QImage& image, uint64_t index) const
{
    const qreal ratio = image.devicePixelRatio();
    auto edge = [&](uint64_t i) { return qRound((frameOffset().x() + m_pieces[i]->frame().left()) * ratio); };
    const int left = index == 0 ? 0 : edge(index);
    const int right = index + 1 >= m_pieces.size() ? image.width() : edge(index + 1);
    return {left, 0, right - left, image.height()};
}

QRectF NSECGLinesView::widgetRectOf(const QImage& image, const QRect& pixels) const
{
    const qreal ratio = image.devicePixelRatio();
    return QRectF(pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio, pixels.height() / ratio);
}

std::vector<QRect> NSECGLinesView::widgetRectsOf(const QImage& image, const std::vector<QRect>& pixels) const
{
    std::vector<QRect> rects;
    rects.reserve(pixels.size());
    for (const QRect& p : pixels)
        rects.push_back(widgetRectOf(image, p).toAlignedRect());
    return rects;
}

void NSECGLinesView::updateBands(std::vector<QRect> rects)
{
    // Rectangles that share rows become one: the leads of neighbouring segments lie at the same
    // heights, and each rectangle of a paint costs a pass through every widget beneath.
    for (const QRect& band : joinedBands(std::move(rects)))
        update(band);
}

std::vector<QRect> NSECGLinesView::strokedBands(const QImage& image, const QRect& pixels, uint64_t index) const
{
    // Paths reach past their segment by the overlap: the segments that near can have ink here.
    const qreal reach = kOverlapSamples * m_xSeekPerPoint + m_lineWidth;
    const auto near = m_pieceWidth > 0 ? static_cast<uint64_t>(std::ceil(reach / m_pieceWidth)) + 1 : 0;
    const qreal ratio = image.devicePixelRatio();
    std::vector<QRect> rects;
    const uint64_t first = index > near ? index - near : 0;
    const uint64_t last = std::min<uint64_t>(index + near, m_pieces.size() - 1);
    for (uint64_t i = first; i <= last; ++i) {
        for (const QRect& r : widgetRectsOf(*m_pieces[i], m_pieces[i]->strokeRects())) {
            const QRect inPixels =
                QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio).toAlignedRect() & pixels;
            if (!inPixels.isEmpty())
                rects.emplace_back(pixels.left(), inPixels.top(), pixels.width(), inPixels.height());
        }
    }
    return joinedBands(std::move(rects));
}

QSize NSECGLinesView::pictureSize(qreal ratio) const
{
    return {static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio))};
}

void NSECGLinesView::fitTrace(qreal ratio)
{
    if (m_trace.size() != pictureSize(ratio) || m_trace.devicePixelRatio() != ratio)
        m_trace = renderTrace(ratio);
}

QImage NSECGLinesView::renderTrace(qreal ratio) const
{
    QImage image(pictureSize(ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    const uint64_t count = m_pieces.size();
    if (count == 0)
        return image;
    uint64_t gap;
    {
        std::scoped_lock lock(m_mutex);
        gap = m_eraseBefore;
    }
    // The last sweep's steps again, oldest first, with the paths the segments keep.
    std::vector<bool> inPicture(count, false);
    for (uint64_t s = 0; s < count; ++s) {
        const uint64_t drawn = (m_shownFront + s) % count;
        blankSegment(image, inPicture, (drawn + gap) % count);
        if (m_pieces[drawn]->builtLeadCount() > 0)
            paintSegment(image, inPicture, drawn);
    }
    return image;
}

void NSECGLinesView::dropTrace()
{
    m_trace = QImage();
    update();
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
    const auto now = m_clock->now();
    // Device pixels per point: the screen's, a rendered picture's, or a print's.
    const qreal ratio = painter.deviceTransform().m11();
    fitTrace(ratio);
    painter.setRenderHint(QPainter::Antialiasing);
    struct Moving
    {
        const NSPieceView* piece;
        QRect fade;
        std::vector<QRect> dots;
    };
    std::vector<Moving> moving;
    for (const auto& piece : m_animated)
        moving.push_back({piece.get(), piece->fadeRect().toAlignedRect(), widgetRectsOf(*piece, piece->dotRects(now))});
    // Each exposed rectangle on its own, clipped to itself: under a clip of several rectangles
    // the raster engine blends span by span (and hands tall strips to its thread pool, whose
    // wake-ups cost more than the copy); under one rectangle it copies the block at once.
    for (const QRect& exposed : event->region()) {
        painter.setClipRect(exposed);
        const QRectF source(exposed.x() * ratio, exposed.y() * ratio, exposed.width() * ratio,
                            exposed.height() * ratio);
        painter.drawImage(QRectF(exposed), m_trace, source);
        for (const Moving& m : moving) {
            if (exposed.intersects(m.fade))
                m.piece->paintFade(painter, now);
            if (std::none_of(m.dots.begin(), m.dots.end(), [&](const QRect& r) { return r.intersects(exposed); }))
                continue;
            painter.save();
            alignToFrame(painter);
            const QPointF at = m.piece->frame().topLeft();
            painter.translate(at);
            m.piece->paintDots(painter, now, QRectF(exposed).translated(-frameOffset() - at));
            painter.restore();
        }
    }
}

std::chrono::steady_clock::duration NSECGLinesView::stepInterval() const
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / std::max(m_viewFresh, 1.0f)));
}

std::vector<QRect> NSECGLinesView::widgetRectsOf(const NSPieceView& piece, const std::vector<QRectF>& inSegment) const
{
    std::vector<QRect> rects;
    rects.reserve(inSegment.size());
    for (const QRectF& r : inSegment)
        rects.push_back(childFrame(r.translated(piece.frame().topLeft())).toAlignedRect());
    return rects;
}

bool NSECGLinesView::frame()
{
    const auto now = m_clock->now();
    std::vector<QRect> changed = std::exchange(m_pendingUpdates, {});
    for (const auto& piece : m_animated) {
        if (piece->fadeMoved(now))
            changed.insert(changed.end(), piece->fadeBands().begin(), piece->fadeBands().end());
        const auto dots = widgetRectsOf(*piece, piece->dotRects(now));
        changed.insert(changed.end(), dots.begin(), dots.end());
    }
    updateBands(std::move(changed));
    // Done once the frame after the end is painted: the update above asks for it.
    std::erase_if(m_animated, [now](const auto& piece) {
        if (piece->isAnimating(now))
            return false;
        piece->stopFade();
        return true;
    });
    m_ticking = !m_animated.empty();
    return m_ticking;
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

} // namespace corvana

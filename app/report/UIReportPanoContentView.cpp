/*
 * Lays out and paints a stress test as stacked 20-second lines of one ECG lead. geometry() counts
 * the lines from the stored durations and derives the pitch, label sizes and scales; lines() walks
 * the phases in a fixed order and gives each line its depth and time span. image() then paints
 * each line's labels and trace, cutting resting samples out of the stored batch and loading the
 * other phases from the test's files. Without a bound test there are no lines to paint.
 */
#include "app/report/UIReportPanoContentView.h"

#include "app/records/NSStressTestDataManager.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/report/PageText.h"
#include "app/report/ReportDrawing.h"
#include "app/report/UIReportBaseObject.h"
#include "ecgtools/review/zkECGLead.h"
#include "ecgtools/review/zkECGPath.h"
#include "ecgtools/util/Tolvane.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvana {

namespace {

constexpr int kMaxRestingLines = 999;
constexpr int kTraceWidth = 2;
// Labels of a test too long for any text to be read are still drawn, at this share of their size.
constexpr float kSmallestLabelScale = 0.05f;

// Lines of a phase whose stored duration says `seconds`, held where four such counts still
// add up: a stored duration may be any number, but only recorded seconds are drawn.
int linesOf(float seconds, bool roundedUp)
{
    constexpr double kMostLines = std::numeric_limits<int>::max() / 8;
    // Whole seconds count, so a fraction starts no line: 45.9 s becomes 45, which is 2.25 lines, 3
    // rounded up and 2 rounded down. A negative duration counts as none.
    const double whole = std::trunc(std::clamp(double(seconds), 0.0, kMostLines));
    const double lines = whole / UIReportPanoContentView::kECGDurationPerLine;
    return int(std::min(roundedUp ? std::ceil(lines) : std::floor(lines), kMostLines));
}

bool drawnPhase(const StaticLevel* level)
{
    return level && level->isAvailableLevle();
}

// Where a line of text centred in `rect`'s height is drawn, centred or right-aligned.
QRectF lineIn(const QRectF& rect, const QFont& font, const QString& text, Qt::Alignment alignment)
{
    const QFontMetricsF metrics(font);
    const QSizeF size(std::min(metrics.horizontalAdvance(text), rect.width()), metrics.height());
    const qreal x = alignment == Qt::AlignRight ? rect.right() - size.width() : rect.center().x() - size.width() / 2;
    return QRectF(QPointF(x, rect.center().y() - size.height() / 2), size);
}

// Minutes are not folded into hours: 80 gives 01:20 and 3660 gives 61:00.
QString timeText(int second)
{
    return QString::asprintf("%02d:%02d", second / 60, second % 60);
}

} // namespace

UIReportPanoContentView::UIReportPanoContentView(const QSizeF& size)
    : size_(size)
{
}

// Only the pointers are kept, so both objects must outlive their use here. The test's lead
// replaces one chosen before, so setTargetLead() has to follow this call to take effect; a null
// test gives lead 0.
void UIReportPanoContentView::setTest(const StressTest* test, NSStressTestDataManager* files)
{
    test_ = test;
    files_ = files;
    targetLead_ = test ? int64_t(test->panoLead()) : 0;
}

// One rate serves every phase: the resting ECG's own when it is positive, else the files'. 0 means
// unknown; geometry() then gives no sample step and image() draws labels without traces.
float UIReportPanoContentView::rate() const
{
    const StaticLevel* resting = test_ ? test_->staticECG() : nullptr;
    if (resting && resting->rate() > 0)
        return resting->rate();
    return files_ ? files_->rate() : 0.0f;
}

float UIReportPanoContentView::drawingWidth() const
{
    return float(size_.width()) - kLeftSpace - kRightSpace;
}

UIReportPanoContentView::Geometry UIReportPanoContentView::geometry() const
{
    Geometry g;
    if (test_) {
        if (const StaticLevel* resting = test_->staticECG())
            g.lineCount += linesOf(resting->duration(), true);
        for (const StaticLevel* level : {test_->deepbreathing(), test_->warmup()})
            if (drawnPhase(level))
                g.lineCount += linesOf(level->duration(), true);
        // The exercise is rounded down, so its unfinished last line may be drawn without having
        // been counted: 50 s counts 2 lines and can draw 3. The spare pitches below take it up.
        g.lineCount += linesOf(test_->runningDurationWithReal(true), false);
    }
    // The first line stands one pitch under the title, and two spare pitches stay below the last
    // counted one. With 1280 px of height and 10 lines the pitch is (1280 - 80) / 12 = 100, and
    // the lines stand at 180 to 1080. The added 2 also keeps an empty test from dividing by zero.
    g.pitch = (float(size_.height()) - kTitleHeight) / float(g.lineCount + 2);
    const float width = drawingWidth();
    const float samplesPerLine = rate() * kECGDurationPerLine;
    // Without a sampling rate there is no trace to place.
    g.sampleStep = samplesPerLine > 0 ? width / samplesPerLine : 0.0f;
    // A line stands for 20 s at 25 mm/s, which is 500 mm of paper, so a trace width of 1000 px
    // gives 2 px per mm.
    g.pixPerMm = width / (kECGDurationPerLine * 25.0f);
    g.mmPerMv = kMillimetresPerMv * g.pixPerMm / UIReportBaseObject::kPixelsPerMm;
    if (0.4f * g.pitch < 26) {
        g.labelHeight = g.pitch * 0.4f * 1.3f;
        g.nameFontSize = 0.34f * g.pitch;
        g.valueFontSize = 0.4f * g.pitch;
    }
    // Two labels and two gaps have to fit one pitch. At a pitch of 50 the label height is 26 and
    // the scale 44 / 52, about 0.85, so each label is 22 px tall and 22 + 22 + 6 fills the pitch.
    // The lower limit keeps the scale positive when the gaps alone use up the pitch.
    g.labelScale = std::clamp((g.pitch - 2 * kLabelGap) / (2 * g.labelHeight), kSmallestLabelScale, 1.0f);
    return g;
}

QList<UIReportPanoContentView::Line> UIReportPanoContentView::lines() const
{
    QList<Line> made;
    if (!test_)
        return made;
    const Geometry g = geometry();
    float y = kTitleHeight;
    const auto add = [&](const QString& name, int type, float from, float to) {
        y += g.pitch;
        made.append({y, timeText(int(from)), name, type, from, to});
    };
    // Each line ends with its phase: the last one holds only what remains. Lines go no further
    // than the phase's recorded seconds, whatever its stored duration says.
    const auto addPhase = [&](const QString& name, int type, float duration, float recorded) {
        const float seconds = files_ ? files_->readableSeconds(duration, type) : 0.0f;
        // A phase with 50 readable and recorded seconds makes the spans 0-20, 20-40 and 40-50, and
        // only the first carries the name. Without files there are no seconds and so no lines.
        for (int s = 0; float(s) < seconds; s += kECGDurationPerLine)
            add(s == 0 ? name : QString(), type, float(s), std::min(float(s + kECGDurationPerLine), recorded));
    };
    if (const StaticLevel* resting = test_->staticECG()) {
        const std::optional<EcgBatch> stored = resting->ecgsArray();
        const float seconds = stored && rate() > 0 ? float(stored->front().size()) / rate() : 0.0f;
        for (int m = 0; m < kMaxRestingLines && float(m * kECGDurationPerLine) < seconds; ++m) {
            const float from = float(m * kECGDurationPerLine);
            add(m == 0 ? resting->posture() : QString(), 0, from, std::min(from + kECGDurationPerLine, seconds));
        }
    }
    const auto recorded = [&](int type) { return files_ ? files_->durationWithType(type) : 0.0f; };
    const StaticLevel* deep = test_->deepbreathing();
    if (drawnPhase(deep))
        addPhase(deep->posture(), NSStressTestDataManager::kDeepBreathing, deep->duration(),
                 recorded(NSStressTestDataManager::kDeepBreathing));
    const StaticLevel* warm = test_->warmup();
    if (drawnPhase(warm))
        addPhase(warm->posture(), NSStressTestDataManager::kWarmUp, warm->duration(),
                 recorded(NSStressTestDataManager::kWarmUp));
    const float running = test_->runningDurationWithReal(true);
    if (running > 0)
        addPhase(test_->name(), NSStressTestDataManager::kRunning, running, recorded(NSStressTestDataManager::kRunning));
    return made;
}

QString UIReportPanoContentView::title() const
{
    return QStringLiteral("Full Disclosure (%1)").arg(Tolvane::leadName(targetLead_));
}

QString UIReportPanoContentView::scaleText(const Geometry& g) const
{
    // The speed is the one the page really shows, the trace width in printed mm over 20 s: a trace
    // 200 mm wide reads 10.0 mm/s.
    const float mmPerSecond = drawingWidth() / UIReportBaseObject::kPixelsPerMm / kECGDurationPerLine;
    return QString::asprintf("%.1f mm/s  %.1f mm/mV", double(mmPerSecond), double(g.mmPerMv));
}

QRectF UIReportPanoContentView::traceArea() const
{
    // Under the title band and the line beneath it, above the frame's foot.
    return QRectF(QPointF(kLeftSpace, kTitleHeight + 1), QPointF(size_.width() - kRightSpace, size_.height() - 1));
}

void UIReportPanoContentView::paintLabels(QPainter& painter, const Line& line, const Geometry& g) const
{
    const QColor color = ReportDrawing::hex("294559");
    const float h = g.labelHeight * g.labelScale;
    const bool elide = line.type == 0 || line.type == NSStressTestDataManager::kRunning;
    // Every time stands on its line; a phase's name stands above its first time, clear of the
    // line before.
    ReportDrawing::label(painter, QRectF(kLabelLeftSpace, line.y - h / 2, 280, h),
                         ReportDrawing::font("PingFangSC-Regular", g.valueFontSize * g.labelScale), color, Qt::AlignLeft,
                         line.time, elide);
    ReportDrawing::label(painter, QRectF(kLabelLeftSpace, line.y - h / 2 - kLabelGap - h, 280, h),
                         ReportDrawing::font("PingFangSC-Regular", g.nameFontSize * g.labelScale), color, Qt::AlignLeft,
                         line.name, line.type == 0);
}

std::vector<int16_t> UIReportPanoContentView::samplesOf(const Line& line, const std::optional<EcgBatch>& stored) const
{
    // An unknown lead or a span without length gives no samples. A span has no length when the
    // phase's recording ends before the line begins; the negated test also turns away NaN.
    if (targetLead_ < 0 || targetLead_ >= 12 || !(line.to > line.from))
        return {};
    const auto lead = std::size_t(targetLead_);
    if (line.type != 0) {
        const std::optional<EcgBatch> loaded = files_ ? files_->loadECGsWithType(line.type, line.from, line.to)
                                                      : std::nullopt;
        return loaded ? (*loaded)[lead] : std::vector<int16_t>();
    }
    if (!stored)
        return {};
    const std::vector<int16_t>& samples = (*stored)[lead];
    // Seconds become sample indexes, held to this lead's own size because lines() measured the
    // first lead and this one may be shorter. From 20 to 25 s at 500 a second takes samples 10000
    // to 12499.
    const auto first = std::min(samples.size(), std::size_t(line.from * rate()));
    const auto last = std::min(samples.size(), std::size_t(line.to * rate()));
    return std::vector<int16_t>(samples.begin() + qsizetype(first), samples.begin() + qsizetype(last));
}

QImage UIReportPanoContentView::image() const
{
    QImage canvas = ReportDrawing::canvas(size_);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    QList<PageText::Item> texts;
    if (forPrinter_) {
        const QRectF band(0, 0, size_.width(), kTitleHeight);
        const QFont font = ReportDrawing::font("PingFangSC-Regular", 48);
        painter.fillRect(band, ReportDrawing::hex("e4f4f4"));
        ReportDrawing::label(painter, band, font, ReportDrawing::hex("294559"), Qt::AlignHCenter, title());
        painter.fillRect(QRectF(0, kTitleHeight, size_.width(), 1), ReportDrawing::hex("c5e5e7"));
        texts.append({lineIn(band, font, title(), Qt::AlignHCenter), title()});
    }
    const Geometry g = geometry();
    const QRectF corner(0, 0, size_.width() - kRightSpace, kTitleHeight);
    const QFont scaleFont = ReportDrawing::font("PingFangSC-Regular", 26);
    ReportDrawing::label(painter, corner, scaleFont, ReportDrawing::hex("294559"), Qt::AlignRight, scaleText(g));
    texts.append({lineIn(corner, scaleFont, scaleText(g), Qt::AlignRight), scaleText(g)});
    const StaticLevel* resting = test_ ? test_->staticECG() : nullptr;
    const std::optional<EcgBatch> stored = resting ? resting->ecgsArray() : std::nullopt;
    // Each line at its true depth: a deep S or a tall R runs on through its neighbours.
    const QRectF area = traceArea();
    for (const Line& line : lines()) {
        paintLabels(painter, line, g);
        if (g.sampleStep <= 0)
            continue;
        const QPainterPath trace = zkECGPath::buildOneLineECG(zkECGLead(samplesOf(line, stored)), kLeftSpace,
                                                             g.sampleStep, line.y, kMillimetresPerMv, g.pixPerMm);
        // Each subpath is stroked by itself, so that no stroke joins separate pieces of the trace.
        for (const QPolygonF& piece : trace.toSubpathPolygons())
            ReportDrawing::strokeWhole(painter, piece, ReportDrawing::hex("1f3b4d"), kTraceWidth, area);
    }
    painter.setPen(QPen(ReportDrawing::hex("52b6b8"), 1));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel in from each edge, the 1 px pen covers just the outermost pixels instead of
    // straddling the edge.
    painter.drawRect(QRectF(0.5, 0.5, size_.width() - 1, size_.height() - 1));
    // The painter must let go of the canvas before the image is handed on.
    painter.end();
    // The printed title and scale are the page's text in a PDF, found by a search as the other
    // pages' titles are.
    PageText::attach(canvas, texts);
    return canvas;
}

} // namespace corvana

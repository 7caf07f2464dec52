/*
 * Draws a whole stress test as one chart over time: heart rate, SpO2 and METs curves, blood
 * pressure marks, event icons, the recovery line and the bands of the predicted and reached
 * maximum heart rate. Every layer shares the same coordinates: x from pixPerSecond(), which fits
 * pretest and exercise into the plot width, and y from the per-unit scales set in the constructor,
 * measured up from baseY(). exerciseSpan() sets the length of the axis, while
 * recordedExerciseSpan() limits how far samples are read. setTest has to come before paint;
 * without a test only the frame, grid and axes appear.
 */
#include "app/report/UIReportTotalTrendsView.h"

#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/RecordedValues.h"
#include "app/records/STEvent.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/report/ReportDrawing.h"
#include "app/report/ReportRecordLists.h"
#include "app/report/UIReportBPResultView.h"
#include "app/report/UIReportEventView.h"
#include "app/report/UIReportMaxHRView.h"
#include "app/report/UIReportRealMaximumHRView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace corvana {

namespace {

constexpr int kLastTickSecond = 4939;
constexpr float kBandHeight = 38;
// Space between the two maximum heart rate tags when they would overlap: with the predicted tag's
// left edge at 300, the reached one ends at 288.
constexpr qreal kTagGap = 12;

} // namespace

UIReportTotalTrendsView::UIReportTotalTrendsView(const QSizeF& size)
    : size_(size)
{
    // The three scales are tied to one grid of 0 to 240. For a plot of 480 pixels a beat is 2
    // pixels, an SpO2 point 480 * 10 / 12 / 50 = 8 and a MET 20. So 100 % SpO2, 50 points above
    // the base, and 20 METs both lie 400 pixels up, on the line of 200 bpm. The label functions
    // below assume these ratios, so change them together.
    const float plot = float(size.height()) - 114;
    pixPerHR_ = plot / 240;
    pixPerSpO2_ = plot * 10 / 12 / 50;
    pixPerMET_ = plot / 24;
}

// Both pointers are kept without ownership and must stay valid while the chart is used. Either may
// be null; without recorded values the axes and the predicted maximum are still drawn.
void UIReportTotalTrendsView::setTest(const StressTest* test, const RecordedValues* recorded)
{
    test_ = test;
    recorded_ = recorded;
}

float UIReportTotalTrendsView::pretestSpan() const
{
    return test_ ? ReportRecordLists::pretestSeconds(*test_) : 0.0f;
}

float UIReportTotalTrendsView::exerciseSpan() const
{
    return test_ ? test_->runningDurationWithReal(true) : 0.0f;
}

// May be shorter than exerciseSpan(); the curves then end early while the axis keeps its full
// length.
float UIReportTotalTrendsView::recordedExerciseSpan() const
{
    return recorded_ ? recorded_->readableSeconds(exerciseSpan(), NSStressTestDataManager::kRunning) : 0.0f;
}

// With 800 pixels of plot, 200 s of pretest and 600 s of exercise give 1 pixel per second. Zero
// means there is no time scale, and the callers test for it before dividing or drawing.
float UIReportTotalTrendsView::pixPerSecond() const
{
    const float total = exerciseSpan() + pretestSpan();
    const float width = float(size_.width()) - 2 * kSpace - kLeftSpace - kRightSpace;
    return total > 0 ? width / total : 0.0f;
}

float UIReportTotalTrendsView::preWidth() const
{
    return pretestSpan() * pixPerSecond();
}

// The order decides the stacking in eventIcons: an icon placed earlier keeps its spot and a later
// one moves, so the maximum heart rate, added last, yields to the others.
QList<StoredObject*> UIReportTotalTrendsView::eventsArray() const
{
    QList<StoredObject*> events;
    if (!test_)
        return events;
    ReportRecordLists::appendAll(events, test_->STEvents());
    ReportRecordLists::appendAll(events, test_->myBPEvents());
    ReportRecordLists::appendAll(events, test_->myManualevents());
    ReportRecordLists::appendAll(events, test_->mySpO2s());
    ReportRecordLists::appendAll(events, test_->topEvents());
    if (MaxHREvent* maximum = test_->maxHREvent())
        events.append(maximum);
    return events;
}

// The top grid line carries the units instead of a number. The line break in them is why
// paintScales gives this label a taller box.
QString UIReportTotalTrendsView::leftLabel(int v)
{
    return v == 240 ? QStringLiteral("mmHg\nbpm") : QString::number(v);
}

QString UIReportTotalTrendsView::spo2Label(int v)
{
    if (v == 240)
        return QStringLiteral("%");
    // The base line is 50 % and each grid step of 20 adds 5: 0 gives 50, 200 gives 100. At 220 the
    // result would be 105, which is no valid saturation, so the label stays empty.
    const int spo2 = 50 + v / 4;
    return spo2 >= 50 && spo2 <= 100 ? QString::number(spo2) : QString();
}

QString UIReportTotalTrendsView::metLabel(int v)
{
    // Ten grid units make one MET, so the line at 120 reads 12.
    return v == 240 ? QStringLiteral("METs") : QString::number(v / 10);
}

QList<int> UIReportTotalTrendsView::tickSeconds() const
{
    QList<int> ticks;
    const float pps = pixPerSecond();
    if (pps <= 0)
        return ticks;
    const float xR = float(size_.width()) - kSpace - kRightSpace;
    // Ticks count from the start of exercise, one a minute. The comparison is strict because
    // paintTimeAxis draws the right border as a line of its own.
    for (int t = 0; exerciseZeroX() + float(t) * pps < xR; t += 60) {
        ticks.append(t);
        // Checked after appending, so one tick beyond the limit still gets in: 4920 passes, 4980
        // is added and ends the loop.
        if (t > kLastTickSecond)
            break;
    }
    return ticks;
}

QString UIReportTotalTrendsView::pretestLabel() const
{
    const float pps = pixPerSecond();
    // Dividing the width by the scale gives back the pretest seconds, so the label needs more than
    // 60 s; exactly 60 gives none. The check of pps comes first to avoid a division by zero.
    return pps > 0 && preWidth() / pps > 60 ? QStringLiteral("Pretest") : QString();
}

void UIReportTotalTrendsView::paint(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRect(QRectF(kSpace, kSpace, size_.width() - 2 * kSpace, size_.height() - 2 * kSpace));
    ReportDrawing::stroke(painter, frame, ReportDrawing::hex("52b6b8"), 1);
    paintScales(painter);
    paintTimeAxis(painter);
    // A test of no length has no time scale: only the empty chart.
    if (pixPerSecond() > 0 && recorded_) {
        // A positive scale also proves test_ is set, as both spans are 0 without one, so these
        // methods use test_ and recorded_ unchecked. Heart rate goes first because its shaded area
        // would otherwise tint the other curves and marks.
        paintHeartRate(painter);
        paintSpO2(painter);
        paintMETs(painter);
        paintBloodPressures(painter);
        paintEvents(painter);
        paintRecoveryLine(painter);
    }
    // Needs no time scale, so it stays outside the condition and checks test_ itself.
    paintMaximumHR(painter);
    painter.restore();
}

void UIReportTotalTrendsView::paintScales(QPainter& painter) const
{
    const QColor grid = ReportDrawing::hex(colorType_ == 2 ? "b3d4d4" : "cfe3e3");
    const QColor text = ReportDrawing::hex("606972");
    const float xL = kSpace + kLeftSpace;
    const float xR = float(size_.width()) - kSpace - kRightSpace;
    const float yB = baseY();
    QPainterPath lines;
    // One set of 13 lines serves all scales: heart rate and pressure are labelled on the left,
    // SpO2 and METs on the right.
    for (int v = 0; v <= 240; v += 20) {
        const float y = yB - float(v) * pixPerHR_;
        const bool top = v == 240;
        const QFont unit = ReportDrawing::font("PingFangSC-Regular", 12);
        if (top) {
            painter.save();
            painter.setFont(unit);
            painter.setPen(text);
            painter.drawText(QRectF(0, y - 25, kSpace + kLeftSpace - kUnitSpace, 50), Qt::AlignRight | Qt::AlignVCenter,
                             leftLabel(v));
            painter.restore();
        } else {
            ReportDrawing::label(painter, QRectF(0, y - 12, kSpace + kLeftSpace - kUnitSpace, 24),
                                 ReportDrawing::font("PingFangSC-Regular", 18), text, Qt::AlignRight, leftLabel(v));
        }
        const QFont right = top ? unit : ReportDrawing::font("PingFangSC-Regular", 16);
        ReportDrawing::label(painter, QRectF(xR + kUnitSpace, y - 18, kRightSpace, 20), right, text, Qt::AlignLeft,
                             spo2Label(v));
        // The SpO2 box ends 2 pixels below the grid line and the METs box starts 2 above it, so
        // the two labels sit on either side of the line.
        ReportDrawing::label(painter, QRectF(xR + kUnitSpace, y - 2, kRightSpace, 20), right, text, Qt::AlignLeft,
                             metLabel(v));
        // The base line is left out of the dashed path, as it is drawn solid below.
        if (v > 0) {
            lines.moveTo(xL, y);
            lines.lineTo(xR, y);
        }
    }
    ReportDrawing::stroke(painter, lines, grid, 1, {7, 5});
    QPainterPath base;
    base.moveTo(xL, yB);
    base.lineTo(xR, yB);
    ReportDrawing::stroke(painter, base, grid, 1);
}

void UIReportTotalTrendsView::paintTimeAxis(QPainter& painter) const
{
    const QColor grid = ReportDrawing::hex(colorType_ == 2 ? "b3d4d4" : "cfe3e3");
    const QColor text = ReportDrawing::hex("606972");
    const QFont font = ReportDrawing::font("PingFangSC-Regular", 18);
    const float xL = kSpace + kLeftSpace;
    const float xR = float(size_.width()) - kSpace - kRightSpace;
    const float yT = kSpace + kTopSpace;
    const float yB = baseY();
    QPainterPath axis;
    axis.moveTo(xL, yT);
    axis.lineTo(xL, yB);
    ReportDrawing::label(painter, QRectF(xL, yB + 14, 100, 14 + 10), font, text, Qt::AlignLeft, pretestLabel());
    // Without a time scale tickSeconds() is empty, which leaves just the two border lines.
    for (int t : tickSeconds()) {
        const float x = exerciseZeroX() + float(t) * pixPerSecond();
        ReportDrawing::label(painter, QRectF(x - 30, yB + 14, 60, 24), font, text, Qt::AlignHCenter,
                             QStringLiteral("%1:00").arg(t / 60));
        axis.moveTo(x, yT);
        axis.lineTo(x, yB);
    }
    axis.moveTo(xR, yT);
    axis.lineTo(xR, yB);
    ReportDrawing::stroke(painter, axis, grid, 1, {4, 3});
    ReportDrawing::label(painter, QRectF(xR + kUnitSpace, yB + 12, kRightSpace - kUnitSpace, 20),
                         ReportDrawing::font("PingFangSC-Regular", 12), Qt::gray, Qt::AlignLeft, QStringLiteral("min"));
}

// Builds a curve of one sample per second, pretest first and then exercise. yTop returns the
// highest exercise point as a y coordinate, or the image height if there is none; any tells
// whether a point was drawn at all, and firstX is where the pretest samples begin.
QPainterPath UIReportTotalTrendsView::seriesPath(bool spo2, float& yTop, bool& any, float& firstX) const
{
    const float pps = pixPerSecond();
    const float x0 = exerciseZeroX();
    const float yB = baseY();
    const auto read = [&](float s, int type) {
        return float(spo2 ? recorded_->loadSpO2For(s, type) : recorded_->loadHRFor(s, type));
    };
    struct Phase
    {
        const StaticLevel* level;
        int type;
    };
    QList<float> pretest;
    // The resting ECG supplies no samples. Deep breathing and warm-up are joined in this order, so
    // they form one unbroken run up to the start of exercise.
    for (const Phase phase : {Phase{test_->deepbreathing(), NSStressTestDataManager::kDeepBreathing},
                              Phase{test_->warmup(), NSStressTestDataManager::kWarmUp}}) {
        const float seconds = recorded_->readableSeconds(ReportRecordLists::durationOf(phase.level), phase.type);
        for (int s = 0; float(s) < seconds; ++s)
            pretest.append(read(float(s), phase.type));
    }
    QPainterPath path;
    bool drawn = false;
    any = false;
    yTop = float(size_.height());
    // The pretest samples are set back from the exercise zero, so the last one always adjoins it:
    // 90 samples at 2 pixels begin 180 pixels to its left.
    firstX = x0 - float(pretest.size()) * pps;
    const auto add = [&](float x, float v, bool exercise) {
        // A heart rate of 0 or an SpO2 of 50 or less counts as missing and interrupts the curve.
        // For 80, 81, 0, 82, 83 the path has two pieces, with no dip to the base between them.
        const bool point = spo2 ? v > 50 : v != 0;
        if (!point) {
            drawn = false;
            return;
        }
        // SpO2 is measured from 50 at the base: at 8 pixels per point, 98 lies 48 * 8 = 384 pixels
        // above it.
        const float y = spo2 ? yB - (v - 50) * pixPerSpO2_ : yB - v * pixPerHR_;
        if (drawn)
            path.lineTo(x, y);
        else
            path.moveTo(x, y);
        drawn = true;
        any = true;
        // Pretest values do not count here, so a high value before the exercise does not shift the
        // shading.
        if (exercise)
            yTop = std::min(yTop, y);
    };
    for (qsizetype i = 0; i < pretest.size(); ++i)
        add(firstX + float(i) * pps, pretest[i], false);
    const float exercise = recordedExerciseSpan();
    for (int s = 0; float(s) < exercise; ++s)
        add(x0 + float(s) * pps, read(float(s), NSStressTestDataManager::kRunning), true);
    return path;
}

void UIReportTotalTrendsView::paintHeartRate(QPainter& painter) const
{
    float yTop = 0;
    bool any = false;
    float firstX = 0;
    const QPainterPath curve = seriesPath(false, yTop, any, firstX);
    if (!any)
        return;
    // The shaded area closes from the curve's end to the bottom-right corner and back.
    QPainterPath area = curve;
    area.lineTo(float(size_.width()) - kSpace - kRightSpace, baseY());
    area.lineTo(firstX, baseY());
    const float plot = float(size_.height()) - 2 * kSpace - kBottomSpace - kTopSpace;
    QLinearGradient gradient(0, 0, 0, size_.height());
    // Without any exercise point yTop is the full image height and the ratio passes 1. QGradient
    // accepts stops only from 0 to 1, hence the clamp.
    gradient.setColorAt(std::clamp(yTop / plot, 0.0f, 1.0f), ReportDrawing::hex("87d1c5", 0.3f));
    gradient.setColorAt(1.0, ReportDrawing::hex("00aaae", 0.0f));
    painter.fillPath(area, gradient);
    ReportDrawing::stroke(painter, curve, ReportDrawing::hex("178082"), 4);
}

void UIReportTotalTrendsView::paintSpO2(QPainter& painter) const
{
    float yTop = 0;
    bool any = false;
    float firstX = 0;
    // An empty path draws nothing, so the returned values need no check here.
    ReportDrawing::stroke(painter, seriesPath(true, yTop, any, firstX), ReportDrawing::hex("5983ce"), 2);
}

void UIReportTotalTrendsView::paintMETs(QPainter& painter) const
{
    const float pps = pixPerSecond();
    QPainterPath path;
    const float exercise = recordedExerciseSpan();
    for (int s = 0; float(s) < exercise; ++s) {
        const auto device = recorded_->loadSpeedFor(float(s), NSStressTestDataManager::kRunning);
        // A second without a device record counts as 0 METs and pulls the curve to the base line;
        // unlike in seriesPath there are no gaps.
        const float mets = device ? device->MET(test_->weight()) : 0.0f;
        const QPointF point(exerciseZeroX() + float(s) * pps, baseY() - mets * pixPerMET_);
        if (s == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    ReportDrawing::stroke(painter, path, ReportDrawing::hex("5eb2ad"), 2);
}

void UIReportTotalTrendsView::paintBloodPressures(QPainter& painter) const
{
    const float pps = pixPerSecond();
    const float xL = kSpace + kLeftSpace;
    const auto mark = [&](const BPResult* reading, float x) {
        if (!reading)
            return;
        // Systolic is the larger value and so the smaller y, which makes it the top edge. At 2
        // pixels per mmHg, 120/80 spans 240 to 160 pixels above the base.
        const float ys = baseY() - reading->systolic() * pixPermmHg();
        const float yd = baseY() - reading->diastolic() * pixPermmHg();
        UIReportBPResultView view(QRectF(x - 3, ys, 6, yd - ys));
        view.setColor(ReportDrawing::hex("5d79b7"));
        view.paint(painter);
    };
    const StaticLevel* resting = test_->staticECG();
    const StaticLevel* deep = test_->deepbreathing();
    const float restingSeconds = ReportRecordLists::durationOf(resting);
    // The resting reading stands one second in, clear of the left border. The other two stand at
    // the start of their phase: with 30 s of resting and 20 s of deep breathing, at 30 s and 50 s.
    if (resting)
        mark(resting->bpResult(), xL + pps);
    if (deep)
        mark(deep->bpResult(), xL + restingSeconds * pps);
    if (const StaticLevel* warm = test_->warmup())
        mark(warm->bpResult(), xL + (restingSeconds + ReportRecordLists::durationOf(deep)) * pps);
    // These seconds count from the start of exercise, hence the different origin.
    for (const BPResult* reading : test_->myBPs())
        mark(reading, exerciseZeroX() + reading->second() * pps);
}

QList<UIReportEventView> UIReportTotalTrendsView::eventIcons() const
{
    QList<UIReportEventView> icons;
    for (const StoredObject* event : eventsArray()) {
        UIReportEventView icon;
        icon.setPixPerSecond(pixPerSecond());
        icon.setZeroX(exerciseZeroX());
        icon.setBaseY(baseY());
        icon.setItem(event);
        // Skipped before stacking, so an icon that is not drawn does not push others up.
        if (!icon.isShown())
            continue;
        // Events seconds apart would hide one another: a later icon stands on those it meets.
        const auto meets = [&icon](const UIReportEventView& placed) { return placed.frame().intersects(icon.frame()); };
        // Tested again after each lift, since an icon raised off one may meet another placed
        // higher.
        while (std::any_of(icons.begin(), icons.end(), meets))
            icon.lift(float(icon.frame().height()));
        icons.append(icon);
    }
    return icons;
}

void UIReportTotalTrendsView::paintEvents(QPainter& painter) const
{
    for (const UIReportEventView& icon : eventIcons())
        icon.paint(painter);
}

void UIReportTotalTrendsView::paintRecoveryLine(QPainter& painter) const
{
    const StressTestLevel* recovery = test_->firstRecoveryLevel();
    // beginSecond() counts from the start of exercise, so the pretest is added: 60 s of pretest
    // and a recovery from 540 s put the line at 600 s. Without a recovery level it falls on the
    // start of exercise.
    const float x = kSpace + kLeftSpace + (pretestSpan() + (recovery ? recovery->beginSecond() : 0.0f)) * pixPerSecond();
    QPainterPath line;
    line.moveTo(x, kSpace + kTopSpace);
    line.lineTo(x, baseY());
    ReportDrawing::stroke(painter, line, ReportDrawing::hex("007d7d"), 1, {7, 5});
}

UIReportTotalTrendsView::MaximumHRBands UIReportTotalTrendsView::maximumHRBands() const
{
    const float width = float(size_.width()) - 2 * kSpace - kLeftSpace - kRightSpace;
    const float xL = kSpace + kLeftSpace;
    // Centred on the heart rate, so the band reaches 19 pixels above and below its value.
    const auto band = [&](float hr) { return QRectF(xL, baseY() - hr * pixPerHR_ - kBandHeight / 2, width, kBandHeight); };
    const float predictedHR = test_ ? float(test_->predMaxHR()) : 0.0f;
    // Stays 0 without a test or recorded values; reachedRecorded then tells paintMaximumHR to
    // leave the band out.
    const uint16_t reachedHR = test_ && recorded_ ? test_->maximumHR(*recorded_) : 0;
    MaximumHRBands bands{UIReportMaxHRView(band(predictedHR)), UIReportRealMaximumHRView(band(float(reachedHR)))};
    bands.reachedRecorded = reachedHR > 0;
    bands.predicted.setTest(test_);
    bands.reached.setValues(reachedHR, predictedHR);
    // Near the predicted maximum the reached one's tag would cover it: it goes to its left.
    if (bands.reached.tagRect().intersects(bands.predicted.tagRect()))
        bands.reached.setTagRight(bands.predicted.tagRect().left() - kTagGap);
    return bands;
}

void UIReportTotalTrendsView::paintMaximumHR(QPainter& painter) const
{
    if (!test_)
        return;
    const MaximumHRBands bands = maximumHRBands();
    bands.predicted.paint(painter);
    // No heart rate recorded, none reached: a band at 0 would read as measured.
    if (bands.reachedRecorded)
        bands.reached.paint(painter);
}

} // namespace corvana

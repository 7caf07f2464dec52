/*
 * Draws the ST level and slope of one lead against time, on one vertical axis shared by both. The
 * constructor fixes the vertical scale from the size alone; setTest fixes the horizontal one from
 * the test's duration and keeps where the exercise and the recovery begin. paint reads both
 * scales, so setTest and the filling of the series have to come first. Its steps all place times
 * from the same exercise zero, which keeps ticks, curves and dashed lines in step with each other.
 */
#include "app/report/UIReportLeadTrendsView.h"

#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/ReportDrawing.h"
#include "app/report/ReportRecordLists.h"
#include "ecgtools/util/Tolvane.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

// A tick every 4 minutes, up to minute 80 at the latest.
constexpr int kTickStepSeconds = 240;
constexpr int kLastTickSeconds = 4800;
constexpr qreal kAxisBottomSpace = 45;
// The minute labels under the time axis.
constexpr qreal kTimeLabelTop = 8;
constexpr qreal kTimeLabelHeight = 24;

struct LeadColors
{
    QColor text, name, frame, axes, curve, dashes;
};

// Type 2 picks the darker print colours, any other value the lighter ones; the lead name has the
// same colour in both.
LeadColors colorsFor(int type)
{
    const bool print = type == 2;
    return {ReportDrawing::hex(print ? "294559" : "606972"), ReportDrawing::hex("294559"),
            ReportDrawing::hex(print ? "1c9a9c" : "52b6b8"), ReportDrawing::hex(print ? "1c9a9c" : "cfe3e3"),
            ReportDrawing::hex(print ? "178082" : "5eb2ad"), ReportDrawing::hex(print ? "147577" : "1c8284")};
}

} // namespace

// The 170 is the 125 above the axis plus the 45 below it, so 1 mV spans the whole plot height. At
// height 300 that gives 130 pixels per mV and a middle at 190. The middle is computed from
// pixPermV_, which therefore has to stay declared before middle_.
UIReportLeadTrendsView::UIReportLeadTrendsView(const QSizeF& size)
    : size_(size)
    , pixPermV_(float(size.height()) - 170)
    , middle_(kAxisTop + pixPermV_ / 2)
{
}

void UIReportLeadTrendsView::setTest(const StressTest* test)
{
    test_ = test;
    projectDuration_ = test ? test->durationWithReal(true) : 0.0f;
    // The time scale ends kRightSTLineSpace before the right axis. A view 819 wide keeps 600
    // pixels for time, so a test of 1200 seconds gets 0.5 pixels per second.
    const float width = float(size_.width()) - 2 * kSpace - kLeftSpace - kRightSpace - kRightSTLineSpace;
    // A test of no length has no time scale: nothing is placed on it.
    pixPerS_ = projectDuration_ > 0 ? width / projectDuration_ : 0.0f;
    pretestSeconds_ = test ? ReportRecordLists::pretestSeconds(*test) : 0.0f;
    const StressTestLevel* recovery = test ? test->firstRecoveryLevel() : nullptr;
    recoveryBegin_ = recovery ? recovery->beginSecond() : 0.0f;
}

float UIReportLeadTrendsView::exerciseZeroX() const
{
    // The pre-test seconds fill the start of the time axis, so second 0 of the exercise lies to
    // their right: 120 of them at 0.5 pixels per second put it at 92 + 60 = 152.
    return kSpace + kLeftSpace + pretestSeconds_ * pixPerS_;
}

QRectF UIReportLeadTrendsView::plotArea() const
{
    return QRectF(QPointF(kSpace + kLeftSpace, kAxisTop),
                  QPointF(size_.width() - kSpace - kRightSpace, size_.height() - kAxisBottomSpace));
}

QList<int> UIReportLeadTrendsView::tickSeconds() const
{
    QList<int> ticks;
    if (pixPerS_ <= 0)
        return ticks;
    // Ticks stop where the time scale ends, not at the right axis. With the exercise zero at 152,
    // 0.5 pixels per second and a width of 819, this end is 692: second 960 at 632 still fits,
    // second 1200 at 752 does not.
    const float xS = float(size_.width()) - kSpace - kRightSpace - kRightSTLineSpace;
    for (int t = 0; t <= kLastTickSeconds; t += kTickStepSeconds) {
        if (exerciseZeroX() + float(t) * pixPerS_ > xS)
            break;
        ticks.append(t);
    }
    return ticks;
}

// A step is 0.1 mV, which is 1 mm at 10 mm per mV, so step 4 reads "4" in mm and "0.4" in mV.
QString UIReportLeadTrendsView::levelLabel(int k, uint32_t stUnit)
{
    return stUnit == PrintPageSettings::kSTUnitMm ? QString::asprintf("%d", k) : QString::asprintf("%.1f", k / 10.0);
}

// A step is 1 mV/s, or 10 mm/s: step 4 reads "40" in mm and "4" in mV.
QString UIReportLeadTrendsView::slopeLabel(int k, uint32_t stUnit)
{
    return stUnit == PrintPageSettings::kSTUnitMm ? QString::asprintf("%.0f", k * 10.0) : QString::asprintf("%0d", k);
}

void UIReportLeadTrendsView::paint(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const LeadColors colors = colorsFor(colorType_);
    const qreal w = size_.width();
    const qreal h = size_.height();
    QPainterPath frame;
    frame.addRect(QRectF(kSpace, kSpace, w - 2 * kSpace, h - 2 * kSpace));
    ReportDrawing::stroke(painter, frame, colors.frame, 1);
    paintAxes(painter);
    ReportDrawing::label(painter, QRectF(kSpace + 35, kSpace + 20, 200, 40), ReportDrawing::font("PingFangSC-Medium", 30),
                         colors.name, Qt::AlignLeft, Tolvane::leadName(currentLead_));
    // Without a time scale only the frame, the axes and the name are drawn. The slope goes first
    // so that the thick level curve lies over it, and the dashed lines come on top of both.
    if (pixPerS_ > 0) {
        paintCurve(painter, pretestSlp, slp, false);
        paintCurve(painter, pretestLvl, lvl, true);
        paintDashes(painter);
    }
    painter.restore();
}

void UIReportLeadTrendsView::paintAxes(QPainter& painter) const
{
    const LeadColors colors = colorsFor(colorType_);
    const QFont font = ReportDrawing::font("PingFangSC-Regular", 18);
    const bool mm = stUnit_ == PrintPageSettings::kSTUnitMm;
    const qreal w = size_.width();
    const qreal bottom = size_.height() - kAxisBottomSpace;
    const qreal xL = kSpace + kLeftSpace;
    const qreal xR = w - kSpace - kRightSpace;
    const qreal xS = xR - kRightSTLineSpace;
    QPainterPath axes;
    axes.moveTo(xL, kAxisTop);
    axes.lineTo(xL, bottom);
    ReportDrawing::label(painter, QRectF(kSpace + 35, 95, kLeftSpace - 20, 24), font, colors.text, Qt::AlignRight,
                         mm ? QStringLiteral("mm") : QStringLiteral("mV"));
    // Steps 5 and -5 fall on the two ends of the axis, half of pixPermV_ from the middle. Odd
    // steps get a tick but no label, so the labels run from 4 down to -4.
    for (int k = 5; k >= -5; --k) {
        const qreal y = middle_ - pixPermV_ * k / 10.0;
        axes.moveTo(xL - 6, y);
        axes.lineTo(xL, y);
        axes.moveTo(xR, y);
        axes.lineTo(xR + 6, y);
        if (k % 2 != 0)
            continue;
        ReportDrawing::label(painter, QRectF(kSpace, y - 12, kLeftSpace - 16, 24), font, colors.text, Qt::AlignRight,
                             levelLabel(k, stUnit_));
        ReportDrawing::label(painter, QRectF(xR + 16, y - 12, kRightSpace - 16, 24), font, colors.text, Qt::AlignLeft,
                             slopeLabel(k, stUnit_));
    }
    axes.moveTo(xL, middle_);
    axes.lineTo(xR, middle_);
    for (int t : tickSeconds()) {
        const qreal x = exerciseZeroX() + t * pixPerS_;
        axes.moveTo(x, middle_);
        axes.lineTo(x, middle_ + 6);
        ReportDrawing::label(painter, QRectF(x - 30, middle_ + kTimeLabelTop, 60, kTimeLabelHeight), font, colors.text,
                             Qt::AlignHCenter,
                             QString::number(t / 60));
    }
    ReportDrawing::label(painter, QRectF(xS + 5, middle_ + kTimeLabelTop, 50, kTimeLabelHeight), font, colors.text,
                         Qt::AlignHCenter,
                         QStringLiteral("min"));
    axes.moveTo(xR, kAxisTop);
    axes.lineTo(xR, bottom);
    ReportDrawing::label(painter, QRectF(0, 95, w - 2 * kSpace, 24), font, colors.text, Qt::AlignRight,
                         mm ? QStringLiteral("mm/s") : QStringLiteral("mV/s"));
    ReportDrawing::stroke(painter, axes, colors.axes, 1);
}

void UIReportLeadTrendsView::paintCurve(QPainter& painter, const QList<float>& pretest, const QList<float>& exercise,
                                        bool level) const
{
    const auto recorded = [](float v) { return !std::isnan(v); };
    // The exercise series decides: if it is empty or all NaN, the legend and any pre-test values
    // are left out too.
    if (std::none_of(exercise.begin(), exercise.end(), recorded))
        return;
    const LeadColors colors = colorsFor(colorType_);
    const qreal w = size_.width();
    const qreal legendX = w - kSpace - (level ? 170 : 80);
    const qreal width = level ? 3 : 1;
    ReportDrawing::strokeSegments(painter, QPolygonF{{legendX, kSpace + 40}, {legendX + 18, kSpace + 40}}, colors.curve,
                                  width, QRectF(QPointF(0, 0), size_));
    ReportDrawing::label(painter, QRectF(legendX + 28, kSpace + 28, kRightSpace, 24),
                         ReportDrawing::font("PingFangSC-Regular", 18), colors.name, Qt::AlignLeft,
                         level ? QStringLiteral("LVL") : QStringLiteral("SLP"));
    // The two scales meet on the same steps: a level of 200 µV and a slope of 2 mV/s both land on
    // step 2, a fifth of pixPermV_ above the middle.
    const auto yOf = [&](float v) { return level ? levelY(v) : slopeY(v); };
    // Each run of recorded seconds is a curve of its own: a second not recorded breaks it.
    QPolygonF curve;
    const auto endCurve = [&] {
        ReportDrawing::strokeSegments(painter, curve, colors.curve, width, plotArea());
        curve.clear();
    };
    const auto walk = [&](const QList<float>& values, float x) {
        for (float v : values) {
            if (recorded(v))
                curve << QPointF(x, yOf(v));
            else
                endCurve();
            // The position moves on for a missing second as well, so the values after a gap keep
            // their true time.
            x += pixPerS_;
        }
    };
    // The start is set back by the number of pre-test values, so the last of them sits one second
    // before the exercise zero. The curve is not ended between the two walks and runs on into the
    // exercise unless a NaN lies at the join; the call after them draws what is still pending.
    walk(pretest, exerciseZeroX() - float(pretest.size()) * pixPerS_);
    walk(exercise, exerciseZeroX());
    endCurve();
}

void UIReportLeadTrendsView::paintDashes(QPainter& painter) const
{
    const qreal xR = size_.width() - kSpace - kRightSpace;
    const qreal xS = xR - kRightSTLineSpace;
    // The recovery's begin is counted from the start of the exercise, hence the pre-test seconds
    // added to it.
    const qreal recovery = kSpace + kLeftSpace + (pretestSeconds_ + recoveryBegin_) * pixPerS_;
    QPainterPath dashes;
    // Each line leaves the band of the minute labels clear: a label cut through misreads.
    for (qreal x : {recovery, xS}) {
        // The gap reaches from the middle axis to 32 below it, the 8 and 24 of the label band.
        dashes.moveTo(x, middle_ - pixPermV_ / 2);
        dashes.lineTo(x, middle_);
        dashes.moveTo(x, middle_ + kTimeLabelTop + kTimeLabelHeight);
        dashes.lineTo(x, middle_ + pixPermV_ / 2);
    }
    ReportDrawing::stroke(painter, dashes, colorsFor(colorType_).dashes, 1, {4, 4});
}

} // namespace corvana

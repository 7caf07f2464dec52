/*
 * Shows one pre-test phase as a block: reload() reads the recording second by second, turns the
 * samples into painter paths and places the blood-pressure bar, and paintEvent() later strokes the
 * stored paths. Width divided by the level's duration gives the pixels of one second, which the
 * curves and a tap both rely on. The scales are applied while the paths are built, so a change
 * through setScales() shows after the next reload().
 */
#include "app/monitor/UIStaticLevelCellView.h"

#include "app/monitor/UIBPResultView.h"
#include "app/records/BPResult.h"
#include "app/records/LoadMETs.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "ecgtools/util/Tolvane.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

constexpr float kBPTop = 240.0f;
constexpr qreal kBPWidth = 13;

// Pieces of quadratic curves to the midpoints of successive points; `breaks` ends a piece.
template <typename Breaks, typename YOf>
QPainterPath smoothed(const std::vector<float>& values, float step, Breaks breaks, YOf yOf)
{
    // The previous sample is the control point and the midpoint to the new one is the end, so
    // neighbouring pieces join without a corner. For samples at x 0, 5 and 10 the curve runs to
    // 2.5, then bends by way of 5 to 7.5.
    QPainterPath path;
    std::optional<QPointF> previous;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (breaks(values[i])) {
            path.moveTo(-1, -1);
            // Without a previous point the next valid sample starts with moveTo, so no line
            // bridges the gap.
            previous.reset();
            continue;
        }
        const QPointF point(float(i) * step, yOf(values[i]));
        if (previous)
            path.quadTo(*previous, (*previous + point) / 2);
        else
            path.moveTo(point);
        previous = point;
    }
    return path;
}

} // namespace

UIStaticLevelCellView::UIStaticLevelCellView(StaticLevel* level, Phase phase, float scale,
                                             NSStressTestDataManager& files, QWidget* parent)
    : QWidget(parent)
    , level_(level)
    , phase_(phase)
    , scale_(scale)
    , files_(files)
{
}

QPainterPath UIStaticLevelCellView::hrPath(const std::vector<float>& values, float step, float h, float hr1Pix)
{
    return smoothed(values, step, [](float v) { return v <= 0; }, [&](float v) { return float(h - v * hr1Pix); });
}

QPainterPath UIStaticLevelCellView::spo2Path(const std::vector<float>& values, float step, float h, float spO21Pix)
{
    // The scale's foot is 50, not 0: with h 600 and 12 pixels a percent, 95 stands at 600 - 45 *
    // 12 = 60.
    return smoothed(values, step, [](float v) { return v <= 50; },
                    [&](float v) { return float(h - (v - 50.0f) * spO21Pix); });
}

QPainterPath UIStaticLevelCellView::metPath(const std::vector<float>& values, float step, float h, float met1Pix)
{
    return smoothed(values, step, [](float) { return false; }, [&](float v) { return float(h - v * met1Pix); });
}

UIBPResultView* UIStaticLevelCellView::bpView() const
{
    return bpView_;
}

void UIStaticLevelCellView::reload()
{
    hrLine_ = spo2Line_ = metLine_ = QPainterPath();
    hasHR_ = hasMET_ = false;
    // Placed before the early return below, because a resting phase has no curves but can have a
    // blood pressure.
    drawBPView();
    const float duration = level_ ? level_->duration() : 0.0f;
    // A null level counts as duration 0, and leaving here keeps the step below from dividing by
    // zero.
    if (phase_ == Phase::Resting || duration <= 0) {
        update();
        return;
    }
    const int type = phase_ == Phase::WarmUp ? NSStressTestDataManager::kWarmUp : NSStressTestDataManager::kDeepBreathing;
    std::vector<float> rates, spo2s, mets;
    // The index of a sample is its second: a duration of 12.5 gives the 13 samples 0 to 12.
    for (int s = 0; float(s) < duration; ++s) {
        rates.push_back(files_.loadHRFor(float(s), type));
        spo2s.push_back(files_.loadSpO2For(float(s), type));
        const std::optional<NSSpeedObject> speed = files_.loadSpeedFor(float(s), type);
        // The test's stored body weight, as on the bar.
        mets.push_back(speed ? LoadMETs::of(files_.currentStressTest(), speed->treanmillSpeed, speed->treanmillSlope,
                                            speed->power)
                             : 0.0f);
    }
    const float step = float(width()) / duration;
    const float h = float(height());
    hasHR_ = std::any_of(rates.begin(), rates.end(), [](float v) { return v > 0; });
    if (hasHR_)
        hrLine_ = hrPath(rates, step, h, scales_.hr1Pix);
    spo2Line_ = spo2Path(spo2s, step, h, scales_.spO21Pix);
    // One MET is the body at rest, so a warm-up that never exceeds it gets no curve.
    hasMET_ = phase_ == Phase::WarmUp && std::any_of(mets.begin(), mets.end(), [](float v) { return v > 1; });
    if (hasMET_)
        metLine_ = metPath(mets, step, h, scales_.met1Pix);
    update();
}

void UIStaticLevelCellView::drawBPView()
{
    BPResult* result = level_ ? level_->bpResult() : nullptr;
    if (!result) {
        // The QPointer turns null by itself here, so a later result makes a new view.
        delete bpView_;
        return;
    }
    if (!bpView_) {
        bpView_ = new UIBPResultView(this, scale_);
        // A child added to a parent that is already visible stays hidden until shown.
        bpView_->show();
    }
    const float systolic = std::min(result->systolic(), kBPTop);
    // A diastolic value above the systolic one would turn the bar upside down.
    const float diastolic = std::clamp(result->diastolic(), 0.0f, systolic);
    // The top edge marks the systolic value and the height the difference: 120 over 80 at 2 pixels
    // a unit is 80 pixels high.
    bpView_->setGeometry(QRectF(0, scales_.bpY(systolic), kBPWidth * scale_, (systolic - diastolic) * scales_.bp1Pix)
                             .toRect());
    bpView_->setBp(result);
}

void UIStaticLevelCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The paths hold pixel positions for the old size, so they have to be built again.
    reload();
}

void UIStaticLevelCellView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Tolvane::colorFromHEXString(QStringLiteral("edf9f9")));
    QPen edge(Tolvane::colorFromHEXString(QStringLiteral("cfe3e3")), 1);
    // Dash lengths count in pen widths, here 1 pixel; the added 1 keeps dash and gap visible at
    // small scales.
    edge.setDashPattern({8.0 * scale_ + 1, 5.0 * scale_ + 1});
    painter.setPen(edge);
    painter.drawLine(QPointF(0.5, 0), QPointF(0.5, height()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const struct
    {
        const QPainterPath& path;
        bool shown;
        qreal width;
        const char* colour;
    } curves[] = {{hrLine_, hasHR_, 5, "188083"}, {spo2Line_, true, 4, "5a85d1"}, {metLine_, hasMET_, 4, "5eb2ad"}};
    for (const auto& curve : curves) {
        if (!curve.shown)
            continue;
        painter.setPen(QPen(Tolvane::colorFromHEXString(QString::fromLatin1(curve.colour)), curve.width * scale_));
        painter.drawPath(curve.path);
    }
}

void UIStaticLevelCellView::mousePressEvent(QMouseEvent* event)
{
    if (!tapHandler_ || width() <= 0 || !level_)
        return;
    // The inverse of the curves' step: x 150 in a block 300 wide and 60 seconds long is second 30.
    tapHandler_(this, float(event->position().x() * qreal(level_->duration()) / width()));
}

} // namespace corvana

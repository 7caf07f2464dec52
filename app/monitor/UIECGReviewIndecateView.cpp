/*
 * Draws the review cursor from values it reads and caches at each refresh. setNeedsDisplay() loads
 * the readings for the current second and type, fills or hides the detail box and turns the
 * readings into dot centres; paintEvent() only draws those. The second, type, pixel scales and
 * size are therefore to be set before a refresh: a change to them alone leaves the dots where they
 * were.
 */
#include "app/monitor/UIECGReviewIndecateView.h"

#include "app/monitor/UIReviewIndecateDetailView.h"
#include "app/records/LoadMETs.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StressTest.h"
#include "ecgtools/util/Tolvane.h"

#include <QPainter>

#include <algorithm>

namespace corvana {

namespace {

constexpr qreal kBoxGap = 25;
constexpr qreal kBoxTop = 122;
constexpr qreal kHRDot = 30;
constexpr qreal kHRDotCentre = 10;
constexpr qreal kDot = 20;
constexpr qreal kDotCentre = 6;

// Both sizes are diameters, halved because drawEllipse() takes radii: 30 and 10 leave a ring 10
// wide. The pen is cleared since the cursor's line leaves its own on the painter.
void drawDot(QPainter& painter, const QPointF& centre, qreal side, qreal inner, const char* colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Tolvane::colorFromHEXString(QString::fromLatin1(colour)));
    painter.drawEllipse(centre, side / 2, side / 2);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, inner / 2, inner / 2);
}

} // namespace

UIECGReviewIndecateView::UIECGReviewIndecateView(float scale, NSStressTestDataManager& files, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
    , files_(files)
    , detailView_(new UIReviewIndecateDetailView(scale, parent ? parent : this))
{
    detailView_->hide();
}

void UIECGReviewIndecateView::setNeedsDisplay()
{
    const float w = float(width());
    const float h = float(height());
    const uint16_t hr = files_.loadHRFor(seconds_, type_);
    const uint16_t spo2 = files_.loadSpO2For(seconds_, type_);
    const std::optional<NSSpeedObject> speed = files_.loadSpeedFor(seconds_, type_);
    StressTest* test = files_.currentStressTest();
    if (type_ == NSStressTestDataManager::kWorking) {
        detailView_->setSeconds(seconds_);
        detailView_->setHr(hr);
        detailView_->setSpo2(spo2);
        detailView_->setSpeedObject(speed);
        detailView_->setBpResult(test ? test->BPbefore(seconds_) : nullptr);
        placeDetailView();
        detailView_->show();
        detailView_->raise();
    } else {
        detailView_->hide();
    }
    // Without a speed reading the METs are 0, which puts the dot on the bottom edge.
    const float mets = speed ? LoadMETs::of(test, speed->treanmillSpeed, speed->treanmillSlope, speed->power) : 0.0f;
    hrCenter_ = QPointF(w / 2, float(h - float(hr) * hr1Pix_));
    metCenter_ = QPointF(w / 2, float(h - mets * met1Pix_));
    // The SpO2 scale starts at 50 on the bottom edge: 98 at 4 pixels a point in a height of 400
    // gives y 208, and readings under 50 fall outside the band.
    spo2Center_ = QPointF(w / 2, float(h - (float(spo2) - 50.0f) * spO21Pix_));
    update();
}

void UIECGReviewIndecateView::placeDetailView()
{
    const int gap = qRound(kBoxGap * scale_);
    const int top = qRound(kBoxTop * scale_);
    QWidget* room = detailView_->parentWidget();
    // Without a parent the box is a child of the band, so its place is counted from the band's own
    // corner.
    if (room == this) {
        detailView_->move(width() + gap, top);
        return;
    }
    // Right of the band while the box fits there, else left of it: near the bar's end the box
    // ran past the window's edge and lost its values.
    const int boxWidth = detailView_->width();
    // At scale 1 a band at 700, 20 wide, puts a box of 200 at 745; in a room of 900 it would end
    // at 945, so it goes to 475 instead.
    int x = this->x() + width() + gap;
    if (x + boxWidth > room->width())
        x = this->x() - gap - boxWidth;
    // The inner max keeps the upper bound from dropping below 0, which std::clamp() does not
    // allow; a box wider than the room then starts at 0.
    detailView_->move(std::clamp(x, 0, std::max(0, room->width() - boxWidth)), y() + top);
}

void UIECGReviewIndecateView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // As a sibling the box does not follow the band by itself.
    placeDetailView();
}

void UIECGReviewIndecateView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeDetailView();
}

void UIECGReviewIndecateView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor::fromRgbF(0.45f, 0.76f, 0.75f, 0.5f));
    painter.setPen(QPen(Tolvane::colorFromHEXString(QStringLiteral("178082")), 3 * scale_));
    painter.drawLine(QPointF(width() / 2.0, 0), QPointF(width() / 2.0, height()));
    // SpO2 on top.
    drawDot(painter, hrCenter_, kHRDot * scale_, kHRDotCentre * scale_, "188083");
    drawDot(painter, metCenter_, kDot * scale_, kDotCentre * scale_, "5eb2ad");
    drawDot(painter, spo2Center_, kDot * scale_, kDotCentre * scale_, "5a85d1");
}

} // namespace corvana

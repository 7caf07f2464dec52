/*
 * Turns a left-button drag into sideways moves of a widget between two limits set by its owner,
 * who hears of them through one handler. A press notes the starting centre, each move shifts the
 * centre, reports it and recolours the line, and the release either reports a drop or slides the
 * mark back to where the press found it. No drag starts until the owner allows it with setCanMove.
 */
#include "app/resting/UIStaticAnalisysDropView.h"

#include "ecgtools/util/Tolvane.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace corvana {
namespace {

constexpr int kSlideBackMs = 500;
constexpr double kLineBottomGap = 4;

QPen dashedPen(const char* hex, double width, float scale)
{
    QPen pen(Tolvane::colorFromHEXString(QString::fromLatin1(hex)), width);
    // Qt counts dashes in pen widths; the marks' dashes are 8 and 4 points at scale 1.
    pen.setDashPattern({8 * scale / width, 4 * scale / width});
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace

UIStaticAnalisysDropView::UIStaticAnalisysDropView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent), scale_(scale)
{
    setGeometry(frame.toRect());
    centreX_ = frame.center().x();
    setCursor(Qt::SizeHorCursor);
}

// The exact centre is kept apart from the widget's whole-pixel position, so that rounding does not
// add up over many small steps.
void UIStaticAnalisysDropView::setCentreX(double x)
{
    centreX_ = x;
    move(qRound(x - width() / 2.0), y());
}

void UIStaticAnalisysDropView::check_and_show_line()
{
    highlight_ = centreX_ > minimumX_ && centreX_ < maximumX_ ? Highlight::Valid : Highlight::Invalid;
    update();
}

void UIStaticAnalisysDropView::report(int phase)
{
    if (dropHandler_)
        dropHandler_(this, phase);
}

void UIStaticAnalisysDropView::mousePressEvent(QMouseEvent* event)
{
    if (!canMove_ || event->button() != Qt::LeftButton)
        return;
    // A slide still running would go on moving the mark during the new drag.
    if (slide_)
        slide_->stop();
    dragging_ = true;
    oldX_ = centreX_;
    lastPointerX_ = event->globalPosition().x();
    check_and_show_line();
}

void UIStaticAnalisysDropView::mouseMoveEvent(QMouseEvent* event)
{
    if (!canMove_ || !dragging_)
        return;
    // Screen positions: the mark moves under the pointer, so its own coordinates shift.
    const double pointerX = event->globalPosition().x();
    // std::clamp needs ordered bounds, hence the inner max for reversed limits. With limits 100
    // and 200, a mark at 195 pulled 10 to the right stops at 200, and 10 back puts it at 190, as
    // the pointer position is renewed even while the mark is held.
    const double x = std::clamp(centreX_ + (pointerX - lastPointerX_), minimumX_, std::max(minimumX_, maximumX_));
    lastPointerX_ = pointerX;
    setCentreX(x);
    report(kMoved);
    check_and_show_line();
}

void UIStaticAnalisysDropView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!canMove_ || !dragging_ || event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    highlight_ = Highlight::None;
    update();
    // A mark exactly on a limit is still dropped, although its line was red there.
    if (centreX_ >= minimumX_ && centreX_ <= maximumX_) {
        report(kDropped);
        return;
    }
    report(kDroppedOutside);
    slideBack();
}

void UIStaticAnalisysDropView::slideBack()
{
    if (!slide_) {
        slide_ = new QVariantAnimation(this);
        slide_->setDuration(kSlideBackMs);
        connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& x) { setCentreX(x.toDouble()); });
    }
    slide_->setStartValue(centreX_);
    slide_->setEndValue(oldX_);
    slide_->start();
}

void UIStaticAnalisysDropView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double x = width() / 2.0;
    const QLineF line(x, 0, x, height() - kLineBottomGap);
    painter.setPen(dashedPen("4b83e6", 2 * scale_, scale_));
    painter.drawLine(line);
    if (highlight_ != Highlight::None) {
        painter.setPen(dashedPen(highlight_ == Highlight::Valid ? "0548bd" : "ec6075", 4 * scale_, scale_));
        painter.drawLine(line);
    }
    const double dot = 8 * scale_;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Tolvane::colorFromHEXString(QStringLiteral("4b83e6")));
    painter.drawEllipse(QRectF(x - dot / 2, height() - dot, dot, dot));
}

} // namespace corvana

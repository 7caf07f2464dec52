#include "app/control/ErgoSpeedView.h"

#include "app/control/ErgoSpeedArrowView.h"
#include "app/monitor/ViewLook.h"

#include <QLabel>

#include <cmath>

namespace corvana {

namespace {

constexpr qreal kRingSide = 90;
constexpr qreal kBarLength = 90;

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

ErgoSpeedView::ErgoSpeedView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
    , unitFont_(QStringLiteral("PingFangSC-Medium"))
{
    unitFont_.setPixelSize(16);
    setAutoFillBackground(true);
    setViewBackground(this, Qt::white);
    const qreal w = frame.width();

    valueLabel_ = new QLabel(this);
    valueLabel_->setGeometry(0, 18, int(w), 46);
    valueLabel_->setAlignment(Qt::AlignCenter);
    QFont valueFont(QStringLiteral("PingFangSC-Semibold"));
    valueFont.setPixelSize(40);
    valueLabel_->setFont(valueFont);

    roundView_ = new QWidget(this);
    roundView_->setGeometry(int((w - kRingSide) / 2), 0, int(kRingSide), int(kRingSide));
    setRingColour(outsideColor_);

    unitLabel_ = new QLabel(QStringLiteral("r/m"), this);
    unitLabel_->setGeometry(0, valueLabel_->geometry().bottom() + 1, int(w), 20);
    unitLabel_->setFont(unitFont_);
    unitLabel_->setAlignment(Qt::AlignCenter);
    setTextColour(unitLabel_, unitColor_);

    arrowView_ = new ErgoSpeedArrowView(this);
    arrowView_->setGeometry(int(w / 2), roundView_->geometry().bottom() + 1 + 10, 8, 8);
    arrowView_->setColor(outsideColor_);

    setGeometry(frame.toRect());
    loadViews();
    setViewAlpha(this, 0);
}

void ErgoSpeedView::setFrame(const QRectF& frame)
{
    setGeometry(frame.toRect());
    const int w = width();
    valueLabel_->setGeometry(0, 18, w, 46);
    unitLabel_->setGeometry(0, valueLabel_->geometry().bottom() + 1, w, 20);
    roundView_->move(int((w - kRingSide) / 2), 0);
    loadViews();
}

qreal ErgoSpeedView::xForRPM(unsigned rpm) const
{
    return (qreal(rpm) - kLowestRPM) * widthPerRPM_ + leftSpace_;
}

QColor ErgoSpeedView::colorForRPM(unsigned rpm) const
{
    if (rpm >= 30 && rpm <= 50)
        return color30To50_;
    if (rpm >= 51 && rpm <= 70)
        return color51To70_;
    if (rpm >= 71 && rpm <= 90)
        return color71To90_;
    return outsideColor_;
}

QColor ErgoSpeedView::colorForX(qreal x) const
{
    const double rpm = std::trunc((x - leftSpace_) / widthPerRPM_ + kLowestRPM);
    return colorForRPM(rpm < 0 ? 0u : unsigned(rpm));
}

void ErgoSpeedView::loadViews()
{
    leftSpace_ = (width() - kBarLength) / 2;
    qDeleteAll(viewsArray_);
    viewsArray_.clear();
    // Thin segments would leave gaps on a small screen.
    const int segmentWidth = scale_ < 0.5f ? 3 : 2;
    for (qreal x = leftSpace_; x < leftSpace_ + kBarLength; x += 3) {
        auto* segment = new QWidget(this);
        segment->setGeometry(QRectF(x, 110, segmentWidth, 8).toRect());
        segment->setAutoFillBackground(true);
        setViewBackground(segment, colorForX(x));
        segment->show();
        viewsArray_ << segment;
    }
    for (unsigned rpm : {30u, 50u, 70u, 90u}) {
        auto* label = new QLabel(QString::number(rpm), this);
        label->setFont(unitFont_);
        label->setAlignment(Qt::AlignCenter);
        setTextColour(label, unitColor_);
        label->setGeometry(QRectF(xForRPM(rpm) - 20, 122, 40, 24).toRect());
        label->show();
        viewsArray_ << label;
    }
}

void ErgoSpeedView::setRingColour(const QColor& colour)
{
    roundView_->setStyleSheet(QStringLiteral("background: transparent; border: 1px solid %1; border-radius: 45px;")
                                  .arg(colour.name()));
}

void ErgoSpeedView::showRPM(unsigned rpm)
{
    const QColor colour = colorForRPM(rpm);
    valueLabel_->setText(QString::number(rpm));
    setTextColour(valueLabel_, colour);
    setRingColour(colour);
    arrowView_->setColor(colour);
    setViewAlpha(arrowView_, rpm >= kLowestRPM && rpm <= kHighestRPM ? 1 : 0);
    arrowView_->move(qRound(xForRPM(rpm) - arrowView_->width() / 2.0), arrowView_->y());
    setViewAlpha(this, rpm != 0 ? 1 : 0);
}

} // namespace corvana

/*
 * Draws a pedal-rate gauge: the number in a ring, and below it an arrow over a coloured bar with a
 * scale. setFrame() fits everything to a frame and must run first, since it sets unit_ and,
 * through loadViews(), leftSpace_, on which the conversions between rate and x rest. showRPM()
 * then only recolours the parts, moves the arrow and shows or hides the gauge.
 */
#include "app/control/ErgoSpeedView.h"

#include "app/control/ErgoSpeedArrowView.h"
#include "app/monitor/ViewLook.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

constexpr qreal kRingSide = 90;
constexpr qreal kBarLength = 90;
// Ring, bar and scale labels one under the other, in design units.
constexpr qreal kDesignHeight = 146;

// QLabel draws its text in the WindowText colour; the palette is copied, changed and set back, so
// the label's other colours stay.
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
    setAutoFillBackground(true);
    setViewBackground(this, Qt::white);
    valueLabel_ = new QLabel(this);
    valueLabel_->setAlignment(Qt::AlignCenter);
    roundView_ = new QWidget(this);
    unitLabel_ = new QLabel(QStringLiteral("r/m"), this);
    unitLabel_->setAlignment(Qt::AlignCenter);
    setTextColour(unitLabel_, unitColor_);
    arrowView_ = new ErgoSpeedArrowView(this);
    arrowView_->setColor(outsideColor_);
    // Comes after every part is created, because it places them all. The gauge then stays
    // transparent until showRPM() gets a rate other than 0.
    setFrame(frame);
    setViewAlpha(this, 0);
}

// The design is taller than the left panel's row on a small screen: it shrinks to fit the row.
void ErgoSpeedView::setFrame(const QRectF& frame)
{
    setGeometry(frame.toRect());
    // The smaller of the two factors wins: at scale 1 a frame 73 high gives 73 / 146 = 0.5, so the
    // ring is 45 wide instead of 90.
    unit_ = std::min<qreal>(scale_, frame.height() / kDesignHeight);
    const qreal w = width();
    // QFont refuses a pixel size of 0, which a very low frame would round to.
    unitFont_.setPixelSize(std::max(1, qRound(16 * unit_)));
    QFont valueFont(QStringLiteral("PingFangSC-Semibold"));
    valueFont.setPixelSize(std::max(1, qRound(40 * unit_)));
    valueLabel_->setFont(valueFont);
    valueLabel_->setGeometry(QRectF(0, 18 * unit_, w, 46 * unit_).toRect());
    unitLabel_->setFont(unitFont_);
    unitLabel_->setGeometry(QRectF(0, 64 * unit_, w, 20 * unit_).toRect());
    roundView_->setGeometry(QRectF((w - kRingSide * unit_) / 2, 0, kRingSide * unit_, kRingSide * unit_).toRect());
    // The same colour is set again because the corner radius depends on the ring's new width.
    setRingColour(ringColour_);
    // The arrow spans 100 to 108 units, just above the bar at 110. Its x is a starting place;
    // showRPM() centres it on the rate.
    arrowView_->setGeometry(QRectF(w / 2, (kRingSide + 10) * unit_, 8 * unit_, 8 * unit_).toRect());
    loadViews();
}

qreal ErgoSpeedView::xForRPM(unsigned rpm) const
{
    // The rate becomes a qreal before the subtraction: as unsigned numbers, a rate below
    // kLowestRPM would wrap to a huge value instead of landing left of the bar.
    return (qreal(rpm) - kLowestRPM) * widthPerRPM_ * unit_ + leftSpace_;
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
    // Undoes xForRPM() and drops the fraction, so 50.9 still has the colour of 50. A negative
    // result becomes 0 because converting it to unsigned is undefined; 0 has the outside colour as
    // well.
    const double rpm = std::trunc((x - leftSpace_) / (widthPerRPM_ * unit_) + kLowestRPM);
    return colorForRPM(rpm < 0 ? 0u : unsigned(rpm));
}

void ErgoSpeedView::loadViews()
{
    const qreal barLength = kBarLength * unit_;
    leftSpace_ = (width() - barLength) / 2;
    // Each setFrame() builds the bar and labels anew, so the old ones must go first or they would
    // pile up under the new.
    qDeleteAll(viewsArray_);
    viewsArray_.clear();
    // Thin segments would leave gaps on a small screen.
    const int segmentWidth = scale_ < 0.5f ? 3 : 2;
    // Steps 0 to 29 give 30 segments, one every 3 units and each standing for 2 r/m. A width of 2
    // leaves a gap of 1 between them; a width of 3 closes it.
    for (int step = 0; step * 3 < kBarLength; ++step) {
        const qreal x = leftSpace_ + step * 3 * unit_;
        auto* segment = new QWidget(this);
        segment->setGeometry(QRectF(x, 110 * unit_, std::max<qreal>(1, segmentWidth * unit_), 8 * unit_).toRect());
        segment->setAutoFillBackground(true);
        setViewBackground(segment, colorForRPM(kLowestRPM + 2 * unsigned(step)));
        // A child added to a parent already on screen stays hidden until it is shown, as happens
        // when a resize rebuilds the bar.
        segment->show();
        viewsArray_ << segment;
    }
    for (unsigned rpm : {30u, 50u, 70u, 90u}) {
        auto* label = new QLabel(QString::number(rpm), this);
        label->setFont(unitFont_);
        label->setAlignment(Qt::AlignCenter);
        setTextColour(label, unitColor_);
        // The label is 40 units wide, so starting 20 to the left centres its number on the rate's
        // place.
        label->setGeometry(QRectF(xForRPM(rpm) - 20 * unit_, 122 * unit_, 40 * unit_, 24 * unit_).toRect());
        label->show();
        viewsArray_ << label;
    }
}

void ErgoSpeedView::setRingColour(const QColor& colour)
{
    ringColour_ = colour;
    // A radius of half the width turns the square widget's border into a circle.
    roundView_->setStyleSheet(QStringLiteral("background: transparent; border: 1px solid %1; border-radius: %2px;")
                                  .arg(colour.name())
                                  .arg(roundView_->width() / 2));
}

void ErgoSpeedView::showRPM(unsigned rpm)
{
    const QColor colour = colorForRPM(rpm);
    valueLabel_->setText(QString::number(rpm));
    setTextColour(valueLabel_, colour);
    setRingColour(colour);
    arrowView_->setColor(colour);
    // Off the scale the arrow disappears, but the number and ring still show the rate in its
    // colour.
    setViewAlpha(arrowView_, rpm >= kLowestRPM && rpm <= kHighestRPM ? 1 : 0);
    arrowView_->move(qRound(xForRPM(rpm) - arrowView_->width() / 2.0), arrowView_->y());
    // A rate of 0 counts as no rate and makes the whole gauge transparent.
    setViewAlpha(this, rpm != 0 ? 1 : 0);
}

} // namespace corvana

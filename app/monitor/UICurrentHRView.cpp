/*
 * Draws one heart rate on the progress bar as a horizontal line that ends in an arrow tag with the
 * rate's share of the predicted maximum. A new rate or a resize leads to place(), which sets the
 * text, asks tagFrame() for room beside the other tags and fits the line to what is left. The
 * pixels per beat and the obstacles are only stored when set, so they take effect at the next rate
 * or resize.
 */
#include "app/monitor/UICurrentHRView.h"

#include "app/monitor/ViewLook.h"
#include "app/records/StressTest.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/UIStandardArrowLabel.h"
#include "ecgtools/util/Tolvane.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace corvana {

namespace {

constexpr qreal kTagWidth = 177;
constexpr qreal kTagHeight = 66;
constexpr qreal kTagBodyWidth = 160;
constexpr qreal kTagFontSize = 54;
constexpr qreal kLineHeight = 2;
constexpr qreal kLineLeft = 2;
constexpr qreal kTagGap = 6;
const QString kViewColor = QStringLiteral("00aaae");

} // namespace

UICurrentHRView::UICurrentHRView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
    , label_(new UIStandardArrowLabel(QRectF(0, 0, kTagWidth * scale, kTagHeight * scale), this))
    , lineView_(new QWidget(this))
{
    // The overlay lies over the whole bar, so without this it would take the clicks meant for the
    // widgets beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setBgColor(Tolvane::colorFromHEXString(kViewColor));
    label_->setBgWidth(float(kTagBodyWidth * scale));
    label_->setStyle(1);
    label_->textLabel()->setFont(StandardFonts::semiBold(kTagFontSize * scale));
    label_->textLabel()->setText(QStringLiteral("88%"));
    setViewBackground(lineView_, Tolvane::colorFromHEXString(kViewColor));
    setGeometry(frame.toRect());
}

void UICurrentHRView::setCurrentStressTest(StressTest* test)
{
    // The pointer is kept, not owned: place() reads the test at each rate and resize, so it must
    // stay alive until it is replaced.
    currentStressTest_ = test;
    hide();
}

void UICurrentHRView::setShowingHR(int64_t heartRate)
{
    showingHR_ = heartRate;
    show();
    place();
}

QString UICurrentHRView::percentText(int64_t heartRate, float predictedMaximum)
{
    if (predictedMaximum <= 0.0f)
        return QStringLiteral("--%");
    // 125 of 150 gives 83.33 and prints as "83%"; the guard above keeps a zero maximum out of the
    // division.
    return QString::asprintf("%.0f%%", double(float(heartRate) * 100.0f / predictedMaximum));
}

qreal UICurrentHRView::lineY() const
{
    // Rates count up from the bottom edge while y grows downwards: in a height of 400 at 2 pixels
    // a beat, 150 stands at y 100.
    return height() - qreal(showingHR_) * hr1Pix_;
}

QString UICurrentHRView::tagText() const
{
    return label_->textLabel()->text();
}

void UICurrentHRView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

QRect UICurrentHRView::tagRect() const
{
    return label_->geometry();
}

QRectF UICurrentHRView::tagFrame(qreal y) const
{
    // The design size, or as large as the text needs.
    const QFontMetrics metrics(label_->textLabel()->font());
    const qreal pointer = (kTagWidth - kTagBodyWidth) * scale_;
    const qreal tagWidth = std::max(kTagWidth * scale_, metrics.horizontalAdvance(tagText()) + pointer);
    const qreal tagHeight = std::max<qreal>(kTagHeight * scale_, lineHeight(label_->textLabel()));
    QRectF tag(width() - tagWidth, y - tagHeight / 2, tagWidth, tagHeight);
    if (!obstacles_)
        return tag;
    // Each move can land on another tag further left, so look again after it.
    const QList<QRect> others = obstacles_();
    // The bound suffices because a move puts the tag wholly left of the one it hit, which cannot
    // be hit again. At scale 1 in a width of 600 the tag starts at 423; another at the same height
    // with its left at 450 sends it to 267, its right end at 444.
    for (qsizetype moves = 0; moves <= others.size(); ++moves) {
        const auto covered = std::find_if(others.begin(), others.end(),
                                          [&tag](const QRect& other) { return tag.intersects(QRectF(other)); });
        if (covered == others.end())
            break;
        tag.moveRight(covered->left() - kTagGap * scale_);
    }
    return tag;
}

void UICurrentHRView::place()
{
    const float predicted = currentStressTest_ ? float(currentStressTest_->predMaxHR()) : 0.0f;
    // The text goes in first, because tagFrame() measures it to find the width.
    label_->textLabel()->setText(percentText(showingHR_, predicted));
    const qreal y = lineY();
    const QRectF tag = tagFrame(y);
    // Only the body takes up extra width; the pointer keeps its 17 scaled units.
    label_->setBgWidth(float(tag.width() - (kTagWidth - kTagBodyWidth) * scale_));
    label_->setFrame(tag);
    // Below a scale of one half the line would be thinner than a pixel, so it is held at one.
    const qreal lineHeight = qMax<qreal>(1.0, kLineHeight * scale_);
    lineView_->setGeometry(
        QRectF(kLineLeft * scale_, y - lineHeight / 2, tag.left() - kLineLeft * scale_, lineHeight).toRect());
}

} // namespace corvana

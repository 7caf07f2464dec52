/*
 * Lays out the value box once, in the constructor, and afterwards changes only label texts. The
 * rows are made first with a height but no width; layoutColumns then measures the longest expected
 * texts and sets the columns and the box size. The setters pass their values through static text
 * helpers and write the results into the labels, so nothing but the text is kept.
 */
#include "app/monitor/UIReviewIndecateDetailView.h"

#include "app/monitor/UIReviewIndecatePointView.h"
#include "app/monitor/ViewLook.h"
#include "app/records/BPResult.h"
#include "app/records/NSSpeedObject.h"
#include "app/settings/BundlePicture.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QPainter>
#include <QtMath>
#include <qdrawutil.h>

#include <algorithm>

namespace corvana {

namespace {

// Design units, multiplied by the scale where they are used.
constexpr qreal kTimeX = 35;
constexpr qreal kTimeY = 31;
constexpr qreal kNameX = 75;
constexpr qreal kValueX = 195;
constexpr qreal kRowHeight = 36;
constexpr qreal kColumnGap = 10;
constexpr qreal kRightMargin = 20;
constexpr qreal kRingX = 35;
constexpr qreal kRing = 20;
// The ring's top is 9 below its row's labels.
constexpr qreal kRingDrop = 9;
constexpr qreal kBgSide = 31;

QString positiveOrDash(float value, const char* format)
{
    // Zero, negative and NaN values fail the test and show as a dash; 0.004 with "%.2f" passes it
    // and shows "0.00".
    return value > 0 ? QString::asprintf(format, double(value)) : QStringLiteral("-");
}

} // namespace

UIReviewIndecateDetailView::UIReviewIndecateDetailView(float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
    , bg_(bundlePicture("UIReviewIndecateDetailView", "bg", QSize(int(kBgSide * scale), int(kBgSide * scale))))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Clicks and drags over the box reach the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QLabel* timeLabel = label(kTimeY, QStringLiteral("Time:"));
    timeValueLabel_ = label(kTimeY, QString());
    spo2ValueLabel_ = row(94, "5a85d1", QStringLiteral("SpO2"));
    hrValueLabel_ = row(150, "187b7c", QStringLiteral("HR"));
    bpValueLabel_ = row(206, "5d79b7", QStringLiteral("BP"));
    // These two rows hand back their name labels too, because setSpeedObject renames them for an
    // ergometer.
    speedValueLabel_ = row(262, "5eb2ad", QStringLiteral("Speed"), &speedLabel_);
    gradeValueLabel_ = row(318, "52b6b8", QStringLiteral("Grade"), &gradeLabel_);
    layoutColumns(timeLabel);
}

QLabel* UIReviewIndecateDetailView::label(qreal rowY, const QString& text)
{
    auto* made = new QLabel(text, this);
    made->setFont(StandardFonts::regular(30 * scale_));
    made->setStyleSheet(QStringLiteral("color: #294559; background: transparent;"));
    // Small screens round the font up past the row's design height: the line keeps its whole
    // height, centred on the row.
    const int height = std::max(qRound(kRowHeight * scale_), lineHeight(made));
    made->setGeometry(0, qRound((rowY + kRowHeight / 2) * scale_ - height / 2.0), 0, height);
    return made;
}

QLabel* UIReviewIndecateDetailView::row(qreal y, const char* colour, const QString& name, QLabel** nameLabel)
{
    auto* ring = new UIReviewIndecatePointView(
        QRectF(kRingX * scale_, (y + kRingDrop) * scale_, kRing * scale_, kRing * scale_), scale_, this);
    ring->setColor(Tolvane::colorFromHEXString(QString::fromLatin1(colour)));
    QLabel* named = label(y, name);
    // layoutColumns walks names_ and values_; a row's label left out of them would keep width 0.
    names_.append(named);
    if (nameLabel)
        *nameLabel = named;
    QLabel* value = label(y, QString());
    values_.append(value);
    return value;
}

// The columns as wide as the longest texts they show, and the box around them: the design's
// widths cut the time and the values once small screens rounded the font up.
void UIReviewIndecateDetailView::layoutColumns(QLabel* timeLabel)
{
    // The labels share one font, so the time label can stand in for the others when measuring.
    const auto widest = [timeLabel](std::initializer_list<QString> texts) {
        int width = 0;
        for (const QString& text : texts)
            width = std::max(width, paintedTextRect(timeLabel, text).width());
        return width;
    };
    // The load names of both devices are measured, since the names may change later but the
    // columns do not.
    const int nameWidth = widest({timeLabel->text(), QStringLiteral("SpO2"), QStringLiteral("Speed"),
                                  QStringLiteral("Grade"), QStringLiteral("Power"), QStringLiteral("Rpm")});
    // Sample texts set the room: minutes and pressures of up to three digits fit.
    const int valueWidth = widest({QStringLiteral("000:00"), QStringLiteral("000/000"), QStringLiteral("00.00")});
    const int gap = qCeil(kColumnGap * scale_);
    // At scale 1 with names 120 wide, the values start at max(195, 75 + 120 + 10) = 205; values
    // 110 wide then make the box max(327, 205 + 110 + 20) = 335.
    const int valueX = std::max(qRound(kValueX * scale_), qRound(kNameX * scale_) + nameWidth + gap);
    const int boxWidth = std::max(qRound(kWidth * scale_), valueX + valueWidth + qCeil(kRightMargin * scale_));
    const auto place = [](QLabel* label, int x, int width) { label->setGeometry(x, label->y(), width, label->height()); };
    // "Time:" starts further left than the names, in line with the rings, and may run up to the
    // value column.
    place(timeLabel, qRound(kTimeX * scale_), valueX - qRound(kTimeX * scale_));
    place(timeValueLabel_, valueX, valueWidth);
    for (QLabel* name : names_)
        place(name, qRound(kNameX * scale_), nameWidth);
    for (QLabel* value : values_)
        place(value, valueX, valueWidth);
    resize(boxWidth, qRound(kHeight * scale_));
}

QString UIReviewIndecateDetailView::timeText(float seconds)
{
    // The fraction is dropped: 754.9 gives "12:34". Minutes run on past an hour, so 6000 gives
    // "100:00".
    const int whole = int(seconds);
    return QString::asprintf("%02d:%02d", whole / 60, whole % 60);
}

QString UIReviewIndecateDetailView::countText(int value)
{
    return value > 0 ? QString::number(value) : QStringLiteral("-");
}

QString UIReviewIndecateDetailView::pressureText(const BPResult* result)
{
    if (!result)
        return QStringLiteral("--/--");
    return QStringLiteral("%1/%2").arg(int(result->systolic())).arg(int(result->diastolic()));
}

QStringList UIReviewIndecateDetailView::loadTexts(const std::optional<NSSpeedObject>& speed)
{
    // No record is treated as a default NSSpeedObject, whose own values then choose the row names.
    const NSSpeedObject record = speed.value_or(NSSpeedObject());
    // A negative speed marks an ergometer second.
    if (record.treanmillSpeed >= 0)
        return {QStringLiteral("Speed"), positiveOrDash(record.treanmillSpeed, "%.2f"), QStringLiteral("Grade"),
                positiveOrDash(record.treanmillSlope, "%.2f")};
    return {QStringLiteral("Power"), positiveOrDash(record.power, "%.0f"), QStringLiteral("Rpm"),
            positiveOrDash(record.rpm, "%.0f")};
}

void UIReviewIndecateDetailView::setSeconds(float seconds)
{
    timeValueLabel_->setText(timeText(seconds));
}

void UIReviewIndecateDetailView::setSpo2(int spo2)
{
    spo2ValueLabel_->setText(countText(spo2));
}

void UIReviewIndecateDetailView::setHr(int hr)
{
    hrValueLabel_->setText(countText(hr));
}

void UIReviewIndecateDetailView::setBpResult(const BPResult* result)
{
    bpValueLabel_->setText(pressureText(result));
}

void UIReviewIndecateDetailView::setSpeedObject(const std::optional<NSSpeedObject>& speed)
{
    // loadTexts returns four texts in both cases, so the fixed indexes hold.
    const QStringList texts = loadTexts(speed);
    speedLabel_->setText(texts[0]);
    speedValueLabel_->setText(texts[1]);
    gradeLabel_->setText(texts[2]);
    gradeValueLabel_->setText(texts[3]);
}

void UIReviewIndecateDetailView::paintEvent(QPaintEvent*)
{
    if (bg_.isNull())
        return;
    // The picture stretched from its middle, so its corners keep their shape.
    QPainter painter(this);
    const int cap = bg_.width() / 2;
    // A picture 31 wide gives cap 15 and margins of 15 on both sides, leaving one middle pixel to
    // stretch; at 30 the right margin is 14, which again leaves one.
    const QMargins margins(cap, cap, bg_.width() - cap - 1, bg_.height() - cap - 1);
    qDrawBorderPixmap(&painter, rect(), margins, QPixmap::fromImage(bg_));
}

} // namespace corvana

/*
 * Lays out a column of right-aligned labels once, in the constructor: a unit caption and below it
 * twelve scale values at even steps. The frame is taken in final pixels, while the offsets inside
 * it are multiplied by the scale.
 */
#include "app/monitor/UILeftUnitView.h"

#include "app/monitor/ViewLook.h"
#include "ecgtools/controls/StandardFonts.h"

#include <QLabel>

namespace corvana {

namespace {

// Twelve steps span 602 units, about 50.17 for each 20 on the scale.
constexpr qreal kStep = 602.0 / 12.0;
// The caption is centred here, one step above 220; the value 0 is centred at 163 + 602 = 765.
constexpr qreal kBase = 163;
constexpr qreal kCaptionOverhang = 30; // unscaled, past the left edge
constexpr int kValues = 12;
constexpr int kTopValue = 220;

QLabel* makeLabel(QWidget* parent, const QString& text, qreal fontSize)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(StandardFonts::regular(fontSize));
    label->setStyleSheet(QStringLiteral("color: #606972; background: transparent;"));
    return label;
}

} // namespace

UILeftUnitView::UILeftUnitView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame.toRect());
    setViewBackground(this, QColor(0xed, 0xf9, 0xf9));
    const qreal w = frame.width();
    QLabel* caption = makeLabel(this, QStringLiteral("mmHg\nbpm"), 14 * scale);
    caption->setWordWrap(true);
    // The overhang is added to the width again, so the right edge stays at w - 6 * scale, in line
    // with the values.
    caption->setGeometry(QRectF(-kCaptionOverhang, (kBase - 32) * scale, w + kCaptionOverhang - 6 * scale, 64 * scale)
                             .toRect());
    labelsArray_.append(caption);
    for (int k = 1; k <= kValues; ++k) {
        // k = 1 gives 220 and k = 12 gives 220 - 220 = 0, so kValues and kTopValue must change
        // together.
        QLabel* value = makeLabel(this, QString::number(kTopValue - (k - 1) * 20), 22 * scale);
        value->setGeometry(QRectF(0, (kBase + k * kStep - 12) * scale, w - 6 * scale, 24 * scale).toRect());
        labelsArray_.append(value);
    }
}

} // namespace corvana

/*
 * Builds and lines up the tick labels of an ST strip's vertical scale. reload reads the current
 * unit setting and creates the labels at their vertical positions; place then sets only their
 * horizontal extent, so it runs after reload.
 */
#include "app/stview/STStripScale.h"

#include "app/stview/STDisplaySettings.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardTextLabel.h"

#include <QLabel>

namespace corvana {

QList<int> STStripScale::ticks(bool withZero)
{
    return withZero ? QList<int>{5, 3, 1, 0, -1, -3, -5} : QList<int>{5, 3, 1, -1, -3, -5};
}

QString STStripScale::tickText(int n, uint32_t unit)
{
    return QString::number(unit == 2 ? double(n) : double(n) / 10, 'f', 1);
}

void STStripScale::reload(QWidget* strip, QList<QLabel*>& labels, QLabel* unitLabel, const QRectF& reference,
                          bool withZero, float scale)
{
    const STDisplaySettings settings = STDisplaySettings::current();
    unitLabel->setText(settings.unitText());
    // This destroys the old label widgets, so pointers to them must not be kept across a reload.
    qDeleteAll(labels);
    labels.clear();
    for (int n : ticks(withZero)) {
        // With a reference at y 58 and 94 high, n = 5 gives 58 + 47 - 47 - 8 = 50; the 8 is half
        // the label's height of 16.
        const qreal y = reference.y() + reference.height() / 2 - reference.height() * n / 10 - 8;
        QLabel* label = makeStandardTextLabel(strip, QRectF(0, y, 40 * scale, 16), "606972",
                                              tickText(n, settings.stUnit()), Qt::AlignRight | Qt::AlignVCenter,
                                              StandardFonts::regular(14 * scale));
        label->show();
        labels.append(label);
    }
}

void STStripScale::place(const QList<QLabel*>& labels, float zeroSTstart, float gap)
{
    for (QLabel* label : labels)
        label->setGeometry(0, label->y(), qRound(zeroSTstart - gap), label->height());
}

} // namespace corvana

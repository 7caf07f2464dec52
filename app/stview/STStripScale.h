#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <cstdint>

class QLabel;
class QWidget;

namespace corvana {

// The ±0.5 mV scale beside the ST trend strips: the unit text and the tick labels, each centred
// on the height where the scale reads n / 10 mV.
class STStripScale
{
public:
    STStripScale() = delete;

    // 5, 3, 1, (0,) -1, -3, -5.
    static QList<int> ticks(bool withZero);
    // "%.1f" of n in mm (unit 2), of n / 10 in mV otherwise.
    static QString tickText(int n, uint32_t unit);
    // Replaces `labels` by new tick labels beside `reference` and renews the unit text.
    static void reload(QWidget* strip, QList<QLabel*>& labels, QLabel* unitLabel, const QRectF& reference,
                       bool withZero, float scale);
    // The labels keep their y and height; they end `gap` left of the plot at `zeroSTstart`.
    static void place(const QList<QLabel*>& labels, float zeroSTstart, float gap);
};

} // namespace corvana

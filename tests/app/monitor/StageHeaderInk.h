#pragma once

// What lies under the stage headers of the progress bar: drawn with the headers' ink made
// clear, the panel must show only each block's background inside a header's ink, no line, dash
// or curve. A column of a block's background is one colour (its ramp runs across), so a pixel
// off its column's commonest colour is something drawn there.

#include "app/monitor/StageBlockView.h"
#include "app/monitor/ViewLook.h"

#include <QImage>
#include <QLabel>
#include <QtMath>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvana::test::StageHeaderInk {

// Something drawn under a header: the header's text and ink, and the first pixel found.
struct Mark
{
    QString text;
    QRect ink;
    QPoint at;

    std::string describe() const
    {
        return QStringLiteral("something is drawn at (%1, %2) under \"%3\" at (%4,%5 %6x%7)")
            .arg(at.x())
            .arg(at.y())
            .arg(text)
            .arg(ink.x())
            .arg(ink.y())
            .arg(ink.width())
            .arg(ink.height())
            .toStdString();
    }
};

// The first pixel of `box` off its column's commonest colour by more than a trace.
inline std::optional<QPoint> offBackground(const QImage& image, const QRect& box)
{
    constexpr int kTrace = 6;
    for (int x = box.left(); x <= box.right(); ++x) {
        std::map<QRgb, int> counts;
        for (int y = box.top(); y <= box.bottom(); ++y)
            ++counts[image.pixel(x, y)];
        const QRgb common = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                return a.second < b.second;
                            })->first;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const QRgb p = image.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(common)), std::abs(qGreen(p) - qGreen(common)),
                          std::abs(qBlue(p) - qBlue(common))}) > kTrace)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

inline QRect inPixels(const QRect& r, qreal ratio)
{
    return QRect(QPoint(qFloor(r.left() * ratio), qFloor(r.top() * ratio)),
                 QPoint(qCeil((r.right() + 1) * ratio) - 1, qCeil((r.bottom() + 1) * ratio) - 1));
}

// Each shown header line of `blocks` with something under its ink, `panel` drawn as shown.
inline std::vector<Mark> marksUnderHeaders(QWidget* panel, const QList<const StageBlockView*>& blocks)
{
    QList<QLabel*> lines;
    for (const StageBlockView* block : blocks) {
        for (QLabel* line : {block->nameLabel(), block->metLabel()}) {
            if (line->isVisibleTo(panel) && !(paintedInkRect(line) & line->rect()).isEmpty())
                lines.append(line);
        }
    }
    QStringList looks;
    for (QLabel* line : lines) {
        looks.append(line->styleSheet());
        line->setStyleSheet(QStringLiteral("color: transparent; background: transparent;"));
    }
    const QImage bare = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i]->setStyleSheet(looks[i]);
    std::vector<Mark> marks;
    for (const QLabel* line : lines) {
        const QRect ink = paintedInkRect(line) & line->rect();
        const QRect inPanel = QRect(line->mapTo(panel, ink.topLeft()), ink.size()) & panel->rect();
        if (const std::optional<QPoint> at = offBackground(bare, inPixels(inPanel, bare.devicePixelRatio())))
            marks.push_back({line->text(), inPanel, *at});
    }
    return marks;
}

} // namespace corvana::test::StageHeaderInk

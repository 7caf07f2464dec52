#pragma once

// The gains a view's texts state, read as the clinician reads them from captions such as
// "25mm/s  10mm/mV", and the height of a drawn plateau, for tests that hold a drawing to the
// gain its view or page says.

#include <QImage>
#include <QLabel>
#include <QList>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <array>
#include <map>

namespace corvana::test {

// Each gain stated by a shown label inside `view`, once, in mm/mV.
inline QList<float> statedGains(const QWidget* view)
{
    static const QRegularExpression kGain(QStringLiteral("([0-9.]+) *mm/mV"));
    QList<float> gains;
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        const QRegularExpressionMatch match = kGain.match(label->text());
        if (label->isHidden() || !match.hasMatch())
            continue;
        const float gain = match.captured(1).toFloat();
        if (!gains.contains(gain))
            gains.append(gain);
    }
    return gains;
}

// A pixel at least half covered by `ink`, a dark trace ink, over white paper: every channel is
// the same blend of ink and white. Texts and grid lines in other colours are not.
inline bool onInk(QRgb pixel, QRgb ink)
{
    const std::array<double, 3> coverage = {(255.0 - qRed(pixel)) / (255 - qRed(ink)),
                                            (255.0 - qGreen(pixel)) / (255 - qGreen(ink)),
                                            (255.0 - qBlue(pixel)) / (255 - qBlue(ink))};
    const auto [least, most] = std::minmax_element(coverage.begin(), coverage.end());
    return *least >= 0.5 && *most - *least < 0.05;
}

// Pixels from the flat of a trace up to the top of its plateau, both read as the top row of the
// trace's ink: the flat is the row most columns have, the plateau the highest. -1 without ink.
inline int plateauHeightPx(const QImage& drawn, QRgb ink)
{
    const QImage image = drawn.convertToFormat(QImage::Format_RGB32);
    std::map<int, int> columnsWithTop;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (onInk(image.pixel(x, y), ink)) {
                ++columnsWithTop[y];
                break;
            }
    if (columnsWithTop.empty())
        return -1;
    const auto flat = std::max_element(columnsWithTop.begin(), columnsWithTop.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return flat->first - columnsWithTop.begin()->first;
}

} // namespace corvana::test

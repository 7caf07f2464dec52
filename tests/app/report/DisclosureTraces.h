#pragma once

// Which way a lead's ECG reaches, read off a full-disclosure page and off the recording: how far
// it goes above and below the level it keeps between the beats. A lead whose largest wave points
// down (V2 of most hearts, aVR) is told on the page from one whose largest wave points up (I).

#include "tests/app/report/InkClusters.h"

#include <QImage>
#include <QList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace corvana::test {

struct Reach
{
    double above = 0;
    double below = 0;
    // Positive where the largest wave points down, negative where it points up.
    double downwardness() const { return std::log((below + 1) / (above + 1)); }
    // Whether this reach is nearer `lead`'s than `other`'s.
    bool nearer(const Reach& lead, const Reach& other) const
    {
        return std::abs(downwardness() - lead.downwardness()) < std::abs(downwardness() - other.downwardness());
    }
};

// Of recorded samples, from their median.
inline Reach reachOf(std::vector<int16_t> samples)
{
    if (samples.empty())
        return {};
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    const double lowest = *low;
    const double highest = *high;
    const auto middle = samples.begin() + std::ptrdiff_t(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return {highest - *middle, *middle - lowest};
}

// The trace's dark blue-grey, as the page and the PDF's few colours give it; the page number's
// near-black and the frame's teal are not it.
inline bool traceInk(QRgb pixel)
{
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 0x90 && qBlue(pixel) >= qRed(pixel) + 20;
}

// The trace lines of a page, top down, in pixels: every run of trace ink at least `minWidth` wide
// (labels and the title are narrower), measured from the row most of its columns run through.
inline QList<Reach> traceReaches(const QImage& page, int minWidth)
{
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    const auto isInk = [&rgb](int x, int y) { return traceInk(rgb.pixel(x, y)); };
    QList<Reach> lines;
    for (const InkCluster& line : inkClusters(rgb, rgb.rect(), isInk, 3)) {
        if (line.box.width() < minWidth)
            continue;
        std::map<int, int> middles;
        for (int x = line.box.left(); x <= line.box.right(); ++x) {
            int top = -1;
            int bottom = -1;
            for (int y = line.box.top(); y <= line.box.bottom(); ++y)
                if (isInk(x, y)) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
            if (top >= 0)
                ++middles[(top + bottom) / 2];
        }
        const int baseline = std::max_element(middles.begin(), middles.end(), [](const auto& a, const auto& b) {
                                 return a.second < b.second;
                             })->first;
        lines.append({double(baseline - line.box.top()), double(line.box.bottom() - baseline)});
    }
    return lines;
}

} // namespace corvana::test

#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace corvana::test {

// Whether `pixel` is `rgb` within `tolerance` on every channel.
inline bool near(QRgb pixel, QRgb rgb, int tolerance)
{
    return std::abs(qRed(pixel) - qRed(rgb)) <= tolerance && std::abs(qGreen(pixel) - qGreen(rgb)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(rgb)) <= tolerance;
}

// One piece of ink read off a page: its bounds and how many pixels it holds.
struct InkCluster
{
    QRect box;
    int pixels = 0;
};

// The pixels of `region` that `isInk` picks, gathered into clusters: two pixels no more than
// `link` pixels apart on either axis belong to one. Sorted top down.
inline QList<InkCluster> inkClusters(const QImage& page, const QRect& region, const std::function<bool(int, int)>& isInk,
                                     int link)
{
    const QRect r = region.intersected(page.rect());
    std::vector<char> ink(std::size_t(r.width()) * std::size_t(r.height()), 0);
    const auto at = [&](int x, int y) { return std::size_t(y - r.top()) * std::size_t(r.width()) + std::size_t(x - r.left()); };
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ink[at(x, y)] = isInk(x, y) ? 1 : 0;
    QList<InkCluster> clusters;
    std::vector<QPoint> open;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (ink[at(x, y)] != 1)
                continue;
            InkCluster cluster{QRect(x, y, 1, 1), 0};
            ink[at(x, y)] = 2;
            open.push_back(QPoint(x, y));
            while (!open.empty()) {
                const QPoint p = open.back();
                open.pop_back();
                ++cluster.pixels;
                cluster.box |= QRect(p, QSize(1, 1));
                for (int ny = std::max(r.top(), p.y() - link); ny <= std::min(r.bottom(), p.y() + link); ++ny)
                    for (int nx = std::max(r.left(), p.x() - link); nx <= std::min(r.right(), p.x() + link); ++nx)
                        if (ink[at(nx, ny)] == 1) {
                            ink[at(nx, ny)] = 2;
                            open.push_back(QPoint(nx, ny));
                        }
            }
            clusters.append(cluster);
        }
    std::stable_sort(clusters.begin(), clusters.end(),
                     [](const InkCluster& a, const InkCluster& b) { return a.box.top() < b.box.top(); });
    return clusters;
}

} // namespace corvana::test

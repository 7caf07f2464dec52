#pragma once

#include <QImage>
#include <QRect>

namespace corvana::test {

// How many pixels of the area (clipped to the image) pass the test, given as stored: a
// premultiplied picture's pixels as they would show on black.
template <typename Pred>
int countPixels(const QImage& image, const QRect& area, Pred pred)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += pred(image.pixel(x, y)) ? 1 : 0;
    return n;
}

} // namespace corvana::test

#pragma once

// Reads a caption item back from a printed ECG page: which of two texts the page shows where
// the page renderer draws that item of the first caption row.

#include "app/report/NSMarkerReport.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace corvana::test {

// The share of `text`'s own ink (the pixels where `text`, drawn as caption item `column` of
// the first row, inks and `other` does not) that is dark on `page`, whose caption begins at
// `top`. Near 1 when the page shows `text` there; low when it shows `other`.
inline double captionInkShown(const QImage& page, int top, int column, const QString& text, const QString& other)
{
    const NSMarkerReport renderer{PrintPageSettings{}};
    const auto drawn = [&](const QString& item) {
        QStringList row;
        for (int k = 0; k < column; ++k)
            row.append(QString());
        row.append(item);
        return renderer.buildTextImageForECGPage({row}, QSizeF(page.width(), 180));
    };
    const QImage mine = drawn(text);
    const QImage theirs = drawn(other);
    int ink = 0;
    int dark = 0;
    for (int y = 0; y < mine.height() && y + top < page.height(); ++y)
        for (int x = 0; x < mine.width(); ++x) {
            if (qAlpha(mine.pixel(x, y)) < 192 || qAlpha(theirs.pixel(x, y)) > 32)
                continue;
            ++ink;
            if (qGray(page.pixel(x, y + top)) < 128)
                ++dark;
        }
    return ink > 0 ? double(dark) / ink : 0.0;
}

} // namespace corvana::test

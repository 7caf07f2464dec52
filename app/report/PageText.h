#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

namespace corvana {

// The texts a report page image shows, carried with the image as its metadata, so that the
// PDF can lay each under the picture where it is drawn and the file can be searched and
// copied from. Any thread.
class PageText
{
public:
    struct Item
    {
        QRectF rect; // in page pixels
        QString text;
    };

    PageText() = delete;

    static void attach(QImage& page, const QList<Item>& items);
    static QList<Item> of(const QImage& page);
    // Adds the texts `from` carries to those of `page`, where `from` is drawn into it at `target`.
    static void carry(QImage& page, const QImage& from, const QRectF& target);

private:
    static constexpr const char* kKey = "Corvana.PageText";
};

} // namespace corvana

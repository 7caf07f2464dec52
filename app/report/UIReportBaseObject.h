#pragma once

#include "app/report/PageText.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace corvana {

class StressTest;
struct PrintPageSettings;

// The blank sheet every printed page starts from (corner art, report title, patient header)
// and the composition rules all page kinds share: where content starts, the room kept free
// at the bottom and the page-number label. Everything is in page pixels at 300 dpi.
// Main thread; no state between calls.
class UIReportBaseObject
{
public:
    // The six items of the patient header, as printed after their labels; a patient's text
    // longer than the patient form takes is cut to that length, the last character "…".
    struct PageHeader
    {
        QString identifier;
        QString department;
        QString testTime;
        QString name;
        QString gender;
        QString age;

        static PageHeader fromTest(const StressTest& test);
    };

    static constexpr float kPixelsPerMm = 11.811f;
    static constexpr qreal kPortraitContentTop = 390;
    static constexpr qreal kLandscapeContentTop = 310;
    static constexpr qreal kECGBottomReserve = 100;
    static constexpr qreal kPageLabelWidth = 200;
    static constexpr qreal kPageLabelHeight = 55;
    // The bottom corner art: content and the page number stay above it.
    static constexpr qreal kFooterBandHeight = 30;

    UIReportBaseObject() = delete;

    // The sheet for the test from the current print settings.
    static QImage buildBaseImageWithStress(const StressTest& test);
    static QImage buildBaseImage(const PageHeader& header, const QString& title, const QSizeF& paperMm);

    // Page size in pixels of a paper size in mm; the bitmap is this rounded up.
    static QSizeF pageSize(const QSizeF& paperMm);
    // The sheet's bitmap size, whole pixels.
    static QSize sheetSize(const QSizeF& paperMm);
    static bool isLandscape(const QSizeF& page) { return page.width() > page.height(); }
    static qreal contentTop(const QSizeF& page);
    // The lowest line content may reach: the room below holds the page number above the
    // footer band.
    static qreal contentBottom(const QSizeF& page) { return page.height() - kECGBottomReserve; }
    // The content area of an ECG page: the page width, from the content top to 100 px above
    // the bottom edge.
    static QSizeF ecgContentSize(const QSizeF& page);
    static QRectF pageLabelRect(const QSizeF& page);
    // "number/total" right-aligned in the bottom-right corner, between the content and the
    // footer band.
    static void drawPageNumber(QPainter& painter, const QSizeF& page, int number, int total);
    // The sheet, the content at the content top and, when number > 0, the page number. Content
    // taller than the room down to the content bottom is scaled to fit it.
    static QImage composePage(const QImage& sheet, const QImage& content, int number = 0, int total = 0);
    // "… n more events not printed" in the room, left-aligned, and in the page's text.
    static void noteEventsLeftOut(QImage& page, const QRectF& room, qsizetype count);

    // The corner art by name ("top_left", "top_right", "top_right_horizontal",
    // "bottom_left", "bottom_right"); a null image for any other name.
    static QImage cornerImage(const QString& name);

private:
    static void drawCorners(QPainter& painter, const QSizeF& page);
    // The header's items as drawn, for the page's text.
    static QList<PageText::Item> drawHeader(QPainter& painter, const PageHeader& header, const QSizeF& page);
    static PageText::Item drawItem(QPainter& painter, const QString& text, const QRectF& column);
};

} // namespace corvana

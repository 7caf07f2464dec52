#include "app/report/UIReportBaseObject.h"

#include "app/records/Patient.h"
#include "app/records/RecordedValues.h"
#include "app/records/StressTest.h"
#include "app/report/PageText.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/ReportDrawing.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/review/zkTextAttributes.h"
#include "ecgtools/util/Tolvane.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

namespace corvana {

namespace {

constexpr const char* kHeaderColor = "1c1f22";
constexpr const char* kCornerColor = "52b6b8";
constexpr qreal kTitleTop = 98;
constexpr qreal kTitleHeight = 88;
constexpr qreal kTitleFontSize = 68;
constexpr qreal kHeaderFontSize = 42;
constexpr qreal kHeaderLineHeight = 55;
constexpr qreal kHeaderMargin = 24;
constexpr qreal kFirstLineTop = 222;
constexpr qreal kSecondLineTop = 310;
constexpr qreal kPageLabelFontSize = 42;
// The least size a long item is set in: a text longer than that holds is shortened.
constexpr qreal kSmallestItemFontSize = 16;

struct HeaderItem
{
    qreal x;      // in column units
    qreal y;
    qreal width;  // in column units
};

// ID, department, test time, name, gender, age.
constexpr std::array<HeaderItem, 6> kLandscapeItems = {{
    {0, kFirstLineTop, 1}, {1, kFirstLineTop, 1}, {2, kFirstLineTop, 1.2},
    {3.2, kFirstLineTop, 1}, {4.2, kFirstLineTop, 0.9}, {5.1, kFirstLineTop, 0.9},
}};
constexpr std::array<HeaderItem, 6> kPortraitItems = {{
    {0, kFirstLineTop, 1}, {1, kFirstLineTop, 1}, {2, kFirstLineTop, 1},
    {0, kSecondLineTop, 1}, {1, kSecondLineTop, 1}, {2, kSecondLineTop, 1},
}};

// A slanted band along the top or bottom edge with a thin rule beside it, the ornament of
// all four corners; mirrored for the right-hand corners.
QImage cornerArt(const QSize& size, qreal band, bool right, bool bottom)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (right)
        painter.setTransform(QTransform(-1, 0, 0, 1, size.width(), 0));
    if (bottom)
        painter.setTransform(QTransform(1, 0, 0, -1, 0, size.height()), true);
    const qreal w = size.width();
    const QColor color = Tolvane::colorFromHEXString(QString::fromLatin1(kCornerColor));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(QPolygonF({{0, 0}, {w, 0}, {w - band * 2, band}, {0, band}}));
    QColor rule = color;
    rule.setAlphaF(0.5f);
    painter.setBrush(rule);
    painter.drawRect(QRectF(0, band * 1.5, w * 0.65, band * 0.25));
    return image;
}

// The longest text the patient form takes: a longer one is cut, so that no page, nor the text
// each page carries into the PDF, grows with what the store holds.
constexpr qsizetype kMaxHeaderItemCharacters = Patient::kMaxTextLength;

QString headerItem(const QString& text)
{
    if (text.size() <= kMaxHeaderItemCharacters)
        return text;
    return text.left(kMaxHeaderItemCharacters - 1) + QChar(0x2026);
}

QFont pageFont(const char* face, qreal size)
{
    return StandardFonts::font(QString::fromLatin1(face), size);
}

QFont headerFont(qreal size)
{
    return pageFont("PingFangSC-Thin", size);
}

} // namespace

UIReportBaseObject::PageHeader UIReportBaseObject::PageHeader::fromTest(const StressTest& test)
{
    PageHeader header;
    if (const Patient* patient = test.patient()) {
        header.identifier = headerItem(patient->identifier());
        header.department = headerItem(patient->department());
        header.name = headerItem(patient->name());
        header.gender = patient->genderString();
    }
    header.testTime = QLocale().toString(test.date().toLocalTime(), QLocale::ShortFormat);
    header.age = test.ageString();
    return header;
}

QImage UIReportBaseObject::buildBaseImageWithStress(const StressTest& test)
{
    const PrintPageSettings settings = PrintPageSettings::current();
    return buildBaseImage(PageHeader::fromTest(test), settings.title, settings.paperMm);
}

QSizeF UIReportBaseObject::pageSize(const QSizeF& paperMm)
{
    return {paperMm.width() * kPixelsPerMm, paperMm.height() * kPixelsPerMm};
}

QSize UIReportBaseObject::sheetSize(const QSizeF& paperMm)
{
    const QSizeF page = pageSize(paperMm);
    return {int(std::ceil(page.width())), int(std::ceil(page.height()))};
}

QImage UIReportBaseObject::buildBaseImage(const PageHeader& header, const QString& title, const QSizeF& paperMm)
{
    const QSizeF page = pageSize(paperMm);
    QImage sheet(sheetSize(paperMm), QImage::Format_ARGB32_Premultiplied);
    if (sheet.isNull())
        return sheet;
    sheet.fill(Qt::white);
    // 300 dpi, so that a printer or PDF reading the file gets the paper size back.
    const int dotsPerMeter = qRound(kPixelsPerMm * 1000);
    sheet.setDotsPerMeterX(dotsPerMeter);
    sheet.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawCorners(painter, page);
    painter.setPen(Tolvane::colorFromHEXString(QString::fromLatin1(kHeaderColor)));
    painter.setFont(pageFont("PingFangSC-Semibold", kTitleFontSize));
    const QRectF titleRect(0, kTitleTop, page.width(), kTitleHeight);
    painter.drawText(zkTextAttributes::wholeLine(titleRect, painter.font(), Qt::AlignTop),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, title);
    const QList<PageText::Item> texts = drawHeader(painter, header, page);
    painter.end();
    PageText::attach(sheet, texts);
    return sheet;
}

void UIReportBaseObject::drawCorners(QPainter& painter, const QSizeF& page)
{
    const auto draw = [&](const char* name, bool right, bool bottom) {
        const QImage image = cornerImage(QString::fromLatin1(name));
        if (image.isNull())
            return;
        const qreal x = right ? page.width() - image.width() : 0;
        const qreal y = bottom ? page.height() - image.height() : 0;
        painter.drawImage(QPointF(x, y), image);
    };
    draw("top_left", false, false);
    draw(isLandscape(page) ? "top_right_horizontal" : "top_right", true, false);
    draw("bottom_left", false, true);
    draw("bottom_right", true, true);
}

QList<PageText::Item> UIReportBaseObject::drawHeader(QPainter& painter, const PageHeader& header, const QSizeF& page)
{
    const bool landscape = isLandscape(page);
    // Single precision, as the column unit has always been computed.
    const float unit = float(page.width() - 2 * kHeaderMargin) / (landscape ? 6.0f : 3.0f);
    const auto& items = landscape ? kLandscapeItems : kPortraitItems;
    const std::array<QString, 6> texts = {
        QCoreApplication::translate("UIReportBaseObject", "ID: ") + header.identifier,
        QCoreApplication::translate("UIReportBaseObject", "Department: ") + header.department,
        QCoreApplication::translate("UIReportBaseObject", "Test time: ") + header.testTime,
        QCoreApplication::translate("UIReportBaseObject", "Name: ") + header.name,
        QCoreApplication::translate("UIReportBaseObject", "Gender: ") + header.gender,
        QCoreApplication::translate("UIReportBaseObject", "Age: ") + header.age,
    };
    QList<PageText::Item> drawn;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // An item's room reaches down to the next header line, or to the content.
        qreal bottom = contentTop(page);
        for (const HeaderItem& other : items)
            if (other.y > items[i].y)
                bottom = std::min(bottom, other.y);
        const QRectF column(kHeaderMargin + items[i].x * unit, items[i].y, items[i].width * unit, bottom - items[i].y);
        drawn.append(drawItem(painter, texts[i], column));
    }
    return drawn;
}

// Every item is printed whole: the ID and the name tell one patient's strip from another's in
// the chart, the department where it goes. Smaller, and on further lines down to the item's
// bottom, when its line cannot hold it; only a text too long for the smallest size is shortened,
// and the page's text still carries it whole, so that a search finds the patient.
PageText::Item UIReportBaseObject::drawItem(QPainter& painter, const QString& text, const QRectF& column)
{
    // A margin before the next item.
    const QRectF room(column.topLeft(), QSizeF(column.width() - kHeaderMargin, column.height()));
    const ReportDrawing::Fitted fit =
        ReportDrawing::fit(text, headerFont(kHeaderFontSize), room.size(), kSmallestItemFontSize);
    painter.save();
    painter.setClipRect(column);
    ReportDrawing::drawFitted(painter, room, fit, painter.pen().color());
    painter.restore();
    const QFontMetricsF metrics(fit.font);
    qreal widest = 0;
    for (const QString& line : fit.lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const qreal height = std::max(kHeaderLineHeight, qreal(fit.lines.size()) * fit.lineHeight);
    return {QRectF(room.topLeft(), QSizeF(widest, std::min(height, room.height()))), text};
}

qreal UIReportBaseObject::contentTop(const QSizeF& page)
{
    return isLandscape(page) ? kLandscapeContentTop : kPortraitContentTop;
}

QSizeF UIReportBaseObject::ecgContentSize(const QSizeF& page)
{
    return {page.width(), page.height() - contentTop(page) - kECGBottomReserve};
}

QRectF UIReportBaseObject::pageLabelRect(const QSizeF& page)
{
    const qreal top = contentBottom(page) + (kECGBottomReserve - kFooterBandHeight - kPageLabelHeight) / 2;
    return {page.width() - kHeaderMargin - kPageLabelWidth, top, kPageLabelWidth, kPageLabelHeight};
}

void UIReportBaseObject::drawPageNumber(QPainter& painter, const QSizeF& page, int number, int total)
{
    painter.save();
    painter.setPen(Tolvane::colorFromHEXString(QString::fromLatin1(kHeaderColor)));
    painter.setFont(pageFont("PingFangSC-Regular", kPageLabelFontSize));
    const QRectF rect = pageLabelRect(page);
    painter.setClipRect(rect);
    painter.drawText(zkTextAttributes::wholeLine(rect, painter.font(), Qt::AlignVCenter),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("%1/%2").arg(number).arg(total));
    painter.restore();
}

QImage UIReportBaseObject::composePage(const QImage& sheet, const QImage& content, int number, int total)
{
    QImage page = sheet.copy();
    if (page.isNull())
        return page;
    QPainter painter(&page);
    const QSizeF size = sheet.size();
    const qreal room = contentBottom(size) - contentTop(size);
    // Content taller than its room would run under the page number and the footer band: it
    // is made smaller, whole, rather than cut. A pixel of rounding is no reason to scale.
    QRectF target(QPointF(0, contentTop(size)), content.size());
    if (content.height() > room + 1) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF fitted = QSizeF(content.size()).scaled(QSizeF(size.width(), room), Qt::KeepAspectRatio);
        target = QRectF(QPointF((size.width() - fitted.width()) / 2, contentTop(size)), fitted);
        painter.drawImage(target, content);
    } else {
        painter.drawImage(target.topLeft(), content);
    }
    if (number > 0)
        drawPageNumber(painter, size, number, total);
    painter.end();
    PageText::carry(page, content, target);
    return page;
}

void UIReportBaseObject::noteEventsLeftOut(QImage& page, const QRectF& room, qsizetype count)
{
    const QString note = QStringLiteral("… %1 more events not printed").arg(count);
    QPainter painter(&page);
    painter.setPen(Tolvane::colorFromHEXString(QString::fromLatin1(kHeaderColor)));
    painter.setFont(pageFont("PingFangSC-Regular", kPageLabelFontSize));
    painter.drawText(zkTextAttributes::wholeLine(room, painter.font(), Qt::AlignVCenter),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, note);
    painter.end();
    QList<PageText::Item> texts = PageText::of(page);
    texts.append({room, note});
    PageText::attach(page, texts);
}

QImage UIReportBaseObject::cornerImage(const QString& name)
{
    struct Corner
    {
        const char* name;
        QSize size;
        qreal band;
        bool right;
        bool bottom;
    };
    static constexpr std::array<Corner, 5> kCorners = {{
        {"top_left", {520, 80}, 36, false, false},
        {"top_right", {520, 80}, 36, true, false},
        {"top_right_horizontal", {900, 80}, 36, true, false},
        {"bottom_left", {360, int(kFooterBandHeight)}, 14, false, true},
        {"bottom_right", {360, int(kFooterBandHeight)}, 14, true, true},
    }};
    for (const Corner& corner : kCorners)
        if (name == QLatin1String(corner.name))
            return cornerArt(corner.size, corner.band, corner.right, corner.bottom);
    return {};
}

} // namespace corvana

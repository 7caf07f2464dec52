/*
 * Paints one page of the printed table. For each page, build copies the base sheet, renders the
 * header and the page's rows into separate strip images, stacks them from the content top
 * downwards and frames the stack. Header and rows each state their column positions as multiples
 * of width / kColumnUnits, so a column moved in one has to be moved in the other. The test and the
 * recording are held by reference and must outlive the page object.
 */
#include "app/report/TabularSummaryPage.h"

#include "app/records/BPEvent.h"
#include "app/records/RecordedValues.h"
#include "app/records/STEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/TabularRowTexts.h"
#include "app/report/UIReportBaseObject.h"
#include "app/settings/UnitFormatter.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/review/zkTextAttributes.h"
#include "ecgtools/util/Tolvane.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLoggingCategory>
#include <QPainter>

#include <algorithm>

namespace corvana {

namespace {

Q_LOGGING_CATEGORY(lcTabularPage, "corvana.report.tabular")

constexpr int64_t kTreadmill = 1;
constexpr float kTextTop = 14;

QString tr(const char* text)
{
    return QCoreApplication::translate("TabularSummaryPage", text);
}

QColor hex(const char* digits)
{
    return Tolvane::colorFromHEXString(QString::fromLatin1(digits));
}

void drawCell(QPainter& painter, const QRectF& rect, const QString& text, bool left)
{
    if (text.isEmpty())
        return;
    // Saved and restored so that the cell's clip does not outlast the cell.
    painter.save();
    painter.setClipRect(rect);
    // Too long for its column: shortened with an ellipsis, never cut off mid-letter.
    const QString shown = QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, rect.width());
    const QRectF line = zkTextAttributes::wholeLine(rect, painter.font(), Qt::AlignTop);
    painter.drawText(line, (left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignTop | Qt::TextSingleLine, shown);
    painter.restore();
}

// A new QImage holds uninitialised pixels, so the fill has to come before any painting.
QImage strip(int width, int height, const QColor& fill)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// Header and rows share this setup. The font size is fixed and does not follow the width, so on a
// narrower sheet texts are shortened sooner.
void preparePainter(QPainter& painter)
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(StandardFonts::font(QStringLiteral("PingFangSC-Regular"), 30));
    painter.setPen(hex("294959"));
}

} // namespace

TabularSummaryPage::TabularSummaryPage(const StressTest& test, const RecordedValues& recorded, uint32_t stUnit)
    : test_(test)
    , recorded_(recorded)
    , stUnit_(stUnit)
{
}

QImage TabularSummaryPage::buildHeardImage(int width) const
{
    QImage image = strip(width, kHeaderHeight, hex("e4f4f4"));
    QPainter painter(&image);
    preparePainter(painter);
    const float u = float(width) / kColumnUnits;
    // Any device type other than kTreadmill gets the load headings in W and revolutions per
    // minute.
    const bool treadmill = test_.device_Type() == kTreadmill;
    const QString stUnit = Tolvane::leadName(test_.printSTLead()) + QLatin1Char(' ') + UnitFormatter::stUnitString(stUnit_);
    struct Heading
    {
        float x;
        float width;
        QString top;
        QString second;
        bool left;
    };
    // At width 1470, u is 100: Phase spans 20 to 180, Stage 200 to 300, Time 300 to 400, and
    // Comment 1230 to 1470, the full width of the strip.
    const Heading headings[] = {
        {20, 1.8f * u - 20, tr("Phase"), QString(), true},
        {1.8f * u + 20, 1.2f * u - 20, tr("Stage"), QString(), true},
        {3 * u, u, tr("Time"), QStringLiteral("mm:ss"), false},
        {4 * u, u, treadmill ? tr("Speed") : tr("Load"), treadmill ? QStringLiteral("km/h") : QStringLiteral("W"), false},
        {5 * u, u, treadmill ? tr("Grade") : tr("RPM"), treadmill ? QStringLiteral("%") : QStringLiteral("/min"), false},
        {6 * u, u, tr("Workload"), QStringLiteral("METs"), false},
        {7 * u, u, tr("HR"), QStringLiteral("bpm"), false},
        {8 * u, u, tr("BP"), QStringLiteral("mmHg"), false},
        {9 * u, 1.2f * u, tr("RPP"), QStringLiteral("mmHg*bpm"), false},
        {10.2f * u, u, tr("SpO2"), QStringLiteral("%"), false},
        {11.2f * u, u, tr("ST Level"), stUnit, false},
        {12.2f * u + 10, 2.5f * u - 10, tr("Comment"), QString(), true},
    };
    for (const Heading& heading : headings) {
        // Both lines are aligned to the top of their rectangles, so the 100 px heights may
        // overlap; only the tops, 6 and 52, place the text. A heading without a second line passes
        // an empty string, which drawCell skips.
        drawCell(painter, QRectF(heading.x, 6, heading.width, 100), heading.top, heading.left);
        drawCell(painter, QRectF(heading.x, 52, heading.width, 100), heading.second, heading.left);
    }
    return image;
}

// Takes the phase text for this item by itself. The build method uses the private overload
// instead, to put in the phase worked out over the whole list.
QImage TabularSummaryPage::rowImage(const StoredObject* item, int width, bool shaded) const
{
    return rowImage(item, TabularRowTexts::of(item, test_, recorded_, stUnit_, TabularRowTexts::Form::Page), width,
                    shaded);
}

QImage TabularSummaryPage::rowImage(const StoredObject* item, const TabularRowTexts& row, int width, bool shaded) const
{
    // The null image makes build leave the row out, so it takes up no height, though it still
    // counts towards the rows of its page.
    if (!row.known) {
        qCWarning(lcTabularPage, "Debug Here.");
        return {};
    }
    QImage image = strip(width, kRowHeight, shaded ? hex("f0fafa") : QColor(Qt::white));
    QPainter painter(&image);
    preparePainter(painter);
    const float u = float(width) / kColumnUnits;
    const auto cell = [&](float x, float w, const QString& text, bool left = false) {
        drawCell(painter, QRectF(x, kTextTop, w, kRowHeight), text, left);
    };
    // A stage's names run 20 px wider than a pre-test phase's.
    const float wider = dynamic_cast<const StressTestLevel*>(item) ? 20 : 0;
    // With u at 100, a stage's phase cell runs from 20 to 200, exactly to where the stage cell
    // starts. Its stage cell then runs from 200 to 320, reaching 20 px into the time column, whose
    // text is centred.
    cell(20, 1.8f * u - 20 + wider, row.phase, true);
    cell(1.8f * u + 20, 1.2f * u - 20 + wider, row.stage, true);
    cell(3 * u, u, row.time);
    cell(4 * u, u, row.load);
    cell(5 * u, u, row.grade);
    cell(6 * u, u, row.met);
    cell(7 * u, u, row.hr);
    cell(8 * u, u, row.bp);
    cell(9 * u, 1.2f * u, row.rpp);
    cell(10.2f * u, u, row.spo2);
    cell(11.2f * u, u, row.st);
    // The kind of row decides where the comment stands. At width 1470, an SpO2 comment is centred
    // between 1220 and 1320, an ST or BP comment runs left-aligned from 1240 to 1450, and any
    // other from 1240 to 1470.
    if (dynamic_cast<const SpO2Event*>(item))
        cell(12.2f * u, u, row.comment);
    else if (dynamic_cast<const STEvent*>(item) || dynamic_cast<const BPEvent*>(item))
        // Wider than the columns left: it ends where the row ends.
        cell(12.2f * u + 20, std::min(3 * u - 20, float(width) - 12.2f * u - 40), row.comment, true);
    else
        cell(12.2f * u + 20, 2.5f * u - 20, row.comment, true);
    return image;
}

QImage TabularSummaryPage::build(const QList<StoredObject*>& rows, int perPage, int page, const QImage& sheet,
                                 int number, int total) const
{
    // The copy keeps the caller's sheet unpainted, so one sheet can serve several pages. A null
    // sheet comes back null.
    QImage result = sheet.copy();
    if (result.isNull())
        return result;
    const int width = result.width();
    QList<QImage> strips{buildHeardImage(width)};
    // With 60 rows and 26 per page, page 3 takes rows 52 to 59. A page below 1 or past the last
    // row leaves the loop empty and yields the header alone.
    const auto first = qsizetype(std::max(0, (page - 1) * perPage));
    const auto last = std::min(rows.size(), qsizetype(page) * perPage);
    // Worked out over the full list rather than the page's part, because the loop reads it with
    // the absolute row index.
    const QStringList phases = TabularRowTexts::phaseColumn(rows, test_, TabularRowTexts::Form::Page);
    for (qsizetype i = first; i < last; ++i) {
        TabularRowTexts texts = TabularRowTexts::of(rows[i], test_, recorded_, stUnit_, TabularRowTexts::Form::Page);
        texts.phase = phases[i];
        // The shading alternates from an unshaded first row on every page, unknown rows included.
        const QImage row = rowImage(rows[i], texts, width, (i - first) % 2 == 1);
        if (!row.isNull())
            strips.append(row);
    }
    // Summed from the strips really drawn, so the outer frame closes right under the last one:
    // eight rows give 100 + 8 * 70 = 660.
    float tableHeight = 0;
    for (const QImage& image : strips)
        tableHeight += float(image.height());

    QPainter painter(&result);
    if (number > 0)
        UIReportBaseObject::drawPageNumber(painter, result.size(), number, total);
    const qreal top = UIReportBaseObject::contentTop(result.size());
    qreal y = top;
    for (const QImage& image : strips) {
        painter.drawImage(QPointF(0, y), image);
        y += image.height();
    }
    // The frames come after the strips, which are opaque and as wide as the sheet and would paint
    // over them.
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(hex("c5e5e7"), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(1, top, width - 2, kHeaderHeight));
    // The painter holds its own copy of the pen, so the new colour needs another setPen. The outer
    // frame is drawn last and gives its colour to the edges it shares with the header frame.
    pen.setColor(hex("b3dcde"));
    painter.setPen(pen);
    painter.drawRect(QRectF(1, top, width - 2, tableHeight));
    return result;
}

} // namespace corvana

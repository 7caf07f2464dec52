#include "app/report/UIReportBriefPage.h"

#include "app/records/BPResult.h"
#include "app/records/Patient.h"
#include "app/records/RecordedValues.h"
#include "app/records/STStressResult.h"
#include "app/records/StressTest.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/TestMaximumMET.h"
#include "app/report/UIReportBaseObject.h"
#include "app/settings/UISettingsUnitView.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/util/Tolvane.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace corvana {

namespace {

constexpr int64_t kTreadmill = 1;
constexpr int64_t kErgometer = 2;
constexpr qreal kMargin = 28;
constexpr qreal kFreeTextBlock = 198;
constexpr qreal kLineSpacing = 30;

QString tr(const char* text)
{
    return QCoreApplication::translate("UIReportBriefPage", text);
}

QColor hex(const char* digits)
{
    return Tolvane::colorFromHEXString(QString::fromLatin1(digits));
}

QFont regular(qreal size)
{
    return StandardFonts::font(QStringLiteral("PingFangSC-Regular"), size);
}

const QFont& fieldFont()
{
    static const QFont font = regular(42);
    return font;
}

const QFont& headingFont()
{
    static const QFont font = regular(46);
    return font;
}

qreal widthOf(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

void drawText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, int flags)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(hex("294559"));
    painter.setClipRect(rect);
    painter.drawText(rect, flags, text);
    painter.restore();
}

// One line, cut with an ellipsis at the tail.
void drawField(QPainter& painter, const QRectF& rect, const QString& text)
{
    const QString shown = QFontMetricsF(fieldFont()).elidedText(text, Qt::ElideRight, rect.width());
    drawText(painter, rect, shown, fieldFont(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);
}

// A stored text on the page: one paragraph whose first line starts after its label.
void drawFreeText(QPainter& painter, const QRectF& rect, QString text, qreal indent)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (text.isEmpty())
        return;
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(fieldFont());
    document.setTextWidth(rect.width());
    QTextCursor cursor(&document);
    QTextBlockFormat block;
    block.setTextIndent(indent);
    block.setLineHeight(kLineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(block);
    QTextCharFormat characters;
    characters.setForeground(hex("294559"));
    cursor.insertText(text, characters);
    painter.save();
    painter.translate(rect.topLeft());
    painter.setClipRect(QRectF(QPointF(0, 0), rect.size()));
    document.drawContents(&painter);
    painter.restore();
}

} // namespace

UIReportBriefPage::UIReportBriefPage(const StressTest& test, const RecordedValues& recorded, uint32_t stUnit)
    : test_(test)
    , recorded_(recorded)
    , stUnit_(stUnit)
{
}

QImage UIReportBriefPage::buildWithSettings(const StressTest& test, const RecordedValues& recorded,
                                            const QImage& sheet, int number, int total)
{
    return UIReportBriefPage(test, recorded, PrintPageSettings::current().stUnit).build(sheet, number, total);
}

qreal UIReportBriefPage::topReserve(const QSizeF& page)
{
    return UIReportBaseObject::contentTop(page);
}

QImage UIReportBriefPage::build(const QImage& sheet, int number, int total) const
{
    QImage page = sheet.copy();
    if (page.isNull())
        return page;
    const qreal W = page.width();
    const qreal T = topReserve(page.size());
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (number > 0)
        UIReportBaseObject::drawPageNumber(painter, page.size(), number, total);

    QPainterPath grid;
    const QRectF titleBar(1, T, W - 2, kTitleHeight);
    painter.fillRect(titleBar, hex("e4f4f4"));
    grid.addRect(titleBar);
    drawText(painter, titleBar, tr("Basic information"), regular(48), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine);

    drawBasic(painter, grid, T + kTitleHeight, W);
    const qreal y1 = T + 294;
    drawFreeTexts(painter, grid, y1, W);
    const qreal y3 = y1 + 2 * kFreeTextBlock;
    drawMeasures(painter, grid, y3, W);
    const qreal y5 = drawSTResults(painter, grid, y3 + kMeasuresHeight, W);
    drawDuke(painter, grid, y5, W);
    const qreal y6 = y5 + kDukeHeight;
    drawFindings(painter, grid, y6, W);
    const qreal end = y6 + 2 * kTextBlockHeight;
    drawSignatures(painter, end + 74, W);

    QPen pen(hex("c5e5e7"), 1);
    pen.setCapStyle(Qt::RoundCap);
    painter.strokePath(grid, pen);
    pen.setColor(hex("52b6b8"));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(1, T, W - 3, end - T));
    return page;
}

void UIReportBriefPage::drawBasic(QPainter& painter, QPainterPath& grid, qreal y, qreal W) const
{
    const qreal h = W / 2;
    grid.addRect(QRectF(1, y, h, 210));
    grid.addRect(QRectF(h, y, h, 210));
    drawField(painter, QRectF(kMargin, y + 36, h, 84), tr("Height: "));
    drawField(painter, QRectF(0.677 * h, y + 36, 0.323 * h, 84), UISettingsUnitView::heightStringWith(test_.height()));
    drawField(painter, QRectF(h + kMargin, y + 36, 0.66 * h, 84), tr("Stress protocol: "));
    drawField(painter, QRectF(1.534 * h, y + 36, 0.33 * h, 84), test_.name());
    drawField(painter, QRectF(kMargin, y + 120, h, 84), tr("Weight: "));
    drawField(painter, QRectF(0.677 * h, y + 120, 0.323 * h, 84), UISettingsUnitView::weightStringWith(test_.weight()));
    drawField(painter, QRectF(h + kMargin, y + 120, 0.66 * h, 84), tr("Total stress time: "));
    drawField(painter, QRectF(1.534 * h, y + 120, 0.33 * h, 84), test_.durationString());
}

void UIReportBriefPage::drawFreeTexts(QPainter& painter, QPainterPath& grid, qreal y1, qreal W) const
{
    const qreal h = W / 2;
    const Patient* patient = test_.patient();
    struct Block
    {
        qreal x;
        qreal y;
        QString label;
        QString text;
        const QFont& measure;
    };
    const Block blocks[] = {
        {0, y1, tr("Meds:"), test_.med(), headingFont()},
        {h, y1, tr("Medical history:"), patient ? patient->descrip() : QString(), headingFont()},
        {0, y1 + kFreeTextBlock, tr("Test reason:"), test_.testReason(), fieldFont()},
        {h, y1 + kFreeTextBlock, tr("Reasons for Termination:"), test_.stopReason(), fieldFont()},
    };
    for (const Block& block : blocks) {
        grid.addRect(QRectF(block.x, block.y, h, kFreeTextBlock));
        drawField(painter, QRectF(block.x + kMargin, block.y + kMargin, 0.66 * h, 84), block.label);
        drawFreeText(painter, QRectF(block.x + kMargin, block.y + kMargin, h - 56, 168), block.text,
                     widthOf(block.measure, block.label) + 20);
    }
}

QString UIReportBriefPage::restHR() const
{
    return QString::asprintf("%.0f bpm", double(test_.printStaticHR()));
}

QString UIReportBriefPage::restBP() const
{
    const BPResult* rest = test_.printBPResult();
    if (!rest)
        return QStringLiteral("--/-- mmHg");
    return QString::asprintf("%.0f/%.0f mmHg", double(rest->systolic()), double(rest->diastolic()));
}

QString UIReportBriefPage::maxHRAndReserve() const
{
    const int maxHR = int(test_.printMaxHR());
    return QString::asprintf("%d/%d bpm", maxHR, int(test_.predMaxHR() - maxHR));
}

QString UIReportBriefPage::maxBP() const
{
    const BPResult* highest = test_.printMaxBPResult();
    return QString::asprintf("%.0f/%.0f mmHg", highest ? double(highest->systolic()) : 0.0,
                             highest ? double(highest->diastolic()) : 0.0);
}

QString UIReportBriefPage::predictedHR() const
{
    return QString::asprintf("%.0f bpm", double(test_.predMaxHR()));
}

QString UIReportBriefPage::ratePressureProduct() const
{
    const BPResult* highest = test_.printMaxBPResult();
    const double systolic = highest ? double(highest->systolic()) : 0.0;
    return QString::asprintf("%.0f bpm*mmHg", systolic * double(test_.printMaxHR()));
}

QString UIReportBriefPage::shareOfPredicted() const
{
    if (test_.predMaxHR() <= 0)
        return QStringLiteral("-");
    return QString::asprintf("%.0f%%", double(test_.printMaxHR()) * 100.0 / double(test_.predMaxHR()));
}

QString UIReportBriefPage::maxMETs() const
{
    return TestMaximumMET::of(test_, recorded_).metWithStage(test_);
}

QString UIReportBriefPage::pwc(float value, const char* format) const
{
    return value == 0.0f ? QStringLiteral("-") : QString::asprintf(format, double(value));
}

void UIReportBriefPage::drawMeasures(QPainter& painter, QPainterPath& grid, qreal y3, qreal W) const
{
    const qreal h = W / 2;
    grid.addRect(QRectF(0, y3, h, kMeasuresHeight));
    grid.addRect(QRectF(h, y3, h, kMeasuresHeight));
    const int64_t device = test_.device_Type();
    struct Row
    {
        QString leftLabel;
        QString leftValue;
        qreal leftWidth;
        QString rightLabel;
        QString rightValue;
        qreal rightWidth;
    };
    const Row rows[] = {
        {tr("Rest HR:"), restHR(), 0.32, tr("Rest BP(Sys/Dia):"), restBP(), 0.32},
        {tr("Max HR/HRR:"), maxHRAndReserve(), 0.4, tr("Max BP(Sys/Dia):"), maxBP(), 0.4},
        {tr("Max. Pred. HR:"), predictedHR(), 0.32, tr("Max. HR*BP:"), ratePressureProduct(), 0.45},
        {tr("% of Max. Pred. HR:"), shareOfPredicted(), 0.32, tr("Max METs:"), maxMETs(), 0.45},
        {tr("PWC 130:"), pwc(test_.pwc130(), "%.2f  W/kg"), 0.32,
         device == kErgometer ? tr("Max. Load:") : tr("Max. Speed:"),
         device == kErgometer ? QString::asprintf("%.0f Watt", double(test_.printMaxLoad()))
                              : QString::asprintf("%.1fkm/h", double(test_.printMaxSpeed())),
         0.45},
        {tr("PWC 150:"), pwc(test_.pwc150(), "%.2f W/kg"), 0.32, device == kTreadmill ? tr("Max. Grade:") : QString(),
         device == kTreadmill ? QString::asprintf("%.1f%%", double(test_.printMaxGrade())) : QString(), 0.45},
        {tr("PWC 170:"), pwc(test_.pwc170(), "%.2f  W/kg"), 0.32, QString(), QString(), 0.45},
    };
    qreal y = y3 + kMargin;
    for (const Row& row : rows) {
        drawField(painter, QRectF(kMargin, y, 0.5 * h, kRowHeight), row.leftLabel);
        drawField(painter, QRectF(0.677 * h, y, row.leftWidth * h, kRowHeight), row.leftValue);
        drawField(painter, QRectF(h + kMargin, y, 0.5 * h, kRowHeight), row.rightLabel);
        drawField(painter, QRectF(1.534 * h, y, row.rightWidth * h, kRowHeight), row.rightValue);
        y += kRowHeight;
    }
}

qreal UIReportBriefPage::drawSTResults(QPainter& painter, QPainterPath& grid, qreal y4, qreal W) const
{
    const qreal h = W / 2;
    const QList<STStressResult*> printed = test_.stResultsPrintOnly();
    grid.addRect(QRectF(0, y4, W, stBlockHeight(int(printed.size()))));
    const bool mm = stUnit_ == PrintPageSettings::kSTUnitMm;
    qreal y = y4 + kMargin;
    for (const STStressResult* result : printed) {
        const bool slope = result == test_.stResultDownSTSlope() || result == test_.stResultUpSTSlope();
        const QString value = slope ? (mm ? result->descriptionFull_mm() : result->descriptionFull_mV())
                                    : (mm ? result->description_mm() : result->description_mV());
        drawField(painter, QRectF(kMargin, y, h, kRowHeight), result->nameDescription() + QLatin1Char(':'));
        drawField(painter, QRectF(0.9 * h, y, 1.05 * h, kRowHeight), value);
        y += kRowHeight;
    }
    return y4 + stBlockHeight(int(printed.size()));
}

void UIReportBriefPage::drawDuke(QPainter& painter, QPainterPath& grid, qreal y5, qreal W) const
{
    const qreal h = W / 2;
    grid.addRect(QRectF(0, y5, W, kDukeHeight));
    drawField(painter, QRectF(kMargin, y5 + kMargin, 0.5 * h, kRowHeight), tr("Duck:"));
    drawField(painter, QRectF(0.9 * h, y5 + kMargin, 0.33 * h, kRowHeight),
              QString::asprintf("%.0f", double(test_.printDuck())));
    drawField(painter, QRectF(kMargin, y5 + 112, 0.5 * h, kRowHeight), tr("Angina pectoris:"));
    drawField(painter, QRectF(0.9 * h, y5 + 112, 0.33 * h, kRowHeight), test_.printDuckType());
}

void UIReportBriefPage::drawFindings(QPainter& painter, QPainterPath& grid, qreal y6, qreal W) const
{
    struct Block
    {
        QString label;
        QString measured;
        QString text;
    };
    const Block blocks[] = {
        {tr("Findings:"), tr("Findings"), test_.testResult()},
        {tr("Conclusion:"), tr("Conclusion:"), test_.conclusion()},
    };
    qreal y = y6;
    for (const Block& block : blocks) {
        grid.addRect(QRectF(0, y, W, kTextBlockHeight));
        drawText(painter, QRectF(kMargin, y + kMargin, 0.66 * W / 2, kRowHeight), block.label, headingFont(),
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);
        drawFreeText(painter, QRectF(kMargin, y + kMargin, W - 56, 252), block.text,
                     widthOf(headingFont(), block.measured) + 20);
        y += kTextBlockHeight;
    }
}

void UIReportBriefPage::drawSignatures(QPainter& painter, qreal ys, qreal W) const
{
    const Patient* patient = test_.patient();
    const QFont signature = StandardFonts::font(QStringLiteral("PingFangSC-Medium"), 42);
    const struct
    {
        qreal x;
        QString label;
        QString value;
    } items[] = {
        {W / 4, tr("Technician:"), patient ? patient->technician() : QString()},
        {W / 2, tr("Ref. MD:"), patient ? patient->refMD() : QString()},
        {3 * W / 4, tr("Attending MD:"), test_.attending()},
    };
    for (const auto& item : items) {
        drawText(painter, QRectF(item.x, ys, 0.3 * W, kRowHeight), item.label, fieldFont(),
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        drawText(painter, QRectF(item.x + widthOf(fieldFont(), item.label) + 20, ys, 0.15 * W, kRowHeight), item.value,
                 signature, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    }
}

} // namespace corvana

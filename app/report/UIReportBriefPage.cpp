/*
 * Turns a stress test into the summary pages of the printed report. blocks() lists the sections in
 * print order, each with its height, the positions where it may be cut and a draw callback;
 * paginate() spreads them over pages as pieces. Everything then goes through that callback: with a
 * painter it paints, with a null one it only reports text rectangles, so the picture and the
 * page's text come from one layout. pageCount(), build() and placedTexts() each lay out again from
 * the size they are given, so their results agree only for equal sizes.
 */
#include "app/report/UIReportBriefPage.h"

#include "app/records/BPResult.h"
#include "app/records/BloodPressureText.h"
#include "app/records/Patient.h"
#include "app/records/RecordedValues.h"
#include "app/records/STStressResult.h"
#include "app/records/StoredValueText.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/records/UnfinishedTestText.h"
#include "app/report/DukeScore.h"
#include "app/report/PageText.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/TestMaximumMET.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UnreadRecordingNote.h"
#include "app/settings/UISettingsUnitView.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/review/zkTextAttributes.h"
#include "ecgtools/util/Tolvane.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace corvana {

namespace {

constexpr int64_t kTreadmill = 1;
constexpr int64_t kErgometer = 2;
constexpr qreal kMargin = 28;
constexpr qreal kLineSpacing = 8;
constexpr qreal kSignatureGap = 40;
// Half a pixel of slack when text edges are compared with cut positions, so that rounding in the
// text layout neither makes a cut at a line's edge count as one through the line nor drops a line
// from its page.
constexpr qreal kTolerance = 0.5;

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
    // Built on the first call, not at program start, because a QFont needs the GUI application to
    // exist; later calls share the same font.
    static const QFont font = regular(42);
    return font;
}

const QFont& headingFont()
{
    static const QFont font = regular(46);
    return font;
}

const QFont& signatureFont()
{
    static const QFont font = StandardFonts::font(QStringLiteral("PingFangSC-Medium"), 42);
    return font;
}

qreal widthOf(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// Draws (when there is a painter) and records one line of text.
void drawText(QPainter* painter, const std::function<void(const QRectF&, const QString&)>& record, const QRectF& rect,
              const QString& text, const QFont& font, int flags)
{
    // An empty text leaves no record either, which lets callers pass blank labels and values for
    // unused cells, as the third row of basicBlock() does.
    if (text.isEmpty())
        return;
    // Comes before the painter check: placePiece() runs with a null painter and needs only this
    // call.
    record(rect, text);
    if (!painter)
        return;
    painter->save();
    painter->setFont(font);
    painter->setPen(hex("294559"));
    // Intersected with the clip drawPage() has set for the piece; replacing that clip would let
    // lines that belong to another page show on this one.
    painter->setClipRect(rect, Qt::IntersectClip);
    const QRectF line = zkTextAttributes::wholeLine(rect, font, Qt::Alignment(flags));
    painter->drawText(line, flags, text);
    painter->restore();
}

// One line, cut with an ellipsis at the tail.
void drawField(QPainter* painter, const std::function<void(const QRectF&, const QString&)>& record, const QRectF& rect,
               const QString& text)
{
    // The shortened text is also what gets recorded, so the page's text holds a field as printed,
    // not as stored.
    const QString shown = QFontMetricsF(fieldFont()).elidedText(text, Qt::ElideRight, rect.width());
    drawText(painter, record, rect, shown, fieldFont(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);
}

// A stored text laid out at its width: one paragraph whose first line starts after its label,
// as high as its lines.
class Paragraph
{
public:
    // Lays the text out once, then copies each line's rectangle and characters out of the layout,
    // so that height, breaks and records are read from plain lists. indent is the room the label
    // takes on the first line; later lines start at the left edge.
    Paragraph(QString text, qreal width, qreal indent, const QFont& font)
        : document_(std::make_shared<QTextDocument>())
    {
        // A newline would start a second block in the document, and only the first block is
        // measured below. The newline reasonsText() puts between its two parts therefore prints as
        // a space.
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        document_->setDocumentMargin(0);
        document_->setDefaultFont(font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document_->setDefaultTextOption(option);
        document_->setTextWidth(width);
        QTextCursor cursor(document_.get());
        QTextBlockFormat block;
        block.setTextIndent(indent);
        block.setLineHeight(kLineSpacing, QTextBlockFormat::LineDistanceHeight);
        cursor.setBlockFormat(block);
        QTextCharFormat characters;
        characters.setForeground(hex("294559"));
        cursor.insertText(text, characters);
        // Blank text keeps no lines: its height is 0, it offers no breaks and records nothing, and
        // the block around it falls back to the height of one row.
        if (text.trimmed().isEmpty())
            return;
        const QTextBlock only = document_->firstBlock();
        const QPointF at = document_->documentLayout()->blockBoundingRect(only).topLeft();
        const QTextLayout* layout = only.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Line positions are relative to their text block, hence the block's own corner is
            // added. The natural width makes the rectangle cover the words rather than the full
            // column.
            lines_.append(QRectF(at.x() + line.x(), at.y() + line.y(), line.naturalTextWidth(), line.height()));
            texts_.append(only.text().mid(line.textStart(), line.textLength()));
        }
    }

    qreal height() const { return lines_.isEmpty() ? 0 : lines_.last().bottom(); }
    // Tops of the lines after the first: where the text may go on to the next page.
    std::vector<qreal> breaks(qreal top) const
    {
        std::vector<qreal> tops;
        for (qsizetype i = 1; i < lines_.size(); ++i)
            tops.push_back(top + lines_[i].top());
        return tops;
    }
    // Whether y falls inside one of the lines.
    bool cuts(qreal y, qreal top) const
    {
        // With a line from 100 to 150, a cut at 120 goes through it, while one at 100.3 or 149.8
        // counts as lying on its edge.
        return std::any_of(lines_.begin(), lines_.end(), [&](const QRectF& line) {
            return y > top + line.top() + kTolerance && y < top + line.bottom() - kTolerance;
        });
    }
    void draw(QPainter* painter, const std::function<void(const QRectF&, const QString&)>& record,
              const QPointF& at) const
    {
        // Records every line and paints the whole document even when only a piece is wanted:
        // placePiece() filters the records and drawPage() clips the painting.
        for (qsizetype i = 0; i < lines_.size(); ++i)
            record(lines_[i].translated(at), texts_[i]);
        if (!painter)
            return;
        painter->save();
        painter->translate(at);
        document_->drawContents(painter);
        painter->restore();
    }

private:
    // Shared because a QTextDocument cannot be copied, while the draw callbacks that capture a
    // Paragraph must be. All copies use the one document, so it must not be edited after the
    // constructor.
    std::shared_ptr<QTextDocument> document_;
    QList<QRectF> lines_;
    QStringList texts_;
};

// Breaks of text columns side by side that cut none of their lines.
std::vector<qreal> sharedBreaks(const std::vector<Paragraph>& columns, qreal top)
{
    // A line top from one column is kept only if it runs through no line of any column. With left
    // tops at 60 and 120, and right lines from 0 to 50 and from 100 to 140, 60 stays and 120 goes.
    std::vector<qreal> breaks;
    for (const Paragraph& column : columns)
        for (const qreal y : column.breaks(top))
            if (std::none_of(columns.begin(), columns.end(), [&](const Paragraph& other) { return other.cuts(y, top); }))
                breaks.push_back(y);
    // paginate() searches the breaks from the back for the furthest one that fits, so they must
    // ascend. A top that two columns share is kept once.
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    return breaks;
}

// A height or weight in the settings' unit; "--" for one no patient has.
QString bodyText(float value, bool (*within)(double), QString (*text)(float))
{
    return within(value) ? text(value) : StoredValueText::kOutOfRange;
}

// "--/-- mmHg" for none, and for the zeros a pressure never measured holds.
QString pressureText(const BPResult* reading)
{
    return BloodPressureText::pressure(reading ? reading->systolic() : 0.0f, reading ? reading->diastolic() : 0.0f) +
           QStringLiteral(" mmHg");
}

} // namespace

UIReportBriefPage::UIReportBriefPage(const StressTest& test, const RecordedValues& recorded, uint32_t stUnit)
    : test_(test)
    , recorded_(recorded)
    , stUnit_(stUnit)
{
}

qreal UIReportBriefPage::topReserve(const QSizeF& page)
{
    return UIReportBaseObject::contentTop(page);
}

float UIReportBriefPage::exerciseSeconds(const StressTest& test)
{
    // Performed seconds only: a test that never exercised has no stress time, not its plan.
    float exercise = test.performedRunningSeconds();
    // Time counted after recovery began is left out: 600 s performed with recovery starting at 540
    // gives 540. The lower bound of 0 below covers a negative value from either source.
    if (const StressTestLevel* recovery = test.firstRecoveryLevel())
        exercise = std::min(exercise, recovery->beginSecond());
    return std::max(exercise, 0.0f);
}

QString UIReportBriefPage::exerciseTime(const StressTest& test)
{
    // When there is a text for an unfinished test, it takes the place of the clock time.
    const QString unfinished = UnfinishedTestText::exerciseTime(test);
    return unfinished.isEmpty() ? StoredValueText::clock(exerciseSeconds(test)) : unfinished;
}

int UIReportBriefPage::pageCount(const QSizeF& page) const
{
    // Ask with the size of the sheet later given to build(): another width wraps the texts
    // differently and another height moves the cuts, so the count could stop matching the pages.
    return int(paginate(blocks(page.width()), page).size());
}

QImage UIReportBriefPage::build(const QImage& sheet, int index, int number, int total) const
{
    const QSizeF size = sheet.size();
    const std::vector<Block> all = blocks(size.width());
    const std::vector<Page> pages = paginate(all, size);
    // index is the 0-based page within this summary, while number and total are only printed; a
    // number of 0 prints none. An index beyond the pagination gives a null image.
    if (sheet.isNull() || index < 0 || index >= int(pages.size()))
        return {};
    QImage page = sheet.copy();
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (number > 0)
        UIReportBaseObject::drawPageNumber(painter, size, number, total);
    // Painting uses a recorder that drops everything; the texts are collected in a second pass
    // below, once the painter has let go of the image.
    drawPage(painter, all, pages[std::size_t(index)], size.width());
    painter.end();
    // The sheet's header texts first, then the page's own.
    QList<PageText::Item> texts = PageText::of(page);
    placePage(all, pages[std::size_t(index)], size.width(),
              [&texts](const QRectF& rect, const QString& text) { texts.append({rect, text}); });
    PageText::attach(page, texts);
    return page;
}

QList<UIReportBriefPage::Placed> UIReportBriefPage::placedTexts(const QSizeF& page) const
{
    const std::vector<Block> all = blocks(page.width());
    const std::vector<Page> pages = paginate(all, page);
    QList<Placed> placed;
    // The same collecting pass as in build(), without an image: the page index counts from 0, and
    // the sheet's own header texts are not included.
    for (std::size_t p = 0; p < pages.size(); ++p)
        placePage(all, pages[p], page.width(),
                  [&](const QRectF& rect, const QString& text) { placed.append({int(p), rect, text}); });
    return placed;
}

void UIReportBriefPage::placePage(const std::vector<Block>& all, const Page& page, qreal width, const Record& record)
{
    for (const Piece& piece : page)
        placePiece(all[piece.block], piece, width, record);
}

void UIReportBriefPage::placePiece(const Block& block, const Piece& piece, qreal width, const Record& record)
{
    // Only what lies inside the piece is on its page.
    block.draw(nullptr, width, [&](const QRectF& rect, const QString& text) {
        // Drawing without a painter runs through the entire block, so lines of its other pieces
        // turn up here too. A piece from 300 to 600 keeps a line from 300 to 350 and drops one
        // from 250 to 290; origin() then moves the rectangle from block to page coordinates.
        if (rect.top() >= piece.from - kTolerance && rect.bottom() <= piece.to + kTolerance)
            record(rect.translated(0, piece.origin()), text);
    });
}

// Goes through the blocks in order, y being the next free position on the current page. A block
// that fits becomes one piece; another is cut at its last fitting break or, without one, moved to
// a fresh page. With 700 px of room, a block 1500 high with breaks at 300, 600 and 1100 gives 0 to
// 600 here and, if the next page has the room, 600 to 1500 there.
std::vector<UIReportBriefPage::Page> UIReportBriefPage::paginate(const std::vector<Block>& all, const QSizeF& size) const
{
    const qreal top = topReserve(size);
    const qreal bottom = UIReportBaseObject::contentBottom(size);
    // One page exists from the start, so pages.back() is valid for the first block.
    std::vector<Page> pages(1);
    qreal y = top;
    for (std::size_t b = 0; b < all.size(); ++b) {
        const Block& block = all[b];
        qreal from = 0;
        while (from < block.height) {
            // The rest of a cut block gets padding above it, because the block's own top padding
            // stayed on the earlier page; that padding comes off the room.
            const qreal room = bottom - y - (from > 0 ? kPadding : 0);
            qreal to = block.height;
            if (to - from > room) {
                // The last line that still fits; a block without one starts the next page.
                const auto fits = std::find_if(block.breaks.rbegin(), block.breaks.rend(),
                                               [&](qreal at) { return at > from && at - from <= room; });
                if (fits != block.breaks.rend())
                    to = *fits;
                else if (!pages.back().empty()) {
                    pages.emplace_back();
                    y = top;
                    // from is unchanged, so the same rest is tried again. The new page is empty,
                    // which keeps this branch from repeating: if there is still no fitting break,
                    // the rest is placed whole, even past the content bottom.
                    continue;
                }
            }
            const Piece piece{b, from, to, y};
            pages.back().push_back(piece);
            y += piece.height();
            from = to;
            // More of the block remains, so the page is closed here even if some room is left
            // below the cut.
            if (from < block.height) {
                pages.emplace_back();
                y = top;
            }
        }
    }
    return pages;
}

void UIReportBriefPage::drawPage(QPainter& painter, const std::vector<Block>& all, const Page& page, qreal W) const
{
    const qreal h = W / 2;
    QPainterPath grid;
    qreal framedEnd = 0;
    for (const Piece& piece : page) {
        const Block& block = all[piece.block];
        painter.save();
        // Set before the translation, hence in page coordinates. The callback draws the block in
        // full, and this clip hides the parts that belong to other pages.
        painter.setClipRect(QRectF(0, piece.top, W, piece.height()));
        painter.translate(0, piece.origin());
        block.draw(&painter, W, [](const QRectF&, const QString&) {});
        painter.restore();
        if (!block.framed)
            continue;
        if (block.halves) {
            grid.addRect(QRectF(0, piece.top, h, piece.height()));
            grid.addRect(QRectF(h, piece.top, h, piece.height()));
        } else {
            grid.addRect(QRectF(1, piece.top, W - 2, piece.height()));
        }
        // Ends up as the bottom of the last framed piece, so the signatures, which are unframed
        // and last in blocks(), stay outside the outline.
        framedEnd = piece.top + piece.height();
    }
    QPen pen(hex("c5e5e7"), 1);
    pen.setCapStyle(Qt::RoundCap);
    painter.strokePath(grid, pen);
    // A page holding only signatures gets no outline. The return also keeps front() below from
    // being called on an empty page.
    if (framedEnd <= 0)
        return;
    const qreal top = page.front().top;
    pen.setColor(hex("52b6b8"));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(1, top, W - 3, framedEnd - top));
}

std::vector<UIReportBriefPage::Block> UIReportBriefPage::blocks(qreal W) const
{
    const Patient* patient = test_.patient();
    // The order here is the print order. W must equal the width later passed to the draw
    // callbacks, because paragraphs are wrapped once, here, while field positions are worked out
    // during drawing.
    return {
        titleBlock(),
        basicBlock(),
        freeTextBlock(tr("Meds:"), test_.med(), tr("Medical history:"), patient ? patient->descrip() : QString(), true, W),
        freeTextBlock(tr("Test reason:"), test_.testReason(), tr("Reasons for Termination:"), reasonsText(), false, W),
        measuresBlock(),
        stBlock(),
        dukeBlock(),
        wideTextBlock(tr("Findings:"), tr("Findings"), test_.testResult(), W),
        wideTextBlock(tr("Conclusion:"), tr("Conclusion:"), test_.conclusion(), W),
        signatureBlock(W),
    };
}

QString UIReportBriefPage::reasonsText() const
{
    const QString unfinished = UnfinishedTestText::note(test_);
    // An unfinished test's note is added after the stored reason rather than replacing it, and
    // stands alone when no reason was stored.
    if (unfinished.isEmpty())
        return test_.stopReason();
    return test_.stopReason().isEmpty() ? unfinished : test_.stopReason() + u'\n' + unfinished;
}

UIReportBriefPage::Block UIReportBriefPage::titleBlock() const
{
    Block block;
    block.height = kTitleHeight;
    block.draw = [](QPainter* painter, qreal W, const Record& record) {
        const QRectF bar(1, 0, W - 2, kTitleHeight);
        if (painter)
            painter->fillRect(bar, hex("e4f4f4"));
        drawText(painter, record, bar, tr("Basic information"), regular(48),
                 Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine);
    };
    return block;
}

UIReportBriefPage::Block UIReportBriefPage::basicBlock() const
{
    // The stress time is the exercise, as the Duke score beside it counts it.
    std::vector<FieldRow> rows = {
        {tr("Height: "), bodyText(test_.height(), StoredValueText::heightWithin, UISettingsUnitView::heightStringWith),
         0.3, tr("Stress protocol: "), test_.name(), 0.44},
        {tr("Weight: "), bodyText(test_.weight(), StoredValueText::weightWithin, UISettingsUnitView::weightStringWith),
         0.3, tr("Total stress time: "), exerciseTime(test_), 0.44},
        {QString(), QString(), 0.3, tr("Total test time: "), UnfinishedTestText::totalTime(test_), 0.44},
    };
    // The left label ends at 0.66 of the half, just short of the value at 0.677: on a page 2480
    // wide, at 818.4 against about 839.5.
    return fieldRowsBlock(std::move(rows), [](qreal half) { return 0.66 * half - kMargin; });
}

UIReportBriefPage::Block UIReportBriefPage::fieldRowsBlock(std::vector<FieldRow> rows,
                                                           std::function<qreal(qreal half)> leftLabelWidth)
{
    Block block;
    block.halves = true;
    // Counted before rows is moved into the callback below, which empties the vector. No breaks
    // are set, so paginate() moves these rows to the next page together instead of splitting them.
    block.height = 2 * kPadding + kRowHeight * qreal(rows.size());
    // Values start at fixed shares of the half width, whatever the labels measure, so that they
    // line up between blocks; only the left label's width is the caller's choice. On a page 2480
    // wide the right-hand values start at about 1902.
    block.draw = [rows = std::move(rows), leftLabelWidth](QPainter* painter, qreal W, const Record& record) {
        const qreal h = W / 2;
        qreal y = kPadding;
        for (const FieldRow& row : rows) {
            drawField(painter, record, QRectF(kMargin, y, leftLabelWidth(h), kRowHeight), row.leftLabel);
            drawField(painter, record, QRectF(0.677 * h, y, row.leftWidth * h, kRowHeight), row.leftValue);
            drawField(painter, record, QRectF(h + kMargin, y, 0.5 * h, kRowHeight), row.rightLabel);
            drawField(painter, record, QRectF(1.534 * h, y, row.rightWidth * h, kRowHeight), row.rightValue);
            y += kRowHeight;
        }
    };
    return block;
}

UIReportBriefPage::Block UIReportBriefPage::freeTextBlock(const QString& leftLabel, const QString& leftText,
                                                          const QString& rightLabel, const QString& rightText,
                                                          bool headingMeasure, qreal W) const
{
    const qreal h = W / 2;
    // Affects only the room the first line leaves for the label; the labels themselves are drawn
    // in the field font in both cases.
    const QFont& measure = headingMeasure ? headingFont() : fieldFont();
    std::vector<Paragraph> columns = {
        Paragraph(leftText, h - 2 * kMargin, widthOf(measure, leftLabel) + 20, fieldFont()),
        Paragraph(rightText, h - 2 * kMargin, widthOf(measure, rightLabel) + 20, fieldFont()),
    };
    Block block;
    block.halves = true;
    // At least one row, since the labels are printed even above blank texts; the taller column
    // sets the height for both.
    qreal height = kRowHeight;
    for (const Paragraph& column : columns)
        height = std::max(height, column.height());
    block.height = height + 2 * kPadding;
    // Both columns are cut at the same height, so a break has to suit both. The offset must match
    // the one the callback draws the columns at.
    block.breaks = sharedBreaks(columns, kPadding);
    block.draw = [columns, labels = QStringList{leftLabel, rightLabel}](QPainter* painter, qreal W, const Record& record) {
        const qreal h = W / 2;
        for (int i = 0; i < 2; ++i) {
            const qreal x = i * h + kMargin;
            drawField(painter, record, QRectF(x, kPadding, 0.66 * h, kRowHeight), labels[i]);
            columns[std::size_t(i)].draw(painter, record, QPointF(x, kPadding));
        }
    };
    return block;
}

UIReportBriefPage::Block UIReportBriefPage::wideTextBlock(const QString& label, const QString& measured,
                                                          const QString& text, qreal W) const
{
    // measured sets the indent of the first line and may differ from the label drawn: blocks()
    // passes "Findings" for the label "Findings:". The 20 px added keep the text off the label.
    const Paragraph paragraph(text, W - 2 * kMargin, widthOf(headingFont(), measured) + 20, fieldFont());
    Block block;
    block.height = std::max(kRowHeight, paragraph.height()) + 2 * kPadding;
    block.breaks = paragraph.breaks(kPadding);
    block.draw = [paragraph, label](QPainter* painter, qreal W, const Record& record) {
        drawText(painter, record, QRectF(kMargin, kPadding, 0.33 * W, kRowHeight), label, headingFont(),
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);
        paragraph.draw(painter, record, QPointF(kMargin, kPadding));
    };
    return block;
}

QString UIReportBriefPage::restHR() const
{
    // 0 is a resting phase never analysed, not a rate.
    return StoredValueText::heartRate(test_.printStaticHR(), QStringLiteral(" bpm"));
}

bool UIReportBriefPage::maxHRCounted() const
{
    // The lower bound of 1 rules out a maximum of 0, so the reserve, the rate-pressure product and
    // the share of predicted are not calculated from it.
    return StoredValueText::within(test_.printMaxHR(), 1.0, RecordedValues::kMaxHeartRate);
}

QString UIReportBriefPage::restBP() const
{
    return pressureText(test_.printBPResult());
}

QString UIReportBriefPage::maxHRAndReserve() const
{
    if (!maxHRCounted())
        return StoredValueText::kOutOfRange;
    const int maxHR = int(test_.printMaxHR());
    // May be negative: a maximum of 190 against a predicted 180 prints as "190/-10 bpm", which is
    // why the range below reaches under zero.
    const double reserve = double(test_.predMaxHR() - maxHR);
    return QStringLiteral("%1/%2 bpm")
        .arg(maxHR)
        .arg(StoredValueText::number(reserve, -RecordedValues::kMaxHeartRate, RecordedValues::kMaxHeartRate, 0));
}

QString UIReportBriefPage::maxBP() const
{
    return pressureText(test_.printMaxBPResult());
}

QString UIReportBriefPage::predictedHR() const
{
    return StoredValueText::number(double(test_.predMaxHR()), 0.0, RecordedValues::kMaxHeartRate, 0,
                                   QStringLiteral(" bpm"));
}

QString UIReportBriefPage::ratePressureProduct() const
{
    const BPResult* highest = test_.printMaxBPResult();
    const double systolic = highest ? double(highest->systolic()) : 0.0;
    // Checked before the heart rate, so a test with neither value prints "-" rather than the
    // out-of-range text.
    if (systolic <= 0)
        return QStringLiteral("-");
    if (!maxHRCounted())
        return StoredValueText::kOutOfRange;
    return BloodPressureText::product(test_.printMaxHR(), systolic, QStringLiteral(" bpm*mmHg"));
}

QString UIReportBriefPage::shareOfPredicted() const
{
    // Also keeps a zero divisor from the calculation below, where a maximum of 150 against a
    // predicted 180 gives "83%".
    if (test_.predMaxHR() <= 0)
        return QStringLiteral("-");
    if (!maxHRCounted() || test_.predMaxHR() > RecordedValues::kMaxHeartRate)
        return StoredValueText::kOutOfRange;
    return QString::asprintf("%.0f%%", double(test_.printMaxHR()) * 100.0 / double(test_.predMaxHR()));
}

QString UIReportBriefPage::recordedMaximum(float value, const QString& text) const
{
    // Never worked out from the recording, the 0 it holds was not measured.
    return value == 0.0f && UnreadRecordingNote::applies(test_, recorded_) ? StoredValueText::kOutOfRange : text;
}

QString UIReportBriefPage::maxMETs() const
{
    return TestMaximumMET::of(test_, recorded_).metWithStage(test_);
}

QString UIReportBriefPage::pwc(float value, const char* format) const
{
    // Zero gives "-" here, but measuresBlock() passes the result through recordedMaximum(), which
    // replaces it when the note on an unread recording applies.
    if (value == 0.0f)
        return QStringLiteral("-");
    // No work capacity per kilogram reaches the most watts an ergometer gives, nor is one of a
    // weight no patient has.
    if (!StoredValueText::within(value, -NSSpeedObject::kMaxErgometerValue, NSSpeedObject::kMaxErgometerValue)
        || StoredValueText::impossibleWeight(test_.weight()))
        return StoredValueText::kOutOfRange;
    // format must hold exactly one floating-point conversion, since a single double is passed with
    // it.
    return QString::asprintf(format, double(value));
}

UIReportBriefPage::Block UIReportBriefPage::measuresBlock() const
{
    // The device decides the right-hand cells of the PWC rows: an ergometer shows its load, any
    // other value the speed. The grade appears for a treadmill alone, so a device that is neither
    // shows a speed and a blank cell below it.
    const int64_t device = test_.device_Type();
    std::vector<FieldRow> rows = {
        {tr("Rest HR:"), restHR(), 0.32, tr("Rest BP(Sys/Dia):"), restBP(), 0.32},
        {tr("Max HR/HRR:"), maxHRAndReserve(), 0.4, tr("Max BP(Sys/Dia):"), maxBP(), 0.4},
        {tr("Max. Pred. HR:"), predictedHR(), 0.32, tr("Max. HR*BP:"), ratePressureProduct(), 0.45},
        {tr("% of Max. Pred. HR:"), shareOfPredicted(), 0.32, tr("Max METs:"), maxMETs(), 0.45},
        {tr("PWC 130:"), recordedMaximum(test_.pwc130(), pwc(test_.pwc130(), "%.2f  W/kg")), 0.32,
         device == kErgometer ? tr("Max. Load:") : tr("Max. Speed:"),
         device == kErgometer
             ? recordedMaximum(test_.printMaxLoad(),
                               StoredValueText::ergometerValue(test_.printMaxLoad(), 0, QStringLiteral(" W")))
             : recordedMaximum(test_.printMaxSpeed(),
                               StoredValueText::treadmillValue(test_.printMaxSpeed(), 1, QStringLiteral("km/h"))),
         0.45},
        {tr("PWC 150:"), recordedMaximum(test_.pwc150(), pwc(test_.pwc150(), "%.2f W/kg")), 0.32, device == kTreadmill ? tr("Max. Grade:") : QString(),
         device == kTreadmill
             ? recordedMaximum(test_.printMaxGrade(),
                               StoredValueText::treadmillValue(test_.printMaxGrade(), 1, QStringLiteral("%")))
             : QString(),
         0.45},
        {tr("PWC 170:"), recordedMaximum(test_.pwc170(), pwc(test_.pwc170(), "%.2f  W/kg")), 0.32, QString(), QString(), 0.45},
    };
    return fieldRowsBlock(std::move(rows), [](qreal half) { return 0.5 * half; });
}

UIReportBriefPage::Block UIReportBriefPage::stBlock() const
{
    const bool mm = stUnit_ == PrintPageSettings::kSTUnitMm;
    QList<QPair<QString, QString>> rows;
    for (const STStressResult* result : test_.stResultsPrintOnly()) {
        // Recognised by pointer, not by name: a result is a slope if it is the very object the
        // test returns as one, and slopes take the full description.
        const bool slope = result == test_.stResultDownSTSlope() || result == test_.stResultUpSTSlope();
        const QString value = slope ? (mm ? result->descriptionFull_mm() : result->descriptionFull_mV())
                                    : (mm ? result->description_mm() : result->description_mV());
        // Kept as finished strings, so the callback draws without going back to the result
        // objects.
        rows.append({result->nameDescription() + QLatin1Char(':'), value});
    }
    Block block;
    block.height = stBlockHeight(int(rows.size()));
    block.draw = [rows](QPainter* painter, qreal W, const Record& record) {
        const qreal h = W / 2;
        qreal y = kPadding;
        for (const auto& [label, value] : rows) {
            drawField(painter, record, QRectF(kMargin, y, 0.9 * h - kMargin, kRowHeight), label);
            drawField(painter, record, QRectF(0.9 * h, y, 1.05 * h, kRowHeight), value);
            y += kRowHeight;
        }
    };
    return block;
}

UIReportBriefPage::Block UIReportBriefPage::dukeBlock() const
{
    const QString score = DukeScore::text(test_);
    const QString angina = test_.printDuckType();
    Block block;
    // One row at the column positions fieldRowsBlock() uses, so the values line up with the rows
    // above; a change to the shares there has to be repeated here.
    block.height = 2 * kPadding + kRowHeight;
    block.draw = [score, angina](QPainter* painter, qreal W, const Record& record) {
        const qreal h = W / 2;
        drawField(painter, record, QRectF(kMargin, kPadding, 0.5 * h, kRowHeight), tr("Duke:"));
        drawField(painter, record, QRectF(0.677 * h, kPadding, 0.32 * h, kRowHeight), score);
        drawField(painter, record, QRectF(h + kMargin, kPadding, 0.5 * h, kRowHeight), tr("Angina pectoris:"));
        drawField(painter, record, QRectF(1.534 * h, kPadding, 0.45 * h, kRowHeight), angina);
    };
    return block;
}

UIReportBriefPage::Block UIReportBriefPage::signatureBlock(qreal W) const
{
    const Patient* patient = test_.patient();
    struct Item
    {
        qreal x;
        QString label;
        qreal labelWidth;
        Paragraph value;
    };
    // On a page 2480 wide, a label of 200 leaves 372 for its value: a quarter of 620 less the
    // label, the gap of 20 and the margin of 28.
    const auto item = [W](qreal x, const QString& label, const QString& value) {
        const qreal labelWidth = widthOf(fieldFont(), label);
        // The value wraps within its quarter of the page, up to the next label.
        return Item{x, label, labelWidth, Paragraph(value, W / 4 - labelWidth - 20 - kMargin, 0, signatureFont())};
    };
    // Without a patient the first two values are blank, but their labels are still printed,
    // leaving the places to sign.
    const std::vector<Item> items = {
        item(W / 4, tr("Technician:"), patient ? patient->technician() : QString()),
        item(W / 2, tr("Ref. MD:"), patient ? patient->refMD() : QString()),
        item(3 * W / 4, tr("Attending MD:"), test_.attending()),
    };
    Block block;
    // Keeps the signatures out of both the grid and the outer outline in drawPage().
    block.framed = false;
    qreal height = kRowHeight;
    std::vector<Paragraph> values;
    for (const Item& each : items) {
        height = std::max(height, each.value.height());
        values.push_back(each.value);
    }
    // The gap is part of the block, so it separates the signatures from whatever precedes them.
    // The breaks below and the callback count from the same offset and have to change with it.
    block.height = kSignatureGap + height;
    block.breaks = sharedBreaks(values, kSignatureGap);
    block.draw = [items](QPainter* painter, qreal, const Record& record) {
        for (const Item& each : items) {
            // One pixel wider than measured, because drawText() clips to this rectangle.
            drawText(painter, record, QRectF(each.x, kSignatureGap, each.labelWidth + 1, kRowHeight), each.label,
                     fieldFont(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);
            each.value.draw(painter, record, QPointF(each.x + each.labelWidth + 20, kSignatureGap));
        }
    };
    return block;
}

} // namespace corvana

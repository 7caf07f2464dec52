#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace corvana {

class RecordedValues;
class StressTest;

// The summary page, the first page of a report: basic information, the free texts, the key
// measures, the ST results chosen for print, the Duke score, findings, conclusion and the
// signatures, on the sheet of the base page. The blocks take the height their texts need and
// continue on further summary pages when they do not fit above the footer, so nothing is cut.
// Reads the test and changes nothing; the summary values are those binding the summary view
// wrote. Main thread.
class UIReportBriefPage
{
public:
    static constexpr qreal kRowHeight = 64;
    static constexpr qreal kPadding = 14;
    static constexpr qreal kTitleHeight = 84;

    // A text as drawn: its summary page (from 0) and its rectangle on that page.
    struct Placed
    {
        int page = 0;
        QRectF rect;
        QString text;
    };

    UIReportBriefPage(const StressTest& test, const RecordedValues& recorded, uint32_t stUnit);

    // The number of summary pages on a page of this size.
    int pageCount(const QSizeF& page) const;
    // Summary page `index` (from 0) on `sheet` (page pixels); with number > 0 the page number
    // "number/total".
    QImage build(const QImage& sheet, int index = 0, int number = 0, int total = 0) const;
    // Every text the pages of this size hold, in reading order.
    QList<Placed> placedTexts(const QSizeF& page) const;

    // Top of the title bar: 310 on a landscape sheet, 390 on a portrait one.
    static qreal topReserve(const QSizeF& page);
    // The ST block's height for n results to print.
    static qreal stBlockHeight(int printed) { return 2 * kPadding + kRowHeight * printed; }
    // The exercise alone, without the pre-test phases and recovery: the stress time of the
    // Duke score.
    static float exerciseSeconds(const StressTest& test);
    // As the report shows it; for a test not yet completed, the seconds so far and that it is not.
    static QString exerciseTime(const StressTest& test);

    // Texts of the measures block (left and right column, row by row).
    QString restHR() const;
    QString restBP() const;
    QString maxHRAndReserve() const;
    QString maxBP() const;
    QString predictedHR() const;
    QString ratePressureProduct() const;
    // "-" without a predicted maximum.
    QString shareOfPredicted() const;
    QString maxMETs() const;
    QString pwc(float value, const char* format) const;

private:
    // A maximum heart rate a beat count gives: from 1 to the highest rate recorded.
    bool maxHRCounted() const;
    // The text of a maximum taken from the recording; "--" for the 0 of one that could not be read.
    QString recordedMaximum(float value, const QString& text) const;

private:
    using Record = std::function<void(const QRectF& rect, const QString& text)>;
    // One block of the page, drawn with its top at y 0; it may be split only at `breaks`.
    struct Block
    {
        qreal height = 0;
        std::vector<qreal> breaks;
        bool halves = false;
        bool framed = true;
        std::function<void(QPainter* painter, qreal width, const Record& record)> draw;
    };
    // The part [from, to) of a block, at `top` of its page.
    struct Piece
    {
        std::size_t block = 0;
        qreal from = 0;
        qreal to = 0;
        qreal top = 0;
        qreal height() const { return to - from + (from > 0 ? kPadding : 0); }
        qreal origin() const { return top - from + (from > 0 ? kPadding : 0); }
    };
    using Page = std::vector<Piece>;
    // A row of two label/value pairs, one in each half; widths are shares of a half.
    struct FieldRow
    {
        QString leftLabel;
        QString leftValue;
        qreal leftWidth;
        QString rightLabel;
        QString rightValue;
        qreal rightWidth;
    };

    std::vector<Block> blocks(qreal width) const;
    std::vector<Page> paginate(const std::vector<Block>& blocks, const QSizeF& page) const;
    void drawPage(QPainter& painter, const std::vector<Block>& blocks, const Page& page, qreal width) const;
    static void placePiece(const Block& block, const Piece& piece, qreal width, const Record& record);
    // Every text of one summary page, in reading order.
    static void placePage(const std::vector<Block>& all, const Page& page, qreal width, const Record& record);

    // The stored reasons, and for a test not yet completed the line that says so.
    QString reasonsText() const;
    Block titleBlock() const;
    Block basicBlock() const;
    // Rows of field pairs; the left labels are `leftLabelWidth(half)` wide.
    static Block fieldRowsBlock(std::vector<FieldRow> rows, std::function<qreal(qreal half)> leftLabelWidth);
    Block freeTextBlock(const QString& leftLabel, const QString& leftText, const QString& rightLabel,
                        const QString& rightText, bool headingMeasure, qreal width) const;
    Block wideTextBlock(const QString& label, const QString& measured, const QString& text, qreal width) const;
    Block measuresBlock() const;
    Block stBlock() const;
    Block dukeBlock() const;
    Block signatureBlock(qreal width) const;

    const StressTest& test_;
    const RecordedValues& recorded_;
    uint32_t stUnit_;
};

} // namespace corvana

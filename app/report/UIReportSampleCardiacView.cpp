/*
 * Spreads a test's phases over pages and draws each page as text columns above a millimetre grid
 * that carries the phases' beats. setTest() must come first, since the page count, the column
 * widths and the data depend on it. Drawing has two steps: blocksImage() paints the text and the
 * grid, then paintColumns() lays the beats over them. contentImage() does both on the content area
 * alone, while buildReportWithBaseImage() puts the blocks on a full sheet first, so that the beats
 * can run on to its foot. Pages count from 1, columns from 0.
 */
#include "app/report/UIReportSampleCardiacView.h"

#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/PageText.h"
#include "app/report/ReportDrawing.h"
#include "app/report/ReportRecordLists.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportSampleCardiacBottomCellView.h"
#include "app/report/UIReportSampleCardiacUpCellView.h"
#include "ecgtools/review/zkECGPath.h"

#include <QPainter>
#include <QPainterPath>

namespace corvana {

UIReportSampleCardiacView::UIReportSampleCardiacView(const PrintPageSettings& settings)
    : settings_(settings)
    , paperSize_(UIReportBaseObject::ecgContentSize(UIReportBaseObject::pageSize(settings.paperMm)))
{
}

// Both the page count and the list kept by setTest() come from here, so they agree on which phases
// there are.
QList<StoredObject*> UIReportSampleCardiacView::phases(const StressTest& test)
{
    return ReportRecordLists::phases(test, {test.staticECG(), test.deepbreathing(), test.warmup()});
}

// Rounds up so that a partly filled page counts: at four phases a page, 8 phases need 2 pages and
// 9 need 3.
int UIReportSampleCardiacView::pageCount(const StressTest& test)
{
    const auto n = int(phases(test).size());
    return n / kPhasesPerPage + (n % kPhasesPerPage != 0 ? 1 : 0);
}

// Keeps pointers, so the test and the files must outlive their use here. The phases are listed
// once, while pageCount() reads the test anew; after the test's phases change, this has to be
// called again or the two disagree.
void UIReportSampleCardiacView::setTest(const StressTest* test, const NSStressTestDataManager* files)
{
    test_ = test;
    files_ = files;
    items_ = test ? phases(*test) : QList<StoredObject*>();
}

int UIReportSampleCardiacView::pageCount() const
{
    return test_ ? pageCount(*test_) : 0;
}

// Evens out the pages instead of filling the first ones: with room for four, 5 phases make 2
// pages, and 5 / 2 rounded up gives 3 columns, so the pages hold 3 and 2 phases rather than 4 and
// 1. Without pages it returns the full count, which keeps the divisions here and in the column
// widths away from zero.
int UIReportSampleCardiacView::phasesPerPage() const
{
    const int pages = pageCount();
    if (pages == 0)
        return kPhasesPerPage;
    const auto n = int(items_.size());
    return n / pages + (n % pages != 0 ? 1 : 0);
}

QList<StoredObject*> UIReportSampleCardiacView::phasesOfPage(int page) const
{
    const int perPage = phasesPerPage();
    const qsizetype first = qsizetype(page - 1) * perPage;
    // A page outside the range has no phases. On the last page mid() stops at the list's end: with
    // 5 phases at 3 a page, page 2 starts at index 3 and gets 2.
    if (page < 1 || first >= items_.size())
        return {};
    return items_.mid(first, perPage);
}

QList<QRectF> UIReportSampleCardiacView::lowerColumnFrames(int page) const
{
    // Divided by the columns of a full page, not by the phases on this one, so a short last page
    // keeps the column width of the others and leaves its right end free.
    const float columnWidth = float(paperSize_.width() - kLowerRightMargin) / float(phasesPerPage());
    const qreal height = paperSize_.height() - kLowerTop;
    QList<QRectF> frames;
    float x = 0;
    for (qsizetype i = 0; i < phasesOfPage(page).size(); ++i, x += columnWidth)
        frames.append(QRectF(x, kLowerTop, columnWidth, height));
    return frames;
}

// Follows the order of phasesOfPage(), as lowerColumnFrames() does, so one index means the same
// phase in both. Without files the list is empty, and columns() then makes no rows.
QList<UIReportSampleCardiacBottomCellView::STData> UIReportSampleCardiacView::columnData(int page) const
{
    QList<UIReportSampleCardiacBottomCellView::STData> data;
    if (files_)
        for (const StoredObject* item : phasesOfPage(page))
            data.append(UIReportSampleCardiacBottomCellView::stDataFor(item, *files_));
    return data;
}

namespace {

// The paper speed and the gain every beat of the page is drawn at, those of the grid under them.
const QString kScaleText = QStringLiteral("25 mm/s 10 mm/mV");

} // namespace

QRectF UIReportSampleCardiacView::scaleRect() const
{
    return QRectF(0, kUpperHeight, paperSize_.width() - kLowerRightMargin, kLowerTop - kUpperHeight);
}

QList<QList<UIReportSampleCardiacBottomSTCellView>> UIReportSampleCardiacView::columns(int page) const
{
    const QList<UIReportSampleCardiacBottomCellView::STData> data = columnData(page);
    const QList<QRectF> frames = lowerColumnFrames(page);
    QList<QList<UIReportSampleCardiacBottomSTCellView>> made;
    // Every column names its leads: a reader follows a lead across the phases.
    for (qsizetype i = 0; i < frames.size() && i < data.size(); ++i)
        made.append(UIReportSampleCardiacBottomCellView::rows(frames[i].size(), data[i], true, settings_.stUnit));
    return made;
}

// Lays out the whole page to return one column; a column index outside the page gives an empty
// list.
QList<UIReportSampleCardiacBottomSTCellView> UIReportSampleCardiacView::lowerRows(int page, int column) const
{
    return columns(page).value(column);
}

QImage UIReportSampleCardiacView::blocksImage(int page) const
{
    QImage canvas = ReportDrawing::canvas(paperSize_);
    // paintUpper() dereferences both pointers, so this check has to stand before it.
    if (!test_ || !files_)
        return canvas;
    QPainter painter(&canvas);
    paintUpper(painter, phasesOfPage(page));
    const PageText::Item scale = paintLower(painter);
    // Ended by hand: the painter would otherwise still be active on the canvas when the text is
    // attached to it.
    painter.end();
    PageText::attach(canvas, {scale});
    return canvas;
}

QImage UIReportSampleCardiacView::contentImage(int page) const
{
    QImage canvas = blocksImage(page);
    QPainter painter(&canvas);
    paintColumns(painter, page, QRectF(QPointF(0, 0), paperSize_));
    return canvas;
}

void UIReportSampleCardiacView::paintUpper(QPainter& painter, const QList<StoredObject*>& items) const
{
    const int columns = phasesPerPage();
    const float columnWidth = float(paperSize_.width()) / float(columns);
    float x = 0;
    // Runs over the columns of a full page, so a short page still gets blank striped columns where
    // it has no phase.
    for (int i = 0; i < columns; ++i, x += columnWidth) {
        const StoredObject* target = i < items.size() ? items[i] : nullptr;
        painter.save();
        painter.translate(x, 0);
        UIReportSampleCardiacUpCellView::paint(painter, QSizeF(columnWidth, kUpperHeight),
                                               UIReportSampleCardiacUpCellView::rowTexts(target, *test_, *files_),
                                               0.16f * columnWidth);
        painter.restore();
    }
    QPainterPath border;
    // The half pixel puts the middle of the 1 px pen on the middle of a pixel, so the frame covers
    // whole pixels and stays inside the block.
    border.addRect(QRectF(0.5, 0.5, paperSize_.width() - 1, kUpperHeight - 1));
    painter.strokePath(border, QPen(ReportDrawing::hex("52b6b8"), 1));
}

PageText::Item UIReportSampleCardiacView::paintLower(QPainter& painter) const
{
    const QSizeF block(paperSize_.width(), paperSize_.height() - kLowerTop);
    painter.save();
    painter.translate(0, kLowerTop);
    const QRectF area(QPointF(1, 1), block);
    // Drawn from fine to coarse: a 10 mm line falls on a 5 mm and a 1 mm line as well, and the
    // last one drawn is the one seen.
    ReportDrawing::stroke(painter, zkECGPath::buildBg_mmLinesIn(area, 11.811f), ReportDrawing::hex("ebecf0"), 1);
    ReportDrawing::stroke(painter, zkECGPath::buildBg_5mmLinesIn(area, 11.811f), ReportDrawing::hex("c2c8da"), 2);
    ReportDrawing::stroke(painter, zkECGPath::buildBg_10mmLinesIn(area, 11.811f), ReportDrawing::hex("67babd"), 2);
    painter.restore();
    // The painted label and the text attached in blocksImage() share this item, so their place and
    // wording stay the same.
    const PageText::Item scale{scaleRect(), kScaleText};
    ReportDrawing::label(painter, scale.rect, ReportDrawing::font("PingFangSC-Regular", 26),
                         ReportDrawing::hex("294559"), Qt::AlignRight, scale.text);
    return scale;
}

// The layers are the outer loop, so one layer is finished across the page before the next begins.
// With the loops swapped, a beat reaching in from the next column would cover values already
// drawn.
void UIReportSampleCardiacView::paintColumns(QPainter& painter, int page, const QRectF& paper) const
{
    const QList<QRectF> frames = lowerColumnFrames(page);
    const QList<QList<UIReportSampleCardiacBottomSTCellView>> columns = this->columns(page);
    // A beat of one column may run into the next one's room, as into its neighbours' rows.
    for (UIReportSampleCardiacBottomSTCellView::Layer layer : UIReportSampleCardiacBottomSTCellView::kLayers)
        for (qsizetype i = 0; i < columns.size(); ++i) {
            painter.save();
            painter.translate(frames[i].topLeft());
            // `paper` is moved into the column's own coordinates: for a column at x = 500 its left
            // edge becomes -500, which lets a beat run back over the columns before it.
            UIReportSampleCardiacBottomCellView::paint(painter, columns[i], layer, paper.translated(-frames[i].topLeft()));
            painter.restore();
        }
}

QImage UIReportSampleCardiacView::buildReportWithBaseImage(const QImage& base, int page, int number, int total) const
{
    // The sheet is composed from the blocks without beats; drawn into the content image, the beats
    // would end at its edge. A null page is handed back as it is, since there is nothing to paint
    // on.
    QImage printed = UIReportBaseObject::composePage(base, blocksImage(page), number, total);
    if (printed.isNull())
        return printed;
    const qreal top = UIReportBaseObject::contentTop(printed.size());
    QPainter painter(&printed);
    painter.translate(0, top);
    // Down to the sheet's foot, as on paper, but never over the patient's header.
    paintColumns(painter, page, QRectF(0, 0, printed.width(), printed.height() - top));
    return printed;
}

QList<QImage> UIReportSampleCardiacView::pages(const StressTest& test, const NSStressTestDataManager& files,
                                               int firstNumber, int total)
{
    UIReportSampleCardiacView view;
    view.setTest(&test, &files);
    // Built once and used for each page, as it depends only on the test.
    const QImage base = UIReportBaseObject::buildBaseImageWithStress(test);
    QList<QImage> images;
    // Pages number on from `firstNumber`: 5 gives 5, 6, 7. With zero or less, 0 is passed for each
    // page.
    for (int p = 1; p <= view.pageCount(); ++p)
        images.append(view.buildReportWithBaseImage(base, p, firstNumber > 0 ? firstNumber + p - 1 : 0, total));
    return images;
}

} // namespace corvana

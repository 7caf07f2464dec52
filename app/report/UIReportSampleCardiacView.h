#pragma once

#include "app/report/PageText.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/UIReportSampleCardiacBottomCellView.h"
#include "app/report/UIReportSampleCardiacBottomSTCellView.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace corvana {

class NSStressTestDataManager;
class StoredObject;
class StressTest;

// The cycles pages: the phases that were recorded side by side, six to a page, each with an
// upper table of its values and below it its twelve ST templates.
class UIReportSampleCardiacView
{
public:
    static constexpr int kPhasesPerPage = 6;
    static constexpr qreal kUpperHeight = 560;
    static constexpr qreal kLowerTop = 590;
    static constexpr qreal kLowerRightMargin = 35.433;

    explicit UIReportSampleCardiacView(const PrintPageSettings& settings = PrintPageSettings::current());

    // The content area: page width by page height less the header and bottom reserves.
    const QSizeF& paperSize() const { return paperSize_; }

    // The available pre-test phases, then every stage that ran, in stage order.
    static QList<StoredObject*> phases(const StressTest& test);
    static int pageCount(const StressTest& test);

    void setTest(const StressTest* test, const NSStressTestDataManager* files);
    int pageCount() const;
    // The phases spread evenly over the pages, so that a continuation page has columns as
    // wide as the first page's and not a lone narrow one: 7 phases make pages of 4 and 3.
    int phasesPerPage() const;
    // The phases of page p (1-based); empty past the last page.
    QList<StoredObject*> phasesOfPage(int page) const;
    // The ST columns of page p in content pixels, and the rows drawn in column i.
    QList<QRectF> lowerColumnFrames(int page) const;
    QList<UIReportSampleCardiacBottomSTCellView> lowerRows(int page, int column) const;

    // Page p's content, its beats cut at the content's edges: the picture on screen.
    QImage contentImage(int page) const;
    // The printed page: a beat taller than its row runs whole over the upper table and into the
    // room under the lower block, as on paper; only the header's and the sheet's edges cut it.
    QImage buildReportWithBaseImage(const QImage& base, int page, int number = 0, int total = 0) const;

    // Every cycles page of a test from the current settings, numbered from `firstNumber`.
    static QList<QImage> pages(const StressTest& test, const NSStressTestDataManager& files, int firstNumber = 0,
                               int total = 0);

private:
    // The upper table, then the lower block's grid and the scale under it: all but the beats.
    QImage blocksImage(int page) const;
    void paintUpper(QPainter& painter, const QList<StoredObject*>& items) const;
    PageText::Item paintLower(QPainter& painter) const;
    // The ST columns of page p, layer by layer across them all, so that no beat covers a value;
    // `paper` is where beats may put ink, in content pixels.
    void paintColumns(QPainter& painter, int page, const QRectF& paper) const;
    // The ST data of each column of page p, and the rows each column draws.
    QList<UIReportSampleCardiacBottomCellView::STData> columnData(int page) const;
    QList<QList<UIReportSampleCardiacBottomSTCellView>> columns(int page) const;
    // Where the scale stands: right-aligned between the upper and the lower block.
    QRectF scaleRect() const;

    PrintPageSettings settings_;
    QSizeF paperSize_;
    const StressTest* test_ = nullptr;
    const NSStressTestDataManager* files_ = nullptr;
    QList<StoredObject*> items_;
};

} // namespace corvana

#include "tools/demo-run/DemoReportPdf.h"

#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportECGView.h"
#include "app/report/UIReportMarkView.h"
#include "app/report/UIReportPanoView.h"
#include "app/report/UIReportSampleCardiacView.h"
#include "app/report/UIReportTrendsView.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <functional>

namespace corvana {

namespace {

// Writes the pages of one kind as they come, so that only one kind's pages are held at a time.
class Sheets
{
public:
    Sheets(const QString& path, const QString& caption) : pdf_(path), caption_(caption) {}

    bool add(const QList<QImage>& pages)
    {
        for (const QImage& page : pages) {
            if (page.isNull())
                continue;
            if (!open(page))
                return false;
            if (written_ > 0 && !pdf_.newPage())
                return false;
            // The caption lies under the page picture: found by a search, never seen.
            painter_.setPen(Qt::white);
            painter_.drawText(QPointF(40, 40), caption_);
            // Opaque paper: the PDF gets no mask for it.
            painter_.drawImage(painter_.viewport(), page.convertToFormat(QImage::Format_RGB888));
            ++written_;
        }
        return true;
    }
    int finish() { return !painter_.isActive() || painter_.end() ? written_ : -1; }

private:
    bool open(const QImage& first)
    {
        if (painter_.isActive())
            return true;
        const bool landscape = first.width() > first.height();
        pdf_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
        return painter_.begin(&pdf_);
    }

    QPdfWriter pdf_;
    QString caption_;
    QPainter painter_;
    int written_ = 0;
};

} // namespace

int DemoReportPdf::write(StressTest& test, NSStressTestDataManager& files, const QString& path)
{
    const std::function<QList<QImage>()> kinds[] = {
        [&] { return QList<QImage>{UIReportTrendsView::page(test, files)}; },
        [&] { return UIReportSampleCardiacView::pages(test, files); },
        [&] { return UIReportECGView::pages(test, files); },
        [&] { return UIReportMarkView::pages(test, files); },
        [&] { return QList<QImage>{UIReportPanoView::page(test, files)}; },
    };
    QStringList caption{UIReportBaseObject::PageHeader::fromTest(test).name, test.name()};
    for (const StressTestLevel* stage : test.myLevels())
        caption.append(stage->name());
    Sheets sheets(path, caption.join(QStringLiteral(" - ")));
    for (const auto& kind : kinds) {
        if (!sheets.add(kind()))
            return -1;
    }
    return sheets.finish();
}

} // namespace corvana

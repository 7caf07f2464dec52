#include "app/monitor/EventPagePrinter.h"

#include "app/records/NSStressTestDataManager.h"
#include "app/records/StressTestPages.h"
#include "app/report/NSMarkerReport.h"
#include "app/report/PageText.h"
#include "app/report/UIReportBaseObject.h"

#include <QPainter>

namespace corvana {

qreal EventPagePrinter::bandHeight(const QSize& page)
{
    return UIReportBaseObject::isLandscape(QSizeF(page)) ? UIReportBaseObject::kLandscapeContentTop
                                                          : UIReportBaseObject::kPortraitContentTop;
}

QSize EventPagePrinter::eventImageSize(const QSize& page)
{
    return QSize(page.width(), int(page.height() - bandHeight(page) - kBottomFree));
}

QImage EventPagePrinter::eventImage(StressTest& test, NSStressTestDataManager& files, int type,
                                    const StoredObject& event, const QSize& size)
{
    if (size.isEmpty() || files.rate() <= 0 || files.durationWithType(type) <= 0)
        return {};
    // The same page the report prints for the event, from the same settings: without the
    // review's selection box.
    const NSMarkerReport renderer = NSMarkerReport::forReportPages(PrintPageSettings::current());
    return StressTestPages(test, files, renderer)
        .buildEvent(&event, QSizeF(size), type, kPaperSpeed, kGain, renderer.settings().stUnit,
                    renderer.settings().layout);
}

QImage EventPagePrinter::page(StressTest& test, NSStressTestDataManager& files, int type, const StoredObject& event)
{
    const QImage base = UIReportBaseObject::buildBaseImageWithStress(test);
    if (base.isNull())
        return {};
    const QImage content = eventImage(test, files, type, event, eventImageSize(base.size()));
    if (content.isNull())
        return {};
    QImage page(base.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    const QRectF header(QPointF(0, 0), base.size());
    const QRectF below(QPointF(0, bandHeight(base.size())), content.size());
    painter.drawImage(header, base);
    painter.drawImage(below, content);
    // The page's texts go with it, as a report page's do.
    PageText::carry(page, base, header);
    PageText::carry(page, content, below);
    return page;
}

} // namespace corvana

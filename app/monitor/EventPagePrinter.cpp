#include "app/monitor/EventPagePrinter.h"

#include "app/records/NSStressTestDataManager.h"
#include "app/report/NSMarkerReport.h"
#include "app/report/UIReportBaseObject.h"

#include <QPainter>

#include <algorithm>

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

QImage EventPagePrinter::eventImage(NSStressTestDataManager& files, int type, float second, const QSize& size)
{
    if (size.isEmpty() || files.rate() <= 0)
        return {};
    // As many seconds as the page shows at paper speed, centred on the event.
    const float span = float(size.width()) / (kPaperSpeed * UIReportBaseObject::kPixelsPerMm);
    const float recorded = files.durationWithType(type);
    const float from = std::clamp(second - span / 2, 0.0f, std::max(0.0f, recorded - span));
    std::optional<EcgBatch> ecg = files.loadECGsWithType(type, from, std::min(from + span, recorded));
    if (!ecg || recorded <= 0)
        return {};
    return NSMarkerReport().createImageWithECGs(*ecg, files.rate(), QString(), QSizeF(size));
}

QImage EventPagePrinter::page(const StressTest& test, NSStressTestDataManager& files, int type, float second)
{
    const QImage base = UIReportBaseObject::buildBaseImageWithStress(test);
    if (base.isNull())
        return {};
    const QImage event = eventImage(files, type, second, eventImageSize(base.size()));
    if (event.isNull())
        return {};
    QImage page(base.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    painter.drawImage(QRect(QPoint(0, 0), base.size()), base);
    painter.drawImage(QPointF(0, bandHeight(base.size())), event);
    return page;
}

} // namespace corvana

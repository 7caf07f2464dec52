#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace corvana {

class NSStressTestDataManager;
class StressTest;

// The printed page of one event: the report's base page with the ECG around the event's
// second below the header band, at 25 mm/s and 10 mm/mV, posted to the local print service.
// Main thread.
class EventPagePrinter
{
public:
    static constexpr qreal kBottomFree = 112;
    static constexpr float kPaperSpeed = 25.0f;
    static constexpr float kGain = 10.0f;

    EventPagePrinter() = delete;

    // The header band: 310 pixels on a landscape page, 390 on a portrait one.
    static qreal bandHeight(const QSize& page);
    static QSize eventImageSize(const QSize& page);
    // The ECG of `type`'s files around the second; null when none is recorded there.
    static QImage eventImage(NSStressTestDataManager& files, int type, float second, const QSize& size);
    // Null when there is no ECG for the event: a page without it would be reported as printed.
    static QImage page(const StressTest& test, NSStressTestDataManager& files, int type, float second);
};

} // namespace corvana

#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace corvana {

class NSStressTestDataManager;
class StoredObject;
class StressTest;

// The printed page of one event: the report's base page with the report's event page below
// the header band (the event's values, its ECG at 25 mm/s and 10 mm/mV and its ST), posted
// to the local print service. Main thread.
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
    // The event page of `type`'s files in the print settings' layout and ST unit; null when
    // those files hold no ECG.
    static QImage eventImage(StressTest& test, NSStressTestDataManager& files, int type, const StoredObject& event,
                             const QSize& size);
    // Null when there is no ECG for the event: a page without it would be reported as printed.
    static QImage page(StressTest& test, NSStressTestDataManager& files, int type, const StoredObject& event);
};

} // namespace corvana

#pragma once

#include "app/report/PrintPageSettings.h"
#include "ecgtools/controls/NSItemObject.h"

#include <QImage>
#include <QList>
#include <QSizeF>

namespace corvana {

class NSStressTestDataManager;
class StoredObject;
class StressTest;

// The event pages: one ECG page per event within the test, manual marks first, then ST, blood
// pressure, SpO2, top ST and the maximum heart rate, at most kMaxEventPages of them; the last
// one says how many more were not printed. The list is read from the test at every call, so
// an event removed in the report window is neither listed nor printed.
class UIReportMarkView
{
public:
    // What an event page leaves free under its ECG.
    static constexpr qreal kCaptionReserve = 112;
    // Far more than a test's printed marks, and a report of bounded size whatever the test holds.
    static constexpr int kMaxEventPages = 100;

    explicit UIReportMarkView(const PrintPageSettings& settings = PrintPageSettings::current());

    static QList<StoredObject*> eventsArray(const StressTest& test);
    // "k. Manual", "k. ST", … with k = index + 1.
    static QString entryText(const StoredObject* event, int index);

    void setTest(StressTest* test, NSStressTestDataManager* files);
    NSItemObjects items() const;
    int pageCount() const;
    // The preview of event `index`: the event image at the page size.
    QImage previewImage(int index) const;
    // The printed page of event `index`; null past the last printed event.
    QImage buildReportWithBaseImage(const QImage& base, int index, int number = 0, int total = 0) const;

    static QList<QImage> pages(StressTest& test, NSStressTestDataManager& files, int firstNumber = 0,
                               int total = 0);

private:
    QImage eventImage(int index, const QSizeF& size) const;

    PrintPageSettings settings_;
    StressTest* test_ = nullptr;
    NSStressTestDataManager* files_ = nullptr;
};

} // namespace corvana

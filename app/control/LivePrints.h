#pragma once

#include "app/report/PrintPageSettings.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace corvana {

class DeviceControl;
class LivePrintPanels;
class MainScreenState;
class NSStressTestDataManager;
class PelkPoster;
class StressTest;
class zkECGBuffer;

// The ECG strips printed during a test and its review: the left panel's print button and the
// stage print timers ask for one; the page is the test's sheet with one ECG image and two rows
// of values, sent as a PNG to the local print service. Main thread.
class LivePrints
{
public:
    static constexpr const char* kFileName = "autoPrint.png";
    static constexpr float kPaperSpeed = 25.0f;
    static constexpr float kGain = 10.0f;

    enum class Page { None, Live, Reviewed };

    struct Parts
    {
        MainScreenState& state;
        std::function<StressTest*()> currentTest;
        zkECGBuffer& buffer;
        NSStressTestDataManager& recording;
        DeviceControl& devices;
        LivePrintPanels& panels;
        std::function<PrintPageSettings()> printSettings = &PrintPageSettings::current;
        PelkPoster* poster = nullptr; // the shared poster when none
    };

    explicit LivePrints(const Parts& parts);

    // The print button (fromButton) or a print timer.
    void autoPrintButtonAction(bool fromButton);
    // Each true when a page went to the print service.
    bool printBufferECG();
    bool printSinglePageAt(float second, int type);
    bool printStaticECGAt(float second);

    // Which page the state, the sender and the review ask for.
    static Page pageFor(int64_t state, bool fromButton, float endReviewingSeconds);
    // Seconds of ECG on a page that wide (mm), with or without the ST column.
    static float stripSeconds(double pageWidthMm, bool withSTColumn);

private:
    // The sheet with the ECG image and the text rows over it at the content top, sent under the job name;
    // `note` is what the page says of its test: unfinished, or its recording not read.
    bool post(const QImage& sheet, const QImage& ecg, const QList<QStringList>& rows, const QString& job,
              const QString& note = QString()) const;
    void printReviewed();
    QStringList liveLoadItems(const StressTest& test) const;
    // The left panel's reading, and the vital items of a live strip with the blood-pressure item given.
    QString panelPressureItem() const;
    QStringList liveVitalItems(const QString& pressure) const;
    PelkPoster& poster() const;

    Parts parts_;
};

} // namespace corvana

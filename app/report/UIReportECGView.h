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

// The stage ECG pages: one printed ECG page per recorded pre-test phase and per stage that
// ran. The pull-down entries carry the position of their phase, so that two phases of the same
// name stay apart.
class UIReportECGView
{
public:
    explicit UIReportECGView(const PrintPageSettings& settings = PrintPageSettings::current());

    // The available pre-test phases (resting, warm-up, deep breathing), then each stage that ran.
    static QList<StoredObject*> levels(const StressTest& test);

    void setTest(StressTest* test, NSStressTestDataManager* files);
    const NSItemObjects& items() const { return items_; }
    // Makes the phase of entry `index` current; false, and nothing changes, for no such entry.
    bool changePreviewReportTo(int index);
    StoredObject* currentLevel() const { return currentLevel_; }

    // The preview of the current phase: PW by PH − 450.
    QImage previewImage() const;
    // The ECG picture of a phase at `size`: a pre-test phase with its caption block on top.
    QImage contentFor(const StoredObject* level, const QSizeF& size) const;
    // False for a stage that never ran: it has no printed page.
    static bool hasPaper(const StoredObject* level);
    // The printed page of a phase; null for a stage that never ran.
    QImage buildPaperFor(const StoredObject* level, const QImage& base, int number = 0, int total = 0) const;

    // Every stage ECG page of a test from the current settings.
    static QList<QImage> pages(StressTest& test, NSStressTestDataManager& files, int firstNumber = 0,
                               int total = 0);

private:
    PrintPageSettings settings_;
    StressTest* test_ = nullptr;
    NSStressTestDataManager* files_ = nullptr;
    QList<StoredObject*> levels_;
    NSItemObjects items_;
    StoredObject* currentLevel_ = nullptr;
};

} // namespace corvana

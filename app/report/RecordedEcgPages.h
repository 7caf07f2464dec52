#pragma once

#include "app/report/NSMarkerReport.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QStringList>

namespace corvana {

class NSStressTestDataManager;
class StaticLevel;
class StoredObject;
class StressTest;
class StressTestLevel;

// The ECG pictures the stage and event pages take from a recorded test: a page ending at a
// second of a phase's recording, a stage's page at its end, a pre-test phase's page with its
// caption, and an event's strip with its caption. Read from the test's recording files.
class RecordedEcgPages
{
public:
    static constexpr float kPaperSpeed = 25.0f;
    static constexpr float kGain = 10.0f;
    static constexpr float kCaptionHeight = 180.0f;

    RecordedEcgPages(const StressTest& test, NSStressTestDataManager& files, const NSMarkerReport& renderer);

    // The strip of the seconds that fit a row, ending at `second` of the phase (starting at 0
    // when it would start before), with the newest ST record at or before its end.
    QImage imageAtSecond(float second, int type, const QSizeF& size) const;
    QImage stagePage(const StressTestLevel& stage, const QSizeF& size) const;
    QImage pretestPage(const StaticLevel& level, const QSizeF& size) const;
    // Nothing for a record that is not one of the six event kinds.
    QImage eventPage(const StoredObject* event, const QSizeF& size, int type) const;

    // The seconds an event's strip shows on a page `width` px wide: ending at the event, or
    // from 0 when it would start before.
    struct Window
    {
        float from = 0, to = 0;
    };
    Window eventWindow(float second, qreal width) const;

    QList<QStringList> stageCaption(const StressTestLevel& stage, float stripSeconds) const;
    QList<QStringList> eventCaption(const StoredObject* event, float from, float to) const;

private:
    float rate() const;
    float stripSeconds(const QSizeF& size) const;
    float stripSecondsOfEvent(qreal width) const;
    QStringList loadItems(float second, int type) const;
    static QImage withCaption(QImage page, const QImage& caption);

    const StressTest& test_;
    NSStressTestDataManager& files_;
    const NSMarkerReport& renderer_;
};

} // namespace corvana

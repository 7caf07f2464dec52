#pragma once

#include "app/records/LevelPageRenderer.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QStringList>

#include <cstdint>

namespace corvana {

class BPResult;
class NSStressTestDataManager;
class StoredObject;
class StressTest;
class StressTestLevel;
struct STSecond;

// The pieces of the report and the event pop-overs that a test composes from its recordings:
// the page of one event, the ECG page ending at a second of a phase, the number of Cycles pages
// and the report's page total. Pages are bitmaps at 11.811 pixels per millimetre, drawn by
// the report's page renderer. Main thread.
class StressTestPages
{
public:
    static constexpr double kPixelsPerMm = 11.811;
    static constexpr float kPaperSpeed = 25.0f;
    static constexpr float kGain = 10.0f;
    static constexpr int kPhasesPerCyclesPage = 6;

    // Which parts of the report the print settings include.
    struct Sections
    {
        bool summary = true;
        bool tabular = true;
        bool trend = true;
        bool cycles = true;
        bool pretest = true;
        bool stress = true;
        bool recovery = true;
        bool marks = true;
        bool fullDisclosure = true;
    };

    // The seconds an event page shows: ECG from `from` to `to`, and the ST of `stSecond`.
    struct EventWindow
    {
        float from = 0.0f;
        float to = 0.0f;
        float stSecond = 0.0f;
    };

    StressTestPages(StressTest& test, NSStressTestDataManager& recording, const LevelPageRenderer& renderer);

    // Strips are drawn at 25 mm/s and 10 mm/mV; the paper speed given sets how many seconds a
    // strip holds, the gain given is not used.
    //
    // The page of one event (ST, manual, blood-pressure, SpO2, top ST or maximum heart rate):
    // an ECG strip ending at the event with its ST, under a caption of the event's values and
    // its own time.
    // `formatStyle` is the print layout of the settings (0 12x1 with the ST column).
    QImage buildEvent(const StoredObject* event, const QSizeF& size, int type, float xspeed, float yrate,
                      uint32_t stUnit, int64_t formatStyle) const;
    // The ECG page of the seconds before `second` of phase `type`, with the ST of its last
    // readable second.
    QImage buildReportImageAt(float second, int64_t style, int type, const QSizeF& size, float xspeed = kPaperSpeed,
                              float yrate = kGain) const;

    // The page of a stage of the exercise phase: its last seconds with its values.
    QImage buildLevelReportSize(const StressTestLevel& stage, const QSizeF& size, int64_t style) const;

    // Pre-test levels that were recorded and stages that ran.
    int availableLevelsInteger() const;
    int sampleCardiacPages() const;
    int printPagesNumberTabularPageNumber(int tabular, const Sections& sections) const;

    static EventWindow eventWindow(float second, double pageWidthPx, float xspeed, int64_t formatStyle);
    // The seconds of ECG the stage and event pages show before their second.
    static float reportSpan(float second, double pageWidthPx, float xspeed, int64_t style, float& from);
    static LevelPageRenderer::StColumn stColumnOf(const STSecond& st);
    // The load items of a device record: power, or grade then speed. A speed or grade is given
    // with its decimal: 2.7 km/h at 2.5 % is not 3 km/h at 2 %.
    static QStringList loadItems(float speed, float grade, float power);
    static QStringList gradeAndSpeedItems(float speed, float grade);
    // "mm:ss" of a second, and "Time: mm:ss": the moment where a strip ends and its values are read.
    static QString clockText(float seconds);
    static QString timeText(float seconds);
    // The second a page names for a strip ending at `second`: the whole one the review box and the
    // tabular row show, whose record gives the page's load and vitals.
    static float namedSecond(float second);
    // A stage page's time: the stage's end, "Stage end: mm:ss", where its strip ends.
    static QString stageEndText(float seconds);

    // The blood-pressure item of a page of `stage` (none: outside every stage) whose values are
    // read at `second`: the last reading up to it, "BP: sys/dia mmHg" when the stage took it. A
    // reading from before the stage was not measured then: it gives its own time instead,
    // "BP: sys/dia at mm:ss". "BP: --/-- mmHg" without any.
    static QString pressureItem(const StressTest& test, const StressTestLevel* stage, float second);
    // The item of a stage's own pages (its ECG page and its Cycles column): its last reading,
    // else the one carried into it; a stage that did not run carries none.
    static QString pressureItem(const StressTestLevel& stage);
    // A reading measured where the page is: "BP: sys/dia mmHg", "BP: --/-- mmHg" without one.
    static QString pressureItem(const BPResult* reading);
    // "SpO2: 97%"; "SpO2: --%" for 0, which is what the record holds with no oximeter on.
    static QString spO2Item(int percent);

    // "HR" and "SpO2" of a second, with the blood-pressure item between them; "--" for a rate
    // not read.
    QStringList vitalItems(float second, int type, const QString& pressure) const;
    // The load items and the METs of a second's device record; "--" for each without one.
    QStringList loadAndMETs(float second, int type) const;

private:
    // The ECG of a span of a phase rendered with the ST given; a null image when rendering fails.
    QImage renderSpan(float from, float to, int type, const QSizeF& size, const STSecond& st,
                      const QString& device) const;
    float rate() const;
    QStringList unknownLoadAndMETs() const;
    // The page: `base` on white with the text rows over its top left, drawn in place.
    QImage overlaid(const QSizeF& size, QImage base, const QList<QStringList>& rows) const;

    StressTest& test_;
    NSStressTestDataManager& recording_;
    const LevelPageRenderer& renderer_;
};

} // namespace corvana

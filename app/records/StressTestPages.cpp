/*
 * Builds the ECG pages of a test's report with their captions, and counts the pages a choice of
 * sections will take. For a page, the paper width and speed give the span of seconds that fits,
 * the recording gives the ECG of that span, and the renderer draws it with an ST column beside it.
 * Event and stage pages then get two caption rows laid over the top, while the plain report strip
 * is returned without them. Caption values are read at the event's or stage's own second, not at
 * the edge of the strip, so the two may differ early in a test.
 */
#include "app/records/StressTestPages.h"

#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/BloodPressureText.h"
#include "app/records/LoadMETs.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/RecordsLog.h"
#include "app/records/STEvent.h"
#include "app/records/STSecond.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StaticLevel.h"
#include "app/records/StoredValueText.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "ecgtools/util/Tolvane.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

// In page pixels, like the inset below, where 2 mm at 11.811 pixels per mm (300 dpi) make 23.622.
constexpr double kCaptionHeight = 180.0;
// 2 mm of the page are left beside the caption.
constexpr double kCaptionInset = 23.622;
// Page margins left and right and the calibration pulse, in mm.
constexpr double kPageMarginsMm = 2.0 + 2.0;
constexpr double kPulseMm = 5.0;
constexpr int64_t kTreadmill = 1;
// The ST column of the 12x1 layout takes 4 mm of the strip, and shifts the strip 0.8 s.
constexpr double kSTColumnMm = 4.0;
constexpr float kSTColumnShift = 0.8f;

// Styles 1 and 2 go without the column; any other value, even an unknown one, gets it.
bool withSTColumn(int64_t style)
{
    return style != 1 && style != 2;
}

// What an event page takes from the kind of event: its second, title and comment; a mark
// also its note, on one line as a caption item is.
struct EventFacts
{
    // Stays false for a null event or one of a kind not handled; the page is then still drawn,
    // from second 0 and without title or device text.
    bool known = false;
    float second = 0.0f;
    QString title;
    QString comment;
    QString note;
};

// Tries one kind after another and takes the first that fits. The unit only matters to the text of
// an STTopEvent, and a MaxHREvent has no comment.
EventFacts factsOf(const StoredObject* event, uint32_t stUnit)
{
    if (const auto* st = dynamic_cast<const STEvent*>(event))
        return {true, st->atSecond(), QStringLiteral("ST"), st->note()};
    if (const auto* mark = dynamic_cast<const ManualEvent*>(event))
        return {true, mark->second(), QStringLiteral("Mark"), mark->symptom(), mark->note().simplified()};
    if (const auto* bp = dynamic_cast<const BPEvent*>(event))
        return {true, bp->second(), QStringLiteral("BP"), bp->comment()};
    if (const auto* spO2 = dynamic_cast<const SpO2Event*>(event))
        return {true, spO2->second(), QStringLiteral("SpO2"), spO2->comment()};
    if (const auto* top = dynamic_cast<const STTopEvent*>(event))
        return {true, top->second(), top->styleDescription(), top->descriptionWithUnit(int(stUnit))};
    if (const auto* maxHR = dynamic_cast<const MaxHREvent*>(event))
        return {true, maxHR->second(), QStringLiteral("Max HR"), QString()};
    return {};
}

// A reading carried from before the page's stage gives its own time in place of the unit: the
// caption's room is that of one item.
QString pressureText(const BPResult* reading, bool carried)
{
    // Without a reading the placeholder is returned whatever `carried` says, so callers need not
    // clear the flag.
    if (!reading)
        return QStringLiteral("BP: --/-- mmHg");
    const QString values = QStringLiteral("BP: ") + BloodPressureText::pressure(reading->systolic(), reading->diastolic());
    return carried ? values + QStringLiteral(" at ") + StressTestPages::clockText(reading->second())
                   : values + QStringLiteral(" mmHg");
}

} // namespace

StressTestPages::StressTestPages(StressTest& test, NSStressTestDataManager& recording,
                                 const LevelPageRenderer& renderer)
    : test_(test)
    , recording_(recording)
    , renderer_(renderer)
{
}

// The rate of the resting ECG is used to draw the strips of every phase; without a resting ECG it
// is 0.
float StressTestPages::rate() const
{
    const StaticLevel* resting = test_.staticECG();
    return resting ? resting->rate() : 0.0f;
}

StressTestPages::EventWindow StressTestPages::eventWindow(float second, double pageWidthPx, float xspeed,
                                                          int64_t formatStyle)
{
    const double paperMm = pageWidthPx / kPixelsPerMm - kPageMarginsMm;
    const bool stColumn = withSTColumn(formatStyle);
    const double usable = stColumn ? paperMm - kSTColumnMm : paperMm;
    const float shift = stColumn ? kSTColumnShift : 0.0f;
    // Seconds that fit beside the calibration pulse. A 200 mm page at 25 mm/s leaves 196 mm after
    // the margins and 192 mm beside an ST column, so the strip is (192 - 5) / 25 = 7.48 s.
    const float strip = float((usable - kPulseMm) / xspeed);
    const float start = second - strip + shift;
    EventWindow window;
    window.from = std::max(0.0f, start);
    // With that strip, an event at 100 s gives the span 93.32 to 100 s. One at 3 s would start at
    // -3.68 s, so the window is 0 to 6.68 s instead: it stays full and the event lies inside it,
    // not at its end.
    window.to = start >= 0.0f ? second : strip - shift;
    // For a window that was not moved this is the event's second plus the shift, 100.8 s in the
    // example; for one moved to 0 it is the strip length, 7.48 s.
    window.stSecond = strip + window.from;
    return window;
}

// Returns the end of the span and sets its start in `from`. With a strip of 8 s, second 30 gives
// 22 to 30, while second 5 gives 0 to 8, so that an early page is filled too.
float StressTestPages::reportSpan(float second, double pageWidthPx, float xspeed, int64_t style, float& from)
{
    const float strip = Tolvane::printECGSecondsPaperWidth(float(pageWidthPx / kPixelsPerMm), xspeed, style);
    if (second - strip < 0.0f) {
        from = 0.0f;
        return strip;
    }
    from = second - strip;
    return second;
}

QString StressTestPages::clockText(float seconds)
{
    // Rounded as a whole, so that 59.6 s reads 01:00, never 00:60.
    return StoredValueText::clock(seconds < 0.0f ? 0.0 : std::round(double(seconds)));
}

QString StressTestPages::timeText(float seconds)
{
    return QStringLiteral("Time: ") + clockText(seconds);
}

// Cuts off the fraction before the time is shown or values are looked up. An event at 59.6 s is
// thus named 00:59, where clockText alone would round it to 01:00.
float StressTestPages::namedSecond(float second)
{
    return std::floor(second);
}

QString StressTestPages::stageEndText(float seconds)
{
    return QStringLiteral("Stage end: ") + clockText(seconds);
}

// The latest reading known at that second, from whichever stage. It counts as the stage's own only
// if myBPs of that stage holds it; otherwise, also when there is no stage, it is shown with its
// time.
QString StressTestPages::pressureItem(const StressTest& test, const StressTestLevel* stage, float second)
{
    BPResult* reading = test.BPbefore(second);
    // A reading stored before the test began is none the page can carry.
    if (reading && !test.holdsSecond(reading->second()))
        reading = nullptr;
    const bool own = reading && stage && stage->myBPs().contains(reading);
    return pressureText(reading, !own);
}

QString StressTestPages::pressureItem(const BPResult* reading)
{
    return pressureText(reading, false);
}

QString StressTestPages::spO2Item(int percent)
{
    return percent > 0 ? QString::asprintf("SpO2: %d%%", percent) : QStringLiteral("SpO2: --%");
}

// Prefers the last of the stage's own readings, which may come up to 3 s after its end, and falls
// back on the one before its begin, shown as carried. A stage that has not run shows no pressure,
// not even an earlier one.
QString StressTestPages::pressureItem(const StressTestLevel& stage)
{
    const StressTest* test = stage.stresstest();
    if (!test || stage.duration_real() <= 0.0f)
        return pressureText(nullptr, false);
    const QList<BPResult*> own = stage.myBPs();
    if (!own.isEmpty())
        return pressureText(own.last(), false);
    return pressureText(test->BPbefore(stage.beginSecond()), true);
}

// Copies the values into the renderer's own list types, so the column does not depend on `st`
// afterwards.
LevelPageRenderer::StColumn StressTestPages::stColumnOf(const STSecond& st)
{
    LevelPageRenderer::StColumn column;
    for (const std::vector<int16_t>& lead : st.templates)
        column.templates.append(QList<int16_t>(lead.begin(), lead.end()));
    column.uvs = QList<int16_t>(st.STuv.begin(), st.STuv.end());
    column.slopes = QList<float>(st.STslope.begin(), st.STslope.end());
    column.z = st.posZ;
    column.j = st.posJ;
    column.jms = st.posJms;
    return column;
}

QStringList StressTestPages::loadItems(float speed, float grade, float power)
{
    // The device that did not report holds negative values; a damaged value (NaN) is the
    // reporting device's, printed "--" beside its other, valid one.
    const auto reported = [](float value) { return !(value < 0.0f); };
    // Power is asked first and wins whenever it is not negative, so an ergometer at 0 W still
    // prints its power. With power -1, speed 5 and a NaN grade, the treadmill items are printed
    // and the grade reads "--".
    if (reported(power))
        return {QStringLiteral("Power: ") + StoredValueText::ergometerValue(power, 0, QStringLiteral(" W"))};
    if (reported(speed) || reported(grade))
        return gradeAndSpeedItems(speed, grade);
    // All three negative: no load item at all, and the caption goes straight on to the METs.
    return {};
}

QStringList StressTestPages::gradeAndSpeedItems(float speed, float grade)
{
    return {QStringLiteral("Grade: ") + StoredValueText::treadmillValue(grade, 1, QStringLiteral("%")),
            QStringLiteral("Speed: ") + StoredValueText::treadmillValue(speed, 1, QStringLiteral(" km/h"))};
}

QImage StressTestPages::renderSpan(float from, float to, int type, const QSizeF& size, const STSecond& st,
                                   const QString& device) const
{
    // A span past the recording's end (early in a running test, a warm-up ended before the strip
    // fills) prints the seconds recorded, not nothing.
    std::optional<EcgBatch> ecg = recording_.loadECGsWithType(type, from, std::min(to, recording_.durationWithType(type)));
    // A failed load is replaced by an empty batch, so the renderer is still called and the caption
    // can be laid over its picture.
    if (!ecg) {
        qCWarning(lcRecords) << "load exist ECG failed.";
        ecg = EcgBatch{};
    }
    return renderer_.createImageWithECGs(*ecg, rate(), device, kPaperSpeed, kGain, size, stColumnOf(st));
}

// The labels follow the values recorded at that second, not the device type of the test; only when
// nothing was recorded does the device type choose them.
QStringList StressTestPages::loadAndMETs(float second, int type) const
{
    const std::optional<NSSpeedObject> recorded = recording_.loadSpeedFor(second, type);
    if (!recorded)
        return unknownLoadAndMETs();
    QStringList items = loadItems(recorded->treanmillSpeed, recorded->treanmillSlope, recorded->power);
    items << QStringLiteral("METs: ") + LoadMETs::text(&test_, recorded);
    return items;
}

// Keeps the same labels in the same order as a known load, grade before speed, so the caption row
// does not change its layout.
QStringList StressTestPages::unknownLoadAndMETs() const
{
    const QString unknown = StoredValueText::kOutOfRange;
    QStringList items = test_.deviceType() == kTreadmill
        ? QStringList{QStringLiteral("Grade: ") + unknown, QStringLiteral("Speed: ") + unknown}
        : QStringList{QStringLiteral("Power: ") + unknown};
    items << QStringLiteral("METs: ") + unknown;
    return items;
}

// Takes the strip over and paints on it directly where it can. Background and caption go onto the
// same picture, and the caption's texts are copied along with its pixels.
QImage StressTestPages::overlaid(const QSizeF& size, QImage base, const QList<QStringList>& rows) const
{
    const QImage caption =
        renderer_.buildTextImageForECGPage(rows, QSizeF(size.width() - kCaptionInset, kCaptionHeight));
    QImage page = std::move(base);
    // A strip of another size or format is copied unscaled to the top left of a transparent page:
    // what sticks out is cut off, and what is not covered turns white below.
    if (page.size() != size.toSize() || page.format() != QImage::Format_ARGB32_Premultiplied) {
        QImage fitted(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        fitted.fill(Qt::transparent);
        QPainter(&fitted).drawImage(QPointF(0, 0), page);
        page = fitted;
    }
    QPainter painter(&page);
    // White under the strip, in place: no second page-sized picture.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    painter.fillRect(page.rect(), Qt::white);
    // Back to normal drawing; with the mode above still set, the caption would land beneath the
    // white and not be seen.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(0, 0), caption);
    // Painting has to end before setText changes the image the painter works on.
    painter.end();
    // The caption lies at the page's origin: the texts it carries for the PDF stand as they are.
    for (const QString& key : caption.textKeys())
        page.setText(key, caption.text(key));
    return page;
}

// Heart rate and SpO2 are read at the same second. The pressure comes as finished text, because
// event pages and stage pages choose their reading by different rules.
QStringList StressTestPages::vitalItems(float to, int type, const QString& pressure) const
{
    return {QStringLiteral("HR: ") + StoredValueText::heartRate(recording_.loadHRFor(to, type), QStringLiteral(" bpm")),
            pressure, spO2Item(recording_.loadSpO2For(to, type))};
}

QImage StressTestPages::buildEvent(const StoredObject* event, const QSizeF& size, int type, float xspeed,
                                   float yrate, uint32_t stUnit, int64_t formatStyle) const
{
    (void)yrate;
    const EventFacts facts = factsOf(event, stUnit);
    if (!facts.known)
        qCWarning(lcRecords) << "load second failed.";
    // The window is laid by the exact second of the event, while the caption further down uses the
    // whole second.
    const EventWindow window = eventWindow(facts.second, size.width(), xspeed, formatStyle);
    STSecond st;
    recording_.loadSTAt(window.stSecond, type, st);
    QImage strip =
        renderSpan(window.from, window.to, type, size, st, facts.known ? test_.ecg_device_info() : QString());
    // A null picture is returned without building the caption, so callers must be ready for it.
    if (strip.isNull()) {
        qCWarning(lcRecords) << "make ECG image failed.";
        return {};
    }

    QStringList first;
    if (facts.known)
        first << facts.title;
    else
        qCWarning(lcRecords) << "debug here";
    // The event's own time, as its tabular row and trends icon give it, not the strip's start.
    // The event's values are those of its own second, whatever the strip around it holds.
    const float named = namedSecond(facts.second);
    // A second outside the test has no stage and no recorded values, whatever the files hold last.
    const bool within = test_.holdsSecond(named);
    first << timeText(named) << (within ? loadAndMETs(named, type) : unknownLoadAndMETs());
    const StressTestLevel* stage = within ? test_.levelFor(named) : nullptr;
    // A second inside the test but in no stage leaves the name empty, which differs from the
    // out-of-range text given for a second outside the test.
    QStringList second{within ? (stage ? stage->name() : QString()) : StoredValueText::kOutOfRange};
    if (within)
        second << vitalItems(named, type, pressureItem(test_, stage, named));
    else
        second << QStringLiteral("HR: ") + StoredValueText::kOutOfRange << pressureItem(nullptr) << spO2Item(0);
    // Comment and note are added only when they have text, so no bare label takes up room in the
    // row.
    if (!facts.comment.isEmpty())
        second << QStringLiteral("Comment: %1").arg(facts.comment);
    if (!facts.note.isEmpty())
        second << QStringLiteral("Note: %1").arg(facts.note);
    return overlaid(size, std::move(strip), {first, second});
}

QImage StressTestPages::buildReportImageAt(float second, int64_t style, int type, const QSizeF& size, float xspeed,
                                           float yrate) const
{
    (void)yrate;
    float from = 0.0f;
    const float to = reportSpan(second, size.width(), xspeed, style, from);
    // The ST of the span's last second that can be read.
    STSecond st;
    // Steps back a second at a time from the end of the span or of the recording, whichever is
    // earlier. With the span ending at 20 s and 17.5 s recorded, it tries 17.5, 16.5 and so on,
    // and stops before 0.
    for (float s = std::min(to, recording_.recordedSeconds(type)); s > 0.0f; s -= 1.0f) {
        if (recording_.loadSTAt(s, type, st))
            break;
        // Drops whatever a failed read may have put in, so a search that finds nothing ends with
        // an empty ST.
        st = STSecond{};
    }
    return renderSpan(from, to, type, size, st, test_.ecg_device_info());
}

QImage StressTestPages::buildLevelReportSize(const StressTestLevel& stage, const QSizeF& size, int64_t style) const
{
    // Values are read 0.1 s before the stage's end, but the caption names the full end: a stage
    // from 60 to 120 s is read at 119.9 s and labelled 02:00.
    const float end = stage.endSecond();
    QImage ecg = buildReportImageAt(end, style, NSStressTestDataManager::kRunning, size);
    // The strip ends where the stage does; its time as the tabular rows give it.
    QStringList first{stage.name(), stageEndText(stage.beginSecond() + stage.duration_real())};
    first << loadAndMETs(end, NSStressTestDataManager::kRunning);
    return overlaid(size, std::move(ecg),
                    {first, vitalItems(end, NSStressTestDataManager::kRunning, pressureItem(stage))});
}

// Counts the pre-test phases that exist and are available, and the stages that ran. A stage never
// begun has a performed time of -1 and is left out, as is one of 0 s.
int StressTestPages::availableLevelsInteger() const
{
    int phases = 0;
    for (const StaticLevel* level : {test_.staticECG(), test_.deepbreathing(), test_.warmup()})
        if (level && level->isAvailableLevle())
            ++phases;
    for (const StressTestLevel* stage : test_.myLevels())
        if (stage->duration_real() > 0.0f)
            ++phases;
    return phases;
}

int StressTestPages::sampleCardiacPages() const
{
    const int phases = availableLevelsInteger();
    // Rounds up: if a page held 4 phases, 9 phases would give (9 + 3) / 4 = 3 pages, and no phases
    // give no page.
    return (phases + kPhasesPerCyclesPage - 1) / kPhasesPerCyclesPage;
}

// The number of tabular pages is not worked out here but passed in by the caller, and it counts
// only if that section is chosen.
int StressTestPages::printPagesNumberTabularPageNumber(int tabular, const Sections& sections) const
{
    int pages = 0;
    pages += sections.summary ? 1 : 0;
    pages += sections.tabular ? tabular : 0;
    pages += sections.trend ? 1 : 0;
    pages += sections.cycles ? sampleCardiacPages() : 0;
    if (sections.pretest) {
        // The resting ECG counts as soon as it exists, while warm-up and deep breathing must also
        // be available.
        pages += test_.staticECG() ? 1 : 0;
        for (const StaticLevel* level : {test_.warmup(), test_.deepbreathing()})
            pages += level && level->isAvailableLevle() ? 1 : 0;
    }
    for (const StressTestLevel* stage : test_.myLevels()) {
        if (stage->duration_real() <= 0.0f)
            continue;
        // The start of the name decides which section a stage belongs to; whatever does not begin
        // with "Recovery" counts as stress. Each stage that ran takes one page.
        const bool recovery = stage->name().startsWith(QStringLiteral("Recovery"));
        pages += (recovery ? sections.recovery : sections.stress) ? 1 : 0;
    }
    if (sections.marks) {
        // One page for each event of the five lists, plus one for the highest heart rate if the
        // test has that event.
        pages += int(test_.myManualevents().size() + test_.STEvents().size() + test_.myBPEvents().size() +
                     test_.mySpO2s().size() + test_.topEvents().size());
        pages += test_.maxHREvent() ? 1 : 0;
    }
    // Counted as a single page, however long the recording is.
    pages += sections.fullDisclosure ? 1 : 0;
    return pages;
}

} // namespace corvana

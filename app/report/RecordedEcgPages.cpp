/*
 * Draws report pages of recorded ECG: for a stage of the test, a pre-test phase or a single event.
 * Each page follows the same path: a time window is worked out from the paper width, the ECG and
 * ST values for it are loaded from the recording files, the renderer draws the strip, and a
 * caption image is painted over its top left. Caption and strip are computed separately, so both
 * must start from the same end second and width to describe the same stretch.
 */
#include "app/report/RecordedEcgPages.h"

#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/PhaseReadings.h"
#include "app/records/STEvent.h"
#include "app/records/STSecond.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "ecgtools/util/Tolvane.h"

#include <QLoggingCategory>
#include <QPainter>

#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace corvana {

namespace {

Q_LOGGING_CATEGORY(lcPages, "corvana.report.pages")

constexpr float kPixelsPerMm = 11.811f;
// 2 mm at kPixelsPerMm; captions for stages and events are made this much narrower than the page.
constexpr float kCaptionInset = 23.622f;

// The pre-test caption's readings from the recording files.
class FileReadings : public PhaseReadings
{
public:
    // Keeps a reference only, so the files must outlive this object.
    explicit FileReadings(const NSStressTestDataManager& files) : files_(files) {}
    std::optional<DeviceValues> loadSpeedFor(float second, int type) const override
    {
        const std::optional<NSSpeedObject> device = files_.loadSpeedFor(second, type);
        if (!device)
            return std::nullopt;
        return DeviceValues{device->treanmillSpeed, device->treanmillSlope, device->power};
    }
    uint16_t loadSpO2For(float second, int type) const override { return files_.loadSpO2For(second, type); }

private:
    const NSStressTestDataManager& files_;
};

// What the event page needs of an event, whatever its type: the second places the window, the
// title and comment go into the caption.
struct EventFacts
{
    float second = 0;
    QString title;
    QString comment;
};

// A null event fails every cast and gives nothing, just like a type not listed here. A new event
// type needs a branch of its own, or eventPage returns a null image for it.
std::optional<EventFacts> factsOf(const StoredObject* event, uint32_t stUnit)
{
    if (const auto* e = dynamic_cast<const STEvent*>(event))
        return EventFacts{e->atSecond(), QStringLiteral("ST"), e->note()};
    if (const auto* e = dynamic_cast<const ManualEvent*>(event))
        return EventFacts{e->second(), QStringLiteral("Mark"), e->symptom()};
    if (const auto* e = dynamic_cast<const BPEvent*>(event))
        return EventFacts{e->second(), QStringLiteral("BP"), e->comment()};
    if (const auto* e = dynamic_cast<const SpO2Event*>(event))
        return EventFacts{e->second(), QStringLiteral("SpO2"), e->comment()};
    if (const auto* e = dynamic_cast<const STTopEvent*>(event))
        return EventFacts{e->second(), e->styleDescription(), e->descriptionWithUnit(int(stUnit))};
    if (const auto* e = dynamic_cast<const MaxHREvent*>(event))
        return EventFacts{e->second(), QStringLiteral("Max HR"), QString()};
    return std::nullopt;
}

QString timeItem(float seconds)
{
    // Whole minutes, cut off rather than rounded: 125 seconds give 2 minutes and 5 left over,
    // "Time: 02:05".
    const int minutes = int(seconds / 60);
    return QString::asprintf("Time: %02d:%02.0f", minutes, double(seconds - float(minutes * 60)));
}

// The caller owns both the ST values and the holder and keeps them until the image is drawn, since
// the leads are made over spans of the templates. Reusing the holder for another overlay before
// that would clear this one's leads.
NSMarkerReport::STOverlay overlayOf(const STSecond& st, std::vector<zkECGLead>& holder)
{
    NSMarkerReport::STOverlay overlay;
    holder.clear();
    for (const std::vector<int16_t>& lead : st.templates)
        holder.emplace_back(std::span<const int16_t>(lead));
    overlay.templates = zkECGLeads(holder);
    // The ST values and slopes are copied for twelve leads, however many templates there are.
    for (std::size_t i = 0; i < 12; ++i) {
        overlay.uvs[i] = float(st.STuv[i]);
        overlay.slopes[i] = st.STslope[i];
    }
    overlay.posZ = st.posZ;
    overlay.posJ = st.posJ;
    overlay.posJms = st.posJms;
    return overlay;
}

} // namespace

RecordedEcgPages::RecordedEcgPages(const StressTest& test, NSStressTestDataManager& files,
                                   const NSMarkerReport& renderer)
    : test_(test)
    , files_(files)
    , renderer_(renderer)
{
}

float RecordedEcgPages::rate() const
{
    // The resting ECG's rate wins when there is one above zero; otherwise the rate of the
    // recording files is used.
    const StaticLevel* resting = test_.staticECG();
    return resting && resting->rate() > 0 ? resting->rate() : files_.rate();
}

float RecordedEcgPages::stripSeconds(const QSizeF& size) const
{
    // The width arrives in pixels and is turned into millimetres: about 2268 pixels are 192 mm.
    // How many seconds fit depends on the layout too.
    return Tolvane::printECGSecondsPaperWidth(float(size.width()) / kPixelsPerMm, kPaperSpeed,
                                              renderer_.settings().layout);
}

QImage RecordedEcgPages::imageAtSecond(float second, int type, const QSizeF& size) const
{
    const float n = stripSeconds(size);
    // The strip ends at the wanted second, but a window that would begin before zero is moved to
    // the start at full length. With n = 7, second 20 shows 13 to 20, and second 3 shows 0 to 7.
    const float from = second - n < 0 ? 0 : second - n;
    const float to = second - n < 0 ? n : second;
    STSecond st;
    bool found = false;
    // Steps back a second at a time until ST values turn up, possibly to before the strip begins.
    // From 7.5 it tries 7.5, 6.5 and so on down to 0.5; when none are found, the page is drawn
    // without an overlay.
    for (float s = to; s > 0 && !found; s -= 1)
        found = files_.loadSTAt(s, type, st);
    // Missing ECG becomes an empty batch, and the renderer is still called.
    const EcgBatch ecg = files_.loadECGsWithType(type, from, to).value_or(EcgBatch());
    std::vector<zkECGLead> holder;
    const NSMarkerReport::STOverlay overlay = overlayOf(st, holder);
    return renderer_.createImageWithECGs(zkECGLeads(ecg), rate(), test_.ecg_device_info(), kPaperSpeed, kGain, size,
                                         found ? &overlay : nullptr);
}

QStringList RecordedEcgPages::loadItems(float second, int type) const
{
    const std::optional<NSSpeedObject> device = files_.loadSpeedFor(second, type);
    const NSSpeedObject values = device.value_or(NSSpeedObject());
    QStringList items;
    // A power of zero or more takes the place of grade and speed, and those two appear only
    // together. Negative values count as not given.
    if (values.power >= 0)
        items.append(QString::asprintf("Power: %.0f w", double(values.power)));
    else if (values.treanmillSpeed >= 0 && values.treanmillSlope >= 0)
        items << QString::asprintf("Grade: %.1f%%", double(values.treanmillSlope))
              << QString::asprintf("Speed: %.1f km/h", double(values.treanmillSpeed));
    // Shown in every case, as 0.0 when there is no device reading.
    items.append(QString::asprintf("METs: %.1f", double(device ? values.MET(test_.weight()) : 0.0f)));
    return items;
}

QList<QStringList> RecordedEcgPages::stageCaption(const StressTestLevel& stage, float strip) const
{
    // A tenth of a second before the stage ends, which keeps the time inside the stage: one that
    // begins at 180 and lasts 180 gives 359.9, and with a strip of 7 seconds the caption's time is
    // 352.9. stagePage computes the same end for the strip, so change both together.
    const float end = stage.beginSecond() + stage.duration_real() - 0.1f;
    const float start = std::max(0.0f, end - strip);
    const int type = NSStressTestDataManager::kRunning;
    QStringList first{stage.name(), timeItem(start)};
    first << loadItems(end, type);
    // The readings are those at the end of the strip, while the time shown is its start. Without
    // an earlier blood pressure, dashes stand in for the numbers.
    const BPResult* pressure = test_.BPbefore(end);
    QStringList second{QString::asprintf("HR: %d bpm", int(files_.loadHRFor(end, type))),
                       pressure ? QString::asprintf("BP: %.0f/%.0f mmHg", double(pressure->systolic()),
                                                    double(pressure->diastolic()))
                                : QStringLiteral("BP: --/-- mmHg"),
                       QString::asprintf("SpO2: %d%%", int(files_.loadSpO2For(end, type)))};
    return {first, second};
}

QImage RecordedEcgPages::withCaption(QImage page, const QImage& caption)
{
    // A painter cannot be opened on a null image, so a page that failed to draw is passed on for
    // the caller to see.
    if (page.isNull())
        return page;
    // The page is ours alone: the caption goes straight onto it.
    QPainter painter(&page);
    painter.drawImage(QPointF(0, 0), caption);
    painter.end();
    return page;
}

QImage RecordedEcgPages::stagePage(const StressTestLevel& stage, const QSizeF& size) const
{
    const float end = stage.beginSecond() + stage.duration_real() - 0.1f;
    QImage page = imageAtSecond(end, NSStressTestDataManager::kRunning, size);
    const QImage caption = renderer_.buildTextImageForECGPage(stageCaption(stage, stripSeconds(size)),
                                                              QSizeF(size.width() - kCaptionInset, kCaptionHeight));
    return withCaption(std::move(page), caption);
}

QImage RecordedEcgPages::pretestPage(const StaticLevel& level, const QSizeF& size) const
{
    QImage page;
    // Phases are told apart by address, so the level must be the test's own object; a copy of the
    // warm-up would be drawn as a static ECG.
    if (&level == test_.warmup())
        page = imageAtSecond(level.duration() - 1, NSStressTestDataManager::kWarmUp, size);
    else if (&level == test_.deepbreathing())
        page = imageAtSecond(level.duration() - 1, NSStressTestDataManager::kDeepBreathing, size);
    else
        page = level.buildStaticECGLevelReportSize(size, renderer_.settings().layout, renderer_);
    // Lets the level fetch the caption's values through the PhaseReadings interface instead of
    // from the files directly.
    const FileReadings readings(files_);
    const QImage caption = level.buildTextImageForxSpeed(kPaperSpeed, float(size.width()) / kPixelsPerMm, readings,
                                                         renderer_);
    return withCaption(std::move(page), caption);
}

QList<QStringList> RecordedEcgPages::eventCaption(const StoredObject* event, float from, float to) const
{
    const std::optional<EventFacts> facts = factsOf(event, renderer_.settings().stUnit);
    if (!facts)
        return {};
    const int type = NSStressTestDataManager::kRunning;
    QStringList first{facts->title, timeItem(from)};
    first << loadItems(to, type);
    // The stage is looked up by the event's own second, the readings by the end of the window. The
    // two differ for an early event, whose window is moved to the start of the recording and so
    // ends after it.
    const StressTestLevel* stage = test_.levelFor(facts->second);
    const BPResult* pressure = test_.BPbefore(to);
    QStringList second{stage ? stage->name() : QString(),
                       QString::asprintf("HR: %d bpm", int(files_.loadHRFor(to, type))),
                       pressure ? QString::asprintf("BP: %.0f/%.0f mmHg", double(pressure->systolic()),
                                                    double(pressure->diastolic()))
                                : QStringLiteral("BP: --/-- mmHg"),
                       QString::asprintf("SpO2: %d%%", int(files_.loadSpO2For(to, type)))};
    // The comment is the only item left out when empty; a missing stage still holds its place with
    // an empty name.
    if (!facts->comment.isEmpty())
        second.append(QStringLiteral("Comment: ") + facts->comment);
    return {first, second};
}

float RecordedEcgPages::stripSecondsOfEvent(qreal width) const
{
    // Counted in millimetres: of 192 mm of paper, 4 are taken off here, 4 more in the 12x1 layout
    // and 5 below, leaving 179 mm of trace, or 183 in the other layouts, to be divided by the
    // paper speed.
    const float paper = float(width) / kPixelsPerMm - 4;
    // The 12x1 layout keeps room for the ST column at the right.
    const float usable = renderer_.settings().layout == PrintPageSettings::kLayout12x1 ? paper - 4 : paper;
    return (usable - 5) / kPaperSpeed;
}

RecordedEcgPages::Window RecordedEcgPages::eventWindow(float second, qreal width) const
{
    const float n = stripSecondsOfEvent(width);
    const float offset = renderer_.settings().layout == PrintPageSettings::kLayout12x1 ? 0.8f : 0.0f;
    // Both results are n less the offset long. In the 12x1 layout with n = 7, an event at 60 gives
    // 53.8 to 60; one at 3 would begin at -3.2, so it gives 0 to 6.2.
    const float t = second - n + offset;
    return t >= 0 ? Window{t, second} : Window{0, n - offset};
}

QImage RecordedEcgPages::eventPage(const StoredObject* event, const QSizeF& size, int type) const
{
    const std::optional<EventFacts> facts = factsOf(event, renderer_.settings().stUnit);
    if (!facts) {
        qCWarning(lcPages) << "load second failed.";
        return {};
    }
    const auto [from, to] = eventWindow(facts->second, size.width());
    STSecond st;
    // A single lookup, with no search backwards as in imageAtSecond: without ST values at this
    // second there is no overlay. The second is the window's end, or 0.8 past it in the 12x1
    // layout.
    const bool found = files_.loadSTAt(stripSecondsOfEvent(size.width()) + from, type, st);
    const std::optional<EcgBatch> ecg = files_.loadECGsWithType(type, from, to);
    // Only logged: an empty batch is drawn instead, and the page is given up only if the renderer
    // returns no image.
    if (!ecg)
        qCWarning(lcPages) << "load exist ECG failed.";
    std::vector<zkECGLead> holder;
    const NSMarkerReport::STOverlay overlay = overlayOf(st, holder);
    QImage strip = renderer_.createImageWithECGs(zkECGLeads(ecg.value_or(EcgBatch())), rate(),
                                                       test_.ecg_device_info(), kPaperSpeed, kGain, size,
                                                       found ? &overlay : nullptr);
    if (strip.isNull()) {
        qCWarning(lcPages) << "make ECG image failed.";
        return {};
    }
    // Given the same window as the strip, so that the time and readings in the caption belong to
    // what is drawn.
    const QImage caption = renderer_.buildTextImageForECGPage(eventCaption(event, from, to),
                                                              QSizeF(size.width() - kCaptionInset, kCaptionHeight));
    return withCaption(std::move(strip), caption);
}

} // namespace corvana

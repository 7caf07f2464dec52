/*
 * Turns ECG into one page image and hands it to the print poster. autoPrintButtonAction() picks
 * the source by screen state: the live buffer for a live page, or the recording or a pre-test
 * level's own ECG for a reviewed one. Each of the three print methods renders a strip, gathers two
 * rows of text and ends in post(), which lays the rows over the strip, sets it on the test's sheet
 * and sends the page. The screen, recording, buffer and devices are reached through references in
 * parts_, so those objects must outlive this one.
 */
#include "app/control/LivePrints.h"

#include "app/control/ControlLog.h"
#include "app/control/DeviceControl.h"
#include "app/control/LivePrintPanels.h"
#include "app/control/MainScreenState.h"
#include "app/control/zkECGBuffer.h"
#include "app/records/BPResult.h"
#include "app/records/LoadMETs.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/STSecond.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/records/StressTestPages.h"
#include "app/report/NSMarkerReport.h"
#include "app/report/PageText.h"
#include "app/report/PelkPoster.h"
#include "app/report/ReportOutput.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UnreadRecordingNote.h"
#include "ecgtools/util/Tolvane.h"
#include "platform/documents/DocumentsFolder.h"

#include <QPainter>

#include <algorithm>

namespace corvana {

namespace {

// Converts between page millimetres and image pixels: a page 210 mm wide is about 2480 pixels.
constexpr double kPixelsPerMm = 11.811;
// Margins and calibration pulse of a strip, and the ST column beside it, in mm.
constexpr double kStripMarginsMm = 2.0 + 2.0 + 5.0;
// At 25 mm/s these 24 mm take 0.96 s, the same amount as kSTColumnSeconds, so the two and
// kPaperSpeed have to change together.
constexpr double kSTColumnMm = 24.0;
// The ST column's share of the strip in seconds, and its shift of the recorded page.
constexpr float kSTColumnSeconds = 0.8f + 0.16f;
constexpr float kRecordedSTShift = 0.8f;
// These 4 mm are 0.16 s at 25 mm/s; with the 0.8 s shift they add up to the same 0.96 s that the
// live strip gives to its ST column.
constexpr double kRecordedColumnMm = 4.0;
// Equals 2 mm at kPixelsPerMm; taken off the sheet's width to get the width of the text image.
constexpr double kTextInset = 23.622;
constexpr double kTextHeight = 180.0;
// Room left under the recorded page's ECG for the sheet's footer, in pixels.
constexpr double kRecordedFooter = 112.0;
// More than a label: post() compares the job name with this text to choose how the page is sent.
constexpr const char* kLiveJob = "Realtime print";
constexpr const char* kReviewJob = "review ECG print at";

// Copies up to the shorter of the two lead counts, so neither array is overrun and leads without a
// source stay empty.
EcgBatch batchOf(const zkECGBuffer::Leads& leads)
{
    EcgBatch batch;
    for (std::size_t lead = 0; lead < batch.size() && lead < leads.size(); ++lead)
        batch[lead] = leads[lead];
    return batch;
}

// The number a label shows, 0 for "--" and empty labels.
double numberIn(const QString& text)
{
    return text.trimmed().toDouble();
}

// A pre-test level's own reading.
QString ownPressureItem(const StaticLevel* level)
{
    // A level that doesn't exist is passed on as a null result, which leaves the wording of a
    // missing reading to StressTestPages.
    return StressTestPages::pressureItem(level ? level->bpResult() : nullptr);
}

// The patient's weight comes first; the weight held by the test stands in when no patient is
// attached. It feeds the ergometer METs.
float bodyWeight(const StressTest& test)
{
    const Patient* patient = test.patient();
    return patient ? patient->weight() : test.weight();
}

} // namespace

LivePrints::LivePrints(const Parts& parts)
    : parts_(parts)
{
}

PelkPoster& LivePrints::poster() const
{
    return parts_.poster ? *parts_.poster : PelkPoster::shared();
}

// Example for a 210 mm page: (210 - 9) / 25 = 8.04 s, or (210 - 9 - 24) / 25 = 7.08 s with the ST
// column. The callers in this file pass false and take the column's share off themselves.
float LivePrints::stripSeconds(double pageWidthMm, bool withSTColumn)
{
    return float((pageWidthMm - kStripMarginsMm - (withSTColumn ? kSTColumnMm : 0.0)) / kPaperSpeed);
}

// A print timer never gets a reviewed page, so a stage's automatic print isn't diverted by someone
// scrolling back. During exercise the button follows the review strip: an end of 0.0 s already
// counts as reviewed, a negative one means live. In the review state the button gives a reviewed
// page even with a negative end, which printSinglePageAt() then reads as the end of the recording.
LivePrints::Page LivePrints::pageFor(int64_t state, bool fromButton, float endReviewingSeconds)
{
    switch (state) {
    case MainScreenState::kResting:
    case MainScreenState::kWarmUp:
    case MainScreenState::kDeepBreathing:
    case MainScreenState::kPrepared:
    case MainScreenState::kPhaseFinished:
        return Page::Live;
    case MainScreenState::kExercise:
        return fromButton && endReviewingSeconds >= 0.0f ? Page::Reviewed : Page::Live;
    case MainScreenState::kReview:
        return fromButton ? Page::Reviewed : Page::Live;
    default:
        return Page::None;
    }
}

void LivePrints::autoPrintButtonAction(bool fromButton)
{
    const int64_t state = parts_.state.currentState();
    switch (pageFor(state, fromButton, parts_.panels.endReviewingSeconds())) {
    case Page::None:
        qCWarning(lcControl) << "There is wrong from somewhere.";
        return;
    case Page::Live:
        printBufferECG();
        return;
    case Page::Reviewed:
        printReviewed();
        return;
    }
}

// A pre-test level on the review strip takes precedence over the exercise recording. Warm-up and
// deep breathing are told apart by pointer identity and printed from the recording under their own
// type; another level is printed from the ECG it holds itself. Since level is not null here, a
// phase the test doesn't have can't match it.
void LivePrints::printReviewed()
{
    const float t = parts_.panels.endReviewingSeconds();
    const StressTest* test = parts_.currentTest();
    if (const StaticLevel* level = parts_.panels.viewingStaticLevel(); level && test) {
        if (level == test->warmup())
            printSinglePageAt(t, NSStressTestDataManager::kWarmUp);
        else if (level == test->deepbreathing())
            printSinglePageAt(t, NSStressTestDataManager::kDeepBreathing);
        else
            printStaticECGAt(t);
        return;
    }
    // The exercise is loaded as kRunning once the test is under review and as kWorking while it
    // still runs; printSinglePageAt() names the stage the same way for both.
    const bool stored = parts_.state.currentState() == MainScreenState::kReview;
    printSinglePageAt(t, stored ? NSStressTestDataManager::kRunning : NSStressTestDataManager::kWorking);
}

// A negative value means there is nothing to print for that device, while 0 is a real value and is
// shown. The ergometer is asked first; a treadmill needs both speed and grade, because its METs
// are computed from the pair.
QStringList LivePrints::liveLoadItems(const StressTest& test) const
{
    const DeviceControl::Values values = parts_.devices.currentValues();
    if (values.ergometerPower >= 0.0f)
        return {QString::asprintf("Power: %.0f W", double(values.ergometerPower)),
                QStringLiteral("METs: ") + LoadMETs::ergometerText(values.ergometerPower, bodyWeight(test))};
    if (values.treadmillSpeed >= 0.0f && values.treadmillGrade >= 0.0f)
        return {QString::asprintf("Speed: %.1f km/h", double(values.treadmillSpeed)),
                QString::asprintf("Grade: %.1f%%", double(values.treadmillGrade)),
                QString::asprintf("METs: %.1f",
                                  double(Tolvane::METwithTreanmillSpeed(values.treadmillSpeed, values.treadmillGrade)))};
    // Three empty items, as many as the treadmill row has.
    return {QString(), QString(), QString()};
}

// The systolic label alone decides: "120" and "80" give "BP: 120/80 mmHg", while a systolic label
// of "--" blanks both numbers whatever the diastolic one shows.
QString LivePrints::panelPressureItem() const
{
    const QString systolic = parts_.panels.systolicText();
    return numberIn(systolic) > 0 ? QStringLiteral("BP: %1/%2 mmHg").arg(systolic, parts_.panels.diastolicText())
                                  : QStringLiteral("BP: --/-- mmHg");
}

// The blood pressure comes from the caller because its source depends on the phase. An SpO2 of 50
// or less is printed as "--", so 97 gives "SpO2: 97%" and 50 does not appear.
QStringList LivePrints::liveVitalItems(const QString& pressure) const
{
    const LivePrintPanels& panels = parts_.panels;
    const QString hr = panels.heartRateText();
    const QString spO2 = panels.spO2Text();
    return {numberIn(hr) > 0 ? QStringLiteral("HR: %1 bpm").arg(hr) : QStringLiteral("HR: --"), pressure,
            numberIn(spO2) > 50 ? QStringLiteral("SpO2: %1%").arg(spO2) : QStringLiteral("SpO2: --"),
            QStringLiteral("Buffer printed.")};
}

// Prints the newest seconds of the buffer, as many as fit the width of the test's sheet. Returns
// false without posting when there is no test, the strip can't be rendered or the state has no
// heading below.
bool LivePrints::printBufferECG()
{
    const StressTest* test = parts_.currentTest();
    if (!test)
        return false;
    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*test);
    const double widthMm = sheet.width() / kPixelsPerMm;
    const float seconds = stripSeconds(widthMm, false);
    const LivePrintPanels::Source source = parts_.panels.liveSource();
    const PrintPageSettings settings = parts_.printSettings();
    const NSMarkerReport renderer(settings);

    QImage ecg;
    zkECGBuffer::Leads templates;
    std::vector<int16_t> uvs;
    std::vector<float> slopes;
    STSecond st;
    // The buffer is asked for its last ST measurement only in the 12x1 layout. If it has none, the
    // strip falls back to the full width without the column.
    if (settings.layout == PrintPageSettings::kLayout12x1
        && parts_.buffer.readLastST(templates, uvs, slopes, st.posZ, st.posJ, st.posJms)) {
        for (std::size_t lead = 0; lead < st.templates.size() && lead < templates.size(); ++lead)
            st.templates[lead] = templates[lead];
        // Both copies are capped by the smaller side, so a measurement with fewer or more leads
        // than STSecond holds neither reads nor writes past an end.
        std::copy_n(uvs.begin(), std::min(uvs.size(), st.STuv.size()), st.STuv.begin());
        std::copy_n(slopes.begin(), std::min(slopes.size(), st.STslope.size()), st.STslope.begin());
        // The column takes 0.96 s of the strip's width, so less ECG is read: 7.08 s instead of
        // 8.04 s on a 210 mm sheet.
        const EcgBatch batch = batchOf(parts_.buffer.readLastECGSeconds(seconds - kSTColumnSeconds, source.rate));
        ecg = renderer.createImageWithECGs(batch, source.rate, source.deviceText, kPaperSpeed, kGain,
                                           QSizeF(sheet.size()), StressTestPages::stColumnOf(st));
    } else {
        const EcgBatch batch = batchOf(parts_.buffer.readLastECGSeconds(seconds, source.rate));
        ecg = renderer.createImageWithECGs(batch, source.rate, source.deviceText);
    }
    if (ecg.isNull()) {
        qCWarning(lcControl) << "createImageWithECGs from buffer failed.";
        return false;
    }

    // A pre-test phase prints its own reading, the exercise the one its stage took or, with its
    // own time, the one carried into it: the left panel keeps showing the last reading of all.
    QStringList first;
    QString pressure;
    switch (parts_.state.currentState()) {
    case MainScreenState::kResting:
        first << QStringLiteral("Static ECG") << QStringLiteral("Time: --:--");
        pressure = ownPressureItem(test->staticECG());
        break;
    case MainScreenState::kWarmUp:
        first << QStringLiteral("Warmup") << QStringLiteral("Time: --:--");
        pressure = ownPressureItem(test->warmup());
        break;
    case MainScreenState::kDeepBreathing:
        first << QStringLiteral("DeepBreathing") << QStringLiteral("Time: --:--");
        pressure = ownPressureItem(test->deepbreathing());
        break;
    case MainScreenState::kPhaseFinished:
        first << QStringLiteral("Waiting ...") << QStringLiteral("Time: --:--");
        pressure = panelPressureItem();
        break;
    case MainScreenState::kExercise: {
        // The recorded duration serves as the present exercise time and selects the stage. With no
        // stage at that time the name stays empty, but its place in the row is kept.
        const float d = parts_.recording.existStressDuration();
        const StressTestLevel* stage = test->levelFor(d);
        first << (stage ? stage->name() : QString()) << StressTestPages::timeText(d);
        pressure = StressTestPages::pressureItem(*test, stage, d);
        break;
    }
    default:
        qCWarning(lcControl) << "Warning This state NOT print buffer ECGs.";
        return false;
    }
    first << liveLoadItems(*test);
    return post(sheet, ecg, {first, liveVitalItems(pressure)}, QString::fromLatin1(kLiveJob));
}

// Prints the strip that ends at the given second of the recording. The type selects which
// recording is read and whether the names and pressure come from a pre-test level or from the
// exercise stage.
bool LivePrints::printSinglePageAt(float second, int type)
{
    StressTest* test = parts_.currentTest();
    if (!test)
        return false;
    const PrintPageSettings settings = parts_.printSettings();
    const double widthMm = settings.paperMm.width();
    const bool stColumn = settings.layout != PrintPageSettings::kLayout6x2
                       && settings.layout != PrintPageSettings::kLayout3x4;
    // With the ST column on 210 mm paper the strip is (206 - 9) / 25 = 7.88 s. For second 100 the
    // window starts at 0.8 + 100 - 7.88 = 92.92, so 7.08 s of ECG are loaded and the rest of the
    // width is left to the column.
    const float seconds = stripSeconds(widthMm - (stColumn ? kRecordedColumnMm : 0.0), false);
    const float shift = stColumn ? kRecordedSTShift : 0.0f;

    // A negative second stands for the end of the recording. It has to be replaced before the
    // window is worked out from it.
    if (second < 0.0f)
        second = parts_.recording.duration();
    const float from = std::max(0.0f, shift + second - seconds);
    std::optional<EcgBatch> batch = parts_.recording.loadECGsWithType(type, from, second);
    // A failed load doesn't end the print: the renderer gets an empty batch and the page can still
    // carry its texts and the note about the recording.
    if (!batch) {
        qCWarning(lcControl) << "load exist ECG failed.";
        batch = EcgBatch{};
    }
    STSecond st;
    parts_.recording.loadSTAt(from + seconds, type, st);

    const QSizeF page(widthMm * kPixelsPerMm, settings.paperMm.height() * kPixelsPerMm);
    const double top = UIReportBaseObject::contentTop(page);
    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*test);
    const StaticLevel* resting = test->staticECG();
    const NSMarkerReport renderer(settings);
    const QImage ecg = renderer.createImageWithECGs(*batch, resting ? resting->rate() : 0.0f, test->ecg_device_info(),
                                                    kPaperSpeed, kGain,
                                                    QSizeF(page.width(), page.height() - top - kRecordedFooter),
                                                    StressTestPages::stColumnOf(st));
    if (ecg.isNull()) {
        qCWarning(lcControl) << "make ECG image failed.";
        return false;
    }

    // Null for the exercise types, and that is what later switches the name and the pressure from
    // a level to a stage.
    const StaticLevel* level = type == NSStressTestDataManager::kWarmUp          ? test->warmup()
                               : type == NSStressTestDataManager::kDeepBreathing ? test->deepbreathing()
                                                                                 : nullptr;
    // Stage, time and values are those of the strip's end, the reviewed second, as on every page.
    const float named = StressTestPages::namedSecond(second);
    QStringList first;
    const StressTestLevel* stage = nullptr;
    if (level) {
        first << level->posture();
    } else if (type == NSStressTestDataManager::kWorking || type == NSStressTestDataManager::kRunning) {
        stage = test->levelFor(named);
        first << (stage ? stage->name() : QString());
    } else {
        qCWarning(lcControl) << "Error debug here.";
    }
    first << StressTestPages::timeText(named);
    // The report's stage and event pages word the values alike: "--" for what was not read.
    const StressTestPages pages(*test, parts_.recording, renderer);
    first << pages.loadAndMETs(named, type);
    const QStringList vitals = pages.vitalItems(
        named, type, level ? ownPressureItem(level) : StressTestPages::pressureItem(*test, stage, named));
    // A test that is still going on gets a different note from one under review.
    const bool running = parts_.state.currentState() != MainScreenState::kReview;
    return post(sheet, ecg, {first, vitals}, QString::fromLatin1(kReviewJob),
                running ? UnreadRecordingNote::runningPageText(*test, parts_.recording)
                        : UnreadRecordingNote::pageText(*test, parts_.recording));
}

bool LivePrints::printStaticECGAt(float second)
{
    StressTest* test = parts_.currentTest();
    const StaticLevel* resting = test ? test->staticECG() : nullptr;
    const StaticLevel* level = parts_.panels.viewingStaticLevel();
    if (!level)
        level = resting;
    if (!level)
        return false;
    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*test);
    const float seconds = stripSeconds(sheet.width() / kPixelsPerMm, false);
    // Near the start the window is moved rather than shortened. With a strip of 8.04 s, second 3
    // gives 0 to 8.04 and second 20 gives 11.96 to 20. The printed time is the window's end, so
    // the first case shows 8.04 s and not 3.
    const float from = second < seconds ? 0.0f : second - seconds;
    const float to = second < seconds ? seconds : second;
    const EcgBatch batch = level->loadECGsFrom(from, to).value_or(EcgBatch{});
    const NSMarkerReport renderer(parts_.printSettings());
    const QImage ecg = renderer.createImageWithECGs(batch, resting ? resting->rate() : level->rate(),
                                                    test->ecg_device_info());
    if (ecg.isNull()) {
        qCWarning(lcControl) << "createImageWithECGs from static ECG failed.";
        return false;
    }
    // The resting heart rate text may carry its unit, so "72 bpm" is reduced to 72 before the unit
    // is added again. remove() edits the string in place, hence the copy that isn't const.
    QString hr = resting ? resting->HR() : QString();
    const QStringList first{QStringLiteral("Static ECG"), StressTestPages::timeText(to)};
    const QStringList vitals{QStringLiteral("HR: %1 bpm").arg(hr.remove(QStringLiteral("bpm")).trimmed().toInt()),
                                 ownPressureItem(resting),
                                 QStringLiteral("Static printed.")};
    return post(sheet, ecg, {first, vitals}, QString::fromLatin1(kReviewJob));
}

// Common last step of the print methods. The texts are drawn on a copy of the strip, so the
// caller's image stays as it was, and the note goes on last, over the composed page. True means
// the page was handed to the poster; the outcome of the posting isn't examined here.
bool LivePrints::post(const QImage& sheet, const QImage& ecg, const QList<QStringList>& rows, const QString& job,
                      const QString& note) const
{
    const NSMarkerReport renderer(parts_.printSettings());
    const QImage text = renderer.buildTextImageForECGPage(rows, QSizeF(sheet.width() - kTextInset, kTextHeight));
    QImage content = ecg.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // The inner block ends the painter before the image is read again for the page.
        QPainter painter(&content);
        painter.drawImage(QPointF(0, 0), text);
    }
    // The page keeps its texts, as a report page does.
    PageText::carry(content, text, QRectF(QPointF(0, 0), text.size()));
    QImage page = UIReportBaseObject::composePage(sheet, content);
    if (page.isNull()) {
        qCWarning(lcControl) << "Create auto print report failed.";
        return false;
    }
    if (!note.isEmpty())
        UnreadRecordingNote::draw(page, note);
    // A live page goes straight to the poster as an image and leaves no file; a page under another
    // job name is written to disk first.
    if (job == QLatin1String(kLiveJob)) {
        poster().postImage(page, QString::fromLatin1(kFileName), job);
        return true;
    }
    // A reviewed page is kept as Documents/autoPrint.png too, and sent as written.
    const QString path = documentsPath(QString::fromLatin1(kFileName), true);
    // No bytes back means the write failed, and then nothing is posted.
    const QByteArray written = ReportOutput::writePng(page, path, nullptr);
    if (written.isEmpty()) {
        qCWarning(lcControl) << "Create auto print report failed.";
        return false;
    }
    poster().postData(written, QString::fromLatin1(kFileName), job);
    return true;
}

} // namespace corvana

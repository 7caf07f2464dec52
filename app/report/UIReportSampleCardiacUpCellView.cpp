/*
 * Builds the text rows at the head of one phase's column and draws them as stripes of equal
 * height. rowTexts() picks the source by the record's runtime type: a StaticLevel goes to
 * pretestRows(), a StressTestLevel to stageRows(), and a null target gives blank rows. Both
 * builders read load and SpO2 at the phase's last second, except for the resting ECG. The length
 * of the list sets the row height in paint(), so columns side by side line up only when they have
 * the same number of rows.
 */
#include "app/report/UIReportSampleCardiacUpCellView.h"

#include "app/records/BPResult.h"
#include "app/records/LoadMETs.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StaticLevel.h"
#include "app/records/StoredValueText.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/records/StressTestPages.h"
#include "app/report/ReportDrawing.h"

#include <QPainter>

#include <limits>

namespace corvana {

namespace {

// The device type that gets separate speed and grade rows; another type gets a single power row.
constexpr int64_t kTreadmill = 1;

QString totalTime(float seconds)
{
    return QStringLiteral("Total time: ") + StoredValueText::clock(seconds, "%ld:%02ld");
}

QString speedItem(float speed)
{
    return QStringLiteral("Speed: ") + StoredValueText::treadmillValue(speed, 1, QStringLiteral(" km/h"));
}

QString gradeItem(float grade)
{
    return QStringLiteral("Grade: ") + StoredValueText::treadmillValue(grade, 1, QStringLiteral(" %"));
}

QString powerItem(float power)
{
    return QStringLiteral("Power: ") + StoredValueText::ergometerValue(power, 0, QStringLiteral(" W"));
}

// The level's test may be null: the phase is then looked up as a warm-up and takes the form with
// the power row.
QStringList pretestRows(const StaticLevel& level, const NSStressTestDataManager& files)
{
    const StressTest* test = level.test();
    const bool treadmill = test && test->deviceType() == kTreadmill;
    // The phase is recognised by identity: it has to be the very object the test holds, not an
    // equal copy. What is neither the resting ECG nor deep breathing is looked up as a warm-up.
    const bool resting = test && test->staticECG() == &level;
    const bool deep = test && test->deepbreathing() == &level;
    const int type = deep ? NSStressTestDataManager::kDeepBreathing : NSStressTestDataManager::kWarmUp;
    // Seconds count from 0, so a phase of 180 s has its last values at second 179.
    const float duration = level.duration();
    // The phase's values are those of its last second.
    const float last = duration - 1;
    // A phase's second without a record has no load: NaN prints "--".
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    // The resting ECG is not looked up at all. The default object it gets here is not printed,
    // because its load rows show "/" below.
    const NSSpeedObject device =
        resting ? NSSpeedObject() : files.loadSpeedFor(last, type).value_or(NSSpeedObject(kNone, kNone, kNone, kNone));
    const BPResult* pressure = level.bpResult();
    const QString mets = QStringLiteral("METs: ") + LoadMETs::text(test, level.METs());
    const QString hr = QStringLiteral("HR: ") + QString::asprintf("%.0f bpm", level.HR().remove(QStringLiteral("bpm")).toDouble());
    const QString bp = QStringLiteral("BP: ") + (pressure ? pressure->BPdescription() : QStringLiteral("--/--")) +
                       QStringLiteral(" mmHg");
    const QString spo2 =
        resting ? QStringLiteral("SpO2: --") : StressTestPages::spO2Item(files.loadSpO2For(last, type));
    QStringList rows{QStringLiteral("PreTest  ") + level.posture(), totalTime(duration)};
    if (treadmill) {
        rows << (resting ? QStringLiteral("Speed: /") : speedItem(device.treanmillSpeed))
             << (resting ? QStringLiteral("Grade: /") : gradeItem(device.treanmillSlope))
             << mets << hr << bp << spo2;
    } else {
        rows << (resting ? QStringLiteral("Power: /") : powerItem(device.power)) << mets
             << hr << bp << spo2;
    }
    return rows;
}

QStringList stageRows(const StressTestLevel& stage, const NSStressTestDataManager& files)
{
    const StressTest* test = stage.stresstest();
    const bool treadmill = test && test->deviceType() == kTreadmill;
    // A stage is found by its start within the running phase, while a pre-test phase counts from
    // its own 0: a stage that begins at 180 and lasts 120 s is read at second 299.
    const float t = stage.beginSecond() + stage.duration_real() - 1;
    const std::optional<NSSpeedObject> device = files.loadSpeedFor(t, NSStressTestDataManager::kRunning);
    const QString mets = QStringLiteral("METs: ") + LoadMETs::text(test, device);
    const QString hr = QStringLiteral("HR: ")
        + StoredValueText::heartRate(files.loadHRFor(t, NSStressTestDataManager::kRunning), QStringLiteral(" bpm"));
    const QString bp = StressTestPages::pressureItem(stage);
    const QString spo2 = StressTestPages::spO2Item(files.loadSpO2For(t, NSStressTestDataManager::kRunning));
    QStringList rows{stage.name(), totalTime(stage.duration_real())};
    if (treadmill) {
        // `device` is empty when that second has no load record, so it is tested before each
        // access.
        rows << (device ? speedItem(device->treanmillSpeed) : QStringLiteral("Speed: --"))
             << (device ? gradeItem(device->treanmillSlope) : QStringLiteral("Grade: --"))
             << mets << hr << bp << spo2;
    } else {
        rows << (device ? powerItem(device->power) : QStringLiteral("Power: --")) << mets
             << hr << bp << spo2;
    }
    return rows;
}

} // namespace

// A pre-test record without a posture gives an empty list, for which paint() draws nothing. A null
// target fails both casts and gets blank rows instead, which still show their stripes.
QStringList UIReportSampleCardiacUpCellView::rowTexts(const StoredObject* target, const StressTest& bound,
                                                      const NSStressTestDataManager& files)
{
    if (const auto* level = dynamic_cast<const StaticLevel*>(target))
        return level->posture().isEmpty() ? QStringList() : pretestRows(*level, files);
    if (const auto* stage = dynamic_cast<const StressTestLevel*>(target))
        return stageRows(*stage, files);
    QStringList empty;
    // These counts must match the rows built by pretestRows() and stageRows(): 8 with speed and
    // grade, 7 with power. A row added there has to be counted here too.
    for (int i = 0, rows = bound.deviceType() == kTreadmill ? 8 : 7; i < rows; ++i)
        empty.append(QString());
    return empty;
}

void UIReportSampleCardiacUpCellView::paint(QPainter& painter, const QSizeF& size, const QStringList& texts,
                                            float leftspace)
{
    if (texts.isEmpty())
        return;
    // Left fractional so that the rows fill the height exactly: 7 rows in 400 px are 57.14 px
    // each, where whole pixels would leave one over.
    const qreal rowHeight = size.height() / qreal(texts.size());
    const QFont font = ReportDrawing::font("PingFangSC-Regular", 34);
    for (qsizetype r = 0; r < texts.size(); ++r) {
        const QRectF row(0, qreal(r) * rowHeight, size.width(), rowHeight);
        painter.fillRect(row, r % 2 == 0 ? QColor(Qt::white) : ReportDrawing::hex("f0fafa"));
        // Only the text moves in by `leftspace`; the stripe keeps the full width, so it meets the
        // stripes of the columns beside it.
        ReportDrawing::label(painter, row.adjusted(leftspace, 0, 0, 0), font, ReportDrawing::hex("294559"), Qt::AlignLeft,
                             texts[r]);
    }
}

} // namespace corvana

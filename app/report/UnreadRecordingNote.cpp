#include "app/report/UnreadRecordingNote.h"

#include "app/records/InterruptedTestRecovery.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/PageText.h"
#include "app/report/UIReportBaseObject.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/util/Tolvane.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvana {

namespace {

constexpr qreal kLeftMargin = 60;
constexpr qreal kGapBeforeLabel = 40;
constexpr qreal kFontSize = 42;
constexpr qreal kSmallestFontSize = 28;

} // namespace

QString UnreadRecordingNote::text()
{
    return QStringLiteral("The recording of this test could not be read: the values taken from it print as --.");
}

bool UnreadRecordingNote::applies(const StressTest& test, const RecordedValues& recorded)
{
    // A stage begun counts: a test killed before its completion closed a stage ran all the same,
    // its exercise still in the working files.
    const QList<StressTestLevel*> stages = test.myLevels();
    const bool exercised = test.performedRunningSeconds() > 0.0f
        || std::any_of(stages.begin(), stages.end(), [](const StressTestLevel* stage) { return stage->begun(); });
    // What a test's results come from: a readable warm-up scores nothing of an unread exercise.
    if (exercised)
        return !recorded.holdsAnySecond(NSStressTestDataManager::kRunning)
               && !recorded.holdsAnySecond(NSStressTestDataManager::kWorking);
    const std::pair<const StaticLevel*, int> phases[] = {
        {test.deepbreathing(), NSStressTestDataManager::kDeepBreathing},
        {test.warmup(), NSStressTestDataManager::kWarmUp},
    };
    bool recordedAny = false;
    for (const auto& [level, type] : phases) {
        if (!level || !level->isAvailableLevle())
            continue;
        if (recorded.holdsAnySecond(type))
            return false;
        recordedAny = true;
    }
    return recordedAny;
}

QString UnreadRecordingNote::pageText(const StressTest& test, const NSStressTestDataManager& files)
{
    const bool unread = applies(test, files);
    if (!InterruptedTestRecovery::isInterrupted(test))
        return unread ? text() : QString();
    // A folder gone or taken since the completion was tried is what keeps it waiting now.
    const QString notReached = files.folderNotReached();
    const QString why = notReached.isEmpty() ? test.whyNotCompleted() : notReached;
    if (why.isEmpty())
        return unread ? QStringLiteral("Unfinished test. ") + text()
                      : QStringLiteral("Unfinished test, not yet completed: its values are those of what was "
                                       "recorded so far.");
    return QStringLiteral("Unfinished test, not completed because %1; %2")
        .arg(why, unread ? QStringLiteral("the values taken from its recording print as --.")
                         : QStringLiteral("its values are those of what was recorded so far."));
}

QString UnreadRecordingNote::runningPageText(const StressTest& test, const RecordedValues& recorded)
{
    return applies(test, recorded) ? text() : QString();
}

void UnreadRecordingNote::draw(QImage& page, const QString& note)
{
    const QRectF label = UIReportBaseObject::pageLabelRect(page.size());
    const QRectF room(kLeftMargin, label.top(), label.left() - kGapBeforeLabel - kLeftMargin, label.height());
    // A note that names why the test waits is longer than the band: a smaller letter keeps it whole.
    QFont font = StandardFonts::font(QStringLiteral("PingFangSC-Medium"), kFontSize);
    const qreal wide = QFontMetricsF(font).horizontalAdvance(note);
    if (wide > room.width())
        font = StandardFonts::font(QStringLiteral("PingFangSC-Medium"),
                                   std::max(kSmallestFontSize, std::floor(kFontSize * room.width() / wide)));
    const QString shown = QFontMetricsF(font).elidedText(note, Qt::ElideRight, room.width());
    QPainter painter(&page);
    painter.setPen(Tolvane::colorFromHEXString(QStringLiteral("b03a2e")));
    painter.setFont(font);
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.end();
    QList<PageText::Item> texts = PageText::of(page);
    texts.append({room, shown});
    PageText::attach(page, texts);
}

} // namespace corvana

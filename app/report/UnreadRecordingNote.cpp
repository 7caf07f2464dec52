#include "app/report/UnreadRecordingNote.h"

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
#include <utility>

namespace corvana {

namespace {

constexpr qreal kLeftMargin = 60;
constexpr qreal kGapBeforeLabel = 40;
constexpr qreal kFontSize = 42;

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
    const std::pair<bool, int> phases[] = {
        {exercised, NSStressTestDataManager::kRunning},
        {exercised, NSStressTestDataManager::kWorking},
        {test.deepbreathing() && test.deepbreathing()->isAvailableLevle(), NSStressTestDataManager::kDeepBreathing},
        {test.warmup() && test.warmup()->isAvailableLevle(), NSStressTestDataManager::kWarmUp},
    };
    bool recordedAny = false;
    for (const auto& [ran, type] : phases) {
        if (!ran)
            continue;
        if (recorded.holdsAnySecond(type))
            return false;
        recordedAny = true;
    }
    return recordedAny;
}

void UnreadRecordingNote::draw(QImage& page)
{
    const QRectF label = UIReportBaseObject::pageLabelRect(page.size());
    const QRectF room(kLeftMargin, label.top(), label.left() - kGapBeforeLabel - kLeftMargin, label.height());
    const QFont font = StandardFonts::font(QStringLiteral("PingFangSC-Medium"), kFontSize);
    const QString note = QFontMetricsF(font).elidedText(text(), Qt::ElideRight, room.width());
    QPainter painter(&page);
    painter.setPen(Tolvane::colorFromHEXString(QStringLiteral("b03a2e")));
    painter.setFont(font);
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, note);
    painter.end();
    QList<PageText::Item> texts = PageText::of(page);
    texts.append({room, note});
    PageText::attach(page, texts);
}

} // namespace corvana

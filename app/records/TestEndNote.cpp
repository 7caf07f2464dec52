#include "app/records/TestEndNote.h"

#include "app/records/StressTest.h"

#include <QStringList>

#include <algorithm>

namespace corvana {

void TestEndNote::add(StressTest& test, const QString& line)
{
    const QString reason = test.stopReason();
    if (reason.contains(line))
        return;
    // What the clinician wrote stays first.
    test.stopReason = reason.isEmpty() ? line : reason + u'\n' + line;
}

bool TestEndNote::saysInterrupted(const StressTest& test)
{
    const QString reason = test.stopReason();
    return reason.contains(kInterrupted) || reason.contains(kInterruptedEarlier);
}

void TestEndNote::markInterrupted(StressTest& test)
{
    if (!saysInterrupted(test))
        add(test, kInterrupted);
}

void TestEndNote::remove(StressTest& test, const QString& line)
{
    QStringList lines = test.stopReason().split(u'\n');
    lines.removeAll(line);
    test.stopReason = lines.join(u'\n');
}

void TestEndNote::markSavedUntil(StressTest& test, float seconds)
{
    test.recordedUntil = qint64(std::max(0.0f, seconds));
    add(test, savedUntilText(seconds));
}

QString TestEndNote::savedUntilText(float seconds)
{
    return savedUntilText(QStringLiteral("Recording"), seconds);
}

QString TestEndNote::phaseSavedUntilText(const QString& phase, float seconds)
{
    return savedUntilText(phase + QStringLiteral(" recording"), seconds);
}

QString TestEndNote::savedUntilText(const QString& what, float seconds)
{
    return QStringLiteral("%1 saved up to %2 only: the disk refused further writes.").arg(what, clockText(seconds));
}

namespace {

const QString kStagesNotKnown = QStringLiteral("Stage times after ");

} // namespace

void TestEndNote::markStagesNotKnownAfter(StressTest& test, float since, const QString& why)
{
    add(test, stagesNotKnownText(since, why));
}

QString TestEndNote::stagesNotKnownText(float since, const QString& why)
{
    return kStagesNotKnown + clockText(since)
           + QStringLiteral(" not known: %1, so every second since is counted in the stage begun then.").arg(why);
}

QString TestEndNote::stagesNotKnownIn(const StressTest& test)
{
    const QStringList lines = test.stopReason().split(u'\n');
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [](const QString& each) { return each.startsWith(kStagesNotKnown); });
    return line == lines.end() ? QString() : *line;
}

QString TestEndNote::clockText(float seconds)
{
    const int whole = std::max(0, int(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

qsizetype TestEndNote::longestAdded(float longestSeconds)
{
    // A test ends one way; each recording may stop being saved, the exercise's told by its
    // completion and again by a later start; the stages may be not known.
    const auto longestLine = [](std::initializer_list<QString> lines) {
        qsizetype longest = 0;
        for (const QString& line : lines)
            longest = std::max(longest, line.size());
        return longest + 1; // the line break before it
    };
    return longestLine({kInterrupted, kEndNotSaved, kEndNotKept, kEndNotCompleted})
           + 2 * longestLine({savedUntilText(longestSeconds)})
           + longestLine({phaseSavedUntilText(kDeepBreathing, longestSeconds)})
           + longestLine({phaseSavedUntilText(kWarmUp, longestSeconds)})
           + longestLine({stagesNotKnownText(longestSeconds, kMarksRefused),
                          stagesNotKnownText(longestSeconds, kMarksNeverMade)});
}

} // namespace corvana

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

namespace {

const QStringList& earlierLines()
{
    static const QStringList lines = {TestEndNote::kEarlierInterrupted, TestEndNote::kEarlierInterruptedFirst,
                                      TestEndNote::kEarlierEndNotSaved, TestEndNote::kEarlierEndNotKept,
                                      TestEndNote::kEarlierEndNotCompleted};
    return lines;
}

} // namespace

QString TestEndNote::completedLine(const QString& how, CompletedAt at)
{
    return how + (at == CompletedAt::kOpening ? QStringLiteral("; completed from its recording when it was opened.")
                                              : QStringLiteral("; completed from its recording at a later start."));
}

void TestEndNote::putCompletedLine(StressTest& test, const QString& how, CompletedAt at)
{
    removeEarlierLines(test);
    QStringList lines = test.stopReason().split(u'\n');
    for (const QString& other : {kInterrupted, kEndNotSaved, kEndNotSavedFull, kEndNotKept, kEndNotCompleted,
                                 kEndNotCompletedFirst}) {
        for (const CompletedAt where : {CompletedAt::kStart, CompletedAt::kOpening})
            lines.removeAll(completedLine(other, where));
    }
    test.stopReason = lines.join(u'\n');
    add(test, completedLine(how, at));
}

QString TestEndNote::earlierLineIn(const StressTest& test)
{
    const QStringList lines = test.stopReason().split(u'\n');
    for (const QString& earlier : earlierLines()) {
        if (lines.contains(earlier))
            return earlier;
    }
    return QString();
}

void TestEndNote::removeEarlierLines(StressTest& test)
{
    QStringList lines = test.stopReason().split(u'\n');
    for (const QString& earlier : earlierLines())
        lines.removeAll(earlier);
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
    const auto completed = [](const QString& how) { return completedLine(how, CompletedAt::kOpening); };
    return longestLine({completed(kInterrupted), completed(kEndNotSaved), completed(kEndNotSavedFull), completed(kEndNotKept),
                        completed(kEndNotCompleted), kEarlierInterrupted, kEarlierEndNotSaved, kEarlierEndNotKept,
                        kEarlierEndNotCompleted})
           + 2 * longestLine({savedUntilText(longestSeconds)})
           + longestLine({phaseSavedUntilText(kDeepBreathing, longestSeconds)})
           + longestLine({phaseSavedUntilText(kWarmUp, longestSeconds)})
           + longestLine({stagesNotKnownText(longestSeconds, kMarksRefused),
                          stagesNotKnownText(longestSeconds, kMarksNeverMade)});
}

} // namespace corvana

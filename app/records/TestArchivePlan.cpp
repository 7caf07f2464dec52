#include "app/records/TestArchivePlan.h"

#include "acquisition/decoder/AmplifierHeader.h"
#include "app/records/NSSpeedObject.h"
#include "app/records/STBlock.h"
#include "ecgtools/util/EcgRecord.h"

#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvana {

namespace {

const QString kRunning = QStringLiteral("running_");
// The archive's key of each pre-test phase's level.
const QHash<QString, QString> kPretestKeys{{QStringLiteral("deepbreathing_"), QStringLiteral("pretest_deep_key")},
                                           {QStringLiteral("warnup_"), QStringLiteral("pretest_warmup_key")}};
const std::array<const char*, 4> kStageDurations{"duration", "duration_real", "duration_space", "target_duration"};

constexpr qint64 kValueBytes = 2;      // a heart rate or SpO2 second
constexpr qint64 kIndexEntryBytes = 8; // an ST block's offset and length
constexpr qint64 kMaxSamplesPerSecond = AmplifierHeader::kMaxSampleRate;
// A template spans at most a second of samples per lead.
constexpr qint64 kMaxSTBlockBytes =
    qint64(STBlock::kLengthsBytes) + qint64(STSecond::kLeads) * (qint64(STBlock::kBlobHeaderBytes) + 2 * kMaxSamplesPerSecond);

// The value under key when the dictionary has one that no duration (a 32-bit float) can hold:
// NaN, infinite, or beyond the float's range, which would turn infinite when stored.
std::optional<double> nonFinite(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    const double number = value.toDouble();
    if (!value.isValid() || (std::isfinite(number) && std::abs(number) <= std::numeric_limits<float>::max()))
        return std::nullopt;
    return number;
}

QString stageProblem(const QVariantList& stages)
{
    for (qsizetype index = 0; index < stages.size(); ++index) {
        for (const char* key : kStageDurations) {
            if (const auto value = nonFinite(stages[index].toMap(), QString::fromLatin1(key)))
                return QStringLiteral("Stage %1 has a %2 of %3 seconds.").arg(index + 1).arg(key).arg(*value);
        }
    }
    return {};
}

QString pretestProblem(const QVariantMap& info)
{
    for (const QString& key : kPretestKeys) {
        if (const auto value = nonFinite(info.value(key).toMap(), QStringLiteral("duration")))
            return QStringLiteral("The pre-test level \"%1\" has a duration of %2 seconds.").arg(key).arg(*value);
    }
    return {};
}

// Where the saved recording ends, when it ended early, is a whole second of the exercise.
QString recordedUntilProblem(const QVariantMap& info, double exerciseSeconds)
{
    const QVariant until = info.value(QStringLiteral("recorded_until"));
    if (!until.isValid())
        return {};
    bool number = false;
    const qlonglong seconds = until.toLongLong(&number);
    if (number && seconds >= 0 && double(seconds) <= exerciseSeconds)
        return {};
    return QStringLiteral("Its recording ends at %1, outside its %2 seconds of exercise.")
        .arg(until.toString())
        .arg(exerciseSeconds);
}

} // namespace

ZipArchive::Limits TestArchivePlan::infoOnly()
{
    ZipArchive::Limits limits;
    limits.entryBytes.insert(kInfo, kMaxInfoBytes);
    for (const QString& prefix : kPrefixes) {
        for (const QString& base : kBaseNames)
            limits.skipped.insert(prefix + base);
    }
    limits.totalBytes = kMaxInfoBytes;
    return limits;
}

QString TestArchivePlan::problemOf(const QVariantMap& info)
{
    if (info.value(QStringLiteral("patient_key")).toMap().isEmpty())
        return QStringLiteral("It holds no patient.");
    const QString stages = stageProblem(info.value(QStringLiteral("run_key")).toList());
    if (!stages.isEmpty())
        return stages;
    const QString pretest = pretestProblem(info);
    return pretest.isEmpty() ? recordedUntilProblem(info, *phaseSeconds(info, kRunning)) : pretest;
}

ZipArchive::Limits TestArchivePlan::recordings(const QVariantMap& info)
{
    ZipArchive::Limits limits;
    limits.skipped.insert(kInfo);
    limits.totalBytes = 0;
    for (const QString& prefix : kPrefixes) {
        const std::optional<double> seconds = phaseSeconds(info, prefix);
        const double allowed =
            seconds ? std::min(*seconds * kSlackFactor + kSlackSeconds, kLongestPhaseSeconds) : 0.0;
        for (const QString& base : kBaseNames) {
            if (!seconds) {
                limits.skipped.insert(prefix + base);
                continue;
            }
            const qint64 bytes = qint64(std::ceil(allowed)) * bytesPerSecond(base);
            limits.entryBytes.insert(prefix + base, bytes);
            limits.totalBytes += bytes;
        }
    }
    return limits;
}

std::optional<double> TestArchivePlan::phaseSeconds(const QVariantMap& info, const QString& prefix)
{
    if (prefix == kRunning) {
        double seconds = 0.0;
        for (const QVariant& stage : info.value(QStringLiteral("run_key")).toList())
            seconds += std::max(0.0, stage.toMap().value(QStringLiteral("duration_real")).toDouble());
        return seconds;
    }
    // Only a pre-test phase that ran has its files in an archive.
    const double seconds = info.value(kPretestKeys.value(prefix)).toMap().value(QStringLiteral("duration")).toDouble();
    return seconds > 0.0 ? std::optional(seconds) : std::nullopt;
}

qint64 TestArchivePlan::bytesPerSecond(const QString& baseName)
{
    if (baseName == QStringLiteral("ecg.dat"))
        return qint64(EcgRecord::kBytes) * kMaxSamplesPerSecond;
    if (baseName == QStringLiteral("device.dat"))
        return qint64(NSSpeedObject::objectSize());
    if (baseName == QStringLiteral("STContent.dat"))
        return kMaxSTBlockBytes;
    if (baseName == QStringLiteral("STIndex.dat"))
        return kIndexEntryBytes;
    return kValueBytes;
}

} // namespace corvana

#pragma once

#include "app/records/RecordedValues.h"
#include "platform/zip/ZipArchive.h"

#include <QString>
#include <QVariantMap>

#include <array>
#include <optional>

namespace corvana {

// What a test archive may hold, read from its "info": whether a test can be built from the
// record at all, and how many bytes each recording file may have for the durations the record
// states, so that a small archive can never unpack into more than its test recorded. The files
// of a phase the record does not have stay packed. Stateless.
class TestArchivePlan
{
public:
    static inline const QString kInfo = QStringLiteral("info");
    static inline const std::array<QString, 6> kBaseNames{
        QStringLiteral("device.dat"), QStringLiteral("ecg.dat"),       QStringLiteral("hr.dat"),
        QStringLiteral("spO2.dat"),   QStringLiteral("STContent.dat"), QStringLiteral("STIndex.dat")};
    static inline const std::array<QString, 3> kPrefixes{
        QStringLiteral("running_"), QStringLiteral("deepbreathing_"), QStringLiteral("warnup_")};
    // The keys of the resting, deep-breathing and warm-up levels.
    static inline const std::array<QString, 3> kLevelKeys{
        QStringLiteral("pretest_static_key"), QStringLiteral("pretest_deep_key"), QStringLiteral("pretest_warmup_key")};

    // "info" holds the resting ECG, compressed, and the analyses: far below this.
    static constexpr qint64 kMaxInfoBytes = qint64(64) * 1024 * 1024;
    // The longest a phase is recorded: a record of a longer exercise is refused, and no phase's
    // files may hold more.
    static constexpr double kLongestPhaseSeconds = 2 * 60 * 60;
    // A phase's files may run a little past the seconds its levels counted.
    static constexpr double kSlackFactor = RecordedValues::kSlackFactor;
    static constexpr double kSlackSeconds = RecordedValues::kSlackSeconds;
    // A recording unpacks to at most this many times its packed bytes, plus the allowance for
    // the small files of values that stay the same for long. Recorded ECG packs to about 1:1.4,
    // the pattern recorded while the amplifier is disconnected to about 1:160; only a file of
    // one byte repeated reaches deflate's 1:1000.
    static constexpr double kMaxUnpackRatio = 200.0;
    static constexpr qint64 kUnpackAllowanceBytes = qint64(1024) * 1024;

    // Far beyond any real device, and small enough that every page printing it stays bounded;
    // a patient's texts are held to Patient's limits.
    static constexpr int kMaxDeviceTextLength = 256;
    static constexpr int kMaxEventsPerKind = 1000;
    // The stop reason's editor takes kMaxFreeTextLength characters, and the program may add its
    // end notes (TestEndNote) to them.
    static qsizetype maxStopReasonLength();
    // Marks a stage that never began.
    static constexpr double kStageNotBegun = -1.0;

    // "info" alone, with every recording left packed.
    static ZipArchive::Limits infoOnly();
    // Every file an archive of a test may unpack, each held to what its packed bytes allow: the
    // room an import takes, before "info" tells which recordings it has.
    static ZipArchive::Limits anyTest();
    // Why no test can be built from the record, or no test made here could have it: no
    // patient, a level duration that is no finite number or below 0, more stages than a
    // protocol has, a stage or phase longer than one can last, a sample rate the amplifier does
    // not give, an ECG or a resting level that lasted without its rate, a patient, device or free
    // text longer than the above, more events of a kind than kMaxEventsPerKind, an event or result
    // at a second that is no number or lies outside what the exercise recorded, any other number
    // or date the program does not write (ArchiveInfoValues). Empty when one can.
    static QString problemOf(const QVariantMap& info);
    // Why a recording file unpacked into folder holds a value no recording here has: a device
    // value that is no finite number or lies outside what a device reports, a heart rate or
    // SpO2 outside its range. Names the file, the second and the field; empty when there is none.
    static QString recordedValuesProblem(const QString& folder);
    // The recording files of the phases the record has, each held to what its phase's seconds
    // can have recorded at the sample rate the record states, and to its packed size; the
    // other phases' files and "info" stay packed.
    static ZipArchive::Limits recordings(const QVariantMap& info);
    // The seconds a phase of the record lasted (exercise: the stages' recorded seconds); none
    // when the record has no such phase. Read from a record that passed problemOf().
    static std::optional<double> phaseSeconds(const QVariantMap& info, const QString& prefix);
    // The ECG samples a second the record's levels state; the amplifier's highest when none does.
    static qint64 samplesPerSecond(const QVariantMap& info);
    // The most bytes a recording file of the base name grows by in one second at the rate.
    static qint64 bytesPerSecond(const QString& baseName, qint64 samplesPerSecond);
};

} // namespace corvana

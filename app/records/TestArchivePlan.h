#pragma once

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

    // "info" holds the resting ECG, compressed, and the analyses: far below this.
    static constexpr qint64 kMaxInfoBytes = qint64(64) * 1024 * 1024;
    // The longest a phase is recorded; a longer stated duration is held here.
    static constexpr double kLongestPhaseSeconds = 2 * 60 * 60;
    // A phase's files may run a little past the seconds its levels counted.
    static constexpr double kSlackFactor = 1.1;
    static constexpr double kSlackSeconds = 120.0;

    // "info" alone, with every recording left packed.
    static ZipArchive::Limits infoOnly();
    // Why no test can be built from the record: no patient, or a level duration that is no
    // finite number. Empty when one can.
    static QString problemOf(const QVariantMap& info);
    // The recording files of the phases the record has, each held to what its phase's seconds
    // can have recorded; the other phases' files and "info" stay packed.
    static ZipArchive::Limits recordings(const QVariantMap& info);
    // The seconds a phase of the record lasted (exercise: the stages' recorded seconds); none
    // when the record has no such phase. Read from a record that passed problemOf().
    static std::optional<double> phaseSeconds(const QVariantMap& info, const QString& prefix);
    // The most bytes a recording file of the base name grows by in one second.
    static qint64 bytesPerSecond(const QString& baseName);
};

} // namespace corvana

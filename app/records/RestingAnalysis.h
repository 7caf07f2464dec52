#pragma once

#include "ecgtools/util/EcgBatch.h"
#include "libs/quendra/AnalysisResult.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace corvana {

class StaticLevel;

// The resting-ECG analysis as the pre-test levels use it: run for the level's patient (age in
// years, sex), its values in the records' forms, and the diagnosis text in the user's language.
class RestingAnalysis
{
public:
    static AnalysisResult automatic(const StaticLevel& level, const EcgBatch& ecg);
    // With the clinician's marks: lead 12 with the six all-leads marks, lead 0 to 11 with the
    // six marks of every lead.
    static AnalysisResult manual(const StaticLevel& level, const EcgBatch& ecg, int lead,
                                 const std::optional<QList<qint64>>& onoff,
                                 const std::optional<QList<QList<qint64>>>& onoffs);

    // The statements, then the Minnesota Code terms, each a sentence: "Sinus rhythm. Normal ECG."
    static QString diagnosis(const AnalysisResult& analysis);
    // Lead 0 to 11, or 12 for all leads.
    static QVariantMap measurements(const AnalysisResult& analysis, int index);
    static QList<qint64> marks(const AnalysisResult& analysis, int index);
    static QList<int> medianBeat(const AnalysisResult& analysis, int lead);
};

} // namespace corvana

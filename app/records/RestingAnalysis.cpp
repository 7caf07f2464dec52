#include "app/records/RestingAnalysis.h"

#include "app/records/Patient.h"
#include "app/records/RecordsLog.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "ecgcodes/Kadrith.h"
#include "libs/quendra/Analyzer.h"

#include <QVariantList>

#include <algorithm>

namespace corvana {

namespace {

const std::string kYears = "y";

struct Subject
{
    int age = 0;
    std::string gender = "m";
};

Subject subjectOf(const StaticLevel& level)
{
    const StressTest* test = level.test();
    const Patient* patient = test ? test->patient() : nullptr;
    if (!patient) {
        qCWarning(lcRecords) << "Resting analysis without a patient: adult limits for a man.";
        return {};
    }
    return {static_cast<int>(std::max<int64_t>(0, patient->age())), patient->genderAnalisysString().toStdString()};
}

// Stored marks as the analysis takes them; a value beyond 16 bits (a damaged record) lands
// outside the median beat, where the analysis refuses it.
Analyzer::Marks16 marks16(const QList<qint64>& marks)
{
    Analyzer::Marks16 out;
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = static_cast<int16_t>(std::clamp<qint64>(marks.value(qsizetype(k), -1), -1, INT16_MAX));
    return out;
}

} // namespace

AnalysisResult RestingAnalysis::automatic(const StaticLevel& level, const EcgBatch& ecg)
{
    const Subject subject = subjectOf(level);
    return Analyzer().analyzeWithData(ecg, int(level.rate()), subject.age, kYears, subject.gender, false, false);
}

AnalysisResult RestingAnalysis::manual(const StaticLevel& level, const EcgBatch& ecg, int lead,
                                       const std::optional<QList<qint64>>& onoff,
                                       const std::optional<QList<QList<qint64>>>& onoffs)
{
    const Subject subject = subjectOf(level);
    std::optional<Analyzer::Marks16> all;
    if (onoff)
        all = marks16(*onoff);
    std::optional<Analyzer::LeadMarks16> leads;
    if (onoffs) {
        leads.emplace();
        for (std::size_t l = 0; l < leads->size(); ++l)
            (*leads)[l] = marks16(onoffs->value(qsizetype(l)));
    }
    return Analyzer().analyzeManualWithData(ecg, int(level.rate()), subject.age, kYears, subject.gender, false,
                                            false, lead == quendra::kAllLeads ? -1 : lead, all, leads);
}

QString RestingAnalysis::diagnosis(const AnalysisResult& analysis)
{
    const std::shared_ptr<Kadrith> codes = Kadrith::shareCodeExchange();
    QVariantList statements;
    for (int code : analysis.autoInterpretationCodes)
        statements.append(code);
    // The analysis gives Minnesota terms as numbers; their texts come from the same catalogue.
    QStringList minnesota;
    for (int code : analysis.minnesotaCodes) {
        const QString text = codes->stringFromCode(code);
        if (text.isEmpty())
            qCWarning(lcRecords) << "No text for Minnesota code" << code;
        else
            minnesota.append(text);
    }
    return codes->withInterpretationCodes(statements, minnesota);
}

QVariantMap RestingAnalysis::measurements(const AnalysisResult& analysis, int index)
{
    QVariantMap map;
    for (const auto& [name, text] : analysis.measurement[size_t(index)])
        map.insert(QString::fromStdString(name), QString::fromStdString(text));
    return map;
}

QList<qint64> RestingAnalysis::marks(const AnalysisResult& analysis, int index)
{
    const quendra::WaveMarks& marks = analysis.onoff[size_t(index)];
    return QList<qint64>(marks.begin(), marks.end());
}

QList<int> RestingAnalysis::medianBeat(const AnalysisResult& analysis, int lead)
{
    const std::vector<int>& beat = analysis.templates[size_t(lead)];
    return QList<int>(beat.begin(), beat.end());
}

} // namespace corvana

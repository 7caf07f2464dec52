#include "app/records/StaticLevel.h"

#include "app/records/BPResult.h"
#include "app/records/BloodPressureText.h"
#include "app/records/LevelPageRenderer.h"
#include "app/records/LoadMETs.h"
#include "app/records/Patient.h"
#include "app/records/RecordDictionary.h"
#include "app/records/RecordsLog.h"
#include "app/records/RestingAnalysis.h"
#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticAnalisysResultLead.h"
#include "app/records/StaticSTResult.h"
#include "app/records/PhaseReadings.h"
#include "app/records/StaticSTResultLead.h"
#include "app/records/StoredValueText.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestPages.h"
#include "ecgtools/util/Tolvane.h"

#include <algorithm>

namespace corvana {

namespace {

// The samples of every lead from `first` for at most `count` samples.
EcgBatch span(const EcgBatch& ecg, size_t first, size_t count)
{
    EcgBatch cut;
    for (size_t lead = 0; lead < ecg.size(); ++lead) {
        const std::vector<int16_t>& samples = ecg[lead];
        const size_t begin = std::min(first, samples.size());
        const size_t end = begin + std::min(count, samples.size() - begin);
        cut[lead].assign(samples.begin() + std::ptrdiff_t(begin), samples.begin() + std::ptrdiff_t(end));
    }
    return cut;
}

// The header picture of a level's printed page, pixels.
const QSizeF kHeaderSize(2176.3779296875, 180.0);
constexpr double kPixelsPerMm = 11.811;
constexpr float kPagePaperSpeed = 25.0f; // mm/s
constexpr float kPageGain = 10.0f;       // mm/mV
constexpr int64_t kTwelveByOneWithSt = 0;
constexpr int64_t kErgometer = 2;

enum class Phase { Resting, WarmUp, DeepBreathing, Other };

Phase phaseOf(const StaticLevel* level)
{
    const StressTest* test = level->test();
    if (!test)
        return Phase::Other;
    if (test->staticECG() == level)
        return Phase::Resting;
    if (test->warmup() == level)
        return Phase::WarmUp;
    return test->deepbreathing() == level ? Phase::DeepBreathing : Phase::Other;
}

// Recording phase types of the warm-up and deep-breathing files.
int recordingType(Phase phase)
{
    return phase == Phase::WarmUp ? 1 : 2;
}

bool twelveLeads(const std::optional<EcgBatch>& ecg)
{
    return ecg && std::none_of(ecg->begin(), ecg->end(), [](const std::vector<int16_t>& lead) { return lead.empty(); });
}

// The last `count` samples of every lead (all of a lead that holds fewer).
EcgBatch newest(const EcgBatch& ecg, size_t count)
{
    EcgBatch tail;
    for (size_t lead = 0; lead < ecg.size(); ++lead) {
        const std::vector<int16_t>& samples = ecg[lead];
        tail[lead].assign(samples.end() - std::ptrdiff_t(std::min(count, samples.size())), samples.end());
    }
    return tail;
}

} // namespace

StaticLevel::StaticLevel(const EntityDescription& entity)
    : StoredObject(entity)
{
}

void StaticLevel::setECG(const EcgBatch& ecgs, int samplesPerSecond)
{
    rate = float(samplesPerSecond);
    // Nothing to keep (no duration yet) leaves no stored ECG either.
    if (const auto compressed = ecg_compress(ecgs))
        ecg = *compressed;
    else
        ecg.clear();
}

std::optional<QByteArray> StaticLevel::ecg_compress(const EcgBatch& ecgs) const
{
    return Tolvane::ecg_compress(newest(ecgs, size_t(std::max(0.0f, rate() * duration()))));
}

std::optional<EcgBatch> StaticLevel::ecgsArray() const
{
    if (ecg().isEmpty())
        return std::nullopt;
    return Tolvane::ecg_uncompress(ecg());
}

std::optional<EcgBatch> StaticLevel::loadECGsFrom(float from, float to) const
{
    const auto stored = ecgsArray();
    if (!stored || from < 0 || to < from)
        return std::nullopt;
    // Both ends count in whole seconds.
    const size_t first = size_t(rate() * float(int(from)));
    const size_t count = size_t(rate() * float(int(to - from)));
    return span(*stored, first, count);
}

QString StaticLevel::description() const
{
    return QString::asprintf("%.0f sec", double(duration()));
}

QString StaticLevel::HR() const
{
    const StaticAnalisysResult* analysis = result();
    const StaticAnalisysResultLead* all = analysis ? analysis->all() : nullptr;
    return all ? all->hr() : QString();
}

QString StaticLevel::getBPString() const
{
    const BPResult* pressure = bpResult();
    return pressure ? BloodPressureText::pressure(pressure->systolic(), pressure->diastolic()) : QStringLiteral("--/--");
}

QString StaticLevel::getBPHRString() const
{
    const BPResult* pressure = bpResult();
    if (!pressure)
        return QString();
    // A pressure that prints "--/--" makes no product either.
    if (!BloodPressureText::isReading(pressure->systolic(), pressure->diastolic()))
        return StoredValueText::kOutOfRange;
    // Without a heart rate of its own the pressure takes the analysis' ("72bpm").
    const float heartRate = pressure->heartRate() != 0.0f ? pressure->heartRate() : HR().remove(QStringLiteral("bpm")).toFloat();
    // No product without a rate: a phase never analysed has none.
    if (heartRate == 0.0f)
        return StoredValueText::kOutOfRange;
    return BloodPressureText::product(heartRate, pressure->systolic());
}

float StaticLevel::METs() const
{
    return LoadMETs::of(test(), targetSpeed(), targetGrade(), targetPower());
}

float StaticLevel::maximumSTValue() const
{
    const StressTest* owner = test();
    const StaticSTResult* reference = stresult();
    const qint64 lead = owner ? owner->printSTLead() : -1;
    if (!reference || lead < 0 || lead >= 12)
        return 0.0f;
    const StaticSTResultLead* chosen = reference->allLeadsArray()[size_t(lead)];
    return chosen ? float(chosen->uv()) / 1000.0f : 0.0f;
}

bool StaticLevel::save()
{
    StressTest* owner = test();
    return owner && owner->save();
}

void StaticLevel::analisys()
{
    const std::optional<EcgBatch> stored = ecgsArray();
    if (!twelveLeads(stored)) {
        qCWarning(lcRecords) << "Debug";
        return;
    }
    analisysWithECG(*stored);
}

void StaticLevel::analisysWithECG(const EcgBatch& ecgs)
{
    const AnalysisResult analysis = RestingAnalysis::automatic(*this, ecgs);
    if (analysis.error)
        qCWarning(lcRecords).noquote() << "Analysis ECGs Debug:" << QString::fromStdString(analysis.errorText);
    StaticAnalisysResult* made = Patient::createStaticAnalisysResult();
    made->level = this;
    result = made;
    saveAnalisysResult(analysis, made);
    diagnosis = RestingAnalysis::diagnosis(analysis);
    changedByDoctor = false;
}

bool StaticLevel::reAnalisysIndexTo(int position, int lead, int which)
{
    const StaticAnalisysResult* analysis = result();
    const auto moved = [&](const StaticAnalisysResultLead* record) {
        QList<qint64> marks = record->onoff();
        if (which >= 0 && which < marks.size())
            marks[which] = position;
        return marks;
    };
    // Six marks of every record are handed on: a record that lost one (a damaged import)
    // cannot be analysed again without inventing it.
    const auto complete = [](const StaticAnalisysResultLead* record) { return record && record->hasAllMarks(); };
    if (lead == StaticAnalisysResult::kAllLeads) {
        if (!analysis || !complete(analysis->all())) {
            qCWarning(lcRecords) << "Re-analysis refused: the all-leads marks are not complete.";
            return false;
        }
        return reAnalisysLead(lead, std::nullopt, moved(analysis->all()));
    }
    const QList<StaticAnalisysResultLead*> leads = analysis ? analysis->allLeadAnalisysResults() : QList<StaticAnalisysResultLead*>();
    if (lead < 0 || lead > StaticAnalisysResult::kAllLeads || leads.isEmpty() || !std::all_of(leads.begin(), leads.end(), complete)) {
        qCWarning(lcRecords) << "Re-analysis of lead" << lead << "refused: the lead marks are not complete.";
        return false;
    }
    QList<QList<qint64>> marks;
    for (int l = 0; l < leads.size(); ++l)
        marks.append(l == lead ? moved(leads[l]) : leads[l]->onoff());
    return reAnalisysLead(lead, marks, std::nullopt);
}

bool StaticLevel::reAnalisysLead(int lead, const std::optional<QList<QList<qint64>>>& onoffs,
                                 const std::optional<QList<qint64>>& onoff)
{
    const std::optional<EcgBatch> stored = ecgsArray();
    if (!twelveLeads(stored)) {
        qCWarning(lcRecords) << "Re-analysis without a stored twelve-lead ECG.";
        return false;
    }
    const AnalysisResult analysis = RestingAnalysis::manual(*this, *stored, lead, onoff, onoffs);
    if (analysis.error)
        qCWarning(lcRecords).noquote() << "Analysis ECGs Debug:" << QString::fromStdString(analysis.errorText);
    if (!result()) {
        StaticAnalisysResult* made = Patient::createStaticAnalisysResult();
        made->level = this;
        result = made;
    }
    saveAnalisysResult(analysis, result());
    if (!changedByDoctor())
        diagnosis = RestingAnalysis::diagnosis(analysis);
    return true;
}

void StaticLevel::saveAnalisysResult(const AnalysisResult& analysis, StaticAnalisysResult* into)
{
    const QString hr = QStringLiteral("%1bpm").arg(analysis.heartBeatRate);
    const QList<StaticAnalisysResultLead*> leads = into->allLeadAnalisysResults();
    for (int lead = 0; lead < StaticAnalisysResult::kAllLeads; ++lead) {
        StaticAnalisysResultLead* record = leads.value(lead);
        if (record) {
            record->appendMeasurement(RestingAnalysis::measurements(analysis, lead));
            record->appendOnOff(RestingAnalysis::marks(analysis, lead));
        } else {
            record = createLeadWithIndex(lead, analysis);
            record->analisys = into;
            into->appendResultLead(record, lead);
        }
        record->hr = hr;
    }
    StaticAnalisysResultLead* all = into->all();
    if (all) {
        all->appendMeasurement(RestingAnalysis::measurements(analysis, StaticAnalisysResult::kAllLeads));
        all->appendOnOff(RestingAnalysis::marks(analysis, StaticAnalisysResult::kAllLeads));
    } else {
        all = Patient::createStaticAnalisysResultLead();
        all->analisys = into;
        all->appendMeasurement(RestingAnalysis::measurements(analysis, StaticAnalisysResult::kAllLeads));
        all->appendOnOff(RestingAnalysis::marks(analysis, StaticAnalisysResult::kAllLeads));
        into->appendResultLead(all, StaticAnalisysResult::kAllLeads);
    }
    all->hr = hr;
}

StaticAnalisysResultLead* StaticLevel::createLeadWithIndex(int index, const AnalysisResult& analysis)
{
    StaticAnalisysResultLead* record = Patient::createStaticAnalisysResultLead();
    if (index < StaticAnalisysResult::kAllLeads && !analysis.templates[size_t(index)].empty())
        record->saveLineTemplate(RestingAnalysis::medianBeat(analysis, index));
    record->appendMeasurement(RestingAnalysis::measurements(analysis, index));
    record->appendOnOff(RestingAnalysis::marks(analysis, index));
    return record;
}

PlistDict StaticLevel::exportToDictionary()
{
    PlistDict dictionary;
    RecordDictionary::put(dictionary, QStringLiteral("ecg"), ecg);
    RecordDictionary::put(dictionary, QStringLiteral("rate"), rate);
    RecordDictionary::put(dictionary, QStringLiteral("duration"), duration);
    RecordDictionary::put(dictionary, QStringLiteral("posture"), posture);
    if (StaticAnalisysResult* analysis = result())
        dictionary.insert(QStringLiteral("result"), QVariant::fromValue(analysis->exportToDictionary()));
    if (StaticSTResult* reference = stresult())
        dictionary.insert(QStringLiteral("stresult"), QVariant::fromValue(reference->exportToDictionary()));
    if (BPResult* pressure = bpResult())
        dictionary.insert(QStringLiteral("bp"), QVariant::fromValue(pressure->exportToDictionary()));
    return dictionary;
}

StaticLevel* StaticLevel::importFromDictionary(const QVariantMap& dictionary)
{
    StaticLevel* level = Patient::createStaticLevel();
    RecordDictionary::take(dictionary, QStringLiteral("ecg"), level->ecg);
    RecordDictionary::take(dictionary, QStringLiteral("rate"), level->rate);
    RecordDictionary::take(dictionary, QStringLiteral("duration"), level->duration);
    RecordDictionary::take(dictionary, QStringLiteral("posture"), level->posture);
    StaticAnalisysResult* analysis = StaticAnalisysResult::importFromDictionary(dictionary.value(QStringLiteral("result")).toMap());
    analysis->level = level;
    level->result = analysis;
    StaticSTResult* reference = StaticSTResult::importFromDictionary(dictionary.value(QStringLiteral("stresult")).toMap());
    reference->level = level;
    level->stresult = reference;
    if (dictionary.contains(QStringLiteral("bp")))
        level->bpResult = BPResult::importFromDictionary(dictionary.value(QStringLiteral("bp")).toMap());
    return level;
}

QList<QStringList> StaticLevel::pageHeaderRows(const PhaseReadings& readings) const
{
    const Phase phase = phaseOf(this);
    const StressTest* owner = test();
    const bool ergometer = owner && owner->device_Type() == kErgometer;
    // The strip shows the last seconds of the level, as a stage page does.
    QStringList first{posture(), StressTestPages::stageEndText(duration())};
    // 0 is a phase never analysed, not a rate.
    QStringList second{QStringLiteral("HR: ")
                       + StoredValueText::heartRate(HR().remove(QStringLiteral("bpm")).toInt(), QStringLiteral(" bpm"))};
    second.append(StressTestPages::pressureItem(bpResult()));

    if (phase == Phase::Resting) {
        if (ergometer)
            first.append(QStringLiteral("Power: -- W"));
        else
            first << QStringLiteral("Grade: --%") << QStringLiteral("Speed: -- km/h");
        first.append(QStringLiteral("METs: 1.0"));
        second.append(QStringLiteral("SpO2: --%"));
    } else if (phase != Phase::Other) {
        const float last = duration() - 1.0f;
        const int type = recordingType(phase);
        if (const auto device = readings.loadSpeedFor(last, type)) {
            if (ergometer)
                first.append(QStringLiteral("Power: ") + StoredValueText::ergometerValue(device->power, 0, QStringLiteral(" W")));
            else if (device->speed >= 0.0f && device->grade >= 0.0f)
                first << StressTestPages::gradeAndSpeedItems(device->speed, device->grade);
            const NSSpeedObject load(device->speed, device->grade, device->power, 0.0f);
            first.append(QStringLiteral("METs: ") + LoadMETs::text(owner, load));
        }
        second.append(StressTestPages::spO2Item(readings.loadSpO2For(last, type)));
    }
    return {first, second};
}

QImage StaticLevel::buildTextImageForxSpeed(const PhaseReadings& readings, const LevelPageRenderer& renderer) const
{
    return renderer.buildTextImageForECGPage(pageHeaderRows(readings), kHeaderSize);
}

QImage StaticLevel::buildStaticECGLevelReportSize(const QSizeF& size, int64_t style, const LevelPageRenderer& renderer) const
{
    const std::optional<EcgBatch> stored = ecgsArray();
    if (!twelveLeads(stored))
        return {};
    const float seconds = Tolvane::printECGSecondsPaperWidth(float(size.width() / kPixelsPerMm), kPagePaperSpeed, style);
    const EcgBatch cut = newest(*stored, size_t(std::max(0.0f, seconds * rate())));
    const StressTest* owner = test();
    const QString device = owner ? owner->ecg_device_info() : QString();
    if (style != kTwelveByOneWithSt)
        return renderer.createImageWithECGs(cut, rate(), device, size);
    LevelPageRenderer::StColumn st;
    const StaticSTResult* reference = stresult();
    const StaticSTResultLead* leadI = reference ? reference->allLeadsArray()[0] : nullptr;
    if (!leadI) {
        qCWarning(lcRecords) << "ST result load failed.";
    } else {
        st = {reference->stTemplates(), reference->stUvs(), reference->stSlopes(), int(leadI->z()), int(leadI->j()),
              int(leadI->jms())};
    }
    return renderer.createImageWithECGs(cut, rate(), device, kPagePaperSpeed, kPageGain, size, st);
}

} // namespace corvana

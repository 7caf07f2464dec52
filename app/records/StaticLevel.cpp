#include "app/records/StaticLevel.h"

#include "app/records/BPResult.h"
#include "app/records/BloodPressureText.h"
#include "app/records/LoadMETs.h"
#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticAnalisysResultLead.h"
#include "app/records/StaticSTResult.h"
#include "app/records/StaticSTResultLead.h"
#include "app/records/StressTest.h"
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
    const size_t kept = size_t(std::max(0.0f, rate() * duration()));
    EcgBatch newest;
    for (size_t lead = 0; lead < ecgs.size(); ++lead) {
        const std::vector<int16_t>& samples = ecgs[lead];
        newest[lead].assign(samples.end() - std::ptrdiff_t(std::min(kept, samples.size())), samples.end());
    }
    return Tolvane::ecg_compress(newest);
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
    // Without a heart rate of its own the pressure takes the analysis' ("72bpm").
    const float heartRate = pressure->heartRate() != 0.0f ? pressure->heartRate() : HR().remove(QStringLiteral("bpm")).toFloat();
    return QString::asprintf("%.0f", double(pressure->systolic() * heartRate));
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

} // namespace corvana

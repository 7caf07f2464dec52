/*
 * Prepares the ST reference of a pre-test level and then follows the live ECG with the same
 * library object. makeStaticSTAnalisys() obtains that object and makeSTReference() loads the
 * level's templates into it and stores the measured result in the level. appendSTwithECG() feeds
 * samples to the library's current object and publishes heart rate and noise through atomics,
 * calling back on a change; without a current object the batch is dropped.
 */
#include "app/control/LiveSTAnalysis.h"

#include "app/control/ControlLog.h"
#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticAnalisysResultLead.h"
#include "app/records/StaticLevel.h"
#include "app/records/StaticSTResult.h"
#include "app/records/StressTest.h"

namespace corvana {

namespace {

// Keeps the lead order and narrows the samples to 16 bits, so the values must fit int16_t.
// toRecord() is the widening way back.
Orvale::Templates toLibrary(const QList<QList<int>>& templates)
{
    Orvale::Templates out;
    for (const QList<int>& lead : templates)
        out.emplace_back(lead.begin(), lead.end());
    return out;
}

QList<QList<int>> toRecord(const Orvale::Templates& templates)
{
    QList<QList<int>> out;
    for (const std::vector<int16_t>& lead : templates)
        out.append(QList<int>(lead.begin(), lead.end()));
    return out;
}

// A position list that is too short is logged and read as 0 instead of failing the reference.
int16_t positionOrZero(const std::vector<int16_t>& positions, std::size_t index, const char* missing)
{
    if (index < positions.size())
        return positions[index];
    qCWarning(lcControl) << missing;
    return 0;
}

} // namespace

LiveSTAnalysis::LiveSTAnalysis(LiveSTLibrary& library)
    : library_(library)
{
}

// The test must already have its resting level, since its sampling rate selects the library object
// for every other level too.
void LiveSTAnalysis::makeStaticSTAnalisys(StressTest* test, StaticLevel* level)
{
    StaticLevel* resting = test->staticECG();
    const int16_t rate = int16_t(resting->rate());
    // A warm-up's reference keeps the beats fed since the resting one; those are this test's.
    const std::shared_ptr<Orvale> object =
        level == resting ? library_.objectForNewTest(rate) : library_.objectForRate(rate);
    if (!object)
        return;
    if (const QString failure = makeSTReference(test, level, *object); !failure.isEmpty())
        qCWarning(lcControl).noquote() << failure;
}

// Each failure returns before the level's ST reference is touched and before the save, so an
// earlier reference survives.
QString LiveSTAnalysis::makeSTReference(StressTest* test, StaticLevel* level, Orvale& object)
{
    StaticLevel* resting = test->staticECG();
    QList<QList<int>> templates = level->result() ? level->result()->allTempatesArray() : QList<QList<int>>{};
    // The analysis runs only if the level has no templates yet; the result is then fetched again,
    // as it may not have existed before.
    if (templates.isEmpty()) {
        level->analisys();
        templates = level->result() ? level->result()->allTempatesArray() : QList<QList<int>>{};
    }
    if (templates.isEmpty())
        return QStringLiteral("Static level's templates NOT exist.");
    // The QRS marks come from the resting level even when another level is measured; without them
    // both are 0.
    StaticAnalisysResultLead* marks = resting->result() ? resting->result()->all() : nullptr;
    const int16_t posQ = marks ? int16_t(marks->qrsStart()) : 0;
    const int16_t posJ = marks ? int16_t(marks->qrsEnd()) : 0;
    const Orvale::Templates rest = object.restTemplWithTempl(toLibrary(templates), posQ, posJ, kRestPostJms);
    if (rest.empty() || rest.front().empty())
        return QStringLiteral("Static templates failed.");

    const std::vector<int16_t> positions = object.getPos();
    if (positions.empty())
        return QStringLiteral("get static Pos failed.");
    const int16_t z = positionOrZero(positions, 0, "posZ Debug needed");
    const int16_t j = positionOrZero(positions, 1, "posJ Debug needed");
    const int16_t jms = positionOrZero(positions, 2, "posJms Debug needed");
    const std::vector<int16_t> uvs = object.getSTuv();
    const std::vector<float> slopes = object.getSTslope();
    StaticSTResult* reference = StaticSTResult::initWith(toRecord(rest), QList<int16_t>(uvs.begin(), uvs.end()),
                                                         QList<float>(slopes.begin(), slopes.end()), z, j, jms);
    if (!reference)
        qCWarning(lcControl) << "Static ST result create failed.";
    level->stresult = reference;
    test->save();
    return {};
}

void LiveSTAnalysis::appendSTwithECG(const EcgBatch& batch)
{
    // The local shared pointer keeps the object alive for the whole batch, even if the library
    // changes its current one meanwhile.
    const std::shared_ptr<Orvale> object = library_.current();
    if (!object)
        return;
    for (std::size_t i = 0; i < batch[kLeadI].size(); ++i) {
        const Orvale::Column column = columnAt(batch, i);
        object->matchWithData(column);
        const int64_t heartRate = object->getMeanHRWithData1(batch[kLeadI][i], int16_t(column[kLeadII]),
                                                             int16_t(column[kLeadAVF]));
        // A rate of 0 or less keeps the last one. exchange() stands before the callback test so
        // that the rate is stored even when no callback is set. From 0, the rates 72, 72, 75 call
        // back twice.
        if (heartRate > 0 && currentHR_.exchange(heartRate) != heartRate && heartRateChanged_)
            heartRateChanged_(heartRate);
    }
    // Noise is read once per batch, after its last sample.
    const bool noisy = object->getNoise();
    if (noisy_.exchange(noisy) != noisy && noiseChanged_)
        noiseChanged_(noisy);
}

} // namespace corvana

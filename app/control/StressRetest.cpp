#include "app/control/StressRetest.h"

#include "app/control/ControlLog.h"
#include "app/control/LiveSTAnalysis.h"
#include "app/control/LiveSTLibrary.h"
#include "app/control/MainScreenState.h"
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/records/UnfinishedTestText.h"
#include "platform/documents/DocumentsFolder.h"

#include <QDir>

namespace corvana {

namespace {

constexpr std::size_t kTemplateMinimum = 300;

std::size_t samplesOf(const std::optional<EcgBatch>& ecg)
{
    return ecg ? (*ecg)[kLeadI].size() : 0;
}

int16_t positionAt(const std::vector<int16_t>& positions, std::size_t index)
{
    return index < positions.size() ? positions[index] : 0;
}

} // namespace

StressRetest::StressRetest(MainScreenState& state, NSStressTestDataManager& recording, LiveSTLibrary& library,
                           std::function<void(const QString&)> alert)
    : state_(state)
    , recording_(recording)
    , library_(library)
    , alert_(std::move(alert))
{
}

StressTest* StressRetest::retest(StressTest* old)
{
    // The recording files and the library object are the running test's.
    if (!old || state_.testRunning()) {
        qCWarning(lcControl) << "Re test refused while a test records.";
        return nullptr;
    }
    // Its exercise is not yet in the files a re-test reads: it would replay nothing.
    if (InterruptedTestRecovery::isInterrupted(*old)) {
        alert_(UnfinishedTestText::refusal(QStringLiteral("choose Re test again")));
        return nullptr;
    }
    const Made fresh = made(*old, nullptr);
    for (const QString& why : fresh.failure)
        alert_(why);
    return fresh.test;
}

StressRetest::Made StressRetest::remake(StressTest& old, StressTest& replacing)
{
    Made fresh = made(old, &replacing);
    // A failure before the new test was on record left the one it replaces.
    Patient::removeStressTest(&replacing);
    return fresh;
}

StressRetest::Made StressRetest::made(StressTest& old, StressTest* replacing)
{
    StaticLevel* oldResting = old.staticECG();
    const std::optional<EcgBatch> resting = oldResting ? oldResting->ecgsArray() : std::nullopt;
    if (!resting)
        return {nullptr, {QStringLiteral("The test has no resting ECG to analyse again.")}};
    // The test on screen goes on reading its own files until the new one is opened.
    const auto rebind = [this, shown = recording_.currentStressTest(), shownRate = recording_.rate()] {
        if (!shown)
            return;
        recording_.setRate(shownRate);
        recording_.setCurrentStressTest(shown);
    };
    Made fresh = replayed(old, *resting, replacing);
    rebind();
    if (!fresh.failure.isEmpty()) {
        qCWarning(lcControl) << "Re test of" << old.folder() << "not made:" << fresh.failure;
        // A test of part of the recording would be taken for the re-test.
        if (fresh.test)
            Patient::removeStressTest(fresh.test);
        fresh.test = nullptr;
    }
    return fresh;
}

StressRetest::Made StressRetest::replayed(StressTest& old, const EcgBatch& resting, StressTest* replacing)
{
    StaticLevel* oldResting = old.staticECG();
    recording_.setRate(oldResting->rate());
    recording_.setCurrentStressTest(&old);
    if (const QString why = recording_.folderNotReached(); !why.isEmpty())
        return {nullptr, {why}};
    const int rate = int(recording_.rate());
    if (rate <= 0)
        return {nullptr, {QStringLiteral("The test's resting ECG has no sampling rate.")}};

    const auto phaseECG = [&](const StaticLevel* level, int type) -> std::optional<EcgBatch> {
        if (!level)
            return std::nullopt;
        return recording_.loadECGsWithType(type, 0.0f, level->duration());
    };
    const std::optional<EcgBatch> deep = phaseECG(old.deepbreathing(), NSStressTestDataManager::kDeepBreathing);
    const std::optional<EcgBatch> warm = phaseECG(old.warmup(), NSStressTestDataManager::kWarmUp);
    // The exercise recording's own length: the whole test's would reach past its end.
    const std::optional<EcgBatch> exercise = recording_.loadECGsWithType(
        NSStressTestDataManager::kRunning, 0.0f, recording_.durationWithType(NSStressTestDataManager::kRunning));
    if (old.performedRunningSeconds() > 0.0f && samplesOf(exercise) == 0)
        return {nullptr, {QStringLiteral("The test's exercise recording cannot be read in its folder %1.")
                              .arg(QDir::toNativeSeparators(documentsPath(old.folder())))}};

    Made fresh;
    fresh.test = restingCopy(old, resting, rate, replacing, fresh.failure);
    if (!fresh.test)
        return fresh;
    recording_.setCurrentStressTest(fresh.test);
    recording_.setRate(fresh.test->staticECG()->rate());
    if (samplesOf(deep) > 0)
        fresh.failure += reTestAddECGs(*deep, rate, NSStressTestDataManager::kDeepBreathing,
                                       old.deepbreathing()->posture(), fresh.test);
    if (samplesOf(warm) > 0)
        fresh.failure +=
            reTestAddECGs(*warm, rate, NSStressTestDataManager::kWarmUp, old.warmup()->posture(), fresh.test);
    if (samplesOf(exercise) > 0)
        fresh.failure += reTestAddECGs(*exercise, rate, NSStressTestDataManager::kRunning, QString(), fresh.test);
    if (!fresh.failure.isEmpty())
        return fresh;
    fresh.test->setWait(TestWait::kNothing);
    fresh.test->retestOf.clear();
    if (fresh.test->save())
        recording_.phaseOnRecord();
    return fresh;
}

StressTest* StressRetest::restingCopy(StressTest& old, const EcgBatch& resting, int rate, StressTest* replacing,
                                      QStringList& failure)
{
    StressTest* fresh = Patient::createStressTest();
    fresh->patient = old.patient();
    fresh->name = old.name();
    fresh->device_Type = old.device_Type();
    fresh->predMaxHR = old.predMaxHR();
    fresh->targetHR = old.targetHR();
    fresh->weight = old.weight();
    fresh->height = old.height();
    // On record before its files are written, and in one save with the removal of the re-test it
    // replaces: a stop of the program at any moment leaves one re-test being made.
    fresh->setWait(TestWait::kRetest);
    fresh->retestOf = old.URI();
    if (replacing)
        Patient::removeStressTest(replacing);
    else
        fresh->save();

    StaticLevel* level = Patient::createStaticLevel();
    level->rate = old.staticECG()->rate();
    level->posture = old.staticECG()->posture();
    level->test = fresh;
    level->setECG(resting, rate);
    level->duration = float(resting[kLeadI].size()) / float(rate);
    fresh->staticECG = level;
    level->analisysWithECG(resting);

    const std::shared_ptr<Orvale> object = library_.renew(int16_t(level->rate()));
    if (!object) {
        failure.append(QStringLiteral("stressAnalisysObject init failed."));
        return fresh;
    }
    if (const QString why = LiveSTAnalysis::makeSTReference(fresh, level, *object); !why.isEmpty()) {
        failure.append(why);
        return fresh;
    }
    qCInfo(lcControl) << "静态分析完成";
    return fresh;
}

QStringList StressRetest::reTestAddECGs(const EcgBatch& ecg, int64_t rate, int type, const QString& posture,
                                        StressTest* test)
{
    recording_.reStart();
    const float duration = float(ecg[kLeadI].size()) / float(rate);
    if (type == NSStressTestDataManager::kRunning) {
        StressTestLevel* stage = Patient::createStressTestLevel();
        stage->stresstest = test;
        stage->name = QStringLiteral("Stress 1");
        stage->duration = duration;
        stage->duration_real = duration;
        stage->setState(StressTestLevel::kFinished);
    } else {
        StaticLevel* level = Patient::createStaticLevel();
        level->test = test;
        level->rate = float(rate);
        level->posture = posture;
        level->duration = duration;
        if (type == NSStressTestDataManager::kWarmUp)
            test->warmup = level;
        else
            test->deepbreathing = level;
    }

    // Chunks end after each sample whose index is a multiple of 80: the first holds 81.
    EcgBatch chunk;
    for (std::size_t i = 0; i < ecg[kLeadI].size(); ++i) {
        for (std::size_t lead = 0; lead < chunk.size(); ++lead)
            chunk[lead].push_back(i < ecg[lead].size() ? ecg[lead][i] : 0);
        if (i != 0 && i % kChunkSamples == 0) {
            recording_.appendECGs(chunk);
            chunk = EcgBatch{};
        }
    }
    replaySTAndHR(ecg, rate);
    return recording_.completedECGsWithDuration(duration, type);
}

void StressRetest::replaySTAndHR(const EcgBatch& ecg, int64_t rate)
{
    const std::shared_ptr<Orvale> object = library_.current();
    if (!object)
        return;
    int64_t heartRate = 0;
    for (std::size_t j = 0; j < ecg[kLeadI].size(); ++j) {
        const Orvale::Column column = LiveSTAnalysis::columnAt(ecg, j);
        object->matchWithData(column);
        const int16_t mean = object->getMeanHRWithData1(int16_t(column[kLeadI]), int16_t(column[kLeadII]),
                                                        int16_t(column[kLeadAVF]));
        if (mean > 0)
            heartRate = mean;
        if (j == 0 || j % std::size_t(rate) != 0)
            continue;
        recording_.appendHR(heartRate);
        const Orvale::Templates templates = object->getTempl();
        if (templates.empty() || templates.front().size() < kTemplateMinimum)
            qCWarning(lcControl) << "debug ST result failed.";
        const std::vector<int16_t> positions = object->getPos();
        if (positions.size() > 3 && positions[3] < 0)
            qCWarning(lcControl) << "warning.";
        recording_.appendSTtemplates(templates, object->getSTuv(), object->getSTslope(), positionAt(positions, 0),
                                     positionAt(positions, 1), positionAt(positions, 2));
    }
}

} // namespace corvana

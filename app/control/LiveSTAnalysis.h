#pragma once

#include "app/control/LiveSTLibrary.h"
#include "ecgtools/util/EcgBatch.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace corvana {

class StaticLevel;
class StressTest;

// The live ST measurement: the rest templates of each finished pre-test level go to the ST
// library object, every recorded sample is fed to it, and its mean heart rate of I, II and aVF
// is the test's current heart rate.
//
// Threads: makeStaticSTAnalisys() on the main thread; appendSTwithECG() on the intake's thread
// while the record step reads the object and currentHR() on the main thread. The object
// serialises its own calls; the heart rate and the noise flag are atomic words.
class LiveSTAnalysis
{
public:
    static constexpr int16_t kRestPostJms = 60;

    explicit LiveSTAnalysis(LiveSTLibrary& library);

    // The level's templates become the rest templates, measured at the resting QRS marks, and
    // the level keeps its ST reference. Saves the test.
    void makeStaticSTAnalisys(StressTest* test, StaticLevel* level);
    // The same with the object given; the reason when no reference could be made, else empty.
    static QString makeSTReference(StressTest* test, StaticLevel* level, Orvale& object);
    void appendSTwithECG(const EcgBatch& batch);
    // One sample of every lead as the library reads it, 0 where a lead ends before lead I.
    static Orvale::Column columnAt(const EcgBatch& batch, std::size_t index)
    {
        Orvale::Column column{};
        for (std::size_t lead = 0; lead < column.size(); ++lead)
            column[lead] = index < batch[lead].size() ? batch[lead][index] : 0;
        return column;
    }

    int64_t currentHR() const { return currentHR_.load(); }
    void setCurrentHR(int64_t heartRate) { currentHR_.store(heartRate); }
    // The object the record step reads; none before the first reference.
    std::shared_ptr<Orvale> object() const { return library_.current(); }
    LiveSTLibrary& library() { return library_; }

    // Runs on the intake's thread when the library's heart rate changes.
    void setHeartRateChanged(std::function<void(int64_t)> changed) { heartRateChanged_ = std::move(changed); }
    // Whether every lead that carries the QRS is too noisy to tell beats: the heart rate and the
    // templates then hold.
    bool noisy() const { return noisy_.load(); }
    // Runs on the intake's thread when that changes.
    void setNoiseChanged(std::function<void(bool)> changed) { noiseChanged_ = std::move(changed); }

private:
    LiveSTLibrary& library_;
    std::atomic<int64_t> currentHR_{0};
    std::function<void(int64_t)> heartRateChanged_;
    std::atomic<bool> noisy_{false};
    std::function<void(bool)> noiseChanged_;
};

} // namespace corvana

// Producer side of the real-time ECG view: how long pushing one 80-sample, 12-lead batch into
// the ring store takes, alone and while the drawing thread steps and a reader copies segment
// samples the way the main thread does when it paints. Pushing must never wait for painting.
#include "ecgtools/realtime/NSECGRealTimeController.h"
#include "ecgtools/realtime/SweepDrawingThread.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace corvana {

namespace {

constexpr size_t kLeads = 12;
constexpr size_t kBatchSamples = 80;
constexpr uint64_t kSegmentSamples = 46;
constexpr int kRowsPainted = 5;

const QStringList kNames{"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};

NSECGRealTimeController::Batch batch()
{
    NSECGRealTimeController::Batch b(kLeads, std::vector<float>(kBatchSamples));
    for (size_t k = 0; k < kLeads; ++k)
        for (size_t i = 0; i < kBatchSamples; ++i)
            b[k][i] = static_cast<float>((i * 37 + k * 11) % 2000) - 1000;
    return b;
}

void pushLoop(benchmark::State& state, NSECGRealTimeController& store)
{
    const auto b = batch();
    double worstUs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(store.add_realtime_ECG_in_thread(b));
        const auto us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        worstUs = std::max(worstUs, us);
    }
    state.counters["worst_us"] = worstUs;
}

void BM_PushBatchAlone(benchmark::State& state)
{
    NSECGRealTimeController store;
    store.setEcg_name_array(kNames);
    store.setNumber_for_maximum_count(5000);
    pushLoop(state, store);
}
BENCHMARK(BM_PushBatchAlone);

// The drawing thread steps at its real pace while a reader copies every lead of every row's
// segment: after each step, as the main thread does when it paints (Paced), or in a tight loop,
// far harder than any screen (Hammered).
void pushWhileDrawing(benchmark::State& state, bool paced)
{
    NSECGRealTimeController store;
    store.setEcg_name_array(kNames);
    store.setNumber_for_maximum_count(5000);
    std::atomic<uint64_t> lastStep{0};
    std::atomic<uint64_t> steps{0};
    corvana::SweepDrawingThread drawing(
        store, [] { return corvana::SweepDrawingThread::Pace{660, 25, 10}; },
        [&](uint64_t p) {
            lastStep = p;
            ++steps;
        });
    drawing.start();
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        uint64_t seen = 0;
        while (!stop) {
            if (paced) {
                if (steps == seen) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                seen = steps;
            }
            for (int row = 0; row < kRowsPainted; ++row) {
                for (const QString& name : kNames) {
                    bool status = true;
                    benchmark::DoNotOptimize(store.getValueForLead(name, kSegmentSamples, status, lastStep));
                }
            }
        }
    });
    pushLoop(state, store);
    stop = true;
    reader.join();
    drawing.stop();
}

void BM_PushBatchWhileDrawingPaced(benchmark::State& state)
{
    pushWhileDrawing(state, true);
}
BENCHMARK(BM_PushBatchWhileDrawingPaced)->UseRealTime();

void BM_PushBatchWhileDrawingHammered(benchmark::State& state)
{
    pushWhileDrawing(state, false);
}
BENCHMARK(BM_PushBatchWhileDrawingHammered)->UseRealTime();

} // namespace

} // namespace corvana

// How long the demo generator takes to make half an hour of exercise ECG (about a second on an
// idle machine): the demo recordings are made from it at build time.
#include "tools/ecg-demo-gen/DemoEcgModel.h"

#include <benchmark/benchmark.h>

namespace {

using namespace corvana;

constexpr int kRateHz = 500;

void BM_DemoHalfHourOfExercise(benchmark::State& state)
{
    demo::DemoSpec spec{"Plain", 7, kRateHz, 70, 35, {13 * 60, 136.0, 30 * 60, 3 * 60}, {}};
    spec.leads.fill({80, -50, 1000, -150, 300, -150});
    demo::DemoEcgModel model(spec);
    for (auto _ : state) {
        const demo::ExerciseRecording exercise = model.exercise();
        benchmark::DoNotOptimize(exercise.samples.data());
    }
}
BENCHMARK(BM_DemoHalfHourOfExercise)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Cost of one simulation step and of seeding, on a fresh pond and on a crowded one (every
// microbe and food slot live, the worst case of the neighbour scans).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "simulation/random.h"
#include "simulation/seeding.h"
#include "simulation/step.h"
#include "simulation/world.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::unique_ptr<Scene> freshScene() {
    srand48(7);
    scrollInfo = {2160, 1920, 1080, 1920, 0};
    t = 0.0f;
    auto s = std::make_unique<Scene>();
    seedScene(*s);
    return s;
}

// Every slot live, spread over the world, as after a long well-fed run.
std::unique_ptr<Scene> crowdedScene() {
    auto s = freshScene();
    for (Microbe& m : s->microbes) {
        m.x = randomRange(0.0f, 2160.0f);
        m.y = randomRange(0.0f, 1920.0f);
        m.energy = 0.6f;
        m.scale = 1.0f;
    }
    for (Food& f : s->food) {
        placeFood(f);
    }
    return s;
}

void runSteps(benchmark::State& state, Scene& s) {
    for (auto _ : state) {
        t = t + kDt;
        stepScene(s, kDt);
        benchmark::DoNotOptimize(s.microbes[0].x);
    }
}

void BM_StepFresh(benchmark::State& state) {
    auto s = freshScene();
    runSteps(state, *s);
}

void BM_StepCrowded(benchmark::State& state) {
    auto s = crowdedScene();
    // Keep the pond crowded: nothing starves or divides while the step is timed.
    for (Microbe& m : s->microbes) {
        m.energy = 10.0f;
    }
    runSteps(state, *s);
}

void BM_SeedScene(benchmark::State& state) {
    auto s = std::make_unique<Scene>();
    scrollInfo = {2160, 1920, 1080, 1920, 0};
    for (auto _ : state) {
        seedScene(*s);
        benchmark::DoNotOptimize(s->food[0].x);
    }
}

}  // namespace

BENCHMARK(BM_StepFresh);
BENCHMARK(BM_StepCrowded);
BENCHMARK(BM_SeedScene);
BENCHMARK_MAIN();

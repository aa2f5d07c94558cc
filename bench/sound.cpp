// The game's sounds: how long making every clip takes in all (the worker's or the slices' work,
// never the first frame's), and the longest single step of any recipe, which bounds how long a
// slice between two frames on the web can run over its budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/audio/baker.h"
#include "platform/audio/synth.h"

namespace {

const char* const kNames[] = {"click", "menu",  "whoosh", "buy",   "collect_cube", "footstep", "box", "alert",
                              "place", "shot", "smash",  "win",   "fail",          "eat",      "water"};

// A step's cost is its best time over the runs: on a shared machine a single run can be preempted.
void sound_clips(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    std::vector<double> best;  // per step, over every clip in order
    double total_ms = 0;
    for (auto _ : state) {
        total_ms = 0;
        size_t k = 0;
        for (const char* name : kNames) {
            plat::ClipRecipe r = plat::synth::recipe_by_name(name);
            std::vector<float> s(r.frames);
            for (const auto& step : r.steps) {
                const auto t0 = clock::now();
                step(s);
                const double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
                total_ms += ms;
                if (k == best.size()) best.push_back(ms);
                best[k] = std::min(best[k], ms);
                ++k;
            }
            benchmark::DoNotOptimize(s.data());
        }
    }
    state.counters["sound_synth_all_ms"] = total_ms;
    state.counters["sound_synth_step_max_ms"] = best.empty() ? 0 : *std::max_element(best.begin(), best.end());
}
BENCHMARK(sound_clips)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Scene load time: building a scene from its builder (objects, colliders, the navigation grid, the
// interface), its on_create / on_enable, and the first frame that starts its components, with the
// previous scene torn down first, as a scene change does. One figure per scene in the list, named
// scene_load_ms_<scene>, and the slowest as scene_load_ms_max; and the very first load of a launch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

#include "platform/store.h"
#include "soak/player.h"
#include "scenes/game_setup.h"
#include "scenes/scene_list.h"

namespace {

// The last run of each scene's benchmark is the one reported (earlier runs size the loop).
std::map<int, double> g_mean_ms;

void scene_load(benchmark::State& state, int index) {
    plat::log().set_echo(nullptr);
    plat::Engine engine;
    auto store = std::make_unique<plat::MemoryStore>();
    for (int index = 3; index < 3 + 15; ++index) store->set("Level" + std::to_string(index), 1);
    scenes::install_game(engine, {.store = std::move(store), .first_scene = -1});
    const std::string name = engine.scene_list()[size_t(index)].name;
    engine.load_scene_now(1);
    double total_ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine.load_scene_now(index);
        engine.frame(1.0 / 60.0);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        total_ms += ms;
        plat::log().clear();
    }
    const double mean = total_ms / double(state.iterations());
    g_mean_ms[index] = mean;
    state.counters["scene_load_ms_" + name] = mean;
}

// The splash screen as a launch loads it: first in the process, so it also makes the game's sound
// clips, which later loads share.
void first_splash_load(benchmark::State& state) {
    plat::log().set_echo(nullptr);
    plat::Engine engine;
    scenes::install_game(engine, {.first_scene = -1});
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine.load_scene_now(0);
        engine.frame(1.0 / 60.0);
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["scene_load_ms_00_Splash_first_in_process"] = ms;
}

void scene_load_max(benchmark::State& state) {
    double max_ms = 0;
    for (auto _ : state)
        for (auto& [index, ms] : g_mean_ms) max_ms = std::max(max_ms, ms);
    state.counters["scene_load_ms_max"] = max_ms;
}

const bool registered = [] {
    plat::Engine probe;
    scenes::install();
    const auto count = int(probe.scene_list().size());
    // First, while nothing has been loaded in this process.
    benchmark::RegisterBenchmark("scene_load/first_splash", first_splash_load)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (int i = 0; i < count; ++i)
        benchmark::RegisterBenchmark(("scene_load/" + probe.scene_list()[size_t(i)].name).c_str(), scene_load, i)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    // Registered last, so it runs after every scene.
    benchmark::RegisterBenchmark("scene_load_max", scene_load_max)->Iterations(1);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();

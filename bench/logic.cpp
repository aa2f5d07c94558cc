// The game's logic per frame, with no rendering: physics steps, guards and their navigation, the
// level's components and the interface pass, on the headless engine, in steady state after the
// level has loaded and its intro was skipped, with a scripted player holding the stick and
// turning it slowly. A level that ends (caught, out of time) is loaded again outside the clock.
//   logic_us_per_frame_<scene>           each level scene in the list
//   logic_us_per_frame_max_level         the heaviest of them
//   logic_us_per_frame_100_guards        an open arena built by the level builder, 100 guards chasing
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string>

#include "platform/store.h"
#include "soak/player.h"

#if __has_include("scenes/level_builder.h")
#include "levels/Enemy.h"
#include "scenes/level_builder.h"
#include "scenes/level_map.h"
#define TIPTOE_HAVE_LEVEL_BUILDER 1
#endif

namespace {

constexpr double kDt = 1.0 / 60.0;

// Plays one scene with the stick held; rebuilds it (through `load`) when the level ends.
class StickPlayer {
public:
    StickPlayer(plat::Engine& engine, std::function<void()> load) : engine_(engine), load_(std::move(load)) {}

    void start() {
        fingers_.lift_all();
        step();
        load_();
        scene_ = engine_.active_scene().name;
        for (int i = 0; i < 600 && !holding(); ++i) {
            skip_intro();
            step();
        }
        for (int i = 0; i < 60; ++i) step();  // settle: first plans, first steps
    }

    // One frame; true when the level is still in play afterwards.
    bool step() {
        if (auto* stick = soak::touchable_stick(engine_)) {
            angle_ += 0.01f;
            const plat::vec2 at = stick->screen_point_for({std::sin(angle_) * 0.9f, std::cos(angle_) * 0.9f});
            if (!fingers_.is_down(1)) fingers_.down(1, stick->get_component<plat::RectWidget>()->screen_rect().center());
            else fingers_.move(1, at);
        }
        fingers_.feed(engine_.input());
        engine_.frame(kDt);
        fingers_.after_frame();
        plat::log().clear();
        return engine_.time().scale > 0 && !engine_.load_pending() && engine_.active_scene().name == scene_;
    }

private:
    bool holding() {
        auto* s = soak::touchable_stick(engine_);
        return s && s->held();
    }
    // Presses the intro's skip (or next) when it is up, as a player in a hurry does.
    void skip_intro() {
        for (plat::Button* b : soak::pressable_buttons(engine_)) {
            const std::string path = b->object().path();
            if (path.find("Intro") != std::string::npos &&
                (path.find("Skip") != std::string::npos || path.find("Next") != std::string::npos)) {
                b->on_click.invoke();
                return;
            }
        }
    }

    plat::Engine& engine_;
    std::function<void()> load_;
    std::string scene_;
    soak::Fingers fingers_;
    float angle_ = 0;
};

// The last run of each benchmark is the one reported (earlier runs size the loop).
std::map<std::string, double> g_level_us;

double play(benchmark::State& state, plat::Engine& engine, std::function<void()> load) {
    StickPlayer player(engine, std::move(load));
    player.start();
    double total_us = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool in_play = player.step();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(us / 1e6);
        total_us += us;
        if (!in_play) {
            state.PauseTiming();
            player.start();
            state.ResumeTiming();
        }
    }
    return total_us / double(state.iterations());
}

std::unique_ptr<plat::MemoryStore> opened_store() {
    auto store = std::make_unique<plat::MemoryStore>();
    for (int index = 3; index < 3 + 15; ++index) store->set("Level" + std::to_string(index), 1);
    return store;
}

void level_logic(benchmark::State& state, int index) {
    plat::log().set_echo(nullptr);
    plat::Engine engine;
    soak::install_game(engine, opened_store());
    engine.load_scene_now(1);
    const std::string name = engine.scene_list()[size_t(index)].name;
    const double us = play(state, engine, [&] { engine.load_scene_now(index); });
    g_level_us[name] = us;
    state.counters["logic_us_per_frame_" + name] = us;
}

void level_logic_max(benchmark::State& state) {
    double max_us = 0;
    for (auto _ : state)
        for (auto& [name, us] : g_level_us) max_us = std::max(max_us, us);
    state.counters["logic_us_per_frame_max_level"] = max_us;
}

#ifdef TIPTOE_HAVE_LEVEL_BUILDER
// A 60 x 40 cell arena (walls round it, a few crates) with the player at one side and 100 guards
// spread over the other two thirds, all within chase distance.
std::string arena_map() {
    const int cols = 60, rows = 40;
    std::string text =
        "level: 1\ntime: 100000\nprize: 100\nstars: 30 45 60\ncontroller: PlayerController\n"
        "hub: canvasmanager\nintro: none\nfade: none\nplayers: 1\nmap:\n";
    int guards = 0;
    for (int r = 0; r < rows; ++r) {
        std::string line(size_t(cols), '.');
        for (int c = 0; c < cols; ++c) {
            if (r == 0 || c == 0 || r == rows - 1 || c == cols - 1) line[size_t(c)] = '#';
            else if (r % 8 == 4 && c % 12 == 6) line[size_t(c)] = '=';
            else if (c > 20 && r % 3 == 1 && c % 4 == 1 && guards < 100) {
                line[size_t(c)] = '!';
                ++guards;
            }
        }
        if (r == rows / 2) line[3] = '@';
        if (r == rows / 2) line[5] = 'a';
        if (r == rows / 2) line[8] = 'A';
        text += line + "\n";
    }
    return text;
}

void guards_100(benchmark::State& state) {
    plat::log().set_echo(nullptr);
    scenes::MapError error;
    auto map = scenes::parse_level_map(arena_map(), "arena.map", error);
    if (!map) {
        state.SkipWithError(error.message().c_str());
        return;
    }
    if (map->guards.size() != 100) {
        state.SkipWithError(("the arena has " + std::to_string(map->guards.size()) + " guards").c_str());
        return;
    }
    plat::Engine engine;
    soak::install_game(engine, opened_store());
    auto list = engine.scene_list();
    list[3].build = [&] { scenes::build_level_scene(*map); };
    engine.set_scene_list(list);
    engine.load_scene_now(1);
    const double us = play(state, engine, [&] { engine.load_scene_now(3); });
    int chasing = 0;
    for (auto* agent : engine.find_all<plat::NavAgent>())
        if (!agent->is_stopped) ++chasing;
    state.counters["guards_chasing_at_end"] = chasing;
    state.counters["logic_us_per_frame_100_guards"] = us;
}
#endif

const bool registered = [] {
    plat::Engine probe;
    scenes::install();
    for (int i = 0; i < int(probe.scene_list().size()); ++i) {
        const std::string& name = probe.scene_list()[size_t(i)].name;
        if (name.find("_level") == std::string::npos) continue;
        benchmark::RegisterBenchmark(("logic/" + name).c_str(), level_logic, i)->UseManualTime()->MinTime(0.3);
    }
    benchmark::RegisterBenchmark("logic_max_level", level_logic_max)->Iterations(1);
#ifdef TIPTOE_HAVE_LEVEL_BUILDER
    benchmark::RegisterBenchmark("logic/100_guards", guards_100)->UseManualTime()->MinTime(0.5);
#endif
    return true;
}();

}  // namespace

BENCHMARK_MAIN();

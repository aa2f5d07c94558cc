// The game's logic per frame, with no rendering: physics steps, guards and their navigation, the
// level's components and the interface pass, on the headless engine, in steady state after the
// level has loaded and its intro was skipped, with a scripted player holding the stick and
// turning it slowly. A level that ends (caught, out of time) is loaded again outside the clock.
//   logic_us_per_frame_<scene>           each level scene in the list
//   logic_us_per_frame_max_level         the heaviest of them
//   logic_us_per_frame_100_guards        an open arena built by the level builder, 100 guards chasing
//   logic_us_per_guard_10, _100, _1000   what each guard adds to one larger arena's frame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/nav/nav_agent.h"
#include "platform/store.h"
#include "soak/player.h"

#if __has_include("scenes/level_builder.h")
#include "levels/Enemy.h"
#include "scenes/level_builder.h"
#include "scenes/level_map.h"
#include "scenes/game_setup.h"
#include "scenes/scene_list.h"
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
        engine_.set_time_scale(1);  // as the retry button's loader does
        scene_ = engine_.active_scene().name;
        // Through the intro (skipped once it offers a skip) until the stick is in the hand.
        for (int i = 0; i < 900 && !(i > 10 && holding()); ++i) {
            skip_intro();
            step();
        }
        for (int i = 0; i < 60; ++i) step();  // settle: first plans, first steps
        ++restarts;
    }

    // One frame; true when the level is still in play afterwards.
    bool step() {
        aim();
        engine_.frame(kDt);
        return after();
    }

    // Before a frame: the finger on the stick (the harness's own look-ups, not the game's cost).
    void aim() {
        if (auto* stick = soak::touchable_stick(engine_)) {
            angle_ += 0.01f;
            const plat::vec2 at = stick->screen_point_for({std::sin(angle_) * 0.9f, std::cos(angle_) * 0.9f});
            if (!fingers_.is_down(1)) {
                fingers_.down(1, stick->get_component<plat::RectWidget>()->screen_rect().center());
                down_frames_ = 0;
            } else if (!stick->held() && ++down_frames_ > 1) {
                fingers_.up(1);  // the stick let go of it (hidden meanwhile): lift and land again
            } else {
                fingers_.move(1, at);
            }
        } else {
            fingers_.up(1);
        }
        fingers_.feed(engine_.input());
    }

    // After a frame: true when the level is still in play.
    bool after() {
        fingers_.after_frame();
        plat::log().clear();
        // Caught, out of time, won: the controls are gone.
        plat::SceneObject* controls = engine_.find("Canvas/Gameplay");
        return controls && controls->active_in_hierarchy() && engine_.time().scale > 0 && !engine_.load_pending() &&
               engine_.active_scene().name == scene_;
    }

private:
    bool holding() {
        auto* s = soak::touchable_stick(engine_);
        return s && s->held();
    }
    // Closes an ad and presses the intro's skip (or next) when they are up, as a player in a hurry does.
    void skip_intro() {
        for (plat::Button* b : soak::pressable_buttons(engine_)) {
            const std::string path = b->object().path();
            if (path == "AdCard/Close") {
                b->on_click.invoke();
                return;
            }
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
    int down_frames_ = 0;

public:
    int restarts = 0;
};

// The last run of each benchmark is the one reported (earlier runs size the loop).
std::map<std::string, double> g_level_us;

double play(benchmark::State& state, plat::Engine& engine, std::function<void()> load) {
    StickPlayer player(engine, std::move(load));
    player.start();
    double total_us = 0;
    long frames = 0, samples = 0, moving = 0;
    for (auto _ : state) {
        player.aim();
        const auto start = std::chrono::steady_clock::now();
        engine.frame(kDt);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        const bool in_play = player.after();
        if (++frames % 32 == 0) {  // how many guards are on the move (not stopped, with a path)
            state.PauseTiming();
            ++samples;
            for (auto* agent : engine.find_all<plat::NavAgent>()) moving += !agent->is_stopped && agent->has_path();
            state.ResumeTiming();
        }
        state.SetIterationTime(us / 1e6);
        total_us += us;
        if (!in_play) {
            state.PauseTiming();
            player.start();
            state.ResumeTiming();
        }
    }
    state.counters["restarts"] = player.restarts;
    state.counters["agents_moving_mean"] = double(moving) / double(samples ? samples : 1);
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
    scenes::install_game(engine, {.store = opened_store(), .first_scene = -1});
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
// An open arena of `cols` x `rows` cells (2 m each) with walls round it and a few crates, the player
// in the middle and `guards` spread evenly over the free cells from `near` to `far` cells away.
std::string arena_map(int cols, int rows, int guards, int near, int far) {
    const int pc = cols / 2, pr = rows / 2;
    std::vector<std::pair<int, int>> spots;
    for (int r = 1; r < rows - 1; ++r)
        for (int c = 1; c < cols - 1; ++c) {
            const int d2 = (c - pc) * (c - pc) + (r - pr) * (r - pr);
            if (d2 >= near * near && d2 <= far * far && (c + r) % 2 == 0 && !(r % 6 == 3 && c % 8 == 4))
                spots.push_back({c, r});
        }
    std::vector<std::string> grid(size_t(rows), std::string(size_t(cols), '.'));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (r == 0 || c == 0 || r == rows - 1 || c == cols - 1) grid[size_t(r)][size_t(c)] = '#';
            else if (r % 6 == 3 && c % 8 == 4) grid[size_t(r)][size_t(c)] = '=';
    for (int i = 0; i < guards && !spots.empty(); ++i) {  // evenly through the candidates
        auto [c, r] = spots[size_t(i) * spots.size() / size_t(guards)];
        grid[size_t(r)][size_t(c)] = '!';
    }
    grid[size_t(pr)][size_t(pc)] = '@';
    grid[size_t(pr)][size_t(pc + 1)] = 'a';
    grid[size_t(pr) + 1][size_t(pc)] = 'A';
    std::string text =
        "level: 1\ntime: 3600\nprize: 100\nstars: 30 45 60\ncontroller: PlayerController\n"
        "hub: canvasmanager\nintro: none\nfade: none\nplayers: 1\nmap:\n";
    for (auto& line : grid) text += line + "\n";
    return text;
}

// The mean logic frame of a level built from `text` with `guards` guards, or -1 (with the error).
double arena_frame_us(benchmark::State& state, const std::string& text, size_t guards) {
    plat::log().set_echo(nullptr);
    scenes::MapError error;
    auto map = scenes::parse_level_map(text, "arena.map", error);
    if (!map) {
        state.SkipWithError(error.message().c_str());
        return -1;
    }
    if (map->guards.size() != guards) {
        state.SkipWithError(("the arena has " + std::to_string(map->guards.size()) + " guards").c_str());
        return -1;
    }
    plat::Engine engine;
    scenes::install_game(engine, {.store = opened_store(), .first_scene = -1});
    auto list = engine.scene_list();
    list[3].build = [&] { scenes::build_level_scene(*map); };
    engine.set_scene_list(list);
    engine.load_scene_now(1);
    return play(state, engine, [&] { engine.load_scene_now(3); });
}

// 100 guards in a 34 x 26 arena, every one within chase distance (30 m) of the player.
void guards_100(benchmark::State& state) {
    const double us = arena_frame_us(state, arena_map(34, 26, 100, 4, 13), 100);
    if (us >= 0) state.counters["logic_us_per_frame_100_guards"] = us;
}

// One 70 x 70 arena with 0, 10, 100 and 1000 guards spread over it in the same way (about a third
// of them within chase distance): what each guard adds to the frame, which must not grow with
// how many there are. logic_us_per_guard_N = (frame with N - frame with none) / N.
std::map<int, double> g_arena_us;
void guards_scaling(benchmark::State& state, int guards) {
    const double us = arena_frame_us(state, arena_map(70, 70, guards, 3, 34), size_t(guards));
    if (us < 0) return;
    g_arena_us[guards] = us;
    if (guards == 0) {
        state.counters["logic_us_per_frame_arena_no_guards"] = us;
    } else if (g_arena_us.count(0)) {
        state.counters["logic_us_per_guard_" + std::to_string(guards)] = (us - g_arena_us[0]) / guards;
    }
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
    for (int n : {0, 10, 100, 1000})
        benchmark::RegisterBenchmark(("logic/arena_" + std::to_string(n) + "_guards").c_str(), guards_scaling, n)
            ->UseManualTime()
            ->MinTime(0.5);
#endif
    return true;
}();

}  // namespace

BENCHMARK_MAIN();

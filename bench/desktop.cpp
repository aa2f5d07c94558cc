// Frames per second of the desktop renderer at 1280x720 (run under xvfb-run: Mesa's llvmpipe).
//
// In the game's window, drawn and swapped as the game does (src/app/desktop.cpp: the screen target,
// vsync off so the figure is the renderer's, not the display's): desktop_clear_fps, the floor, a
// window that only clears and swaps; desktop_fps, the first level in play (the tour skipped, the
// player walking back and forth); desktop_busy_fps, a crowded level of the same parts (floors,
// walls, crates, furniture, figures with outlines, shadows and sight cones, glass bottles, a goal's
// beacon, the pet and a full interface); each beside the floor as desktop_fps_vs_clear and
// desktop_busy_fps_vs_clear, and beside the four-sample clear window as ..._vs_clear_4x. On a
// software rasteriser the window draws the scene below full size (GlRenderer::scene_scale_for):
// desktop_fps_full_size and desktop_busy_fps_full_size are the same frames at full size.
//
// Offscreen with 4x multisampling and no swap (the screenshot path): desktop_offscreen_fps (the
// first level's opening), desktop_offscreen_busy_fps, desktop_pet_menu_fps, desktop_pet_house_fps.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/play_loop.h"
#include "backend/al/al_audio.h"
#include "backend/gl/font_data.h"
#include "backend/gl/offscreen.h"
#include "backend/gl/renderer.h"
#include "backend/gl/screen_target.h"
#include "backend/glfw/window.h"
#include "platform/anim/animator.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/anim/outline.h"
#include "platform/audio/baker.h"
#include "platform/camera/camera.h"
#include "platform/store.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "scenes/game_setup.h"

namespace {

constexpr int W = 1280, H = 720;

// Each context is made current before its GL objects are used or freed (both stay open).
struct Gpu {
    plat::GlfwWindow window;
    plat::GlRenderer renderer;
    plat::gl::Offscreen target;
    bool ok = false;
    Gpu() {
        ok = window.open(64, 64, "bench", false, 0) && renderer.init(plat::gl::baked_font()) &&
             target.create(W, H, 4);
    }
    ~Gpu() { window.make_current(); }
};

Gpu& gpu() {
    static Gpu g;
    g.window.make_current();
    return g;
}

// The game's window, opened as the game opens it.
struct Screen {
    plat::GlfwWindow window;
    plat::GlRenderer renderer;
    std::unique_ptr<plat::gl::ScreenTarget> target;
    bool ok = false;
    Screen() {
        ok = window.open(W, H, "bench", true, 0) && renderer.init(plat::gl::baked_font());
        if (!ok) return;
        window.set_vsync(false);
        target = std::make_unique<plat::gl::ScreenTarget>(4, renderer.software());
    }
    ~Screen() { window.make_current(); }
};

Screen& screen() {
    static Screen s;
    s.window.make_current();
    return s;
}

double clear_fps = 0, clear_4x_fps = 0;  // desktop_clear_fps and _4x of this run, for the ratios

void frame_rate(benchmark::State& state, const char* figure) {
    const double fps = double(state.iterations()) / state.counters["seconds"];
    state.counters.erase("seconds");
    state.counters[figure] = fps;
    if (clear_fps > 0) state.counters[std::string(figure) + "_vs_clear"] = fps / clear_fps;
    if (clear_4x_fps > 0) state.counters[std::string(figure) + "_vs_clear_4x"] = fps / clear_4x_fps;
}

// Frames until the loop stops, each cleared, resolved and swapped as the game's are; the time is
// taken around the whole run (the swap is where the frame is handed over). With `samples` the
// target of a GPU is forced (desktop_clear_4x_fps: the multisampled window the game opened before
// it knew software rasterisers).
void BM_WindowClear(benchmark::State& state, int samples, const char* figure) {
    Screen& s = screen();
    if (!s.ok) {
        state.SkipWithError("no GL ES 3.0 window (run under xvfb-run)");
        return;
    }
    plat::gl::ScreenTarget forced(samples, false);
    plat::gl::ScreenTarget& target = samples > 0 ? forced : *s.target;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        target.begin(W, H);
        glClearColor(0.16f, 0.10f, 0.28f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        target.end();
        s.window.swap();
    }
    glFinish();
    const double fps = double(state.iterations()) /
                       std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    (samples == 0 ? clear_fps : clear_4x_fps) = fps;
    state.counters[figure] = fps;
}
BENCHMARK_CAPTURE(BM_WindowClear, game, 0, "desktop_clear_fps")->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowClear, msaa4, 4, "desktop_clear_4x_fps")
    ->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Plays `engine` in the window: `warm_up` frames first (the tour's end, the first frames' one-time
// work), then `setup` once, then the timed frames, the player walking up for a second and back.
// The scene is drawn at the game's window's scale, or at full size when `full_size`.
void play_in_window(benchmark::State& state, plat::Engine& engine, const char* figure, bool full_size,
                    const std::function<void(app::PlayLoop&, app::WindowInput&)>& setup) {
    Screen& s = screen();
    if (!s.ok) {
        state.SkipWithError("no GL ES 3.0 window (run under xvfb-run)");
        return;
    }
    s.renderer.set_scene_scale(full_size ? 1.0f : plat::GlRenderer::scene_scale_for(s.renderer.software()));
    app::PlayLoop loop(engine, &s.renderer);
    app::WindowInput in;
    in.width = W;
    in.height = H;
    in.pointer = {-1.0f, -1.0f};
    auto frame = [&] {
        s.target->begin(W, H);
        loop.frame(1.0 / 60.0, in);
        s.target->end();
        s.window.swap();
    };
    setup(loop, in);
    for (int i = 0; i < 30; ++i) frame();
    glFinish();
    long n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const bool up = (n++ / 60) % 2 == 0;
        in.keys[size_t(plat::Key::w)] = up;
        in.keys[size_t(plat::Key::s)] = !up;
        frame();
    }
    glFinish();
    state.counters["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frame_rate(state, figure);
    state.counters["draw_calls"] = double(s.renderer.last_stats().draw_calls);
    state.counters["lamps"] = double(s.renderer.last_stats().point_lights);
    state.counters["scene_scale"] = double(s.renderer.scene_scale());
    if (engine.active_scene().name != "03_level01" && std::string(figure).starts_with("desktop_fps"))
        state.SkipWithError("the level ended while it was measured");
}

// With the game's sound (its OpenAL device, or silence without one, and the clips it bakes).
void BM_WindowLevel(benchmark::State& state, bool full_size, const char* figure) {
    plat::log().set_echo(nullptr);
    plat::Engine engine;
    auto audio = std::make_unique<plat::AlAudio>();
    audio->init();
    plat::ClipBaker::shared().start_worker();
    scenes::install_game(engine, {.audio = std::move(audio), .wait_for_clips = true});
    engine.load_scene_now(engine.scene_index("03_level01"));
    play_in_window(state, engine, figure, full_size, [&](app::PlayLoop& loop, app::WindowInput& in) {
        // Past the level's opening: frames until the tour's Skip shows (ten seconds at most), a tap on it.
        const plat::SceneObject* skip = nullptr;
        for (int i = 0; i < 600 && !(skip && skip->active_in_hierarchy()); ++i) {
            loop.frame(1.0 / 60.0, in);
            skip = engine.find("Canvas/Intro/Text/Skip");
        }
        const auto* rect = skip ? skip->get_component<plat::RectWidget>() : nullptr;
        if (!rect || !skip->active_in_hierarchy()) return state.SkipWithError("no Skip on level 1's tour");
        in.pointer = rect->screen_rect().center();
        in.pointer_down = true;
        loop.frame(1.0 / 60.0, in);
        in.pointer_down = false;
        loop.frame(1.0 / 60.0, in);
        in.pointer = {-1.0f, -1.0f};
        for (int i = 0; i < 90; ++i) loop.frame(1.0 / 60.0, in);  // the camera settles behind the player
    });
    plat::ClipBaker::shared().stop_worker();
}
BENCHMARK_CAPTURE(BM_WindowLevel, scaled, false, "desktop_fps")->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowLevel, full_size, true, "desktop_fps_full_size")
    ->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void run_frames(benchmark::State& state, plat::Engine& engine) {
    Gpu& g = gpu();
    app::PlayLoop loop(engine, &g.renderer);
    app::WindowInput in;
    in.width = W;
    in.height = H;
    for (int i = 0; i < 30; ++i) {  // past the first frames' one-time work
        g.target.bind();
        loop.frame(1.0 / 60.0, in);
    }
    glFinish();
    for (auto _ : state) {
        g.target.bind();
        loop.frame(1.0 / 60.0, in);
        glFinish();  // count the drawing, not just its submission
    }
    state.counters["draw_calls"] = double(g.renderer.last_stats().draw_calls);
    state.counters["instances"] = double(g.renderer.last_stats().instances);
}

// A scene as the game builds it, its frame rate reported as `figure`.
void BM_Scene(benchmark::State& state, const char* scene, const char* figure) {
    if (!gpu().ok) {
        state.SkipWithError("no GL ES 3.0 context (run under xvfb-run)");
        return;
    }
    plat::log().set_echo(nullptr);
    plat::Engine engine;
    scenes::install_game(engine);
    engine.load_scene_now(engine.scene_index(scene));
    run_frames(state, engine);
    state.counters[figure] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Scene, level01, "03_level01", "desktop_offscreen_fps")->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_Scene, pet_menu, "018_Pet_Menu", "desktop_pet_menu_fps")
    ->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_Scene, pet_house, "019_Pet_House", "desktop_pet_house_fps")
    ->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

plat::MeshRenderer* mesh(plat::Engine& e, plat::MeshKind kind, plat::vec3 pos, plat::vec3 scale, plat::vec4 colour) {
    plat::SceneObject* o = e.create_object("m");
    o->set_position(pos);
    o->transform.local_scale = scale;
    auto* m = o->add_component<plat::MeshRenderer>();
    m->kind = kind;
    m->material.color = colour;
    return m;
}

void build_busy_level(plat::Engine& e) {
    e.open_empty_scene("Busy");
    e.build([&] {
        plat::SceneObject* cam = e.create_object("Main Camera");
        cam->add_component<plat::Camera>()->is_main = true;
        cam->set_position({12, 14, -4});
        cam->set_rotation(glm::angleAxis(glm::radians(50.0f), plat::vec3(1, 0, 0)));
        for (int x = 0; x < 24; ++x)
            for (int z = 0; z < 24; ++z) {
                mesh(e, plat::MeshKind::cube, {x, -0.1f, z}, {1, 0.2f, 1},
                     (x + z) % 2 ? plat::vec4(0.8f, 0.78f, 0.72f, 1) : plat::vec4(0.74f, 0.72f, 0.66f, 1));
                if (x == 0 || z == 0 || x == 23 || z == 23)
                    mesh(e, plat::MeshKind::cube, {x, 1, z}, {1, 2, 1}, plat::vec4(0.5f, 0.55f, 0.7f, 1));
            }
        for (int i = 0; i < 40; ++i)
            mesh(e, plat::MeshKind::cube, {2 + (i * 7) % 19, 0.5f, 2 + (i * 11) % 19}, {1, 1, 1},
                 plat::vec4(0.7f, 0.5f, 0.3f, 1))->blob_shadow = true;
        // Three of each piece of furniture, along the far half of the room.
        for (size_t k = size_t(plat::MeshKind::shelf); k <= size_t(plat::MeshKind::rug); ++k)
            for (int i = 0; i < 3; ++i)
                mesh(e, plat::MeshKind(k), {2.5f + float(k - size_t(plat::MeshKind::shelf)) * 2.0f, 0.75f, 9.5f + i * 4.0f},
                     {1.6f, 1.5f, 1.0f}, plat::vec4(0.6f, 0.5f, 0.4f, 1));
        for (int i = 0; i < 8; ++i) {
            auto* m = mesh(e, plat::MeshKind::character, {4 + i * 2, 1, 6 + (i % 3) * 4}, {1, 1, 1}, plat::vec4(1));
            m->blob_shadow = true;
            auto* a = m->object().add_component<plat::Animator>();
            a->avatar = i;
            a->set_bool("Run", i % 2 == 0);
            if (i == 0) m->object().add_component<plat::Outline>();
            // Each figure's sight on the floor, as long as a guard's reach.
            auto* sight = mesh(e, plat::MeshKind::fan, {4 + i * 2, 0.03f, 6 + (i % 3) * 4}, {30, 1, 30},
                               plat::vec4(1, 0.3f, 0.2f, 0.3f));
            sight->material.blend = plat::Blend::glow;
            sight->object().set_rotation(glm::angleAxis(float(i), plat::vec3(0, 1, 0)));
        }
        // The goal's beacon, over the far wall.
        mesh(e, plat::MeshKind::beacon, {12, 4, 22}, {2.4f, 8, 2.4f}, plat::vec4(1, 0.9f, 0.5f, 0.6f))->material.blend =
            plat::Blend::glow_over;
        auto* pet = mesh(e, plat::MeshKind::pet, {12, 0.5f, 14}, {1, 1, 1}, plat::vec4(0.95f, 0.7f, 0.4f, 1));
        pet->object().add_component<plat::Animator>()->set_bool("Talking", true);
        for (int i = 0; i < 12; ++i) {
            auto* b = mesh(e, plat::MeshKind::bottle, {3 + i * 1.5f, 0.5f, 18}, {0.4f, 0.8f, 0.4f},
                           plat::vec4(0.4f, 0.9f, 0.7f, 1));
            b->material.glossy = 0.9f;
            b->blob_shadow = true;
        }
        plat::SceneObject* canvas = plat::make_canvas("Canvas");
        for (int i = 0; i < 12; ++i) {
            plat::SceneObject* b = e.create_object("Button", canvas);
            plat::add_rect(b, {0.1f + 0.07f * float(i), 0.1f}, {0, 0}, {120, 120});
            b->add_component<plat::Image>()->corner_px = 20;
            plat::SceneObject* t = e.create_object("Label", b);
            t->add_component<plat::RectWidget>()->stretch();
            t->add_component<plat::Text>()->text = "Hide " + std::to_string(i);
        }
    });
}

void BM_BusyLevel(benchmark::State& state) {
    if (!gpu().ok) {
        state.SkipWithError("no GL ES 3.0 context (run under xvfb-run)");
        return;
    }
    plat::Engine e;
    build_busy_level(e);
    run_frames(state, e);
    state.counters["desktop_offscreen_busy_fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusyLevel)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_WindowBusyLevel(benchmark::State& state, bool full_size, const char* figure) {
    plat::Engine e;
    build_busy_level(e);
    play_in_window(state, e, figure, full_size, [](app::PlayLoop&, app::WindowInput&) {});
}
BENCHMARK_CAPTURE(BM_WindowBusyLevel, scaled, false, "desktop_busy_fps")
    ->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowBusyLevel, full_size, true, "desktop_busy_fps_full_size")
    ->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

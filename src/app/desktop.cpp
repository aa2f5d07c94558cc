// The desktop driver: the game in a GLFW window with GL ES 3.0 and OpenAL, and
// `tiptoe --screenshot SCENE OUT.png [--frames N] [--size WxH] [--press PATH]...`, which renders a
// scene offscreen.
#ifdef TIPTOE_HAVE_DESKTOP

#include <GLES3/gl3.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "app/icon_art.h"
#include "app/launch_clock.h"
#include "app/log_echo.h"
#include "app/options.h"
#include "app/play_loop.h"
#include "backend/al/al_audio.h"
#include "platform/audio/baker.h"
#include "backend/gl/font_data.h"
#include "backend/gl/offscreen.h"
#include "backend/gl/renderer.h"
#include "backend/gl/screen_target.h"
#include "backend/gl/screenshot.h"
#include "backend/glfw/glfw_gamepad.h"
#include "backend/glfw/window.h"
#include "backend/posix/desktop_device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "scenes/game_setup.h"

namespace {

// Ctrl-C or a plain kill ends the game as closing its window does: the progress is written first.
volatile std::sig_atomic_t g_stop = 0;
void on_stop_signal(int) { g_stop = 1; }

int screenshot(const app::Options& o) {
    const int frames = int(o.frames.value_or(30)), w = o.width, h = o.height;
    app::echo_log_to_stdout();

    // The window stays hidden; the picture is drawn into a framebuffer of its own size.
    plat::GlfwWindow window;
    if (!window.open(64, 64, "Tiptoe", false, 0)) return 1;
    plat::GlRenderer renderer;
    if (!renderer.init(plat::gl::baked_font())) return 1;
    // Sampled as the window would be on this machine, so the picture is what a player sees.
    plat::gl::Offscreen target;
    if (!target.create(w, h, plat::gl::ScreenTarget(4, renderer.software()).samples())) return 1;
    // The scene at full size, the pictures tests compare exact; at the window's scale only when
    // TIPTOE_GL_SCENE_SCALE asks (to see what the scale costs).
    if (std::getenv("TIPTOE_GL_SCENE_SCALE")) renderer.set_scene_scale(plat::GlRenderer::scene_scale_for(renderer.software()));

    plat::Engine engine;
    scenes::install_game(engine);  // progress in memory: a screenshot never touches the player's
    const int index = engine.scene_index(o.scene);
    if (index < 0) {
        std::fprintf(stderr, "tiptoe: no scene named '%s'\n", plat::printable(o.scene).c_str());
        return 2;
    }
    engine.load_scene_now(index);
    app::PlayLoop loop(engine, &renderer);
    app::WindowInput in;
    in.width = w;
    in.height = h;
    in.pointer = {-1.0f, -1.0f};
    auto run_frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            target.bind();
            loop.frame(1.0 / 60.0, in);
            // Nothing is swapped offscreen; without a flush the driver keeps every frame's work queued.
            glFlush();
        }
    };
    run_frames(frames);
    // Each --press PATH taps that button's centre as a finger would, then runs --frames again.
    for (const std::string& path : o.presses) {
        const plat::SceneObject* obj = engine.find(path);
        const auto* rect = obj ? obj->get_component<plat::RectWidget>() : nullptr;
        if (!rect || !obj->active_in_hierarchy()) {
            std::fprintf(stderr, "tiptoe: --press %s: no such visible widget in %s\n", plat::printable(path).c_str(),
                         engine.active_scene().name.c_str());
            return 2;
        }
        in.pointer = rect->screen_rect().center();
        in.pointer_down = true;
        run_frames(1);
        in.pointer_down = false;
        run_frames(1);
        in.pointer = {-1.0f, -1.0f};
        run_frames(frames);
    }
    std::vector<uint8_t> px = target.read_rgba();
    if (!plat::write_png(o.out, px, w, h)) return 1;
    std::printf("screenshot: %s after %llu frames in %s (%dx%d)\n", engine.active_scene().name.c_str(),
                (unsigned long long)loop.frames(), plat::printable(o.out).c_str(), w, h);
    app::flush_stdout();
    return 0;
}

// How long the first frame took to reach the screen, from the program's start; printed at once,
// so a launcher reading the line also sees when it came.
void print_first_frame_time() {
    std::printf("first frame shown %.1f ms after launch\n", app::ms_since_launch());
    app::flush_stdout();
}

// The window's own icon, the installed icon set's drawing.
std::vector<plat::WindowIcon> window_icons() {
    std::vector<plat::WindowIcon> icons;
    for (int size : {32, 48, 64}) icons.push_back({size, app::draw_icon(size)});
    return icons;
}

int play(const app::Options& o, std::unique_ptr<plat::ProgressStore>& store) {
    // --frames N or --seconds S (of real time, however fast the frames come) end the game, for
    // checks and measurements; without them it plays until closed.
    const long frame_limit = o.frames.value_or(0);
    const double time_limit = o.seconds.value_or(0);
    plat::GlfwWindow window;
    window.set_class_name(TIPTOE_APP_ID);  // the desktop entry's StartupWMClass
    // No samples in the window itself: the screen target adds them where they are cheap.
    if (!window.open(1280, 720, "Tiptoe", true, 0)) return -1;  // no display: play headless
    window.set_vsync(true);
    plat::GlRenderer renderer;
    // Each program compiled where it is first drawn with: the first frame waits only for the
    // splash's; the rest are compiled one a frame after it is shown.
    if (!renderer.init_on_demand(plat::gl::baked_font())) return 1;
    plat::gl::ScreenTarget screen(4, renderer.software());
    // The scene below full size where its pixels cost the frame; the interface stays full size.
    renderer.set_scene_scale(plat::GlRenderer::scene_scale_for(renderer.software()));

    int first_scene = 0;
    if (!o.start_scene.empty()) {
        plat::Engine names;  // the game's scene list, to look the name up before the game starts
        scenes::install_game(names, {.first_scene = -1});
        first_scene = names.scene_index(o.start_scene);
        if (first_scene < 0) {
            std::fprintf(stderr, "tiptoe: no scene named '%s'\n", plat::printable(o.start_scene).c_str());
            return 2;
        }
    }
    plat::Engine engine;
    auto device = std::make_unique<plat::DesktopDevice>(engine.settings());
    plat::DesktopDevice& dev = *device;
    // The device opens once the first frame is shown; sounds asked for before then wait for it.
    auto audio = std::make_unique<plat::AlAudio>();
    plat::AlAudio& al = *audio;
    // The sounds are made on a worker while the window shows its first frames.
    plat::ClipBaker::shared().start_worker();
    scenes::install_game(engine, {.store = std::move(store),
                                  .settings_file = scenes::default_settings_file(),
                                  .device = std::move(device),
                                  .audio = std::move(audio),
                                  .wait_for_clips = true,
                                  .first_scene = first_scene});
    if (o.fullscreen) window.set_fullscreen(true);

    app::PlayLoop loop(engine, &renderer);
    app::WindowInput in;
    double last = glfwGetTime();
    bool f11_was_down = false;
    const double started = last;
    std::signal(SIGINT, on_stop_signal);
    std::signal(SIGTERM, on_stop_signal);
    while (!window.should_close() && !dev.quit_requested() && !g_stop &&
           (frame_limit == 0 || loop.frames() < uint64_t(frame_limit)) &&
           (time_limit == 0 || glfwGetTime() - started < time_limit)) {
        window.poll();
        const plat::KeyQueue::Keys& keys = window.next_keys();
        const bool f11 = keys[size_t(plat::Key::f11)];
        if (f11 && !f11_was_down) window.set_fullscreen(!window.fullscreen());
        f11_was_down = f11;
        // Without focus the game pauses as under an ad card; losing it writes the progress.
        engine.set_focused(window.focused());

        const glm::ivec2 fb = window.framebuffer_size();
        in.width = fb.x;
        in.height = fb.y;
        const plat::PointerFrame mouse = window.next_pointer_frame();
        in.pointer = mouse.pointer;
        in.pointer_down = mouse.pointer_down;
        std::copy(keys.begin(), keys.end(), in.keys.begin());
        in.pad = plat::read_glfw_gamepad();
        const double now = glfwGetTime();
        screen.begin(fb.x, fb.y);
        loop.frame(now - last, in);
        screen.end();
        last = now;
        window.swap();
        // For measurements (scripts/bench times the launch to here against a bare window).
        if (loop.frames() == 1) {
            if (frame_limit > 0 || time_limit > 0) print_first_frame_time();
            // After the first frame: none of these must delay it.
            al.init();  // no device: one log line, then silence
            window.set_icon(window_icons());
        } else {
            renderer.warm_up();
        }
    }
    engine.store().flush();
    plat::ClipBaker::shared().stop_worker();
    if (frame_limit > 0 || time_limit > 0) {
        const double seconds = glfwGetTime() - started;
        std::printf("played %llu frames in %.2f s, last scene %s\n", (unsigned long long)loop.frames(), seconds,
                    engine.active_scene().name.c_str());
        app::flush_stdout();
    }
    return 0;
}

}  // namespace

int run_desktop(const app::Options& options, std::unique_ptr<plat::ProgressStore>& store) {
    return options.mode == app::Mode::screenshot ? screenshot(options) : play(options, store);
}

#endif

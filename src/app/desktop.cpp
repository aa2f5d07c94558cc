// The desktop driver: the game in a GLFW window with GL ES 3.0 and OpenAL, and
// `tiptoe --screenshot SCENE OUT.png [--frames N] [--size WxH] [--press PATH]...`, which renders a
// scene offscreen.
#ifdef TIPTOE_HAVE_DESKTOP

#include <GLES3/gl3.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "app/log_echo.h"
#include "app/play_loop.h"
#include "backend/al/al_audio.h"
#include "platform/audio/baker.h"
#include "platform/audio/mixer.h"
#include "backend/gl/font_data.h"
#include "backend/gl/offscreen.h"
#include "backend/gl/renderer.h"
#include "backend/gl/screenshot.h"
#include "backend/glfw/glfw_gamepad.h"
#include "backend/glfw/window.h"
#include "backend/posix/desktop_device.h"
#include "platform/engine.h"
#include "platform/settings.h"
#include "backend/posix/store_file.h"
#include "platform/ui/ui.h"

namespace {

// Ctrl-C or a plain kill ends the game as closing its window does: the progress is written first.
volatile std::sig_atomic_t g_stop = 0;
void on_stop_signal(int) { g_stop = 1; }

const char* arg_after(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return nullptr;
}

bool parse_size(const char* text, int& w, int& h) {
    char x = 0;
    int used = 0;
    return text && std::sscanf(text, "%d%c%d%n", &w, &x, &h, &used) == 3 && text[used] == '\0' &&
           (x == 'x' || x == 'X') && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

int screenshot(int argc, char** argv, int at) {
    if (at + 2 >= argc) {
        std::fprintf(stderr, "usage: tiptoe --screenshot SCENE OUT.png [--frames N] [--size WxH] [--press PATH]...\n");
        return 2;
    }
    const std::string scene = argv[at + 1], out = argv[at + 2];
    int frames = 30, w = 1280, h = 720;
    if (const char* f = arg_after(argc, argv, "--frames")) {
        char* end = nullptr;
        long n = std::strtol(f, &end, 10);
        if (*f == '\0' || *end != '\0' || n < 1 || n > 100000) {
            std::fprintf(stderr, "tiptoe: --frames wants a whole number from 1, not '%s'\n", f);
            return 2;
        }
        frames = int(n);
    }
    if (const char* s = arg_after(argc, argv, "--size"); s && !parse_size(s, w, h)) {
        std::fprintf(stderr, "tiptoe: --size wants WIDTHxHEIGHT, as 1280x720, not '%s'\n", s);
        return 2;
    }
    app::echo_log_to_stdout();

    // The window stays hidden; the picture is drawn into a framebuffer of its own size.
    plat::GlfwWindow window;
    if (!window.open(64, 64, "Tiptoe", false, 0)) return 1;
    plat::GlRenderer renderer;
    if (!renderer.init(plat::gl::baked_font())) return 1;
    plat::gl::Offscreen target;
    if (!target.create(w, h, 4)) return 1;

    plat::Engine engine;
    engine.set_store(std::make_unique<plat::MemoryStore>());  // a screenshot never touches progress
    app::install_game(engine);
    const int index = engine.scene_index(scene);
    if (index < 0) {
        std::fprintf(stderr, "tiptoe: no scene named '%s'\n", scene.c_str());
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
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--press") != 0) continue;
        const plat::SceneObject* o = engine.find(argv[i + 1]);
        const auto* rect = o ? o->get_component<plat::RectWidget>() : nullptr;
        if (!rect || !o->active_in_hierarchy()) {
            std::fprintf(stderr, "tiptoe: --press %s: no such visible widget in %s\n", argv[i + 1],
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
    if (!plat::write_png(out, px, w, h)) return 1;
    std::printf("screenshot: %s after %llu frames in %s (%dx%d)\n", engine.active_scene().name.c_str(),
                (unsigned long long)loop.frames(), out.c_str(), w, h);
    return 0;
}

// The wall clock when the first frame was handed to the screen, for a launcher to subtract its own.
void print_first_frame_clock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::printf("first frame shown at %.3f ms\n", double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6);
    std::fflush(stdout);
}

int play(int argc, char** argv) {
    // --frames N ends the game after N frames (checks and measurements); without it, it plays until closed.
    long frame_limit = 0;
    if (const char* f = arg_after(argc, argv, "--frames")) {
        char* end = nullptr;
        frame_limit = std::strtol(f, &end, 10);
        if (*f == '\0' || *end != '\0' || frame_limit < 1) {
            std::fprintf(stderr, "tiptoe: --frames wants a whole number from 1, not '%s'\n", f);
            return 2;
        }
    }
    // --seconds S ends it after S seconds of real time, however fast the frames come.
    double time_limit = 0;
    if (const char* f = arg_after(argc, argv, "--seconds")) {
        char* end = nullptr;
        time_limit = std::strtod(f, &end);
        if (*f == '\0' || *end != '\0' || !(time_limit > 0) || time_limit > 1e6) {
            std::fprintf(stderr, "tiptoe: --seconds wants a positive number, not '%s'\n", f);
            return 2;
        }
    }
    app::echo_log_to_stdout();
    plat::GlfwWindow window;
    if (!window.open(1280, 720, "Tiptoe", true, 4)) return -1;  // no display: play headless
    window.set_vsync(true);
    plat::GlRenderer renderer;
    if (!renderer.init(plat::gl::baked_font())) return 1;

    plat::Engine engine;
    const char* store_path = arg_after(argc, argv, "--store");
    auto store = std::make_unique<plat::FileStore>(store_path ? store_path : plat::FileStore::default_path());
    store->load();
    engine.set_store(std::move(store));
    engine.settings().load_file(plat::Settings::default_path());
    auto device = std::make_unique<plat::DesktopDevice>(engine.settings());
    plat::DesktopDevice& dev = *device;
    engine.set_device(std::move(device));
    auto audio = std::make_unique<plat::AlAudio>();
    audio->init();  // no device: one log line, then silence
    engine.set_audio(std::move(audio));
    // The sounds are made on a worker while the window shows its first frames.
    plat::ClipBaker::shared().start_worker();
    engine.mixer().set_wait_for_clips(true);
    app::install_game(engine);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--fullscreen") == 0) window.set_fullscreen(true);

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
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        loop.frame(now - last, in);
        last = now;
        window.swap();
        // For measurements (scripts/bench times the launch to here against a bare window).
        if (loop.frames() == 1 && (frame_limit > 0 || time_limit > 0)) print_first_frame_clock();
    }
    engine.store().flush();
    plat::ClipBaker::shared().stop_worker();
    if (frame_limit > 0 || time_limit > 0) {
        const double seconds = glfwGetTime() - started;
        std::printf("played %llu frames in %.2f s, last scene %s\n", (unsigned long long)loop.frames(), seconds,
                    engine.active_scene().name.c_str());
    }
    return 0;
}

}  // namespace

int run_desktop(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--screenshot") == 0) return screenshot(argc, argv, i);
    return play(argc, argv);
}

#endif

// The web driver: the game in the page's canvas with WebGL2 (GL ES 3.0), Emscripten's OpenAL and
// the browser backend, stepped once per animation frame through the shared play loop.
// Built only by the web preset (Emscripten).
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>

#include "app/log_echo.h"
#include "app/web_app.h"
#include "backend/gl/font_data.h"
#include "backend/web/web_gamepad.h"
#include "backend/web/web_device.h"
#include "backend/web/web_js.h"
#include "backend/web/web_store.h"
#include "platform/audio/baker.h"
#include "scenes/game_setup.h"

namespace app {
WebApp* the_app = nullptr;
}  // namespace app

using app::the_app;
using app::WebApp;

namespace {

// Game lines go to the console folded as on the terminal: information as console.info. The engine's
// errors ("[module] where: what") are the page's errors; the game's own error-level lines are its
// events (a win, a fail), shown as warnings so a level ending is not a page error.
void echo_log_to_console() {
    app::echo_log([](const plat::LogLine& line) {
        const char* text = line.text.c_str();
        if (line.level == plat::LogLevel::info) emscripten_log(EM_LOG_CONSOLE | EM_LOG_INFO, "%s", text);
        else if (line.text.starts_with('[')) emscripten_log(EM_LOG_CONSOLE | EM_LOG_ERROR, "%s", text);
        else emscripten_log(EM_LOG_CONSOLE | EM_LOG_WARN, "error: %s", text);
    });
}

constexpr double kBakeSliceSeconds = 0.003;

void frame() {
    WebApp& a = *the_app;
    const double now = emscripten_get_now() / 1000.0;
    const glm::ivec2 size = a.input->fit_canvas();
    plat::PointerFrame pf = a.input->next_frame();
    app::WindowInput in;
    in.width = size.x;
    in.height = size.y;
    in.pixel_density = a.input->pixel_density();
    in.safe_area = a.input->safe_area();
    in.touch_screen = a.input->touch_screen();
    in.pointer = pf.pointer;
    in.pointer_down = pf.pointer_down;
    in.touches = std::move(pf.touches);
    const plat::KeyQueue::Keys& keys = a.input->next_keys();
    std::copy(keys.begin(), keys.end(), in.keys.begin());
    in.pad = plat::read_web_gamepad();
    // A hidden or unfocused page pauses the game as an ad card does; the time away is no frame's.
    const bool focused = a.input->focused();
    if (focused != a.engine.focused()) {
        a.engine.set_focused(focused);
        if (focused) a.last = now;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    a.loop->frame(now - a.last, in);
    a.last = now;
    // No threads in this build: the sounds are made a few milliseconds at a time between frames.
    if (a.first_frame_told) plat::ClipBaker::shared().run_for(kBakeSliceSeconds);
    if (!a.first_frame_told) {
        a.first_frame_told = true;
        // The game waits under the page's "Tap to play" cover, so nothing is missed while it is up.
        if (!a.playing) emscripten_pause_main_loop();
        tiptoe_first_frame();
    }
}

}  // namespace

extern "C" {

// The page calls this when it is hidden or closed: the progress must be written now.
EMSCRIPTEN_KEEPALIVE void tiptoe_flush_store() {
    if (the_app) the_app->engine.store().flush();
}

// The page was put away (pagehide) or shown again (pageshow): the game pauses while it is away.
EMSCRIPTEN_KEEPALIVE void tiptoe_page_hidden(int hidden) {
    if (the_app && the_app->input) the_app->input->set_page_hidden(hidden != 0);
}

// The shell's turn-your-phone hint came up over the game (1) or went (0).
EMSCRIPTEN_KEEPALIVE void tiptoe_upright(int upright) {
    if (the_app && the_app->input) the_app->input->set_upright(upright != 0);
}

// The cover was tapped: the game runs from here on.
EMSCRIPTEN_KEEPALIVE void tiptoe_play() {
    if (!the_app || the_app->playing) return;
    the_app->playing = true;
    the_app->last = emscripten_get_now() / 1000.0;  // the wait under the cover is not game time
    // The browser's audio context is slow to make and stays suspended until a tap anyway: it is
    // made here, inside the tap, so the page resumes it with the others. The splash's bar counts
    // the time it takes.
    if (the_app->audio) the_app->audio->init();
    if (the_app->first_frame_told) emscripten_resume_main_loop();
}

}  // extern "C"

namespace {

// Start-up runs as a chain of short tasks rather than one long one, so the page stays responsive
// (its loading bar moves, a tap is not held up) while the game gets ready: the WebGL context, the
// renderer, the store and sound, then the game and its loop.
void start_game(void*) {
    WebApp& a = *the_app;
    a.engine.load_scene_now(0);
    a.loop = std::make_unique<app::PlayLoop>(a.engine, &a.renderer);
    a.last = emscripten_get_now() / 1000.0;
    emscripten_set_main_loop(frame, 0, false);
}

void start_store_and_sound(void*) {
    plat::Engine& e = the_app->engine;
    auto store = std::make_unique<plat::WebStore>();
    store->load();
    // Silent until its device opens at the tap (tiptoe_play); nothing plays under the cover.
    auto audio = std::make_unique<plat::AlAudio>();
    the_app->audio = audio.get();
    scenes::install_game(e, {.store = std::move(store),
                             .device = std::make_unique<plat::WebDevice>(e.settings()),
                             .audio = std::move(audio),
                             .wait_for_clips = true,
                             .first_scene = -1});
    emscripten_async_call(start_game, nullptr, 0);
}

// The renderer's meshes and atlas go up a few at a time, each task kept short even on a slow phone.
constexpr double kStartSliceMs = 12.0;

void renderer_steps(void*) {
    const double until = emscripten_get_now() + kStartSliceMs;
    bool more = true;
    while (more && emscripten_get_now() < until) more = the_app->renderer.init_step();
    if (more) {
        emscripten_async_call(renderer_steps, nullptr, 0);
        return;
    }
    if (!the_app->renderer.ready()) {
        plat::log_error("[web] the renderer could not start");
        return;
    }
    emscripten_async_call(start_store_and_sound, nullptr, 0);
}

void start_renderer(void*) {
    // Where the browser compiles shaders on threads of its own, the steps ask whether each is done;
    // elsewhere each step waits for one.
    using Start = plat::GlRenderer::ShaderStart;
    const bool parallel = emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                                            "KHR_parallel_shader_compile");
    if (!the_app->renderer.begin_init(plat::gl::baked_font(), parallel ? Start::poll : Start::one_at_a_time)) {
        plat::log_error("[web] the renderer could not start");
        return;
    }
    emscripten_async_call(renderer_steps, nullptr, 0);
}

// The WebGL context is the slowest single piece of start-up: it gets a task of its own, apart from
// the module's instantiation.
void open_window(void*) {
    WebApp& a = *the_app;
    // The canvas is sized to its box before the context is made, so its drawing buffer is
    // allocated once. At two device pixels per CSS pixel (phones) edges are already fine and 4x
    // multisampling would quadruple the buffer's memory and fill for no visible gain; below that
    // (a desktop browser) it keeps the edges smooth.
    const glm::ivec2 size = a.input->size().x > 1 ? a.input->size() : glm::ivec2(1280, 720);
    const int samples = a.input->pixel_density() >= 2 ? 0 : 4;
    if (!a.window.open(size.x, size.y, "Tiptoe", true, samples)) {
        plat::log_error("[web] no WebGL2 context: this browser cannot show the game");
        return;
    }
    emscripten_async_call(start_renderer, nullptr, 0);
}

}  // namespace

int main() {
    echo_log_to_console();
    the_app = new WebApp();  // lives as long as the page
    the_app->input = std::make_unique<plat::WebInput>("#canvas");
    emscripten_async_call(open_window, nullptr, 0);
    return 0;
}

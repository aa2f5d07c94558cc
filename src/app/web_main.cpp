// The web driver: the game in the page's canvas with WebGL2 (GL ES 3.0), Emscripten's OpenAL and
// the browser backend, stepped once per animation frame through the shared play loop.
// Built only by the web preset (Emscripten).
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "app/log_echo.h"
#include "app/play_loop.h"
#include "backend/al/al_audio.h"
#include "backend/gl/font_data.h"
#include "backend/gl/renderer.h"
#include "backend/glfw/window.h"
#include "backend/web/web_gamepad.h"
#include "backend/web/web_device.h"
#include "backend/web/web_input.h"
#include "backend/web/web_js.h"
#include "backend/web/web_store.h"
#include "platform/audio/audio.h"
#include "platform/audio/baker.h"
#include "platform/audio/mixer.h"
#include "platform/audio/source.h"
#include "platform/character/on_screen_stick.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace {

struct WebApp {
    plat::Engine engine;
    plat::GlfwWindow window;
    plat::GlRenderer renderer;
    std::unique_ptr<plat::WebInput> input;
    plat::AlAudio* audio = nullptr;  // the engine's; its device opens at the cover's tap
    std::unique_ptr<app::PlayLoop> loop;
    double last = 0;
    bool first_frame_told = false;
    bool playing = false;  // the player tapped the cover
};
WebApp* the_app = nullptr;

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

// JSON string body with quotes and control characters escaped.
std::string json_text(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            continue;
        }
        out += c;
    }
    return out;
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

// --- Test-only hooks: the browser test reads them to find where to tap; the game never calls them.

// The active scene's name.
EMSCRIPTEN_KEEPALIVE const char* tiptoe_test_scene() {
    static std::string name;
    name = the_app ? the_app->engine.active_scene().name : "";
    return name.c_str();
}

// The button at object path `path`, as JSON: whether it exists, is visible and usable, whether it
// is on top at its centre (what a finger there would hit) and its rect in canvas pixels
// (origin bottom-left).
EMSCRIPTEN_KEEPALIVE const char* tiptoe_test_widget(const char* path) {
    static std::string out;
    out = "{\"found\":false}";
    if (!the_app || !path) return out.c_str();
    plat::Engine& e = the_app->engine;
    plat::SceneObject* o = e.find(path);
    if (!o) return out.c_str();
    auto* rect = o->get_component<plat::RectWidget>();
    auto* button = o->get_component<plat::Button>();
    plat::Rect r = rect ? rect->screen_rect() : plat::Rect{};
    bool on_top = false;
    if (rect) {
        plat::Graphic* top = e.system<plat::UiSystem>().hit(r.center());
        for (plat::SceneObject* t = top ? &top->object() : nullptr; t; t = t->parent())
            if (t == o) on_top = true;
    }
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "\"active\":%s,\"button\":%s,\"usable\":%s,\"onTop\":%s,"
                  "\"x0\":%.1f,\"y0\":%.1f,\"x1\":%.1f,\"y1\":%.1f,\"screenW\":%d,\"screenH\":%d}",
                  o->active_in_hierarchy() ? "true" : "false", button ? "true" : "false",
                  button && button->usable() ? "true" : "false", on_top ? "true" : "false", r.min.x, r.min.y,
                  r.max.x, r.max.y, the_app->input->size().x, the_app->input->size().y);
    out = "{\"found\":true,\"path\":\"" + json_text(path) + "\",";
    if (auto* text = o->get_component<plat::Text>()) out += "\"text\":\"" + json_text(text->text) + "\",";
    out += buf;
    return out.c_str();
}

// Every control a player sees now (buttons, draggable sliders, the stick) as a JSON object: the
// screen in pixels, the pixels per CSS pixel, the safe-area insets in pixels and each control's
// path, kind, whether it is on top at its centre and its rect (origin bottom-left).
EMSCRIPTEN_KEEPALIVE const char* tiptoe_test_controls() {
    static std::string out;
    out = "{}";
    if (!the_app) return out.c_str();
    plat::Engine& e = the_app->engine;
    const plat::Input& in = e.input();
    char buf[320];
    const plat::Insets& safe = in.safe_area();
    std::snprintf(buf, sizeof buf,
                  "{\"screenW\":%.0f,\"screenH\":%.0f,\"density\":%.4f,"
                  "\"safe\":{\"left\":%.2f,\"right\":%.2f,\"bottom\":%.2f,\"top\":%.2f},\"controls\":[",
                  in.screen_size().x, in.screen_size().y, in.pixel_density(), safe.left, safe.right, safe.bottom,
                  safe.top);
    out = buf;
    bool first = true;
    for (const auto& o : e.active_scene().objects()) {
        if (!o->active_in_hierarchy()) continue;
        auto* rect = o->get_component<plat::RectWidget>();
        if (!rect) continue;
        const char* kind = nullptr;
        if (auto* b = o->get_component<plat::Button>(); b && b->live()) kind = "button";
        else if (auto* s = o->get_component<plat::Slider>(); s && s->live() && s->interactable) kind = "slider";
        else if (auto* k = o->get_component<plat::OnScreenStick>(); k && k->live()) kind = "stick";
        if (!kind) continue;
        // On top at its centre (a player can press it), and at points near its corners too (no
        // panel covers a part of it).
        plat::Rect r = rect->screen_rect();
        auto mine = [&](plat::vec2 p) {
            plat::Graphic* top = e.system<plat::UiSystem>().hit(p);
            for (plat::SceneObject* t = top ? &top->object() : nullptr; t; t = t->parent())
                if (t == o.get()) return true;
            return false;
        };
        const bool on_top = mine(r.center());
        const plat::vec2 d = glm::min(r.size() * 0.1f, plat::vec2(4, 4));
        const bool clear = on_top && mine(r.min + d) && mine(r.max - d) && mine({r.min.x + d.x, r.max.y - d.y}) &&
                           mine({r.max.x - d.x, r.min.y + d.y});
        std::snprintf(buf, sizeof buf, "\"kind\":\"%s\",\"onTop\":%s,\"clear\":%s,\"x0\":%.1f,\"y0\":%.1f,\"x1\":%.1f,\"y1\":%.1f}",
                      kind, on_top ? "true" : "false", clear ? "true" : "false", r.min.x, r.min.y, r.max.x, r.max.y);
        out += std::string(first ? "" : ",") + "{\"path\":\"" + json_text(o->path()) + "\"," + buf;
        first = false;
    }
    out += "]}";
    return out.c_str();
}

// Frames the game has run (it keeps counting while it plays).
EMSCRIPTEN_KEEPALIVE int tiptoe_test_frames() { return the_app && the_app->loop ? int(the_app->loop->frames()) : 0; }

// Paths of the active objects whose name contains `part`, as a JSON array.
EMSCRIPTEN_KEEPALIVE const char* tiptoe_test_find(const char* part) {
    static std::string out;
    out = "[";
    if (the_app && part) {
        for (const auto& o : the_app->engine.active_scene().objects()) {
            if (!o->active_in_hierarchy() || o->name.find(part) == std::string::npos) continue;
            if (out.size() > 1) out += ",";
            out += "\"" + json_text(o->path()) + "\"";
        }
    }
    out += "]";
    return out.c_str();
}

// An object's world position, as JSON.
EMSCRIPTEN_KEEPALIVE const char* tiptoe_test_object(const char* path) {
    static std::string out;
    out = "{\"found\":false}";
    plat::SceneObject* o = the_app && path ? the_app->engine.find(path) : nullptr;
    if (!o) return out.c_str();
    const plat::vec3 p = o->position();
    char buf[160];
    std::snprintf(buf, sizeof buf, "{\"found\":true,\"active\":%s,\"x\":%.4f,\"y\":%.4f,\"z\":%.4f}",
                  o->active_in_hierarchy() ? "true" : "false", p.x, p.y, p.z);
    out = buf;
    return out.c_str();
}

// The progress store as the game sees it, as a JSON object.
EMSCRIPTEN_KEEPALIVE const char* tiptoe_test_store() {
    static std::string out;
    out = "{";
    if (the_app) {
        for (const auto& [k, v] : the_app->engine.store().values()) {
            if (out.size() > 1) out += ",";
            out += "\"" + json_text(k) + "\":" + std::to_string(v);
        }
    }
    out += "}";
    return out.c_str();
}

// The microphone and its playback: whether it records, how much it got and how loud, and whether
// a source is playing the recording.
EMSCRIPTEN_KEEPALIVE const char* tiptoe_test_audio() {
    static std::string out;
    out = "{}";
    if (!the_app) return out.c_str();
    plat::AudioBackend& audio = the_app->engine.audio();
    plat::AudioClip clip = audio.captured_clip();
    float peak = 0;
    if (clip)
        for (float s : clip->samples) peak = std::max(peak, std::abs(s));
    bool playing = false, music = false;
    for (auto* src : the_app->engine.find_all<plat::AudioSource>()) {
        if (src->clip && src->clip == clip && src->is_playing()) playing = true;
        // The tune heard, not waiting for its clip: the slices between frames made it.
        if (src->clip && src->clip->category == plat::AudioCategory::music && src->clip->ready() && src->is_playing())
            music = true;
    }
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"capturing\":%s,\"capturedSamples\":%zu,\"capturedPeak\":%.4f,\"playingRecording\":%s,"
                  "\"clipsWaiting\":%zu,\"musicPlaying\":%s}",
                  audio.capturing() ? "true" : "false", clip ? clip->samples.size() : size_t(0), peak,
                  playing ? "true" : "false", plat::ClipBaker::shared().waiting(), music ? "true" : "false");
    out = buf;
    return out.c_str();
}

// Paths of the buttons a player could press now, as a JSON array.
EMSCRIPTEN_KEEPALIVE const char* tiptoe_test_buttons() {
    static std::string out;
    out = "[";
    if (the_app) {
        for (auto* b : the_app->engine.find_all<plat::Button>()) {
            if (!b->usable()) continue;
            if (out.size() > 1) out += ",";
            out += "\"" + json_text(b->object().path()) + "\"";
        }
    }
    out += "]";
    return out.c_str();
}

}  // extern "C"

namespace {

// Start-up runs as a chain of short tasks rather than one long one, so the page stays responsive
// (its loading bar moves, a tap is not held up) while the game gets ready: the WebGL context, the
// renderer, the store and sound, then the game and its loop.
void start_game(void*) {
    WebApp& a = *the_app;
    app::install_game(a.engine);
    a.loop = std::make_unique<app::PlayLoop>(a.engine, &a.renderer);
    a.last = emscripten_get_now() / 1000.0;
    emscripten_set_main_loop(frame, 0, false);
}

void start_store_and_sound(void*) {
    plat::Engine& e = the_app->engine;
    auto store = std::make_unique<plat::WebStore>();
    store->load();
    e.set_store(std::move(store));
    e.set_device(std::make_unique<plat::WebDevice>(e.settings()));
    // Silent until its device opens at the tap (tiptoe_play); nothing plays under the cover.
    auto audio = std::make_unique<plat::AlAudio>();
    the_app->audio = audio.get();
    e.set_audio(std::move(audio));
    e.mixer().set_wait_for_clips(true);
    emscripten_async_call(start_game, nullptr, 0);
}

void start_renderer(void*) {
    if (!the_app->renderer.init(plat::gl::baked_font())) {
        plat::log_error("[web] the renderer could not start");
        return;
    }
    emscripten_async_call(start_store_and_sound, nullptr, 0);
}

}  // namespace

int main() {
    echo_log_to_console();
    the_app = new WebApp();  // lives as long as the page
    WebApp& a = *the_app;

    // The canvas is sized to its box before the context is made, so its drawing buffer is
    // allocated once. At two device pixels per CSS pixel (phones) edges are already fine and 4x
    // multisampling would quadruple the buffer's memory and fill for no visible gain; below that
    // (a desktop browser) it keeps the edges smooth.
    a.input = std::make_unique<plat::WebInput>("#canvas");
    const glm::ivec2 size = a.input->size().x > 1 ? a.input->size() : glm::ivec2(1280, 720);
    const int samples = a.input->pixel_density() >= 2 ? 0 : 4;
    if (!a.window.open(size.x, size.y, "Tiptoe", true, samples)) {
        plat::log_error("[web] no WebGL2 context: this browser cannot show the game");
        return 1;
    }
    emscripten_async_call(start_renderer, nullptr, 0);
    return 0;
}

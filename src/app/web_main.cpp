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
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace {

struct WebApp {
    plat::Engine engine;
    plat::GlfwWindow window;
    plat::GlRenderer renderer;
    std::unique_ptr<plat::WebInput> input;
    std::unique_ptr<app::PlayLoop> loop;
    double last = 0;
    bool first_frame_told = false;
    bool playing = false;  // the player tapped the cover
};
WebApp* the_app = nullptr;

// Game lines go to the console: information as log, errors as errors.
void echo_log_to_console() {
    plat::log().set_echo([](const plat::LogLine& line) {
        if (line.level == plat::LogLevel::error) emscripten_log(EM_LOG_CONSOLE | EM_LOG_ERROR, "%s", line.text.c_str());
        else emscripten_log(EM_LOG_CONSOLE, "%s", line.text.c_str());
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

// The cover was tapped: the game runs from here on.
EMSCRIPTEN_KEEPALIVE void tiptoe_play() {
    if (!the_app || the_app->playing) return;
    the_app->playing = true;
    the_app->last = emscripten_get_now() / 1000.0;  // the wait under the cover is not game time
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
// renderer, the store and input, sound (the browser's audio context is slow to make), then the game
// and its loop.
void start_game(void*) {
    WebApp& a = *the_app;
    app::install_game(a.engine);
    a.loop = std::make_unique<app::PlayLoop>(a.engine, &a.renderer);
    a.last = emscripten_get_now() / 1000.0;
    emscripten_set_main_loop(frame, 0, false);
}

void start_sound(void*) {
    // The browser keeps the sound suspended until the page's "Tap to play".
    auto audio = std::make_unique<plat::AlAudio>();
    audio->init();
    the_app->engine.set_audio(std::move(audio));
    the_app->engine.mixer().set_wait_for_clips(true);
    emscripten_async_call(start_game, nullptr, 0);
}

void start_store_and_input(void*) {
    WebApp& a = *the_app;
    a.input = std::make_unique<plat::WebInput>("#canvas");
    plat::Engine& e = a.engine;
    auto store = std::make_unique<plat::WebStore>();
    store->load();
    e.set_store(std::move(store));
    e.set_device(std::make_unique<plat::WebDevice>(e.settings()));
    emscripten_async_call(start_sound, nullptr, 0);
}

void start_renderer(void*) {
    if (!the_app->renderer.init(plat::gl::baked_font())) {
        plat::log_error("[web] the renderer could not start");
        return;
    }
    emscripten_async_call(start_store_and_input, nullptr, 0);
}

}  // namespace

int main() {
    echo_log_to_console();
    the_app = new WebApp();  // lives as long as the page
    WebApp& a = *the_app;

    if (!a.window.open(1280, 720, "Tiptoe", true, 4)) {
        plat::log_error("[web] no WebGL2 context: this browser cannot show the game");
        return 1;
    }
    emscripten_async_call(start_renderer, nullptr, 0);
    return 0;
}

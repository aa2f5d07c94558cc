// Test-only hooks of the web build: the browser test (web/test) reads them to find where to tap
// and what the game holds; the game never calls them.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/web_app.h"
#include "platform/audio/audio.h"
#include "platform/audio/baker.h"
#include "platform/audio/source.h"
#include "platform/character/on_screen_stick.h"
#include "platform/ui/ui.h"

using app::the_app;

namespace {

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

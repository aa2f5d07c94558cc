/*
 * Turns the page's touch, mouse, key, focus and visibility events into state the game polls.
 * Static callbacks receive the WebInput as their user pointer, convert positions with to_pixels()
 * and pass them to the tracker, while recognised keys go to the key queue; next_frame() and
 * next_keys() then hand them out frame by frame. Positions depend on the sizes fit_canvas() last
 * measured, so it has to run again when the canvas box or the pixel ratio changes. Blur, a hidden
 * page and an upright phone each make focused() false and drop held input.
 */
#include "backend/web/web_input.h"

#include <emscripten/html5.h>

#include "backend/web/web_js.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

struct WebInputCallbacks {
    static EM_BOOL touch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto* self = static_cast<WebInput*>(user);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The list also holds fingers that did not change, so without this check lifting one
            // finger would end the touches of those still down.
            if (!t.isChanged) continue;
            vec2 p = self->to_pixels(double(t.targetX), double(t.targetY));
            int id = int(t.identifier);
            switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: self->tracker_.touch_start(id, p); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: self->tracker_.touch_move(id, p); break;
            case EMSCRIPTEN_EVENT_TOUCHEND: self->tracker_.touch_end(id, p); break;
            case EMSCRIPTEN_EVENT_TOUCHCANCEL: self->tracker_.touch_cancel(id, p); break;
            default: break;
            }
        }
        return EM_TRUE;  // no scrolling, zooming or copied mouse events
    }

    static EM_BOOL mouse(int type, const EmscriptenMouseEvent* e, void* user) {
        auto* self = static_cast<WebInput*>(user);
        vec2 p = self->to_pixels(double(e->targetX), double(e->targetY));
        switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button == 0) self->tracker_.mouse_down(p);
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button == 0) self->tracker_.mouse_up(p);
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE: self->tracker_.mouse_move(p); break;
        default: break;
        }
        return EM_TRUE;
    }

    static EM_BOOL key(int type, const EmscriptenKeyboardEvent* e, void* user) {
        auto* self = static_cast<WebInput*>(user);
        struct Map {
            const char* code;
            Key key;
        };
        // These are KeyboardEvent.code values, which name physical positions, so the W, A, S and D
        // places stay the same on other keyboard layouts. A key not in the table is left to the
        // browser.
        static const Map map[] = {{"KeyW", Key::w},        {"KeyA", Key::a},          {"KeyS", Key::s},
                                  {"KeyD", Key::d},        {"ArrowUp", Key::up},      {"ArrowDown", Key::down},
                                  {"ArrowLeft", Key::left}, {"ArrowRight", Key::right}, {"Space", Key::space},
                                  {"KeyE", Key::e},        {"Escape", Key::escape},   {"F11", Key::f11},
                                  {"KeyQ", Key::q},        {"KeyF", Key::f}};
        for (const auto& m : map) {
            if (std::strcmp(e->code, m.code) == 0) {
                self->keys_.push(m.key, type == EMSCRIPTEN_EVENT_KEYDOWN);
                // Arrows and space would scroll the page; Escape and F11 stay the browser's.
                return m.key != Key::escape && m.key != Key::f11;
            }
        }
        return EM_FALSE;
    }

    // Lets go of held pointers and keys, since their release events may never reach a page that is
    // hidden or has lost focus.
    static void release(WebInput* self) {
        self->tracker_.release_all();
        self->keys_.release_all();
    }

    static EM_BOOL blur(int, const EmscriptenFocusEvent*, void* user) {
        auto* self = static_cast<WebInput*>(user);
        self->focused_ = false;
        release(self);
        return EM_FALSE;
    }

    // Focus alone may not resume the game: focused() also needs the page shown and not upright.
    static EM_BOOL focus(int, const EmscriptenFocusEvent*, void* user) {
        static_cast<WebInput*>(user)->focused_ = true;
        return EM_FALSE;
    }

    static EM_BOOL visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        static_cast<WebInput*>(user)->set_page_hidden(e->hidden);
        return EM_FALSE;
    }
};

// Registers this object's address as the user pointer. The selector is kept as a bare pointer and
// used again in fit_canvas() and the destructor, so its text must outlive the object.
WebInput::WebInput(const char* canvas_selector) : selector_(canvas_selector) {
    using C = WebInputCallbacks;
    emscripten_set_touchstart_callback(selector_, this, EM_TRUE, C::touch);
    emscripten_set_touchmove_callback(selector_, this, EM_TRUE, C::touch);
    emscripten_set_touchend_callback(selector_, this, EM_TRUE, C::touch);
    emscripten_set_touchcancel_callback(selector_, this, EM_TRUE, C::touch);
    emscripten_set_mousedown_callback(selector_, this, EM_TRUE, C::mouse);
    // Moves and releases outside the canvas still belong to a press that began on it.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, C::mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, C::mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, C::key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, C::key);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, C::blur);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, C::focus);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, C::visibility);
    fit_canvas();
}

// A null callback unregisters the handler; the targets must match the constructor's, or a later
// event would call in with a dangling pointer.
WebInput::~WebInput() {
    emscripten_set_touchstart_callback(selector_, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(selector_, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(selector_, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(selector_, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(selector_, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
}

void WebInput::set_page_hidden(bool hidden) {
    hidden_ = hidden;
    if (hidden) WebInputCallbacks::release(this);
}

void WebInput::set_upright(bool upright) {
    upright_ = upright;
    if (upright) WebInputCallbacks::release(this);
}

glm::ivec2 WebInput::fit_canvas() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(selector_, &w, &h);
    // Keeps the previous size and insets, and keeps css_w_ and css_h_ at 1 or more, so dividing by
    // them stays valid.
    if (w < 1 || h < 1) return size_;  // not laid out yet
    double dpr = emscripten_get_device_pixel_ratio();
    if (!(dpr > 0)) dpr = 1;
    dpr = std::min(dpr, max_pixel_ratio);
    css_w_ = w;
    css_h_ = h;
    // A box of 800.4 by 360 at ratio 3 is capped to 2 and gives 1601 by 720.
    glm::ivec2 want{std::max(1, int(std::lround(w * dpr))), std::max(1, int(std::lround(h * dpr)))};
    // Setting a canvas's size clears it even when the value is the same, so it is done only on a
    // real change.
    if (want != size_) {
        emscripten_set_canvas_element_size(selector_, want.x, want.y);
        size_ = want;
    }
    float css_insets[4] = {0, 0, 0, 0};  // left, right, bottom, top
    tiptoe_safe_area(css_insets);
    // The scales come from the rounded buffer size, as in to_pixels(), so insets and pointer
    // positions agree.
    const float sx = float(size_.x / css_w_), sy = float(size_.y / css_h_);
    safe_area_ = {css_insets[0] * sx, css_insets[1] * sx, css_insets[2] * sy, css_insets[3] * sy};
    touch_screen_ = tiptoe_touch_screen() != 0;
    return size_;
}

// CSS y grows downwards, so it is flipped: with a box 360 high and a buffer 720 high, css_y 90
// becomes 720 - 180 = 540.
vec2 WebInput::to_pixels(double css_x, double css_y) const {
    double sx = double(size_.x) / css_w_, sy = double(size_.y) / css_h_;
    return {float(css_x * sx), float(double(size_.y) - css_y * sy)};
}

}  // namespace plat

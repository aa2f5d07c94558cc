// Touch, mouse and keys from the page (emscripten/html5.h callbacks on the canvas) fed through a
// PointerTracker, and the canvas kept at the size of its box times devicePixelRatio, at most
// max_pixel_ratio (the browser upscales the rest). Touch callbacks consume their events so the page
// never scrolls or zooms under a finger.
#pragma once

#include "platform/input/pointer_tracker.h"
#include "platform/input/input.h"
#include "platform/input/key_queue.h"

namespace plat {

class WebInput {
public:
    // Hooks the callbacks on `canvas_selector` (e.g. "#canvas"). One WebInput at a time.
    explicit WebInput(const char* canvas_selector);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // A phone's full ratio (3 to 4.5) costs fill rate no player can see.
    static constexpr double max_pixel_ratio = 2;

    // Resizes the canvas's drawing buffer to its box × the capped devicePixelRatio when that
    // changed, and reads the page's safe-area insets; returns the size in pixels.
    glm::ivec2 fit_canvas();
    // This frame's pointer, touches and mouse.
    PointerFrame next_frame() { return tracker_.next_frame(); }
    // This frame's keys: each takes at most one change a frame, so a fast tap is kept.
    const KeyQueue::Keys& next_keys() { return keys_.next_frame(); }
    // The page is shown and has the focus; while not, the game pauses.
    bool focused() const { return focused_ && !hidden_ && !upright_; }
    // The page went away (pagehide) or came back (pageshow); the shell tells it.
    void set_page_hidden(bool hidden);
    glm::ivec2 size() const { return size_; }
    // Drawing-buffer pixels per CSS pixel.
    float pixel_density() const { return float(size_.y / css_h_); }
    // The page's env(safe-area-inset-*), in drawing-buffer pixels.
    Insets safe_area() const { return safe_area_; }
    // The page's main pointer is a finger (a phone, a tablet).
    bool touch_screen() const { return touch_screen_; }
    // A phone held upright shows the shell's turn-your-phone hint over the game: the game pauses
    // under it as for a lost focus; the shell tells it.
    void set_upright(bool upright);

    PointerTracker& tracker() { return tracker_; }
    // CSS pixels in the canvas box → engine pixels (origin bottom-left).
    vec2 to_pixels(double css_x, double css_y) const;

private:
    const char* selector_;
    PointerTracker tracker_;
    KeyQueue keys_;
    bool focused_ = true;  // until the page says otherwise: a page may never report its focus
    bool hidden_ = false;
    bool upright_ = false;
    bool touch_screen_ = false;
    glm::ivec2 size_{1, 1};
    double css_w_ = 1, css_h_ = 1;
    Insets safe_area_;

    friend struct WebInputCallbacks;
};

}  // namespace plat

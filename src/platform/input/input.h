// Input as the frame sees it: the primary pointer, the touch list, the mouse, keys, the screen size.
// Backends write it at step 1 of a frame; the game only reads it. Pixels, origin bottom-left, y up.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input/pad_state.h"
#include "platform/math.h"

namespace plat {

enum class TouchPhase : uint8_t { began, moved, stationary, ended, canceled };

struct Touch {
    int id = 0;
    vec2 position{0, 0};
    vec2 delta{0, 0};
    TouchPhase phase = TouchPhase::began;
};

// Screen edges a player cannot use (a notch, rounded corners, a home bar), in pixels.
struct Insets {
    float left = 0, right = 0, bottom = 0, top = 0;
    bool operator==(const Insets&) const = default;
};

enum class Key : uint8_t { w, a, s, d, up, down, left, right, space, e, escape, f11, q, f, count };

// What the player plays with, for what the game tells him to press.
enum class InputDevice : uint8_t { touch, keys, pad };

struct PointerState {
    vec2 position{0, 0};
    vec2 delta{0, 0};
    bool down = false;          // held this frame
    bool pressed = false;       // went down this frame
    bool released = false;      // lifted this frame
    // Taken away since the last game frame (an ad card came up, the focus went): whatever held the
    // pointer lets go of it without a click.
    bool canceled = false;
};

class Input {
public:
    // What the backend says is true now; call once per frame before Engine::frame.
    void set_screen_size(int w, int h) { screen_ = {float(w), float(h)}; }
    void set_pointer(vec2 position, bool down);
    void set_touches(std::vector<Touch> touches) { real_touches_ = std::move(touches); }
    void set_key(Key key, bool down);
    void set_mouse(vec2 position) { mouse_ = position; }
    // Pixels per density-independent pixel (a CSS pixel, an iOS point); 1 on a desktop monitor.
    void set_pixel_density(float d) { density_ = d > 0 ? d : 1.0f; }
    void set_safe_area(Insets px) { safe_area_ = px; }
    void set_pad(const PadState& pad) { pending_pad_ = pad; }
    // The screen takes fingers (a phone, a tablet): until something else is used the player plays
    // by touch.
    void set_touch_screen(bool touch) {
        touch_screen_ = touch;
        if (!device_used_) device_ = touch ? InputDevice::touch : InputDevice::keys;
    }

    vec2 screen_size() const { return screen_; }
    float pixel_density() const { return density_; }
    const Insets& safe_area() const { return safe_area_; }
    const PointerState& pointer() const { return pointer_; }
    // The fingers on the screen, then the gamepad's stand-in fingers (see set_pad_fingers).
    const std::vector<Touch>& touches() const { return touches_; }
    size_t real_touch_count() const { return touches_.size() - pad_finger_count_; }
    vec2 mouse_position() const { return mouse_; }
    bool key(Key k) const { return keys_[size_t(k)]; }
    bool key_pressed(Key k) const { return keys_[size_t(k)] && !prev_keys_[size_t(k)]; }
    const PadState& pad() const { return pad_; }
    // The device the player used last: a finger, keys or the mouse, a pad's button or stick;
    // before any, touch on a touch screen and keys elsewhere.
    InputDevice device() const { return device_; }
    bool touch_screen() const { return touch_screen_; }
    bool pad_button(PadButton b) const { return b < PadButton::count && pad_down_[size_t(b)]; }
    bool pad_pressed(PadButton b) const { return pad_button(b) && !prev_pad_down_[size_t(b)]; }
    // Fingers the gamepad puts on the screen from the next frame on, after the real ones; each
    // one's id is its index in the touch list.
    void set_pad_fingers(std::vector<Touch> fingers) { pad_fingers_ = std::move(fingers); }

    // Called by the engine at the start of a frame: edges are measured against the last frame.
    void begin_frame();
    // Consumes the pointer for this frame (an ad card over everything takes it).
    void block_pointer_this_frame() { pointer_blocked_ = true; }
    bool pointer_blocked() const { return pointer_blocked_; }
    // A pause began: the pointer and every key read as up, without a release, until each is
    // really lifted; a new press after that counts again.
    void release_held();
    void cancel_pointer_this_frame() { pointer_.canceled = true; }

private:
    void begin_pad_frame();
    void note_device();

    vec2 screen_{1280, 720};
    float density_ = 1;
    Insets safe_area_;
    PointerState pointer_;
    vec2 pending_position_{0, 0};
    bool pending_down_ = false;
    bool prev_down_ = false;
    bool pointer_blocked_ = false;
    bool pointer_swallowed_ = false;
    vec2 mouse_{0, 0};
    std::vector<Touch> touches_;
    std::vector<Touch> real_touches_;
    std::vector<Touch> pad_fingers_;
    size_t pad_finger_count_ = 0;
    PadState pad_, pending_pad_;
    bool pad_down_[size_t(PadButton::count)] = {};
    bool prev_pad_down_[size_t(PadButton::count)] = {};
    bool swallowed_pad_[size_t(PadButton::count)] = {};
    bool keys_[size_t(Key::count)] = {};
    bool prev_keys_[size_t(Key::count)] = {};
    bool pending_keys_[size_t(Key::count)] = {};
    bool swallowed_keys_[size_t(Key::count)] = {};
    bool touch_screen_ = false;
    bool device_used_ = false;
    InputDevice device_ = InputDevice::keys;
};

}  // namespace plat

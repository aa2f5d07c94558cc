// The desktop window: a GLFW window with an OpenGL ES 3.0 context, and the input the engine reads
// from it: the mouse in framebuffer pixels with the origin bottom-left, a few keys, the focus. Input
// comes from GLFW's event callbacks, queued between frames (a click faster than a frame is kept),
// never from polled state. No game logic here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/key_queue.h"
#include "platform/input/pointer_tracker.h"
#include "platform/math.h"

struct GLFWwindow;

namespace plat {

// One size of a window icon: RGBA rows top-down.
struct WindowIcon {
    int size = 0;
    std::vector<unsigned char> rgba;
};

// The click that gives the window its focus back belongs to the desktop, not to the game: a press
// that comes within `window` seconds of the focus returning is dropped, with its release.
class FocusClickFilter {
public:
    static constexpr double window = 0.4;
    void focus_changed(bool focused, double now) {
        if (focused && !focused_) regained_at_ = now;
        focused_ = focused;
        if (!focused) dropping_ = false;
    }
    // False when the press (and so its release) is the focusing click.
    bool accept_press(double now) {
        dropping_ = focused_ && regained_at_ >= 0 && now - regained_at_ <= window;
        regained_at_ = -1;
        return !dropping_;
    }
    bool accept_release() {
        const bool drop = dropping_;
        dropping_ = false;
        return !drop;
    }

private:
    bool focused_ = true;
    bool dropping_ = false;
    double regained_at_ = -1;
};

class GlfwWindow {
public:
    GlfwWindow() = default;
    ~GlfwWindow();
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    // --- Lifetime
    // Opens the window and makes its GL ES 3.0 context current; `samples` asks for multisampling
    // (0 for none). False, with the error logged, if there is no display or no such context.
    bool open(int width, int height, const char* title, bool visible, int samples = 4);
    // The window's class for the desktop (X11's WM_CLASS, what a desktop entry's StartupWMClass
    // names); set before open().
    void set_class_name(std::string name) { class_name_ = std::move(name); }
    void set_icon(const std::vector<WindowIcon>& sizes);
    void close();
    bool is_open() const { return window_ != nullptr; }
    // Makes this window's context current again (after another window's was).
    void make_current();

    // --- Frame
    bool should_close() const;
    void request_close();
    void swap();
    void poll();
    void set_vsync(bool on);
    void set_fullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }

    // --- Queries
    // Size of the drawable area in pixels (not screen units).
    glm::ivec2 framebuffer_size() const;
    // The mouse in framebuffer pixels, origin bottom-left, y up (the pointer's space).
    vec2 mouse_position() const;

    // --- Input, from the events that came in the last poll(s); call each once a frame
    // The mouse as the pointer (left button): a press and a release between two frames show as
    // down in one frame and up in the next.
    PointerFrame next_pointer_frame() { return mouse_.next_frame(); }
    // The engine's keys, each taking at most one change a frame.
    const KeyQueue::Keys& next_keys() { return keys_.next_frame(); }
    // Has the input focus and is not iconified. Starts true: a window manager that never reports
    // focus must not leave the game paused.
    bool focused() const { return focused_ && !iconified_; }

    GLFWwindow* native() const { return window_; }

private:
    friend struct GlfwCallbacks;
    void install_callbacks();

    GLFWwindow* window_ = nullptr;
    PointerTracker mouse_;
    KeyQueue keys_;
    bool focused_ = true;
    bool iconified_ = false;
    FocusClickFilter focus_click_;
    std::string class_name_;
    bool fullscreen_ = false;
    glm::ivec2 windowed_pos_{0}, windowed_size_{0};
};

}  // namespace plat

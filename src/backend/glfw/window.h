// The desktop window: a GLFW window with an OpenGL ES 3.0 context, and the raw input the engine
// reads from it (mouse in framebuffer pixels with the origin bottom-left, a few keys). No game
// logic here.
#pragma once

#include <cstdint>

#include "platform/input/input.h"
#include "platform/math.h"

struct GLFWwindow;

namespace plat {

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
    void close();
    bool is_open() const { return window_ != nullptr; }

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
    // Button 0 is the left (primary) button.
    bool mouse_down(int button = 0) const;
    // The engine's keys (platform/input/input.h); Key::count is never down.
    bool key_down(Key key) const;
    GLFWwindow* native() const { return window_; }

private:
    GLFWwindow* window_ = nullptr;
    bool fullscreen_ = false;
    glm::ivec2 windowed_pos_{0}, windowed_size_{0};
};

}  // namespace plat

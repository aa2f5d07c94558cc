// One frame of play for a windowed driver (the desktop window or the web page): what the window
// saw goes into the engine's input, the engine steps with clamped real time, the frame is drawn
// with the GL renderer and the listener follows the main camera. The driver owns the window and
// the main loop; nothing here knows GLFW or Emscripten.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "backend/gl/renderer.h"
#include "platform/engine.h"
#include "platform/input/input.h"

namespace app {

// What the window reports for one frame.
struct WindowInput {
    int width = 1280, height = 720;     // framebuffer pixels
    float pixel_density = 1;            // framebuffer pixels per CSS pixel / point
    plat::Insets safe_area;             // framebuffer pixels
    plat::vec2 pointer{0, 0};           // pixels, origin bottom-left, y up
    bool pointer_down = false;
    std::vector<plat::Touch> touches;   // phones; empty on desktop
    bool touch_screen = false;          // the screen takes fingers
    std::array<bool, size_t(plat::Key::count)> keys{};
    plat::PadState pad;                 // the first gamepad, if any
};

// Real frame time is clamped to this: a stall is not a jump.
constexpr double max_frame_seconds = 0.1;

class PlayLoop {
public:
    // Draws into whatever framebuffer is bound when frame() runs; `renderer` may be null (no GL).
    PlayLoop(plat::Engine& engine, plat::GlRenderer* renderer);
    ~PlayLoop();
    PlayLoop(const PlayLoop&) = delete;
    PlayLoop& operator=(const PlayLoop&) = delete;

    // One engine frame of `real_dt` seconds (clamped to 0..max_frame_seconds).
    void frame(double real_dt, const WindowInput& in);
    uint64_t frames() const { return frames_; }

private:
    plat::Engine& engine_;
    plat::GlRenderer* renderer_;
    int width_ = 1, height_ = 1;
    uint64_t frames_ = 0;
};

}  // namespace app

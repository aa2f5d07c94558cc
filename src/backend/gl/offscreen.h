// A framebuffer of our own to draw into without a visible window (screenshots, benchmarks): a
// multisampled colour + depth/stencil target, resolved into a plain one to read its pixels back.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::gl {

class Offscreen {
public:
    Offscreen() = default;
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    // Needs a current GL ES 3.0 context. `samples` is capped at what the driver allows (0: none).
    // False, with the error logged, if the framebuffer is incomplete.
    bool create(int width, int height, int samples = 4);
    void destroy();
    // Drops the handles without a GL call (their context is gone, and they with it).
    void forget() { draw_fbo_ = resolve_fbo_ = color_rb_ = depth_rb_ = resolve_rb_ = 0, width_ = height_ = samples_ = 0; }
    // Makes it the draw target.
    void bind() const;
    // Resolves the samples and returns RGBA pixels, rows bottom-up; leaves this target bound.
    std::vector<uint8_t> read_rgba();
    // The framebuffer drawn into (multisampled when asked), for a blit of its own.
    unsigned draw_framebuffer() const { return draw_fbo_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    unsigned draw_fbo_ = 0, resolve_fbo_ = 0;
    unsigned color_rb_ = 0, depth_rb_ = 0, resolve_rb_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace plat::gl

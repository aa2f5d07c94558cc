// Where a window's frames are drawn. On a GPU: a multisampled framebuffer of the window's size,
// resolved into the window before the swap, so the window itself is opened without samples. On a
// software rasteriser: the window directly, since every sample is paid for on the CPU (four of them
// halve its frame rate) and its edges at 1280x720 already read well to a player.
#pragma once

#include "backend/gl/offscreen.h"

namespace plat::gl {

class ScreenTarget {
public:
    // `samples` per pixel where they are cheap (0: never); a software rasteriser gets none.
    ScreenTarget(int samples, bool software) : samples_(software ? 0 : samples) {}

    // Binds the framebuffer to draw this frame into, `width` x `height` pixels (the window's).
    void begin(int width, int height);
    // Resolves the samples into the window (framebuffer 0), ready for the swap.
    void end();
    int samples() const { return samples_; }

private:
    int samples_;
    int width_ = 0, height_ = 0;
    Offscreen msaa_;
};

}  // namespace plat::gl

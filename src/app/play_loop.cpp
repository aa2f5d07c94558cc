#include "app/play_loop.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/camera/camera.h"
#include "platform/render.h"

namespace app {

PlayLoop::PlayLoop(plat::Engine& engine, plat::GlRenderer* renderer) : engine_(engine), renderer_(renderer) {
    if (!renderer_) return;
    engine_.set_renderer([this](const plat::RenderList& list) {
        renderer_->resize(width_, height_);
        renderer_->draw(list);
    });
}

PlayLoop::~PlayLoop() {
    if (renderer_) engine_.set_renderer(nullptr);
}

void PlayLoop::frame(double real_dt, const WindowInput& in) {
    width_ = std::max(in.width, 1);
    height_ = std::max(in.height, 1);
    plat::Input& input = engine_.input();
    input.set_screen_size(width_, height_);
    input.set_pixel_density(in.pixel_density);
    input.set_safe_area(in.safe_area);
    input.set_mouse(in.pointer);
    input.set_touches(in.touches);
    // The first finger is the pointer on a phone; the mouse is on a computer.
    if (!in.touches.empty()) {
        const plat::Touch& t = in.touches.front();
        input.set_pointer(t.position, t.phase != plat::TouchPhase::ended && t.phase != plat::TouchPhase::canceled);
    } else {
        input.set_pointer(in.pointer, in.pointer_down);
    }
    for (size_t k = 0; k < in.keys.size(); ++k) input.set_key(plat::Key(k), in.keys[k]);
    input.set_pad(in.pad);

    engine_.frame(std::clamp(real_dt, 0.0, max_frame_seconds));
    ++frames_;

    // Play-at-a-point sounds are heard from the camera.
    if (plat::Camera* cam = plat::main_camera())
        engine_.audio().set_listener(cam->object().position(), cam->object().forward());
}

}  // namespace app

#include "app/play_loop.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/camera/camera.h"
#include "platform/render.h"

namespace app {

namespace {

// Over a game frozen because the window or page lost its focus: the player must see it is paused,
// not hung.
void add_paused_sign(std::vector<plat::UiItem>& ui, int width, int height) {
    const float w = float(width), h = float(height);
    plat::UiItem dim;
    dim.min = {0, 0};
    dim.max = {w, h};
    dim.color = {0.04f, 0.03f, 0.08f, 0.55f};
    ui.push_back(dim);
    const float bw = std::min(w * 0.5f, h * 0.9f), bh = h * 0.2f;
    plat::UiItem box;
    box.min = {(w - bw) / 2, (h - bh) / 2};
    box.max = {(w + bw) / 2, (h + bh) / 2};
    box.color = {0.08f, 0.1f, 0.16f, 0.92f};
    box.corner_px = bh * 0.15f;
    ui.push_back(box);
    plat::UiItem text;
    text.kind = plat::UiKind::text;
    text.min = box.min;
    text.max = box.max;
    text.text = "Paused";
    text.font_px = bh * 0.5f;
    ui.push_back(text);
}

}  // namespace

PlayLoop::PlayLoop(plat::Engine& engine, plat::GlRenderer* renderer) : engine_(engine), renderer_(renderer) {
    if (!renderer_) return;
    engine_.set_renderer([this](const plat::RenderList& list) {
        renderer_->resize(width_, height_);
        if (engine_.focused()) {
            renderer_->draw(list);
            return;
        }
        plat::RenderList shown = list;  // a copy only while the game stands unfocused
        add_paused_sign(shown.ui, width_, height_);
        renderer_->draw(shown);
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
    if (in.touch_screen != input.touch_screen()) input.set_touch_screen(in.touch_screen);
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

/*
 * Fades an image by moving one opacity value, A, a step per frame and copying it into the image's
 * alpha. Outside intro mode on_start runs feedout from A's initial 1; in intro mode on_frame
 * raises A from 0. The sequences and on_frame share A, so fades running together would mix their
 * steps.
 */
#include "run/CameraEffect.h"

#include <algorithm>

#include "platform/engine.h"

plat::Ref<CameraEffect> CameraEffect::instance;

void CameraEffect::on_enable() { instance = this; }

void CameraEffect::on_start() {
    img = get_component<plat::Image>();
    if (!img) plat::log_error("[CameraEffect] " + object().path() + ": no image to fade");
    if (effectLife <= 0)
        plat::log_error("[CameraEffect] " + object().path() + ": effectLife must be above 0; fades finish at once");
    if (isIntro) {
        A = 0;
    } else {
        start_sequence(feedout(4.0f), "feedout");
    }
}

void CameraEffect::on_frame() {
    if (!isIntro || A > 1) return;
    A += Step();
    Apply();
}

// Reduce-motion cuts every fade short.
float CameraEffect::Step() const {
    if (effectLife <= 0) return 1.0f;
    const bool calm = plat::engine().options().reduce_motion;
    // With effectLife 5 and a 0.02 s frame the step is 0.004, about 250 frames for a full fade.
    // The min keeps reduce-motion from lengthening a fade that is already shorter.
    return plat::time().delta / (calm ? std::min(effectLife, plat::PlayerOptions::calm_blend_seconds) : effectLife);
}

void CameraEffect::Apply() {
    if (img) img->color.w = A;
}

plat::Sequence CameraEffect::feedIn(float timer, bool LoadNextScene) {
    do {
        A += Step();
        Apply();
        co_await plat::end_of_frame();
    } while (A < 1);
}

plat::Sequence CameraEffect::feedout(float timer) {
    do {
        A -= Step();
        Apply();
        co_await plat::end_of_frame();
    } while (A > 0);
}

plat::Sequence CameraEffect::pingPong(float timer) {
    do {
        A += Step();
        Apply();
        co_await plat::end_of_frame();
    } while (A < 1);
    do {
        A -= Step();
        Apply();
        co_await plat::end_of_frame();
    } while (A > 0);
}

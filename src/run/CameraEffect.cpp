#include "run/CameraEffect.h"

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

float CameraEffect::Step() const { return effectLife > 0 ? plat::time().delta / effectLife : 1.0f; }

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

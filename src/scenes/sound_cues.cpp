/*
 * Links buttons and the progress store to the sound manager. The closures from play_sound look the
 * manager up when they run, not when they are made, so they can be wired before it exists.
 * PayoutChimes counts rises in the store as they happen and plays them off one at a time in
 * on_frame.
 */
#include "scenes/sound_cues.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "shell/SoundManager.h"

using namespace plat;

namespace scenes {

std::function<void()> play_sound(std::string name) {
    return [name = std::move(name)] {
        if (SoundManager::instance) SoundManager::instance->Play(name);
    };
}

void click_buttons(std::initializer_list<std::string_view> except) {
    for (Button* b : engine().find_all<Button>(true)) {
        if (b->object().scene() != &engine().active_scene()) continue;
        bool quiet = false;
        for (std::string_view name : except) quiet = quiet || b->object().name == name;
        if (!quiet) b->on_click.add_scene_listener(play_sound("click"));
    }
}

void PayoutChimes::on_enable() {
    store_ = &store();
    // The cash starts from 0; the coins' first write is their starting amount, not a pay-out.
    listener_ = store_->changed.add([this](const std::string& key, bool had, int32_t before, int32_t now) {
        if ((key == "cash" && now > before) || (key == "currentCoins" && had && now > before)) ++queued_;
    });
}

void PayoutChimes::on_disable() {
    // The id belongs to the store that issued it, so it is removed only while that store is still
    // the current one.
    if (store_ == &store()) store_->changed.remove(listener_);
    store_ = nullptr;
}

void PayoutChimes::on_frame() {
    wait_ = std::max(0.0f, wait_ - time().unscaled_delta);
    // The clamp above makes the exact test against 0 work. Three rises queued together chime at
    // the next frame, then about 0.15 s and 0.3 s later.
    if (queued_ > 0 && wait_ == 0) {
        --queued_;
        wait_ = gap;
        play_sound("collect_cube")();
    }
}

}  // namespace scenes

// How scene data makes the game heard: calls into the sound manager for buttons and event lists,
// every button of a scene clicking, and a chime for each pay-out.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/store.h"

namespace scenes {

// Calls the sound manager's Play(name), when there is one.
std::function<void()> play_sound(std::string name);

// Every button of the scene being built clicks when pressed, but those whose object has a name in
// `except` (controls with a sound of their own).
void click_buttons(std::initializer_list<std::string_view> except = {});

// A "collect_cube" for each pay-out (a rise of the cash or the coins), a short gap apart in real
// time, so a win's several pay-outs (made in one frame, the game frozen then) climb in pitch as the
// sound manager makes a quick run do.
class PayoutChimes : public plat::Component {
public:
    float gap = 0.15f;  // seconds between chimes

    void on_enable() override;
    void on_disable() override;
    void on_frame() override;

private:
    plat::ProgressStore* store_ = nullptr;
    int listener_ = 0;
    int queued_ = 0;
    float wait_ = 0;
};

}  // namespace scenes

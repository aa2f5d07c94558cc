// The device the player used last, which the game names in its help: each new use takes over, a
// pad resting in its dead zone is no use, and before any use a touch screen means touch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/input.h"

using namespace plat;

namespace {

// One frame in which `act` sets what is down; the next with everything let go.
void frame(Input& in, const std::function<void(Input&)>& act) {
    act(in);
    in.begin_frame();
    in.set_touches({});
    in.set_pointer({10, 10}, false);
    in.set_key(Key::w, false);
    in.set_pad({});
    in.begin_frame();
}

const auto finger = [](Input& in) {
    in.set_touches({Touch{0, {10, 10}, {0, 0}, TouchPhase::began}});
    in.set_pointer({10, 10}, true);
};
const auto mouse = [](Input& in) { in.set_pointer({10, 10}, true); };
const auto key = [](Input& in) { in.set_key(Key::w, true); };
const auto pad_button = [](Input& in) {
    PadState p;
    p.connected = true;
    p.button(PadButton::start) = true;
    in.set_pad(p);
};
const auto pad_stick = [](Input& in) {
    PadState p;
    p.connected = true;
    p.right_stick = {0.9f, 0};
    in.set_pad(p);
};
const auto resting_stick = [](Input& in) {  // inside the dead zone: no use
    PadState p;
    p.connected = true;
    p.left_stick = {0.1f, 0};
    in.set_pad(p);
};

TEST(InputDevice, TheLastUsedDeviceIsTheOneInHand) {
    const struct {
        const char* name;
        bool touch_screen;
        std::vector<std::function<void(Input&)>> uses;
        InputDevice in_hand;
    } table[] = {
        {"a window, nothing used", false, {}, InputDevice::keys},
        {"a phone, nothing used", true, {}, InputDevice::touch},
        {"a phone, a resting pad", true, {resting_stick}, InputDevice::touch},
        {"a phone, a key", true, {key}, InputDevice::keys},
        {"a window, a finger", false, {finger}, InputDevice::touch},
        {"a phone, the mouse", true, {mouse}, InputDevice::keys},
        {"a pad's button", true, {pad_button}, InputDevice::pad},
        {"a pad's stick after a key", false, {key, pad_stick}, InputDevice::pad},
        {"a finger after the pad", false, {pad_button, finger}, InputDevice::touch},
    };
    for (const auto& c : table) {
        Input in;
        in.set_touch_screen(c.touch_screen);
        for (const auto& use : c.uses) frame(in, use);
        EXPECT_EQ(in.device(), c.in_hand) << c.name;
    }
}

TEST(InputDevice, ATouchScreenSaidLateDoesNotUndoAUse) {
    Input in;
    frame(in, pad_button);
    in.set_touch_screen(true);
    EXPECT_EQ(in.device(), InputDevice::pad);
}

}  // namespace

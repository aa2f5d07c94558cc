// Words that name a control say it as the device in hand has it. A page or a hint writes {Use},
// {Hide}, {Aim}, {Fire} or {stick}; it reads "Use" on a touch screen, "Use (E)" in the window and
// "Use (X)" once a pad is used, as How to play tells them.
#pragma once

#include <string>
#include <string_view>

#include "platform/input/input.h"
#include "platform/object.h"
#include "platform/ui/ui.h"

std::string device_words(std::string_view text, plat::InputDevice device);
// For the device the player used last.
std::string device_words(std::string_view text);
// The first "{name}" in `text` that names no control (for a map's error), "" when there is none.
std::string unknown_device_word(std::string_view text);

// Keeps a text in the words of the device in hand, read again each frame it shows, so a pad
// picked up with the page open changes it.
class DeviceText : public plat::Component {
public:
    plat::Ref<plat::Text> target;
    std::string words;  // with its {Use}-style names

    void on_enable() override { show(); }
    void on_frame() override { show(); }
    void show();
};

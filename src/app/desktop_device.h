// The computer as the game's device: no vibration, links opened in the browser (launched without
// a shell, only the settings' three links), quit ends the window's loop.
#pragma once

#include "platform/device/device.h"
#include "platform/settings.h"

namespace app {

class DesktopDevice : public plat::Device {
public:
    explicit DesktopDevice(const plat::Settings& settings) : settings_(settings) {}
    void vibrate() override {}
    void open_link(plat::Link link) override;
    void quit() override { quit_requested = true; }
    bool quit_requested = false;

private:
    const plat::Settings& settings_;
};

}  // namespace app

// The phone as the browser offers it: vibration through navigator.vibrate, the settings' links in
// a new tab, and "quit" as leaving fullscreen (a page cannot close itself).
#pragma once

#include "platform/device/device.h"
#include "platform/settings.h"

namespace plat {

class WebDevice : public Device {
public:
    explicit WebDevice(const Settings& settings) : settings_(settings) {}
    void vibrate() override;
    void open_link(Link link) override;
    void quit() override;
    // A page cannot close itself: the game offers no Quit.
    bool can_quit() const override { return false; }
    std::optional<Link> take_link_failure() override;

private:
    const Settings& settings_;
    std::optional<Link> failed_;
};

}  // namespace plat

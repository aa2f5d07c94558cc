// The phone: vibrate, open one of the settings' links (and tell when one could not open), quit.
// The headless double counts calls.
#pragma once

#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace plat {

// Only these links can be opened; never a string from elsewhere.
enum class Link { store_page, privacy_menus, privacy_pet };

class Device {
public:
    virtual ~Device() = default;
    virtual void vibrate() = 0;
    virtual void open_link(Link link) = 0;
    virtual void quit() = 0;
    // A link that could not open since the last call (refused, no opener, no browser), or none.
    // An opener runs on after open_link returns, so its failure may come frames later.
    virtual std::optional<Link> take_link_failure() { return std::nullopt; }
    // False where the game cannot end itself (a web page): no Quit is offered there.
    virtual bool can_quit() const { return true; }
};

// Records what the game asked for; `quit_requested` lets a driver end its loop.
class RecordingDevice : public Device {
public:
    void vibrate() override { ++vibrations; }
    void open_link(Link link) override {
        opened.push_back(link);
        if (links_fail) failed = link;
    }
    void quit() override { quit_requested = true; }
    std::optional<Link> take_link_failure() override { return std::exchange(failed, std::nullopt); }
    bool can_quit() const override { return quit_allowed; }

    int vibrations = 0;
    std::vector<Link> opened;
    bool quit_requested = false;
    bool links_fail = false;    // as a machine with no browser
    bool quit_allowed = true;   // false plays a web page
    std::optional<Link> failed;
};

}  // namespace plat

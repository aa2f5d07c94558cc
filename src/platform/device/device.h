// The phone: vibrate, open one of the settings' links, quit. The headless double counts calls.
#pragma once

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
};

// Records what the game asked for; `quit_requested` lets a driver end its loop.
class RecordingDevice : public Device {
public:
    void vibrate() override { ++vibrations; }
    void open_link(Link link) override { opened.push_back(link); }
    void quit() override { quit_requested = true; }

    int vibrations = 0;
    std::vector<Link> opened;
    bool quit_requested = false;
};

}  // namespace plat

// The desktop's device: links open in the user's browser through xdg-open, started without a
// shell (the link is one argument, never parsed), and only http / https links go out. There is no
// vibration motor to drive; quit asks the driver to end its loop.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/settings.h"

namespace plat {

// Starts argv[0] (looked up on PATH) with `argv` and does not wait for it; 0 or an errno value.
// `exited`, when given, is called from another thread with the program's exit status (-1: killed).
using ExitFn = std::function<void(int status)>;
using SpawnFn = std::function<int(const std::vector<std::string>& argv, ExitFn exited)>;
int spawn_detached(const std::vector<std::string>& argv, ExitFn exited = {});

// An http or https link with a host and no spaces or control characters.
bool is_web_link(const std::string& url);

class DesktopDevice : public Device {
public:
    explicit DesktopDevice(const Settings& settings, SpawnFn spawn = spawn_detached)
        : settings_(settings), spawn_(std::move(spawn)) {}

    void vibrate() override;
    // Refuses (and logs) a link that is not a web link; a failed start is logged too. Either, or
    // the opener ending in failure (xdg-open finds no browser), comes back in take_link_failure.
    void open_link(Link link) override;
    void quit() override;
    std::optional<Link> take_link_failure() override;

    // Called once by quit(); the driver ends its loop there (or polls quit_requested()).
    std::function<void()> on_quit;
    bool quit_requested() const { return quit_requested_; }
    int vibrations() const { return vibrations_; }
    const std::string& url_of(Link link) const;

private:
    const Settings& settings_;
    SpawnFn spawn_;
    bool quit_requested_ = false;
    int vibrations_ = 0;
    // The failed link + 1, 0 for none; shared with the threads that wait on the openers.
    std::shared_ptr<std::atomic<int>> failed_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace plat

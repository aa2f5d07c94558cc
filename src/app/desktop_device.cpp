#include "app/desktop_device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

#include "platform/log.h"

extern char** environ;

namespace app {

void DesktopDevice::open_link(plat::Link link) {
    std::string url;
    switch (link) {
    case plat::Link::store_page: url = settings_.store_page_url; break;
    case plat::Link::privacy_menus: url = settings_.privacy_menus_url; break;
    case plat::Link::privacy_pet: url = settings_.privacy_pet_url; break;
    }
    // Only web links, and never through a shell: a settings file cannot run a command.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        plat::log_error("[device] open_link: not a web link: " + url);
        return;
    }
    char opener[] = "xdg-open";
    char* argv[] = {opener, url.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
        plat::log_error("[device] open_link: cannot start xdg-open");
        return;
    }
    // xdg-open hands the link to the browser and returns; reap it off the game's thread.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

}  // namespace app

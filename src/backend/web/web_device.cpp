/*
 * Passes the game's device requests on to the page's script functions, and remembers a link that
 * failed to open until the game asks for it.
 */
#include "backend/web/web_device.h"

#include "backend/web/web_js.h"

#include <utility>

namespace plat {

void WebDevice::vibrate() { tiptoe_vibrate(400); }

void WebDevice::open_link(Link link) {
    const std::string* url = nullptr;
    switch (link) {
    case Link::store_page: url = &settings_.store_page_url; break;
    case Link::privacy_menus: url = &settings_.privacy_menus_url; break;
    case Link::privacy_pet: url = &settings_.privacy_pet_url; break;
    }
    if (url && !tiptoe_open_url(url->c_str())) failed_ = link;
}

// Reading clears the failure, so it is reported once.
std::optional<Link> WebDevice::take_link_failure() { return std::exchange(failed_, std::nullopt); }

void WebDevice::quit() { tiptoe_exit_fullscreen(); }

}  // namespace plat

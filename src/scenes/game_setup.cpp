/*
 * Hands the caller's services to the engine, with defaults for ads and the store, before the scene
 * list goes in and a first scene can load.
 */
#include "scenes/game_setup.h"

#include "platform/audio/mixer.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "scenes/scene_list.h"

namespace scenes {

void install_game(plat::Engine& engine, GameServices s) {
    auto house = s.house_ads ? s.house_ads : std::make_shared<plat::HouseAds>();
    // One HouseAds object is the ad network and, when no other service is passed, the ad service
    // too.
    engine.set_ads(s.ads ? s.ads : house);
    engine.set_ad_network(house);
    engine.set_store(s.store ? std::move(s.store) : std::make_unique<plat::MemoryStore>());
    if (!s.settings_file.empty()) engine.settings().load_file(s.settings_file);
    if (s.device) engine.set_device(std::move(s.device));
    if (s.audio) engine.set_audio(std::move(s.audio));
    if (s.wait_for_clips) engine.mixer().set_wait_for_clips(true);
    install();
    // 0 loads the first scene in the list; -1 skips this.
    if (s.first_scene >= 0) engine.load_scene_now(s.first_scene);
}

std::string default_settings_file() {
    std::string why;
    std::string file = plat::Settings::default_path(&why);
    if (file.empty()) plat::log_error("[settings] " + why + ": the built-in settings are used");
    return file;
}

}  // namespace scenes

// The whole game set up in a test or benchmark the way the executable sets it up.
#pragma once

#include <memory>

#include "platform/ads/house_ads.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "scenes/scene_list.h"

namespace game_fixture {

// House ads and the scene list, with `store` as progress; `ads` stands in for the ad service when given.
inline void install_game(plat::Engine& engine, std::unique_ptr<plat::ProgressStore> store,
                         std::shared_ptr<plat::AdService> ads = nullptr,
                         std::shared_ptr<plat::HouseAds> house = nullptr) {
    if (!house) house = std::make_shared<plat::HouseAds>();
    engine.set_ads(ads ? ads : house);
    engine.set_ad_network(house);
    engine.set_store(std::move(store));
    scenes::install();
}

// A fresh game on its first scene, progress in memory, the log captured, time at its own pace.
inline void start_game(plat::Engine& engine) {
    plat::log().clear();
    plat::log().set_echo(nullptr);
    engine.set_time_scale(1);
    install_game(engine, std::make_unique<plat::MemoryStore>());
    engine.load_scene_now(0);
}

}  // namespace game_fixture

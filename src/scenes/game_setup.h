// The whole game on an engine, set up one way for every front end: the window, the web page, the
// headless runner, the tests and the benchmarks. Each passes in what its platform provides (a
// store, a device, an audio backend); what it leaves out keeps the engine's own.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/house_ads.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/store.h"

namespace scenes {

struct GameServices {
    std::unique_ptr<plat::ProgressStore> store{};  // already loaded; null: progress in memory
    std::string settings_file{};                   // empty: the built-in settings
    std::unique_ptr<plat::Device> device{};        // null: the engine's own
    std::unique_ptr<plat::AudioBackend> audio{};   // null: the engine's own
    bool wait_for_clips = false;                   // sounds wait for clips still being made
    std::shared_ptr<plat::AdService> ads{};        // null: the house ads
    std::shared_ptr<plat::HouseAds> house_ads{};   // the ad network; null: a fresh one
    int first_scene = 0;                           // loaded at once; -1: none yet
};

// House ads, progress, settings, device and sound, then the scene list and the first scene.
void install_game(plat::Engine& engine, GameServices services = {});

// The player's settings file; "" (said in one line) when there is no absolute home folder.
std::string default_settings_file();

}  // namespace scenes

// A fresh engine with the game's scene names (empty builders), so loads by name and index land.
#pragma once

#include <string>

#include "engine_fixture.h"
#include "platform/ads/ads.h"
#include "platform/device/device.h"
#include "platform/ui/ui.h"
#include "scenes/MenuChanger.h"

class MenusTest : public EngineTest {
protected:
    MenusTest() {
        std::vector<plat::SceneEntry> list{{"00_Splash", {}}, {"01_Start_Menu", {}}, {"02_Levels_Menu", {}}};
        for (int n = 1; n <= 15; ++n) list.push_back({MenuChanger::LevelSceneName(n), {}});
        list.push_back({"018_Pet_Menu", {}});
        list.push_back({"019_Pet_House", {}});
        eng.set_scene_list(list);
        eng.input().set_screen_size(1920, 1080);
    }
    plat::RecordingDevice& device() { return static_cast<plat::RecordingDevice&>(eng.device()); }
    plat::ScriptedAds& ads() { return static_cast<plat::ScriptedAds&>(eng.ads()); }
    // A player's tap: down for one frame, up the next.
    void tap(const std::string& path) {
        plat::vec2 p = eng.find(path)->get_component<plat::RectWidget>()->screen_rect().center();
        eng.input().set_pointer(p, true);
        step();
        eng.input().set_pointer(p, false);
        step();
    }
    bool shown(const std::string& path) const {
        plat::SceneObject* o = eng.find(path);
        return o && o->active_in_hierarchy();
    }
};

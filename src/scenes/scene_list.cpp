#include "scenes/scene_list.h"

#include "scenes/builders.h"
#include "shell/GameSettings.h"
#include "scenes/MenuChanger.h"

namespace scenes {

std::vector<plat::SceneEntry> scene_list() {
    std::vector<plat::SceneEntry> list;
    list.push_back({"00_Splash", build_splash});
    list.push_back({"01_Start_Menu", build_start_menu});
    list.push_back({"02_Levels_Menu", build_levels_menu});
    for (int n = 1; n <= 15; ++n) list.push_back({MenuChanger::LevelSceneName(n), [n] { build_level(n); }});
    list.push_back({"018_Pet_Menu", build_pet_menu});
    list.push_back({"019_Pet_House", build_pet_house});
    // The player's settings hold from the first scene on, whichever scene a run starts in.
    for (auto& entry : list)
        entry.build = [build = std::move(entry.build)] {
            GameSettings::Apply();
            build();
        };
    return list;
}

void install() { plat::engine().set_scene_list(scene_list()); }

}  // namespace scenes

// The fifteen stealth levels, each built from its embedded text map.
#include "ads/Iklanku.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "scenes/builders.h"
#include "scenes/level_builder.h"
#include "scenes/level_map.h"
#include "scenes/ui_kit.h"
#include "scenes/MenuChanger.h"

using namespace plat;

namespace scenes {

void build_level(int number) {
    if (auto map = load_level_map(number)) {
        build_level_scene(*map);
        // No banner in play: it would cover the controls.
        auto* ads = engine().create_object("Iklanku")->add_component<Iklanku>();
        engine().create_object("Banner")->add_component<OnStart>()->run = [ads] { ads->HideBanner(); };
        return;
    }
    // A map that does not parse (already logged) leaves a screen the player can leave.
    auto* menu = engine().create_object("MenuChanger")->add_component<MenuChanger>();
    SceneObject* canvas = make_canvas("Canvas");
    panel(canvas, "Background", {0.3f, 0.32f, 0.36f, 1});
    text(canvas, "LevelNumber", "Level " + std::to_string(number), {0.5f, 1.0f}, {0, -80}, {800, 120}, 80);
    text(canvas, "Error", "This level could not be loaded.", {0.5f, 0.5f}, {0, 0}, {1400, 120}, 60);
    SceneObject* gameplay = engine().create_object("Gameplay", canvas);
    gameplay->add_component<RectWidget>()->stretch();
    button(gameplay, "Home", "Home", {0, 1}, {160, -90}, {240, 110}, [menu] { menu->HOME_Button(); });
}

}  // namespace scenes

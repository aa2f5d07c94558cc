// The level's lamps: a point light at each lamp prop's bulb, in the theme's colour.
#include "platform/anim/scene_lighting.h"
#include "platform/engine.h"
#include "scenes/level_context.h"
#include "scenes/level_furniture.h"
#include "scenes/level_themes.h"

using namespace plat;

namespace scenes {

void build_level_lamps(LevelContext& ctx) {
    const LevelMap& map = ctx.map;
    const std::vector<PropItem> lamps = map.lamps();
    if (lamps.empty()) return;
    const LampLook& look = level_look(map.theme).lamp;
    SceneObject* root = engine().create_object("Lamps");
    int n = 0;
    for (const PropItem& p : lamps) {
        SceneObject* o = engine().create_object("Light" + std::to_string(++n), root);
        o->transform.local_position = lamp_light(map, p);
        auto* l = o->add_component<PointLight>();
        l->color = look.light;
        l->intensity = look.intensity;
        l->range = look.range;
    }
}

}  // namespace scenes

// The level's cameras: the main camera with its brain, the tour's views and the play camera the
// player's follow controller drives (with the aim camera over the shoulder in gun levels).
#include <cmath>
#include <string>

#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "scenes/level_context.h"

using namespace plat;

namespace scenes {

void build_level_cameras(LevelContext& ctx) {
    const LevelMap& map = ctx.map;
    // The brain on the main camera blends between the virtual ones.
    SceneObject* main_camera = engine().create_object("Main Camera");
    main_camera->tag = "MainCamera";
    main_camera->add_component<Camera>()->field_of_view = 60;
    main_camera->add_component<CameraBrain>()->default_blend_seconds = 1.0f;

    // The play camera starts behind the player looking into the level (to the nearest eighth of a
    // turn); the intro views look the same way, so the blends between them never swing round.
    const vec3 start_cell = map.world(map.player);
    const vec2 into = map.size() * 0.5f - vec2(start_cell.x, start_cell.z);
    ctx.yaw = std::round(glm::degrees(std::atan2(into.x, into.y)) / 45.0f) * 45.0f;
    ctx.facing = glm::angleAxis(glm::radians(ctx.yaw), vec3(0, 1, 0));

    // Intro views, made last-first: equal priorities go to the latest activated, so the first view
    // is live at the start and each Next uncovers the one after it.
    ctx.intro_cams.resize(ctx.pages.size());
    for (size_t k = ctx.pages.size(); k-- > 0;) {
        vec3 at = map.world(ctx.pages[k].cell);
        SceneObject* focus = engine().create_object("IntroFocus" + std::to_string(k + 1));
        focus->transform.local_position = at + vec3(0, 0.8f, 0);
        SceneObject* o = engine().create_object("IntroCam" + std::to_string(k + 1));
        o->transform.local_position = at + ctx.facing * vec3(0, 8.0f, -7.0f);
        auto* cam = o->add_component<VirtualCamera>();
        cam->look_at = focus;
        // What a page points at is never behind a wall (the near wall hid the player on level 1's first).
        cam->keep_in_sight = focus;
        cam->field_of_view = 55;
        ctx.intro_cams[k] = cam;
    }
    ctx.play_cam_object = engine().create_object("PlayCamera");
    ctx.play_cam = ctx.play_cam_object->add_component<VirtualCamera>();
    ctx.play_cam->field_of_view = 60;
    // Play starts with the player on screen: a cut from the tour, not a fly back from its last view
    // (and out of aim mode the stick means the play camera's ground again at once).
    ctx.play_cam->blend_in_seconds = 0;
    if (map.gun) {
        // Over the right shoulder; the shooter places it from the play camera's yaw and pitch.
        SceneObject* o = engine().create_object("AimCamera");
        ctx.aim_cam = o->add_component<VirtualCamera>();
        ctx.aim_cam->priority = 20;
        ctx.aim_cam->field_of_view = 45;
        ctx.aim_cam->blend_in_seconds = 0.3f;  // quick to the shoulder: aiming is a reflex
        o->set_active(false);
    }
}

}  // namespace scenes

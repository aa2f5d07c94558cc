// The player: the capsule with its follow controller and one of the two level controllers, the
// roster's models, the hiding box, the bottle pockets and the gun (held or pocketed).
#include <string>
#include <vector>

#include "levels/PlayerController.h"
#include "levels/PlayerController2.h"
#include "levels/ThirdPersonShooterController.h"
#include "platform/anim/animator.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/camera/camera.h"
#include "platform/character/character_input.h"
#include "platform/character/third_person_controller.h"
#include "platform/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/colliders.h"
#include "scenes/level_context.h"
#include "scenes/level_kit.h"
#include "scenes/roster.h"

using namespace plat;

namespace scenes {

void build_level_player(LevelContext& ctx) {
    const LevelMap& map = ctx.map;
    vec3 start = map.world(map.player) + vec3(0, kPlayerCentre, 0);
    SceneObject* player_object = engine().create_object("Player");
    player_object->tag = "Player";
    player_object->layer = kIgnoreRaycastLayer;  // the aim ray passes the player's own capsule
    player_object->transform.local_position = start;
    player_object->transform.local_rotation = ctx.facing;
    player_object->add_component<CharacterController>();
    CharacterInput* input = ctx.input = player_object->add_component<CharacterInput>();
    auto* tpc = ctx.player_follow = player_object->add_component<ThirdPersonController>();
    tpc->input = input;
    tpc->follow_camera = ctx.play_cam_object;
    // Far and steep enough to see over a wall behind the player and a room ahead; the framing
    // pulls it further back while a guard comes.
    tpc->camera_distance = 9.0f;
    tpc->camera_height = 1.5f;
    tpc->camera_pitch = 60.0f;
    tpc->camera_yaw = ctx.yaw;
    tpc->look_sensitivity = 1.0f;
    // In play a wall between the camera and the player is drawn see-through, so the camera keeps its
    // distance: pulled in by each wall passing behind him, it jumped in and out and read as a turn.
    tpc->camera_collision = false;
    ctx.play_cam->keep_in_sight = player_object;
    if (ctx.aim_cam) ctx.aim_cam->keep_in_sight = player_object;
    auto* anim = player_object->add_component<Animator>();
    tpc->animator = anim;
    SceneObject* body = engine().create_object("Body", player_object);
    body->transform.local_position = {0, -kPlayerCentre, 0};
    std::vector<SceneObject*> models = make_roster_models(body, 0);
    // The player's animator runs and crouches every model; each keeps its own look.
    for (SceneObject* model : models)
        for (auto* part : model->get_components_in_children<MeshRenderer>(true)) part->pose_source = anim;
    // Floor to lid 1.6 m, room all round for a crouching figure, the tallest hat included.
    SceneObject* box = mesh(player_object, "Box", MeshKind::cube, {0, 0.8f - kPlayerCentre, 0}, {1.4f, 1.6f, 1.4f},
                            kCrateColour);
    // Guards stand clear of it: its half-width and a little.
    box->add_component<NavObstacle>()->radius = 0.8f;
    box->set_active(false);
    auto pocket = [&](const std::string& name, vec3 local) {
        SceneObject* o = bottle_mesh(player_object, name, local, {1, 1, 1, 1});
        o->set_active(false);
        return o;
    };
    SceneObject* pocket1 = pocket("ButelPocket", {0.35f, 0.05f, 0.3f});
    SceneObject* player_gun = engine().create_object("Gun", player_object);
    SceneObject* gun_in_pocket = mesh(player_gun, "GunInPocket", MeshKind::gun, {-0.35f, -0.2f, 0},
                                      {0.12f, 0.18f, 0.5f}, {0.15f, 0.15f, 0.18f, 1});
    SceneObject* gun_in_hand = mesh(player_gun, "GunInHand", MeshKind::gun, {0.3f, 0.45f, 0.55f},
                                    {0.12f, 0.18f, 0.5f}, {0.15f, 0.15f, 0.18f, 1});
    gun_in_hand->set_active(false);
    SceneObject* flash = mesh(gun_in_hand, "MuzzleFlash", MeshKind::sphere, {0, 0, 0.6f}, {0.4f, 0.4f, 0.4f},
                              {1, 0.85f, 0.3f, 1});
    flash->get_component<MeshRenderer>()->material.emissive = 1;
    flash->set_active(false);
    player_gun->set_active(false);

    if (map.controller == Controller::PlayerController2) {
        PlayerController2* pc2 = ctx.pc2 = player_object->add_component<PlayerController2>();
        pc2->Box = box;
        pc2->butelPocket = pocket1;
        pc2->Gun = player_gun;
        pc2->thirdPersonController = tpc;
        pc2->anim = anim;
        pc2->interact = true;
    } else {
        PlayerController* pc = ctx.pc = player_object->add_component<PlayerController>();
        pc->Box = box;
        pc->butelPocket = pocket1;
        pc->butelPocket_2 = pocket("ButelPocket_2", {-0.35f, 0.05f, 0.3f});
        pc->butelPocket_3 = pocket("ButelPocket_3", {0, 0.05f, -0.4f});
        pc->Gun = player_gun;
        pc->thirdPersonController = tpc;
        pc->anim = anim;
        pc->interact = true;
        for (int i = 0; i < map.players && size_t(i) < models.size(); ++i)
            pc->AvailablePlayers.push_back(models[size_t(i)]);
    }
    if (map.gun && ctx.pc) {
        ThirdPersonShooterController* shooter = ctx.shooter =
            player_object->add_component<ThirdPersonShooterController>();
        shooter->aimCamera = ctx.aim_cam;
        shooter->GunInHand = gun_in_hand;
        shooter->GunInPocket = gun_in_pocket;
        shooter->VFX = flash;
    }
}

}  // namespace scenes

#include "scenes/level_builder.h"

#include <cmath>
#include <string>
#include <vector>

#include "ads/NetworkAdsScript.h"
#include "levels/ButelTargets.h"
#include "levels/Butels.h"
#include "levels/Enemy.h"
#include "levels/FixedJoystick.h"
#include "levels/Gun.h"
#include "levels/PlayerController.h"
#include "levels/PlayerController2.h"
#include "levels/Rotator.h"
#include "levels/ShootedButel.h"
#include "levels/ThirdPersonShooterController.h"
#include "levels/Touch.h"
#include "levels/interact_script.h"
#include "platform/anim/animator.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/anim/outline.h"
#include "platform/camera/camera.h"
#include "platform/character/character_input.h"
#include "platform/character/third_person_controller.h"
#include "platform/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/colliders.h"
#include "platform/ui/shortcuts.h"
#include "platform/ui/ui.h"
#include "run/CameraEffect.h"
#include "run/GameManager.h"
#include "run/GuidelineUi.h"
#include "run/IntroManager.h"
#include "run/Intro_Level_8_NewMap.h"
#include "run/Timer.h"
#include "run/UiManager.h"
#include "run/canvasmanager.h"
#include "scenes/roster.h"
#include "scenes/ui_kit.h"
#include "shell/MenuChanger.h"

using namespace plat;

namespace scenes {

namespace {

constexpr vec2 kCenter{0.5f, 0.5f};
constexpr vec2 kTop{0.5f, 1.0f};
constexpr vec2 kTopLeft{0.0f, 1.0f};
constexpr vec2 kTopRight{1.0f, 1.0f};
constexpr vec2 kBottomLeft{0.0f, 0.0f};
constexpr vec2 kBottomRight{1.0f, 0.0f};

constexpr float kWallHeight = 2.2f;  // low enough for the follow camera to see over
constexpr float kCrateHeight = 1.0f;   // waist high: a shot from eye height clears it
constexpr float kStandHeight = 1.2f;   // a bottle stands on it, above the crates
constexpr float kPlayerCentre = 0.95f; // the capsule's centre above the floor
constexpr float kGuardSpeed = 1.7f;    // a little slower than the player's walk (2)

constexpr vec4 kFloorColour{0.46f, 0.5f, 0.44f, 1};
constexpr vec4 kWallColour{0.36f, 0.4f, 0.52f, 1};
constexpr vec4 kCrateColour{0.62f, 0.44f, 0.26f, 1};

vec4 butel_colour(char link) {
    static constexpr vec4 palette[] = {{0.2f, 0.5f, 1.0f, 1}, {0.95f, 0.25f, 0.2f, 1}, {0.3f, 0.85f, 0.35f, 1},
                                       {0.95f, 0.8f, 0.2f, 1}, {0.75f, 0.35f, 0.9f, 1}, {0.2f, 0.85f, 0.85f, 1}};
    int i = (link >= 'a' && link <= 'z') ? link - 'a' : (link >= 'A' && link <= 'Z') ? link - 'A' : 0;
    return palette[i % 6];
}

SceneObject* mesh(SceneObject* parent, const std::string& name, MeshKind kind, vec3 local, vec3 scale, vec4 colour) {
    SceneObject* o = engine().create_object(name, parent);
    o->transform.local_position = local;
    o->transform.local_scale = scale;
    auto* m = o->add_component<MeshRenderer>();
    m->kind = kind;
    m->material.color = colour;
    return o;
}

// A solid box standing on the floor over `w` x `d` world units, `h` tall.
SceneObject* solid(SceneObject* parent, const std::string& name, vec3 centre_on_floor, vec3 size, vec4 colour,
                   NavGridDef& nav) {
    SceneObject* o = engine().create_object(name, parent);
    o->transform.local_position = centre_on_floor + vec3(0, size.y * 0.5f, 0);
    o->add_component<BoxCollider>()->size = size;
    mesh(o, "Mesh", MeshKind::cube, {0, 0, 0}, size, colour);
    nav.boxes.push_back({o->transform.local_position, size * 0.5f, 0.0f});
    return o;
}

// A trigger volume over a cell, `tag`ged, for the player to walk into.
BoxCollider* volume(SceneObject* o, const std::string& tag, vec3 size = {1.8f, 2.0f, 1.8f}) {
    o->tag = tag;
    auto* box = o->add_component<BoxCollider>();
    box->is_trigger = true;
    box->size = size;
    box->center = {0, size.y * 0.5f, 0};
    return box;
}

SceneObject* group(SceneObject* parent, const std::string& name) {
    SceneObject* o = engine().create_object(name, parent);
    o->add_component<RectWidget>()->stretch();
    return o;
}

SceneObject* full_panel(SceneObject* parent, const std::string& name, const std::string& title) {
    SceneObject* p = panel(parent, name, {0.05f, 0.06f, 0.1f, 0.9f});
    text(p, "Title", title, kTop, {0, -170}, {1400, 150}, 100);
    p->set_active(false);
    return p;
}

Slider* slider(SceneObject* parent, const std::string& name, const std::string& label, vec2 pos, float lo, float hi,
               float value) {
    text(parent, name + "Label", label, kCenter, pos + vec2(0, 70), {700, 60}, 44);
    SceneObject* o = engine().create_object(name, parent);
    add_rect(o, kCenter, pos, {700, 60});
    o->add_component<Image>()->color = {0.8f, 0.8f, 0.85f, 1};
    auto* s = o->add_component<Slider>();
    s->min_value = lo;
    s->max_value = hi;
    s->set_value(value);
    return s;
}

// The hidden model the cell shows for a letter's butel, placed or previewed on a target.
SceneObject* bottle_mesh(SceneObject* parent, const std::string& name, vec3 local, vec4 colour) {
    SceneObject* o = mesh(parent, name, MeshKind::bottle, local, {0.5f, 0.8f, 0.5f}, colour);
    o->get_component<MeshRenderer>()->material.glossy = 0.6f;
    return o;
}

struct Geometry {
    NavGridDef nav;
};

void build_geometry(const LevelMap& map, Geometry& g) {
    SceneObject* level = engine().create_object("Level");
    vec2 size = map.size();
    SceneObject* floor = engine().create_object("Floor", level);
    floor->transform.local_position = {size.x * 0.5f, -0.5f, size.y * 0.5f};
    floor->add_component<BoxCollider>()->size = {size.x, 1.0f, size.y};
    auto* floor_mesh = mesh(floor, "Mesh", MeshKind::cube, {0, 0, 0}, {size.x, 1.0f, size.y}, kFloorColour);
    floor_mesh->get_component<MeshRenderer>()->material.glossy = 0.1f;
    g.nav.floors.push_back({{0, 0}, {size.x, size.y}, 0.0f});
    g.nav.cell_size = 0.5f;
    g.nav.agent_radius = 0.4f;

    // Walls and crates in runs along each row: far fewer bodies than one per cell.
    SceneObject* walls = engine().create_object("Walls", level);
    SceneObject* crates = engine().create_object("Crates", level);
    int wall_n = 0, crate_n = 0;
    for (int r = 0; r < map.rows; ++r) {
        for (int c = 0; c < map.cols;) {
            Tile t = map.tile({c, r});
            if (t == Tile::floor) {
                ++c;
                continue;
            }
            int end = c;
            while (end + 1 < map.cols && map.tile({end + 1, r}) == t) ++end;
            vec3 a = map.world({c, r}), b = map.world({end, r});
            vec3 centre = (a + b) * 0.5f;
            float w = float(end - c + 1) * kLevelCellSize;
            if (t == Tile::wall)
                solid(walls, "Wall" + std::to_string(++wall_n), centre, {w, kWallHeight, kLevelCellSize}, kWallColour,
                      g.nav);
            else
                solid(crates, "Crate" + std::to_string(++crate_n), centre, {w, kCrateHeight, kLevelCellSize * 0.9f},
                      kCrateColour, g.nav);
            c = end + 1;
        }
    }
}

SceneObject* guard(const std::string& name, vec3 at, bool pursuer) {
    SceneObject* o = engine().create_object(name);
    o->tag = "Enemy";
    o->transform.local_position = at;
    auto* body = o->add_component<CapsuleCollider>();
    body->is_trigger = true;
    body->moving = true;
    body->radius = 0.45f;
    body->height = 1.8f;
    body->center = {0, 0.9f, 0};
    auto* agent = o->add_component<NavAgent>();
    agent->speed = kGuardSpeed;
    agent->radius = 0.4f;
    agent->stopping_distance = 0.2f;
    o->add_component<Animator>()->avatar = pursuer ? plat::figure::pursuer : plat::figure::guard;
    SceneObject* figure = mesh(o, "Body", MeshKind::character, {0, 1, 0}, {1, 1, 1},
                               pursuer ? vec4{0.85f, 0.25f, 0.25f, 1} : vec4{0.25f, 0.3f, 0.45f, 1});
    figure->get_component<MeshRenderer>()->blob_shadow = true;
    return o;
}

}  // namespace

void build_level_scene(const LevelMap& map) {
    const int n = map.level;
    const bool hub = map.hub == Hub::GameManager;
    const bool second = map.controller == Controller::PlayerController2;
    const bool has_gun = map.gun.has_value();

    // ---- Hubs first: everything below finds them.
    auto* menu = engine().create_object("MenuChanger")->add_component<MenuChanger>();
    engine().create_object("NetworkAds")->add_component<NetworkAdsScript>();
    auto* run = engine().create_object("LevelRun")->add_component<canvasmanager>();
    GameManager* gm = nullptr;
    Timer* timer = nullptr;
    if (hub) {
        gm = engine().create_object("GameManager")->add_component<GameManager>();
        timer = engine().create_object("Timer")->add_component<Timer>();
    }
    auto* guideline = engine().create_object("GuidelineUi")->add_component<GuidelineUi>();
    auto* icon = engine().create_object("UiManager")->add_component<UiManager>();

    run->level = n;
    run->TotalAvailableTime = map.TotalAvailableTime;
    run->WinCashPrize = map.WinCashPrize;
    run->TimeFor3star = map.TimeFor3star;
    run->TimeFor2star = map.TimeFor2star;
    run->TimeFor1star = map.TimeFor1star;
    run->startTime = map.intro == IntroKind::none;  // with an intro, the clock starts when the tour ends
    if (gm) {
        gm->level = n;
        gm->time = map.timer_seconds;
    }

    // ---- Geometry and navigation
    Geometry geo;
    build_geometry(map, geo);

    // ---- Cameras: the brain on the main camera blends between the virtual ones.
    SceneObject* main_camera = engine().create_object("Main Camera");
    main_camera->tag = "MainCamera";
    main_camera->add_component<Camera>()->field_of_view = 60;
    main_camera->add_component<CameraBrain>()->default_blend_seconds = 1.0f;

    // The play camera starts behind the player looking into the level (to the nearest eighth of a
    // turn); the intro views look the same way, so the blends between them never swing round.
    const vec3 start_cell = map.world(map.player);
    const vec2 into = map.size() * 0.5f - vec2(start_cell.x, start_cell.z);
    const float yaw = std::round(glm::degrees(std::atan2(into.x, into.y)) / 45.0f) * 45.0f;
    const quat facing = glm::angleAxis(glm::radians(yaw), vec3(0, 1, 0));

    // Intro views, made last-first: equal priorities go to the latest activated, so the first view
    // is live at the start and each Next uncovers the one after it.
    std::vector<VirtualCamera*> intro_cams(map.views.size());
    for (size_t k = map.views.size(); k-- > 0;) {
        vec3 at = map.world(map.views[k].cell);
        SceneObject* focus = engine().create_object("IntroFocus" + std::to_string(k + 1));
        focus->transform.local_position = at + vec3(0, 0.8f, 0);
        SceneObject* o = engine().create_object("IntroCam" + std::to_string(k + 1));
        o->transform.local_position = at + facing * vec3(0, 8.0f, -7.0f);
        auto* cam = o->add_component<VirtualCamera>();
        cam->look_at = focus;
        cam->field_of_view = 55;
        intro_cams[k] = cam;
    }
    SceneObject* play_cam_object = engine().create_object("PlayCamera");
    auto* play_cam = play_cam_object->add_component<VirtualCamera>();
    play_cam->field_of_view = 60;
    VirtualCamera* aim_cam = nullptr;
    if (has_gun) {
        // Over the right shoulder, closer in; it turns with the play camera.
        SceneObject* o = engine().create_object("AimCamera", play_cam_object);
        o->transform.local_position = {0.7f, 0.1f, 4.0f};
        aim_cam = o->add_component<VirtualCamera>();
        aim_cam->priority = 20;
        aim_cam->field_of_view = 45;
        o->set_active(false);
    }

    // ---- The player
    vec3 start = map.world(map.player) + vec3(0, kPlayerCentre, 0);
    SceneObject* player_object = engine().create_object("Player");
    player_object->tag = "Player";
    player_object->layer = kIgnoreRaycastLayer;  // the aim ray passes the player's own capsule
    player_object->transform.local_position = start;
    player_object->transform.local_rotation = facing;
    player_object->add_component<CharacterController>();
    auto* input = player_object->add_component<CharacterInput>();
    auto* tpc = player_object->add_component<ThirdPersonController>();
    tpc->input = input;
    tpc->follow_camera = play_cam_object;
    tpc->camera_distance = 7.0f;
    tpc->camera_height = 1.5f;
    tpc->camera_pitch = 64.0f;  // steep enough to see over a wall behind the player
    tpc->camera_yaw = yaw;
    tpc->look_sensitivity = 1.0f;
    auto* anim = player_object->add_component<Animator>();
    tpc->animator = anim;
    SceneObject* body = engine().create_object("Body", player_object);
    body->transform.local_position = {0, -kPlayerCentre, 0};
    std::vector<SceneObject*> models = make_roster_models(body, 0);
    // The player's animator runs and crouches every model; each keeps its own look.
    for (SceneObject* model : models)
        for (auto* part : model->get_components_in_children<MeshRenderer>(true)) part->pose_source = anim;
    SceneObject* box = mesh(player_object, "Box", MeshKind::cube, {0, -0.35f, 0}, {1.1f, 1.2f, 1.1f}, kCrateColour);
    box->set_active(false);
    auto pocket = [&](const std::string& name, vec3 local) {
        SceneObject* o = bottle_mesh(player_object, name, local, {1, 1, 1, 1});
        o->set_active(false);
        return o;
    };
    SceneObject* pocket1 = pocket("ButelPocket", {0.35f, 0.05f, 0.3f});
    SceneObject* player_gun = engine().create_object("Gun", player_object);
    SceneObject* gun_in_pocket = mesh(player_gun, "GunInPocket", MeshKind::gun, {-0.35f, -0.2f, 0}, {0.12f, 0.18f, 0.5f},
                                      {0.15f, 0.15f, 0.18f, 1});
    SceneObject* gun_in_hand = mesh(player_gun, "GunInHand", MeshKind::gun, {0.3f, 0.45f, 0.55f}, {0.12f, 0.18f, 0.5f},
                                    {0.15f, 0.15f, 0.18f, 1});
    gun_in_hand->set_active(false);
    SceneObject* flash = mesh(gun_in_hand, "MuzzleFlash", MeshKind::sphere, {0, 0, 0.6f}, {0.4f, 0.4f, 0.4f},
                              {1, 0.85f, 0.3f, 1});
    flash->get_component<MeshRenderer>()->material.emissive = 1;
    flash->set_active(false);
    player_gun->set_active(false);

    PlayerController* pc = nullptr;
    PlayerController2* pc2 = nullptr;
    if (second) {
        pc2 = player_object->add_component<PlayerController2>();
        pc2->Box = box;
        pc2->butelPocket = pocket1;
        pc2->Gun = player_gun;
        pc2->thirdPersonController = tpc;
        pc2->anim = anim;
        pc2->interact = true;
    } else {
        pc = player_object->add_component<PlayerController>();
        pc->Box = box;
        pc->butelPocket = pocket1;
        pc->butelPocket_2 = pocket("ButelPocket_2", {-0.35f, 0.05f, 0.3f});
        pc->butelPocket_3 = pocket("ButelPocket_3", {0, 0.05f, -0.4f});
        pc->Gun = player_gun;
        pc->thirdPersonController = tpc;
        pc->anim = anim;
        pc->interact = true;
        for (int i = 0; i < map.players && size_t(i) < models.size(); ++i) pc->AvailablePlayers.push_back(models[size_t(i)]);
    }
    ThirdPersonShooterController* shooter = nullptr;
    if (has_gun && pc) {
        shooter = player_object->add_component<ThirdPersonShooterController>();
        shooter->aimCamera = aim_cam;
        shooter->GunInHand = gun_in_hand;
        shooter->GunInPocket = gun_in_pocket;
        shooter->VFX = flash;
    }

    // ---- Guards and the pursuer
    // With an intro the guards take up their watch when the tour ends, not while the camera is away.
    std::vector<Ref<Enemy>> watch;
    int gi = 0;
    for (Cell c : map.guards) {
        auto* e = guard("Guard" + std::to_string(++gi), map.world(c), false)->add_component<Enemy>();
        e->set_enabled(map.intro == IntroKind::none);
        watch.push_back(e);
    }
    Enemy2* pursuer = nullptr;
    if (map.pursuer) pursuer = guard("Pursuer", map.world(*map.pursuer), true)->add_component<Enemy2>();

    // ---- Items
    for (const ButelItem& b : map.butels) {
        std::string name = std::string("Butel_") + b.link;
        SceneObject* o = engine().create_object(name);
        o->transform.local_position = map.world(b.cell) + vec3(0, 0.45f, 0);
        o->transform.local_scale = {0.55f, 0.9f, 0.55f};
        // The volume in local units: the scale above shrinks it to the cell's size.
        auto* v = volume(o, "Interactable", {1.8f / 0.55f, 2.0f / 0.9f, 1.8f / 0.55f});
        v->center = {0, 0.5f, 0};
        auto* m = o->add_component<MeshRenderer>();
        m->kind = MeshKind::bottle;
        m->material.color = butel_colour(b.link);
        m->material.glossy = 0.6f;
        m->blob_shadow = true;
        o->add_component<Outline>()->color = Interactable::kRed;
        o->add_component<Butels>();
    }
    for (const TargetItem& t : map.targets) {
        SceneObject* o = engine().create_object(std::string("Target_") + t.link);
        // The object is the stand itself (its outline is drawn around its own mesh).
        o->transform.local_position = map.world(t.cell) + vec3(0, 0.25f, 0);
        volume(o, "Interactable")->center = {0, 0.75f, 0};
        auto* m = o->add_component<MeshRenderer>();
        m->kind = MeshKind::cylinder;
        m->material.color = butel_colour(t.link) * vec4(0.6f, 0.6f, 0.6f, 1);
        o->add_component<Outline>()->color = Interactable::kRed;
        auto* target = o->add_component<ButelTargets>();
        SceneObject* placed = bottle_mesh(o, "Placed", {0, 0.9f, 0}, butel_colour(t.link));
        placed->set_active(false);
        SceneObject* shadow = bottle_mesh(o, "Shadow", {0, 0.9f, 0}, {0.1f, 0.1f, 0.12f, 0.45f});
        shadow->set_active(false);
        target->Butels = {placed};
        target->shadows = {shadow};
    }
    int exit_n = 0;
    for (Cell c : map.goals) {
        SceneObject* o = engine().create_object("Exit" + std::to_string(++exit_n));
        o->transform.local_position = map.world(c);
        volume(o, "Bab_alkhawa");
        SceneObject* pad = mesh(o, "Pad", MeshKind::plane, {0, 0.02f, 0}, {1.8f, 1, 1.8f}, {0.3f, 1, 0.45f, 1});
        pad->get_component<MeshRenderer>()->material.emissive = 0.7f;
        mesh(o, "Arch", MeshKind::cube, {0, 2.2f, 0}, {1.9f, 0.2f, 0.3f}, {0.3f, 1, 0.45f, 1});
    }
    for (const HintItem& h : map.hints) {
        SceneObject* o = engine().create_object("Hint_" + std::to_string(h.number));
        o->transform.local_position = map.world(h.cell);
        volume(o, "Interactable");
        SceneObject* sw = mesh(o, "Switch", MeshKind::cube, {0, 0.7f, 0}, {0.6f, 1.4f, 0.6f},
                               h.canInterct ? vec4{1, 0.75f, 0.2f, 1} : vec4{0.5f, 0.5f, 0.5f, 1});
        sw->get_component<MeshRenderer>()->material.emissive = h.canInterct ? 0.5f : 0.0f;
        auto* hint = o->add_component<interact_script>();
        hint->Text_1 = h.Text_1;
        hint->Text_2 = h.Text_2;
        hint->canInterct = h.canInterct;
    }
    Gun* gun_pickup = nullptr;
    if (map.gun) {
        SceneObject* o = engine().create_object("GunPickup");
        o->transform.local_position = map.world(*map.gun) + vec3(0, 0.9f, 0);
        volume(o, "Interactable")->center = {0, 0.1f, 0};
        auto* m = o->add_component<MeshRenderer>();
        m->kind = MeshKind::gun;
        m->material.color = {0.2f, 0.2f, 0.25f, 1};
        o->add_component<Rotator>()->rotationSpeed = {0, 90, 0};
        o->add_component<Outline>()->color = Interactable::kRed;
        gun_pickup = o->add_component<Gun>();
    }
    int bottle_n = 0;
    for (Cell c : map.bottles) {
        std::string num = std::to_string(++bottle_n);
        vec3 at = map.world(c);
        solid(engine().find("Level"), "Stand" + num, at, {0.8f, kStandHeight, 0.8f}, {0.55f, 0.55f, 0.6f, 1}, geo.nav);
        SceneObject* o = engine().create_object("Bottle" + num);
        o->tag = "Butel";
        o->transform.local_position = at + vec3(0, kStandHeight + 0.4f, 0);
        o->transform.local_scale = {0.4f, 0.8f, 0.4f};
        o->add_component<BoxCollider>()->size = {1, 1, 1};
        o->add_component<Rigidbody>()->mass = 1.0f;
        auto* m = o->add_component<MeshRenderer>();
        m->kind = MeshKind::bottle;
        m->material.color = {0.35f, 0.8f, 0.4f, 1};
        m->material.glossy = 0.7f;
        o->add_component<Outline>()->color = {1, 0.3f, 0.2f, 1};
        o->add_component<ShootedButel>();
    }

    navigation().build(geo.nav);

    // ---- The HUD
    SceneObject* canvas = make_canvas("Canvas");
    text(canvas, "LevelNumber", "Level " + std::to_string(n), kTop, {0, -190}, {500, 80}, 52);

    SceneObject* gameplay = group(canvas, "Gameplay");
    SceneObject* touch_area = engine().create_object("TouchArea", gameplay);
    touch_area->add_component<RectWidget>()->stretch();
    touch_area->add_component<Image>()->color = {0, 0, 0, 0};
    auto* touch = touch_area->add_component<::Touch>();
    touch->input = input;

    SceneObject* stick_object = image(gameplay, "Stick", kBottomLeft, {260, 260}, {320, 320}, {1, 1, 1, 0.25f}, "circle");
    SceneObject* knob = image(stick_object, "Handle", kCenter, {0, 0}, {140, 140}, {1, 1, 1, 0.6f}, "circle");
    knob->get_component<Image>()->raycast_target = false;
    auto* stick = stick_object->add_component<FixedJoystick>();
    stick->handle = knob->get_component<RectWidget>();

    Button* interact = button(gameplay, "Interact", "Use", kBottomRight, {-200, 430}, {230, 230});
    interact->interactable = false;
    add_key_shortcut(&interact->object(), Key::e);
    Button* hide = button(gameplay, "Hide", "Hide", kBottomRight, {-200, 170}, {230, 190});
    if (pc2) {
        hide->on_click.add_scene_listener([pc2 = Ref<PlayerController2>(pc2)] {
            if (pc2) pc2->ToHideAction();
        });
    } else if (map.intro == IntroKind::level8) {
        // The pursuer stops while the player is in the box.
        hide->on_click.add_scene_listener([pc = Ref<PlayerController>(pc)] {
            if (pc) pc->ToHideAction_level4();
        });
    } else {
        hide->on_click.add_scene_listener([pc = Ref<PlayerController>(pc)] {
            if (pc) pc->ToHideAction();
        });
    }
    add_key_shortcut(&hide->object(), Key::space);

    Ref<ThirdPersonShooterController> shooter_ref(shooter);
    Button* aim = button(gameplay, "Aim", "Aim", kBottomRight, {-470, 170}, {210, 170}, [shooter_ref] {
        if (shooter_ref) shooter_ref->switchPos();
    });
    aim->object().set_active(false);
    Button* shoot = button(gameplay, "Shoot", "Fire", kBottomRight, {-470, 420}, {210, 210}, [shooter_ref] {
        if (shooter_ref) shooter_ref->Shoot();
    });
    shoot->object().set_active(false);
    SceneObject* crosshair = image(gameplay, "Crosshair", kCenter, {0, 0}, {36, 36}, {1, 1, 1, 0.8f}, "circle");
    crosshair->get_component<Image>()->raycast_target = false;
    crosshair->set_active(false);
    if (shooter) {
        shooter->ShootButton = &shoot->object();
        shooter->shootingPoints = crosshair;
    }
    if (gun_pickup) {
        SceneObject* aim_object = &aim->object();
        gun_pickup->OnGrab.add([aim_object = Ref<SceneObject>(aim_object)] {
            if (aim_object) aim_object->set_active(true);
        });
    }

    Button* pause = button(gameplay, "Pause", "II", kTopRight, {-90, -90}, {130, 110});
    add_key_shortcut(&pause->object(), Key::escape);
    Button* settings = button(gameplay, "Settings", "Settings", kTopRight, {-305, -90}, {270, 110});
    button(gameplay, "Shop", "Shop", kTopRight, {-540, -90}, {170, 110}, [run] { run->Shop_Panel_function(); });
    button(gameplay, "RemoveAds", "No ads", kTopRight, {-745, -90}, {210, 110}, [run] { run->Remove_Ads_enter(); });
    button(gameplay, "Home", "Home", kTopLeft, {160, -90}, {240, 110}, [menu] { menu->HOME_Button(); });
    image(gameplay, "TimerBox", kTopLeft, {420, -90}, {220, 110}, Style::panel);
    Text* timer_text = text(gameplay, "Timer", "", kTopLeft, {420, -90}, {220, 110}, 64);
    if (timer) {
        SceneObject* clock = image(gameplay, "Clock", kTopLeft, {680, -90}, {260, 110}, Style::panel);
        timer->minutes = text(clock, "Minutes", "00", kCenter, {-60, 0}, {110, 100}, 64);
        text(clock, "Colon", ":", kCenter, {0, 0}, {20, 100}, 64);
        timer->seconds = text(clock, "Seconds", "00", kCenter, {60, 0}, {110, 100}, 64);
    }
    SceneObject* butel_icon = image(gameplay, "ButelIcon", kTopLeft, {160, -230}, {90, 90}, {1, 1, 1, 1}, "circle");
    butel_icon->get_component<Image>()->raycast_target = false;
    butel_icon->set_active(false);
    icon->set_butelImage(butel_icon->get_component<Image>());

    // The hint line.
    SceneObject* hint_panel = image(canvas, "Hint", kTop, {0, -220}, {1300, 120}, Style::panel);
    hint_panel->get_component<Image>()->raycast_target = false;
    Text* hint_text = text(hint_panel, "Text", "", kCenter, {0, 0}, {1260, 110}, 48);
    hint_text->color = {1, 0.92f, 0.5f, 1};
    hint_panel->set_active(false);
    hint_text->object().set_active(false);
    guideline->textArea = hint_text;
    guideline->Panel_BG = hint_panel;

    // ---- Win and fail: only buttons that leave the scene, all through MenuChanger.
    SceneObject* win = full_panel(canvas, "WinPanel", "Level complete!");
    SceneObject* stars = group(win, "Stars");
    for (int k = 0; k < 3; ++k) {
        SceneObject* star = image(stars, "Star" + std::to_string(k + 1), kCenter, {-170.0f + 170.0f * k, 170},
                                  {150, 150}, {1, 0.9f, 0.2f, 1}, "star");
        star->set_active(false);
        run->Stars.push_back(star);
    }
    run->LevelCompletecashText = text(win, "Cash", "", kCenter, {0, 20}, {600, 100}, 72);
    if (n < 15) button(win, "Next", "Next level", kCenter, {0, -130}, {480, 130}, [menu, n] { menu->ToLevel(n + 1); });
    else button(win, "Next", "Levels", kCenter, {0, -130}, {480, 130}, [menu] { menu->To_Level_Menu(); });
    button(win, "Retry", "Retry", kCenter, {-420, -300}, {340, 120}, [menu, n] { menu->ToLevel(n); });
    button(win, "Levels", "Levels", kCenter, {0, -300}, {340, 120}, [menu] { menu->To_Level_Menu(); });
    button(win, "Home", "Home", kCenter, {420, -300}, {340, 120}, [menu] { menu->HOME_Button(); });

    SceneObject* fail = full_panel(canvas, "FailPanel", "Caught!");
    button(fail, "Retry", "Retry", kCenter, {0, -40}, {480, 130}, [menu, n] { menu->ToLevel(n); });
    button(fail, "Levels", "Levels", kCenter, {-260, -220}, {340, 120}, [menu] { menu->To_Level_Menu(); });
    button(fail, "Home", "Home", kCenter, {260, -220}, {340, 120}, [menu] { menu->HOME_Button(); });

    auto show = [](SceneObject* o, bool shown) {
        return [o = Ref<SceneObject>(o), shown] {
            if (o) o->set_active(shown);
        };
    };
    run->gameplayPanel = gameplay;
    run->buttonIteracteble = interact;
    run->levelTimerText = timer_text;
    run->levelWinPanel.add(show(win, true));
    run->levelWinPanel.add([run = Ref<canvasmanager>(run)] {
        if (run) run->Win(1);
    });
    run->levelFailPanel.add(show(fail, true));
    if (gm) {
        gm->Canvas_Buttons = gameplay;
        gm->buttonIteracteble = interact;
        gm->OnGameComplete.add(show(win, true));
        gm->OnGameComplete.add([run = Ref<canvasmanager>(run)] {
            if (run) run->Win(1);
        });
        gm->OnGameOver.add(show(fail, true));
    }

    // ---- Settings, pause, shop and remove-ads panels
    SceneObject* settings_panel = full_panel(canvas, "SettingsPanel", "Settings");
    input->speedSlider = slider(settings_panel, "SpeedSlider", "Run speed", {0, 170}, 1.0f, 3.0f, 2.0f);
    input->RotationSlider = slider(settings_panel, "RotationSlider", "Look speed", {0, 10}, 0.05f, 1.0f, 0.3f);
    if (gm) {
        button(settings_panel, "Close", "Resume", kCenter, {0, -170}, {420, 130}, [gm] { gm->Settings_Exit(); });
        settings->on_click.add_scene_listener([gm] { gm->Settings_enter(); });
        gm->OnSettingsEnterEvents.add(show(settings_panel, true));
        gm->OnSettingsExitEvents.add(show(settings_panel, false));
        SceneObject* pause_panel = full_panel(canvas, "PausePanel", "Paused");
        button(pause_panel, "Resume", "Resume", kCenter, {0, 0}, {480, 130}, [gm] { gm->resume(); });
        button(pause_panel, "Levels", "Levels", kCenter, {-260, -200}, {340, 120}, [menu] { menu->To_Level_Menu(); });
        button(pause_panel, "Home", "Home", kCenter, {260, -200}, {340, 120}, [menu] { menu->HOME_Button(); });
        pause->on_click.add_scene_listener([gm] { gm->pause(); });
        gm->OnPauseEvents.add(show(pause_panel, true));
        gm->OnResumeEvents.add(show(pause_panel, false));
    } else {
        // Without the event hub the level run's settings panel is also the pause screen.
        button(settings_panel, "Close", "Resume", kCenter, {0, -170}, {420, 130}, [run] { run->Settings_Exit(); });
        settings->on_click.add_scene_listener([run] { run->Settings_enter(); });
        pause->on_click.add_scene_listener([run] { run->Settings_enter(); });
        run->OnSettingsEnterEvents.add(show(settings_panel, true));
        run->OnSettingsExitEvents.add(show(settings_panel, false));
    }
    button(settings_panel, "Levels", "Levels", kCenter, {-260, -330}, {340, 120}, [menu] { menu->To_Level_Menu(); });
    button(settings_panel, "Home", "Home", kCenter, {260, -330}, {340, 120}, [menu] { menu->HOME_Button(); });

    SceneObject* shop_panel = full_panel(canvas, "ShopPanel", "Shop");
    text(shop_panel, "Body", "New characters are sold in the start menu for the cash you win.", kCenter, {0, 40},
         {1500, 120}, 48);
    button(shop_panel, "Close", "Close", kCenter, {0, -200}, {420, 130}, [run] { run->Shop_Panel_function_exit(); });
    run->Shop_Panel.add(show(shop_panel, true));
    run->Shop_Panel_Exit.add(show(shop_panel, false));

    SceneObject* ads_panel = full_panel(canvas, "RemoveAdsPanel", "Remove ads");
    text(ads_panel, "Body", "Ads keep Tiptoe free. Thank you for playing!", kCenter, {0, 40}, {1500, 120}, 48);
    button(ads_panel, "Close", "Close", kCenter, {0, -200}, {420, 130}, [run] { run->Remove_Ads_Exit(); });
    run->OnRemove_AdsEnterEvents.add(show(ads_panel, true));
    run->OnRemove_AdsExitEvents.add(show(ads_panel, false));

    // ---- The intro tour
    if (map.intro != IntroKind::none) {
        IntroManager* intro = nullptr;
        SceneObject* intro_object = engine().create_object("Intro");
        if (map.intro == IntroKind::level8) {
            auto* l8 = intro_object->add_component<Intro_Level_8_NewMap>();
            l8->enmy = pursuer;
            intro = l8;
        } else {
            intro = intro_object->add_component<IntroManager>();
        }
        intro->Cams.push_back(play_cam);
        for (auto* cam : intro_cams) intro->Cams.push_back(cam);
        intro->CanvasInputs = gameplay;
        SceneObject* holder = group(canvas, "Intro");
        SceneObject* intro_text = image(holder, "Text", kBottomLeft, {960, 170}, {1500, 260}, Style::panel);
        intro_text->get_component<RectWidget>()->anchor_min = {0.5f, 0};
        intro_text->get_component<RectWidget>()->anchor_max = {0.5f, 0};
        intro_text->get_component<RectWidget>()->anchored_position = {0, 170};
        for (size_t k = 0; k < map.views.size(); ++k) {
            Text* t = text(intro_text, "View" + std::to_string(k + 1), map.views[k].text, kTop, {0, -75}, {1440, 120}, 48);
            t->object().set_active(k == 0);
            intro->textField.push_back(t);
        }
        intro_text->set_active(false);
        intro->IntroText = intro_text;
        Ref<IntroManager> intro_ref(intro);
        Ref<canvasmanager> run_ref(run);
        auto begin = [run_ref, watch] {
            if (run_ref) run_ref->StartTimer();
            for (auto& e : watch)
                if (e) e->set_enabled(true);
        };
        button(intro_text, "Next", "Next", kBottomRight, {-170, 70}, {260, 100}, [intro_ref, begin] {
            if (!intro_ref) return;
            const bool last = size_t(intro_ref->step) + 1 >= intro_ref->Cams.size();
            intro_ref->Next();
            if (last) begin();
        });
        button(intro_text, "Skip", "Skip", kBottomLeft, {170, 70}, {260, 100}, [intro_ref, begin] {
            if (intro_ref) intro_ref->Skip_button();
            begin();
        });
    }

    // ---- The opening fade, over everything and never in the way of a tap
    if (map.fade_seconds > 0) {
        SceneObject* fade = panel(canvas, "Fade", {0, 0, 0, 1});
        fade->get_component<Image>()->raycast_target = false;
        fade->add_component<CameraEffect>()->effectLife = map.fade_seconds;
    }
}

}  // namespace scenes

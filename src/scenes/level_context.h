// What the level builders hand on to each other while one level is built: the map, the hubs made
// first, and the pieces a later builder wires to (the play camera for the player, the player's
// controllers for the HUD's buttons, the guards for the tour's end).
#pragma once

#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/nav/grid.h"
#include "platform/object.h"
#include "scenes/level_map.h"

class ButelTargets;
class Butels;
class canvasmanager;
class Enemy;
class Enemy2;
class GameManager;
class GuidelineUi;
class Gun;
class MenuChanger;
class PlayerController;
class PlayerController2;
class ThirdPersonShooterController;
class Timer;
class UiManager;

namespace plat {
class Button;
class CharacterInput;
class ThirdPersonController;
class Text;
class VirtualCamera;
}  // namespace plat

namespace scenes {

struct LevelContext {
    explicit LevelContext(const LevelMap& m) : map(m) {}
    const LevelMap& map;

    // ---- Hubs
    MenuChanger* menu = nullptr;
    canvasmanager* run = nullptr;
    GameManager* gm = nullptr;  // event-hub levels only, with their Timer
    Timer* timer = nullptr;
    GuidelineUi* guideline = nullptr;
    UiManager* icon = nullptr;

    // ---- Geometry: the solids every builder adds to, built into the grid once all are placed
    plat::NavGridDef nav;

    // ---- Cameras: the way the player and every view face at the start
    float yaw = 0;
    plat::quat facing{1, 0, 0, 0};
    plat::SceneObject* play_cam_object = nullptr;
    plat::VirtualCamera* play_cam = nullptr;
    plat::VirtualCamera* aim_cam = nullptr;
    std::vector<plat::VirtualCamera*> intro_cams;  // one a page

    // ---- The opening: the tour's pages, or the goal page alone once the tour has been seen
    std::vector<IntroView> pages;
    bool goal_only = false;  // the tour stands behind the goal page's Tour button

    // ---- Player: one of the two controllers
    plat::CharacterInput* input = nullptr;
    plat::ThirdPersonController* player_follow = nullptr;
    PlayerController* pc = nullptr;
    PlayerController2* pc2 = nullptr;
    ThirdPersonShooterController* shooter = nullptr;

    // ---- Guards: the watch starts when the tour ends
    std::vector<plat::Ref<Enemy>> watch;
    Enemy2* pursuer = nullptr;

    // ---- Props: what the player goes for, and where each butel is taken once carried
    Gun* gun_pickup = nullptr;
    std::vector<plat::SceneObject*> aims;
    std::vector<std::pair<plat::SceneObject*, plat::SceneObject*>> deliveries;
    std::vector<Butels*> butels;  // with their stands: the HUD's carried-bottle icon follows them
    std::vector<ButelTargets*> targets;

    // ---- HUD
    plat::SceneObject* canvas = nullptr;
    plat::SceneObject* gameplay = nullptr;
    plat::Button* interact = nullptr;
    plat::Button* pause = nullptr;
    plat::Text* timer_text = nullptr;
};

// ---- The builders, in the order they run (each reads what the ones before it set)
void build_level_hubs(LevelContext& ctx);
void build_level_geometry(LevelContext& ctx);
void build_level_furniture(LevelContext& ctx);
void build_level_lamps(LevelContext& ctx);
void build_level_cameras(LevelContext& ctx);
void build_level_player(LevelContext& ctx);
void build_level_guards(LevelContext& ctx);
void build_level_props(LevelContext& ctx);
void build_level_hud(LevelContext& ctx);
void build_level_panels(LevelContext& ctx);
void build_level_intro(LevelContext& ctx);
void build_level_sounds(LevelContext& ctx);

}  // namespace scenes

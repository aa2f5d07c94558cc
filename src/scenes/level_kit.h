// What the level builders share: the sizes and colours of the world, and small makers for solids
// and trigger volumes (the anchors and mesh maker come from the scene kit).
#pragma once

#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/nav/grid.h"
#include "platform/object.h"
#include "platform/render.h"
#include "scenes/scene_kit.h"

namespace plat {
class BoxCollider;
}

namespace scenes {

// The tour's last page (or the goal page) says the stars once before play.
inline constexpr const char* kWinFast = "Win fast for more stars.";

// ---- Sizes and colours of the world
inline constexpr float kWallHeight = 2.2f;     // low enough for the follow camera to see over
inline constexpr float kCrateHeight = 1.0f;    // waist high: a shot from eye height clears it
inline constexpr float kStandHeight = 1.2f;    // a bottle stands on it, above the crates
inline constexpr float kPlayerCentre = 0.95f;  // the capsule's centre above the floor
inline constexpr float kGuardSpeed = 1.3f;     // slower than the player's walk (2): out in the open he falls behind
// A guard set going from a stand takes a moment to reach his pace, so a player who crept past him
// in the box and comes out a body length or two on has time to get going.
inline constexpr float kGuardSpeedUp = 1.5f;  // m/s²: his pace after 0.9 s
// Across the Use volume of a butel, stand, switch or gun: its cell and most of a step on every
// side, so Use lights from wherever the player stops beside it.
inline constexpr float kUseReach = 3.6f;

inline constexpr plat::vec4 kFloorColour{0.46f, 0.5f, 0.44f, 1};
inline constexpr plat::vec4 kWallColour{0.36f, 0.4f, 0.52f, 1};
inline constexpr plat::vec4 kCrateColour{0.62f, 0.44f, 0.26f, 1};

plat::vec4 butel_colour(char link);

// ---- Makers
// Makes `o` (placed at its box's centre) a solid box of `size`: one collider and the same box in the
// navigation grid.
void block(plat::SceneObject* o, plat::vec3 size, plat::NavGridDef& nav);
// A solid box standing on the floor, `size` in world units; it also blocks the navigation grid.
plat::SceneObject* solid(plat::SceneObject* parent, const std::string& name, plat::vec3 centre_on_floor,
                         plat::vec3 size, plat::vec4 colour, plat::NavGridDef& nav);
plat::SceneObject* solid(plat::SceneObject* parent, const std::string& name, plat::vec3 centre_on_floor,
                         plat::vec3 size, const plat::Material& look, plat::NavGridDef& nav);
// A trigger volume over a cell, `tag`ged, for the player to walk into.
plat::BoxCollider* volume(plat::SceneObject* o, const std::string& tag, plat::vec3 size = {1.8f, 2.0f, 1.8f});
// The hidden model the cell shows for a letter's butel, placed or previewed on a target.
plat::SceneObject* bottle_mesh(plat::SceneObject* parent, const std::string& name, plat::vec3 local,
                               plat::vec4 colour);
// A scene-data action that shows or hides `o` (nothing once it is gone).
std::function<void()> show(plat::SceneObject* o, bool shown);

}  // namespace scenes

// What a frame shows, as plain data: the engine fills a RenderList from the scene, and a renderer
// backend draws it. No game logic reaches the renderer and no GL reaches the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace plat {

// Low-poly primitives the renderer can build and draw.
enum class MeshKind : uint8_t {
    cube,      // unit cube centred on the origin
    sphere,    // unit-diameter sphere
    capsule,   // upright capsule, unit diameter, height 2
    cylinder,  // upright, unit diameter, height 1
    cone,      // upright, unit diameter, height 1
    plane,     // 1x1 in XZ, facing up
    bottle,    // a bottle, height 1, centred
    character, // a stylised humanoid, height 2, centred (feet at y = -1), facing +z (pose below)
    pet,       // the pet, about 1 tall, centred, facing +z (expression from the parameters below)
    gun,       // 1 long, barrel along +z
    crate,     // a wooden crate, unit cube with framed edges
    hide_box,  // the cardboard box a player hides in: unit cube, flaps open on top
    target,    // where a carried object goes: a pad 1 across, 0.1 high, with a dark slot in its middle
    goal,      // the level's goal marker: a glowing pad 1 across at y = -0.5 and a flag up to y = 0.5
    // Furniture, each filling the unit cube (scale it to the box it stands in), long side along x.
    // The colour is the main part's; the rest is shaded from it. Wall pieces hang with their back
    // at z = +0.5.
    shelf,      // open shelving with goods on its boards, seen from both long sides
    pillar,     // a round column on a square plinth, under a square capital
    barrel,     // a hooped barrel, bulging in the middle
    carton,     // a stack of taped cardboard boxes
    desk,       // a desk with a screen and papers, its top at 0.72 of the height
    plant,      // a potted plant, foliage in the colour, a terracotta pot
    lamp,       // a standing lamp: base, pole and a shade at the top (the bulb is separate)
    wall_lamp,  // a wall light: plate, arm and an open shade (the bulb is separate)
    painting,   // a framed picture, the frame in the colour
    rug,        // a flat rug with a border
    // Shapes of light, faded by their own alpha (drawn as glows, see Blend).
    beacon,     // a soft column 0.6 across rising from y = -0.5, gone by y = 0.5, in a floor ring 1 across
    fan,        // a flat sector 60 degrees wide on y = 0, apex at the origin, radius 1 along +z, fading to its rim
    ring,       // a flat circle of radius 1 on y = 0: a bright band at its rim, softly shaded just inside
};
// One past the last kind (keep it after the last entry above).
constexpr size_t mesh_kind_count = size_t(MeshKind::ring) + 1;

// Figure looks, chosen by Pose::variant (the Animator's avatar; it wraps around): 0 .. 3 are the
// roster's characters, then a guard and the pursuer. Material.color tints the clothes, so use
// white for the look as designed.
namespace figure {
constexpr int roster_count = 5;
constexpr int guard = 5;
constexpr int pursuer = 6;
}  // namespace figure

// Procedural surface patterns, laid out in world units so runs of boxes tile seamlessly. Floor
// patterns cover up-facing faces; wall patterns cover the sides and tint the top with the accent.
enum class Pattern : uint8_t {
    none,
    planks,    // floor boards: colour and accent mixed board by board, dark seams
    tiles,     // square tiles alternating colour and accent, thin grout
    concrete,  // mottled slab with expansion joints
    grass,     // tufted, colour to accent
    bricks,    // walls: staggered bricks, accent mortar
    panels,    // walls: tall panels over an accent skirting
    hedge,     // walls: leafy, accent shade
};

// How a material meets what is drawn before it. Figures (characters, the pet) are always lit.
enum class Blend : uint8_t {
    lit,        // shaded, depth-tested and written; see-through where its alpha is below 1
    glow,       // unlit light blended over lit surfaces (not the background), writing no depth, hidden by
                // what stands in front: markings on the floor
    glow_over,  // as glow, and shown fainter through whatever stands in front, walls included
};

struct Material {
    glm::vec4 color{1, 1, 1, 1};
    float glossy = 0.0f;      // 0 matte .. 1 glass-like
    float emissive = 0.0f;    // 0 lit .. 1 unlit glow
    Pattern pattern = Pattern::none;
    glm::vec3 accent{0, 0, 0};  // the pattern's second colour
    float pattern_size = 1.0f;  // world units per tile, board or brick course
    Blend blend = Blend::lit;
};

// Procedural pose inputs, read from the object's animator.
struct Pose {
    float run = 0;          // 0 idle .. 1 running
    float crouch = 0;       // into the box
    float aim = 0;          // layer 1 weight
    float mouth_open = 0;
    bool eating = false;
    bool sleeping = false;
    bool listening = false;
    bool talking = false;
    float phase = 0;        // animation clock, seconds
    int variant = 0;        // roster look
};

struct MeshItem {
    MeshKind kind = MeshKind::cube;
    glm::mat4 model{1.0f};
    Material material;
    Pose pose;
    bool outline = false;
    glm::vec4 outline_color{0, 1, 0, 1};
    bool blob_shadow = false;
    float shadow_y = 0.0f;        // height of the floor the blob shadow lies on
    float shadow_radius = 0.0f;   // 0 = from the item's footprint
};

enum class UiKind : uint8_t { rect, text };

struct UiItem {
    UiKind kind = UiKind::rect;
    // Screen pixels, origin bottom-left, y up (the pointer's space).
    glm::vec2 min{0, 0};
    glm::vec2 max{0, 0};
    glm::vec4 color{1, 1, 1, 1};
    float fill = 1.0f;          // horizontal fill of an image, 0..1
    std::string picture;        // a named built-in picture ("" = plain)
    float angle = 0;            // radians, counter-clockwise: the picture turned about its centre
    std::string text;           // for text items
    float font_px = 24;
    int align = 1;              // 0 left, 1 centre, 2 right
    float corner_px = 0;        // rounded corners
};

struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0, 0, 0};
    // A point that must stay in sight (the player's middle): solid things between the eye and it
    // are drawn see-through. What holds the point itself (the box he hides in) is left as it is.
    bool has_focus = false;
    glm::vec3 focus{0, 0, 0};
    float focus_radius = 0.35f;  // how wide the line of sight is kept clear
};

// A scene's light and background; every frame starts from these defaults.
struct SceneLight {
    glm::vec4 clear_color{0.55f, 0.7f, 0.85f, 1};
    glm::vec3 light_dir{-0.4f, -1.0f, 0.35f};    // the way the light travels: from over the shoulder of a camera facing +z
    glm::vec3 light_color{0.72f, 0.68f, 0.6f};
    glm::vec3 ambient_sky{0.44f, 0.48f, 0.56f};   // ambient from above ..
    glm::vec3 ambient_ground{0.27f, 0.24f, 0.23f}; // .. and from below
    float fog_density = 0.0f;                    // towards clear_color, per unit of distance
    // The background shades from clear_color (looking down) into this towards the horizon; its
    // alpha is how far (0: the background is clear_color alone, at no cost).
    glm::vec4 horizon{0, 0, 0, 0};
};

// A lamp's light, in world space: full at its position, gone at `range`.
struct PointLightItem {
    glm::vec3 position{0, 0, 0};
    glm::vec3 color{1, 1, 1};
    float intensity = 1.0f;
    float range = 4.0f;
};
// How many point lights a frame shades: the ones that matter most to the view.
constexpr size_t max_point_lights = 4;

struct RenderList : SceneLight {
    CameraView camera;
    float outline_px = 3.0f;                     // outline width at a 720-pixel-high screen
    std::vector<MeshItem> meshes;
    std::vector<UiItem> ui;      // drawn in order, over the 3D scene
    std::vector<PointLightItem> point_lights;  // every live one; the renderer picks what it shades
    void clear() {
        meshes.clear();
        ui.clear();
        point_lights.clear();
        static_cast<SceneLight&>(*this) = SceneLight{};
    }
};

}  // namespace plat

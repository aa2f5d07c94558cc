// A level's geometry and numbers as read from its text map (src/scenes/levels/levelNN.map; the
// format is described in docs/level-maps.md). Plain data: the level builder turns it into a scene.
// Cells are kLevelCellSize world units square; the floor is the plane y = 0.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace scenes {

constexpr float kLevelCellSize = 2.0f;

// --- The grid ---

// `prop`: a prop that stands in the way (a shelf, a barrel...); which one is in LevelMap::props.
enum class Tile : char { floor, wall, crate, prop };

// A cell by column (left to right on the page) and row (top to bottom on the page).
struct Cell {
    int col = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// --- Items placed on the grid (each stands on a floor cell) ---

struct ButelItem {
    char link = 0;  // its letter: 'a' on the page goes to the target 'A'
    Cell cell;
    bool to_goal = false;  // no target of its own: it is carried out through the goal
};

struct TargetItem {
    char link = 0;  // 'A' for the butel 'a'
    Cell cell;
};

// What a hint object looks like in the level, so a radio never reads as a switch.
enum class HintLook { switch_, radio, panel, gate, alarm };
inline constexpr const char* kHintLookNames[] = {"switch", "radio", "panel", "gate", "alarm"};

struct HintItem {
    int number = 0;  // the digit on the page, 1 to 9
    HintLook look = HintLook::switch_;
    Cell cell;
    std::string Text_1;  // shown while canInterct
    std::string Text_2;  // shown otherwise
    bool canInterct = true;
};

// One step of a level intro: the camera shows the first cell on the page holding `symbol`.
struct IntroView {
    char symbol = 0;
    Cell cell;
    std::string text;
};

// --- Props: furniture and set dressing, each on a cell of its own ---

enum class PropKind { shelf, pillar, barrel, carton, desk, plant, lamp, wall_lamp, painting, rug };

// Where a prop goes: `stands` in the way (a solid box, in physics and navigation as walls are),
// hangs `on_wall` (touching a wall of its cell, blocking nothing), or lies `on_floor` (walked over).
enum class PropPlace { stands, on_wall, on_floor };

struct PropDef {
    PropKind kind;
    char glyph;
    const char* name;
    PropPlace place;
    // World units: x along the prop's run, y up, z across it (a standing prop's box; a wall prop's
    // size as it hangs, z out from the wall). Centred in the cell; on_wall props at `height`.
    plat::vec3 size;
    float height = 0;  // a wall prop's centre above the floor
};

inline constexpr PropDef kPropDefs[] = {
    {PropKind::shelf, '[', "shelf", PropPlace::stands, {2.0f, 2.0f, 0.9f}},
    {PropKind::pillar, '|', "pillar", PropPlace::stands, {0.9f, 2.2f, 0.9f}},
    {PropKind::barrel, '0', "barrel", PropPlace::stands, {1.0f, 1.0f, 1.0f}},
    {PropKind::carton, '+', "cardboard boxes", PropPlace::stands, {1.5f, 0.9f, 1.5f}},
    {PropKind::desk, '_', "desk", PropPlace::stands, {1.9f, 1.0f, 1.1f}},
    {PropKind::plant, '%', "plant", PropPlace::stands, {0.9f, 1.5f, 0.9f}},
    {PropKind::lamp, ':', "lamp", PropPlace::stands, {0.4f, 2.1f, 0.4f}},
    {PropKind::wall_lamp, '\'', "wall lamp", PropPlace::on_wall, {0.5f, 0.6f, 0.45f}, 1.75f},
    {PropKind::painting, '"', "painting", PropPlace::on_wall, {1.3f, 0.9f, 0.08f}, 1.35f},
    {PropKind::rug, '~', "rug", PropPlace::on_floor, {1.9f, 0.03f, 1.9f}},
};

// The table row of a kind; of a glyph (nothing when it is no prop's).
const PropDef& prop_def(PropKind kind);
const PropDef* prop_def(char glyph);

struct PropItem {
    PropKind kind = PropKind::shelf;
    Cell cell;
    // The step on the page from the cell to the wall a wall prop hangs on ({0, -1}: the wall above);
    // {0, 0} for the others.
    Cell wall{0, 0};
    // A run of the same prop down a column (shelves end to end along it) turns it a quarter.
    bool along_column = false;
};

enum class Controller { PlayerController, PlayerController2 };
enum class Hub { canvasmanager, GameManager };
enum class IntroKind { none, general, level8 };
// The level's look: floor and wall materials, light and sky (level_themes.cpp). `plain` is the look
// of a map without a `theme:` line.
enum class Theme { plain, warehouse, museum, office, garden, yard };
inline constexpr const char* kThemeNames[] = {"plain", "warehouse", "museum", "office", "garden", "yard"};

// --- A parsed map ---

struct LevelMap {
    std::string file;

    // Header numbers.
    int level = 0;                    // canvasmanager.level / GameManager.level
    float TotalAvailableTime = 60;    // canvasmanager's countdown, seconds
    int WinCashPrize = 150;
    int TimeFor3star = 15;            // elapsed seconds, strictly below which a win earns 3 stars
    int TimeFor2star = 30;
    int TimeFor1star = 60;
    Controller controller = Controller::PlayerController;
    Hub hub = Hub::canvasmanager;
    int timer_seconds = 0;            // GameManager.time, when the hub is GameManager
    IntroKind intro = IntroKind::none;
    std::vector<IntroView> views;     // in tour order (intro camera 1, 2, ...)
    // The one page a level opens on once its tour has been seen; without a `goal:` line, a
    // one-page tour is its own goal page.
    std::optional<IntroView> goal_page;
    float fade_seconds = 0;           // CameraEffect.effectLife of the opening fade-out; 0: no fade
    int players = 1;                  // character models carried, in roster order
    Theme theme = Theme::plain;

    // The grid, row by row from the top of the page.
    int cols = 0;
    int rows = 0;
    std::vector<Tile> tiles;

    // Items, each list in reading order (row by row, left to right).
    Cell player;
    std::vector<Cell> guards;          // Enemy
    std::optional<Cell> pursuer;       // Enemy2
    std::vector<ButelItem> butels;
    std::vector<TargetItem> targets;
    std::vector<Cell> goals;           // exit volumes tagged "Bab_alkhawa"
    std::vector<HintItem> hints;       // interact_script
    std::optional<Cell> gun;           // the gun pickup
    std::vector<Cell> bottles;         // ShootedButel
    std::vector<PropItem> props;

    // The page that names the goal (an intro's levels only).
    const IntroView& goal() const { return goal_page ? *goal_page : views.back(); }
    // A seen tour gives way to the goal page only where that page is not the whole tour.
    bool tour_beyond_goal() const { return views.size() > 1 || goal_page.has_value(); }

    // The lamps (standing and on walls), in reading order: what a light is given to.
    std::vector<PropItem> lamps() const;

    bool inside(Cell c) const { return c.col >= 0 && c.row >= 0 && c.col < cols && c.row < rows; }
    // Outside the grid reads as wall.
    Tile tile(Cell c) const { return inside(c) ? tiles[size_t(c.row * cols + c.col)] : Tile::wall; }
    bool walkable(Cell c) const { return tile(c) == Tile::floor; }
    // A wall, or a standing prop taller than a crate: it stops a shot.
    bool tall(Cell c) const;

    // The centre of a cell on the floor. x grows to the right of the page, z towards its top, so
    // the page is the level seen from above with +z (forward) up; the grid's lower left corner is
    // the origin and the whole level lies in x 0..cols*2, z 0..rows*2.
    plat::vec3 world(Cell c) const {
        return {(float(c.col) + 0.5f) * kLevelCellSize, 0.0f, (float(rows - 1 - c.row) + 0.5f) * kLevelCellSize};
    }
    // The level's extent in world units along x and z.
    plat::vec2 size() const { return {float(cols) * kLevelCellSize, float(rows) * kLevelCellSize}; }

    // The butel's target, when it has one.
    const TargetItem* target_of(const ButelItem& b) const;

    // The cash that canvasmanager.SetStars pays on top of WinCashPrize for `stars` stars.
    int star_prize(int stars) const;
};

struct MapError {
    std::string file;
    int line = 0;    // 1-based
    int column = 0;  // 1-based; 0 when the whole line (or file) is meant
    std::string what;
    // "file:line:column: what" (the column left out when 0).
    std::string message() const;
};

// Reads one map. On bad input returns nothing and describes the first fault in `error`.
std::optional<LevelMap> parse_level_map(std::string_view text, const std::string& file, MapError& error);

// Every map under src/scenes/levels, embedded at build time, by file name ("level01.map").
const std::map<std::string, std::string>& embedded_maps();

// The embedded map of level `number` (1 to 15), parsed; nothing (and an error line in the log) when
// it is missing or does not parse.
std::optional<LevelMap> load_level_map(int number);

// "level01.map" for 1.
std::string level_map_name(int number);

}  // namespace scenes

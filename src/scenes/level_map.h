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

enum class Tile : char { floor, wall, crate };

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

struct HintItem {
    int number = 0;  // the digit on the page, 1 to 9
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

    bool inside(Cell c) const { return c.col >= 0 && c.row >= 0 && c.col < cols && c.row < rows; }
    // Outside the grid reads as wall.
    Tile tile(Cell c) const { return inside(c) ? tiles[size_t(c.row * cols + c.col)] : Tile::wall; }
    bool walkable(Cell c) const { return tile(c) == Tile::floor; }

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

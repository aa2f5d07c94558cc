// The level's floor, walls and crates, each a collider and a box of the navigation grid.
#include "platform/anim/mesh_renderer.h"
#include "platform/anim/scene_lighting.h"
#include "platform/engine.h"
#include "platform/physics/colliders.h"
#include "scenes/level_context.h"
#include "scenes/level_kit.h"
#include "scenes/level_themes.h"

using namespace plat;

namespace scenes {

void build_level_geometry(LevelContext& ctx) {
    const LevelMap& map = ctx.map;
    NavGridDef& nav = ctx.nav;
    SceneObject* level = engine().create_object("Level");
    const LevelLook& look = level_look(map.theme);
    level->add_component<SceneLighting>()->light = look.light;
    vec2 size = map.size();
    SceneObject* floor = engine().create_object("Floor", level);
    // Half the 1-unit thickness lies below zero, which puts the walkable top at y = 0, the height
    // given to nav.floors.
    floor->transform.local_position = {size.x * 0.5f, -0.5f, size.y * 0.5f};
    floor->add_component<BoxCollider>()->size = {size.x, 1.0f, size.y};
    auto* floor_mesh = mesh(floor, "Mesh", MeshKind::cube, {0, 0, 0}, {size.x, 1.0f, size.y}, kFloorColour);
    floor_mesh->get_component<MeshRenderer>()->material = look.floor;
    nav.floors.push_back({{0, 0}, {size.x, size.y}, 0.0f});
    nav.cell_size = 0.5f;
    // The guards' NavAgents are given this same radius; a larger agent could be routed through
    // gaps too narrow for it.
    nav.agent_radius = 0.4f;

    // Walls and crates in runs along each row: far fewer bodies than one per cell.
    SceneObject* walls = engine().create_object("Walls", level);
    SceneObject* crates = engine().create_object("Crates", level);
    int wall_n = 0, crate_n = 0;
    for (int r = 0; r < map.rows; ++r) {
        // No increment here: the skip branch steps one cell, and a finished run jumps past its
        // last cell.
        for (int c = 0; c < map.cols;) {
            Tile t = map.tile({c, r});
            if (t == Tile::floor || t == Tile::prop) {  // props are built with their own shapes
                ++c;
                continue;
            }
            int end = c;
            while (end + 1 < map.cols && map.tile({end + 1, r}) == t) ++end;
            // The run's centre is midway between its end cells. For columns 3 to 6 that is 4.5,
            // the width is four cells, and the scan resumes at 7.
            vec3 a = map.world({c, r}), b = map.world({end, r});
            vec3 centre = (a + b) * 0.5f;
            float w = float(end - c + 1) * kLevelCellSize;
            // Tiles other than floor, prop and wall end up as crates, so a new Tile value needs a
            // decision here. Crate runs are 0.9 of a cell deep, leaving a thin gap between rows.
            if (t == Tile::wall)
                solid(walls, "Wall" + std::to_string(++wall_n), centre, {w, kWallHeight, kLevelCellSize},
                      look.wall, nav);
            else
                solid(crates, "Crate" + std::to_string(++crate_n), centre,
                      {w, kCrateHeight, kLevelCellSize * 0.9f}, look.crate, nav);
            c = end + 1;
        }
    }
}

}  // namespace scenes

// The level's furniture and set dressing from the map's prop glyphs, in the theme's colours.
#include "scenes/level_furniture.h"

#include <cmath>
#include <string>

#include "platform/anim/mesh_renderer.h"
#include "platform/engine.h"
#include "scenes/level_context.h"
#include "scenes/level_kit.h"
#include "scenes/level_themes.h"

using namespace plat;

namespace scenes {

namespace {

// The bulb in the mesh's unit box, below a standing lamp's shade or in a wall lamp's bowl.
vec3 bulb_in_mesh(PropKind kind) { return kind == PropKind::lamp ? vec3(0, 0.22f, 0) : vec3(0, 0.42f, -0.05f); }
constexpr float kBulbSize = 0.2f;

// The switch has no default, so a compiler can warn when a new kind lacks a case; the cube catches
// values outside the listed kinds.
MeshKind mesh_of(PropKind kind) {
    switch (kind) {
    case PropKind::shelf: return MeshKind::shelf;
    case PropKind::pillar: return MeshKind::pillar;
    case PropKind::barrel: return MeshKind::barrel;
    case PropKind::carton: return MeshKind::carton;
    case PropKind::desk: return MeshKind::desk;
    case PropKind::plant: return MeshKind::plant;
    case PropKind::lamp: return MeshKind::lamp;
    case PropKind::wall_lamp: return MeshKind::wall_lamp;
    case PropKind::painting: return MeshKind::painting;
    case PropKind::rug: return MeshKind::rug;
    }
    return MeshKind::cube;
}

// A positive angle turns +z toward +x, which matches the atan2(x, z) in prop_pose.
quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), vec3(0, 1, 0)); }

}  // namespace

PropPose prop_pose(const LevelMap& map, const PropItem& prop) {
    const PropDef& def = prop_def(prop.kind);
    PropPose pose{map.world(prop.cell) + vec3(0, def.size.y * 0.5f, 0), def.size, 0};
    if (def.place == PropPlace::on_wall) {
        // Back against the wall, facing into the cell; the page's rows run against +z.
        vec3 to_wall(float(prop.wall.col), 0, float(-prop.wall.row));
        // Moves the centre from the middle of the cell until the box's back face meets the cell's
        // edge. If a cell were 2 units wide and the prop 0.2 deep, the shift would be 0.9 and the
        // back would lie at 1.0.
        pose.centre = map.world(prop.cell) + to_wall * (kLevelCellSize - def.size.z) * 0.5f +
                      vec3(0, def.height, 0);
        // Turns the mesh's +z side to the wall: a wall toward +x gives atan2(1, 0), or 90 degrees.
        pose.yaw_degrees = glm::degrees(std::atan2(to_wall.x, to_wall.z));
        if (prop.wall.col != 0) pose.size = {def.size.z, def.size.y, def.size.x};
    } else if (prop.along_column) {
        pose.yaw_degrees = 90;
        pose.size = {def.size.z, def.size.y, def.size.x};
    }
    return pose;
}

// Uses the same pose and the same `stands` test as build_level_furniture, so these boxes match the
// ones blocked there; change both together.
std::vector<PropPose> prop_boxes(const LevelMap& map) {
    std::vector<PropPose> out;
    for (const PropItem& p : map.props)
        if (prop_def(p.kind).place == PropPlace::stands) out.push_back(prop_pose(map, p));
    return out;
}

vec3 lamp_light(const LevelMap& map, const PropItem& lamp) {
    if (lamp.kind != PropKind::lamp && lamp.kind != PropKind::wall_lamp)
        return map.world(lamp.cell) + vec3(0, kWallHeight * 0.8f, 0);
    PropPose pose = prop_pose(map, lamp);
    // Scales by the unturned def.size because the yaw follows; pose.size may already have x and z
    // swapped. On a +x wall, the wall lamp's small -z offset becomes -x, into the room.
    return pose.centre + yaw(pose.yaw_degrees) * (bulb_in_mesh(lamp.kind) * prop_def(lamp.kind).size);
}

void build_level_furniture(LevelContext& ctx) {
    const LevelMap& map = ctx.map;
    if (map.props.empty()) return;
    const LevelLook& look = level_look(map.theme);
    SceneObject* root = engine().create_object("Props");
    int n = 0;
    for (const PropItem& p : map.props) {
        const PropDef& def = prop_def(p.kind);
        PropPose pose = prop_pose(map, p);
        std::string name = def.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        // One counter runs across all kinds, so a "wall lamp" placed second becomes wall_lamp_2
        // even if the first prop was a desk.
        SceneObject* o = engine().create_object(name + "_" + std::to_string(++n), root);
        o->transform.local_position = pose.centre;
        // The parent object stays unrotated, so its box needs the swapped pose.size. The mesh
        // child below takes def.size and gets the turn as its own rotation; using pose.size there
        // would turn it twice.
        if (def.place == PropPlace::stands) block(o, pose.size, ctx.nav);
        SceneObject* shape = mesh(o, "Mesh", mesh_of(p.kind), {0, 0, 0}, def.size, look.props[size_t(p.kind)].color);
        shape->transform.local_rotation = yaw(pose.yaw_degrees);
        // Indexed by the enum's value, so the theme's prop table must keep PropKind's order.
        shape->get_component<MeshRenderer>()->material = look.props[size_t(p.kind)];
        if (p.kind == PropKind::lamp || p.kind == PropKind::wall_lamp) {
            SceneObject* bulb = mesh(o, "Bulb", MeshKind::sphere, lamp_light(map, p) - pose.centre, vec3(kBulbSize),
                                     {1.0f, 0.86f, 0.6f, 1});
            bulb->get_component<MeshRenderer>()->material.emissive = 1.0f;
        }
    }
}

}  // namespace scenes

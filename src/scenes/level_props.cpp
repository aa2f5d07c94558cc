// The level's props and goals: the butels and their stands, the exits, the hint switches, the gun
// and the bottles to shoot.
#include <string>

#include "levels/ButelTargets.h"
#include "levels/Butels.h"
#include "levels/Gun.h"
#include "levels/Rotator.h"
#include "levels/ShootedButel.h"
#include "levels/interact_script.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/anim/outline.h"
#include "platform/engine.h"
#include "platform/physics/colliders.h"
#include "scenes/level_context.h"
#include "scenes/level_kit.h"

using namespace plat;

namespace scenes {

namespace {

void build_butels(LevelContext& ctx) {
    const LevelMap& map = ctx.map;
    for (const ButelItem& b : map.butels) {
        std::string name = std::string("Butel_") + b.link;
        SceneObject* o = engine().create_object(name);
        o->transform.local_position = map.world(b.cell) + vec3(0, 0.45f, 0);
        o->transform.local_scale = {0.55f, 0.9f, 0.55f};
        // The volume in local units: the scale above shrinks it to the cell's size.
        auto* v = volume(o, "Interactable", {kUseReach / 0.55f, 2.0f / 0.9f, kUseReach / 0.55f});
        v->center = {0, 0.5f, 0};
        auto* m = o->add_component<MeshRenderer>();
        m->kind = MeshKind::bottle;
        m->material.color = butel_colour(b.link);
        m->material.glossy = 0.6f;
        m->blob_shadow = true;
        o->add_component<Outline>()->color = Interactable::kRed;
        ctx.butels.push_back(o->add_component<Butels>());
        ctx.aims.push_back(o);
    }
}

// A stand reads as "put the bottle here", unlike any drum or crate: a pale square plinth with a
// glowing ring and centre mark on top in its bottle's colour, the bottle's place.
void build_targets(LevelContext& ctx) {
    const LevelMap& map = ctx.map;
    // The plinth's footprint; its parts undo it, so each is sized in world units.
    const vec3 plinth{0.75f, 0.9f, 0.75f};
    auto local = [plinth](vec3 world_size) { return world_size / plinth; };
    for (const TargetItem& t : map.targets) {
        SceneObject* o = engine().create_object(std::string("Target_") + t.link);
        // The object is the plinth itself (its outline is drawn around its own mesh), floor to top.
        o->transform.local_position = map.world(t.cell) + vec3(0, plinth.y * 0.5f, 0);
        o->transform.local_scale = plinth;
        volume(o, "Interactable", local({kUseReach, 2.0f, kUseReach}))->center = {0, 0.6f / plinth.y, 0};
        auto* m = o->add_component<MeshRenderer>();
        m->kind = MeshKind::cube;
        m->material.color = {0.86f, 0.84f, 0.78f, 1};
        m->material.glossy = 0.3f;
        o->add_component<Outline>()->color = Interactable::kRed;
        const vec4 glow = butel_colour(t.link);
        const float top = 0.5f;  // the plinth's top, in its own units
        mesh(o, "Ring", MeshKind::cylinder, {0, top + 0.01f / plinth.y, 0}, local({0.7f, 0.02f, 0.7f}), glow, 1.0f);
        mesh(o, "RingInside", MeshKind::cylinder, {0, top + 0.025f / plinth.y, 0}, local({0.44f, 0.02f, 0.44f}),
             {0.16f, 0.16f, 0.2f, 1});
        mesh(o, "Mark", MeshKind::cylinder, {0, top + 0.04f / plinth.y, 0}, local({0.18f, 0.02f, 0.18f}), glow, 1.0f);
        // A band of the same colour round the plinth and a lit ring round its foot, seen from afar.
        mesh(o, "Band", MeshKind::cube, {0, top - 0.08f / plinth.y, 0}, local({0.78f, 0.08f, 0.78f}), glow, 0.8f);
        mesh(o, "FloorRing", MeshKind::cylinder, {0, -top + 0.005f / plinth.y, 0}, local({1.3f, 0.01f, 1.3f}), glow,
             0.9f);
        auto* target = o->add_component<ButelTargets>();
        ctx.targets.push_back(target);
        // The bottle stands on the mark; undo the plinth's footprint so it keeps its shape.
        const vec3 on_top{0, top + 0.42f / plinth.y, 0};
        SceneObject* placed = bottle_mesh(o, "Placed", on_top, butel_colour(t.link));
        placed->transform.local_scale = local({0.5f, 0.8f, 0.5f});
        placed->set_active(false);
        SceneObject* shadow = bottle_mesh(o, "Shadow", on_top, {0.1f, 0.1f, 0.12f, 0.45f});
        shadow->transform.local_scale = local({0.5f, 0.8f, 0.5f});
        shadow->set_active(false);
        target->Butels = {placed};
        target->shadows = {shadow};
    }
}

void build_exits(LevelContext& ctx) {
    const LevelMap& map = ctx.map;
    int exit_n = 0;
    for (Cell c : map.goals) {
        // The number is raised before use, so the first goal becomes "Exit1", the name
        // link_deliveries looks for.
        SceneObject* o = engine().create_object("Exit" + std::to_string(++exit_n));
        o->transform.local_position = map.world(c);
        volume(o, "Bab_alkhawa");
        SceneObject* pad =
            mesh(o, "Pad", MeshKind::plane, {0, 0.02f, 0}, {1.8f, 1, 1.8f}, {0.3f, 1, 0.45f, 1});
        pad->get_component<MeshRenderer>()->material.emissive = 0.7f;
        // Centred at 2.2 and 0.2 thick, the arch leaves 2.1 units of clear height below it.
        mesh(o, "Arch", MeshKind::cube, {0, 2.2f, 0}, {1.9f, 0.2f, 0.3f}, {0.3f, 1, 0.45f, 1});
    }
}

// A hint object in a look of its own, its front (local -z) toward the camera's way into the level:
// each thing that wins at Use reads as what its words call it, and a radio never as the switch.
// A dead one (showing its second text) is unlit.
void hint_look(SceneObject* o, HintLook look, bool live) {
    const float glow = live ? 0.6f : 0.0f;
    auto lit = [live](vec4 c) { return live ? c : vec4{0.5f, 0.5f, 0.5f, 1}; };
    switch (look) {
        case HintLook::switch_: {
            SceneObject* sw = mesh(o, "Switch", MeshKind::cube, {0, 0.7f, 0}, {0.6f, 1.4f, 0.6f}, lit({1, 0.75f, 0.2f, 1}));
            sw->get_component<MeshRenderer>()->material.emissive = live ? 0.5f : 0.0f;
            break;
        }
        case HintLook::radio: {
            // A field radio on a crate: an olive box with a round lit dial and a speaker on its
            // front, and a tall aerial with a red tip.
            mesh(o, "Stand", MeshKind::crate, {0, 0.4f, 0}, {0.8f, 0.8f, 0.8f}, kCrateColour);
            mesh(o, "Radio", MeshKind::cube, {0, 1.05f, 0}, {0.9f, 0.5f, 0.45f}, {0.33f, 0.4f, 0.26f, 1});
            SceneObject* dial = mesh(o, "Dial", MeshKind::cylinder, {-0.2f, 1.07f, -0.23f}, {0.32f, 0.03f, 0.32f},
                                     lit({1, 0.85f, 0.45f, 1}), glow);
            dial->transform.local_rotation = glm::angleAxis(glm::radians(90.0f), vec3(1, 0, 0));
            mesh(o, "Speaker", MeshKind::cube, {0.2f, 1.05f, -0.23f}, {0.3f, 0.3f, 0.02f}, {0.12f, 0.13f, 0.12f, 1});
            mesh(o, "Aerial", MeshKind::cylinder, {0.33f, 1.8f, 0.1f}, {0.07f, 1.0f, 0.07f}, {0.2f, 0.2f, 0.22f, 1});
            mesh(o, "AerialTip", MeshKind::sphere, {0.33f, 2.32f, 0.1f}, {0.17f, 0.17f, 0.17f}, lit({1, 0.2f, 0.15f, 1}),
                 glow);
            break;
        }
        case HintLook::panel: {
            // A control panel on its post: a grey cabinet with a screen and a row of buttons.
            mesh(o, "Panel", MeshKind::cube, {0, 0.8f, 0}, {0.9f, 1.6f, 0.35f}, {0.55f, 0.58f, 0.62f, 1});
            mesh(o, "Screen", MeshKind::cube, {0, 1.15f, -0.18f}, {0.6f, 0.4f, 0.02f}, lit({0.3f, 0.8f, 1, 1}), glow);
            for (int k = 0; k < 3; ++k)
                mesh(o, "Button" + std::to_string(k + 1), MeshKind::cube, {-0.2f + 0.2f * float(k), 0.75f, -0.19f},
                     {0.12f, 0.12f, 0.04f}, lit({0.9f, 0.3f, 0.25f, 1}), glow);
            break;
        }
        case HintLook::gate: {
            // A barred gate: two posts, a top rail and bars between.
            const vec4 iron{0.25f, 0.27f, 0.3f, 1};
            mesh(o, "PostLeft", MeshKind::cube, {-0.85f, 1.0f, 0}, {0.18f, 2.0f, 0.18f}, iron);
            mesh(o, "PostRight", MeshKind::cube, {0.85f, 1.0f, 0}, {0.18f, 2.0f, 0.18f}, iron);
            mesh(o, "Rail", MeshKind::cube, {0, 1.9f, 0}, {1.8f, 0.14f, 0.14f}, iron);
            for (int k = 0; k < 5; ++k)
                mesh(o, "Bar" + std::to_string(k + 1), MeshKind::cylinder, {-0.56f + 0.28f * float(k), 0.95f, 0},
                     {0.06f, 1.9f, 0.06f}, iron);
            mesh(o, "Lock", MeshKind::cube, {0, 1.0f, -0.08f}, {0.22f, 0.22f, 0.08f}, lit({1, 0.75f, 0.2f, 1}), glow);
            break;
        }
        case HintLook::alarm: {
            // An alarm box on a post: a red case with a big round button and a light on top.
            mesh(o, "Post", MeshKind::cube, {0, 0.5f, 0}, {0.2f, 1.0f, 0.2f}, {0.35f, 0.36f, 0.4f, 1});
            mesh(o, "Alarm", MeshKind::cube, {0, 1.2f, 0}, {0.6f, 0.6f, 0.3f}, lit({0.85f, 0.15f, 0.12f, 1}));
            SceneObject* press = mesh(o, "Press", MeshKind::cylinder, {0, 1.2f, -0.16f}, {0.3f, 0.05f, 0.3f},
                                      lit({1, 0.9f, 0.8f, 1}), glow);
            press->transform.local_rotation = glm::angleAxis(glm::radians(90.0f), vec3(1, 0, 0));
            mesh(o, "Light", MeshKind::sphere, {0, 1.6f, 0}, {0.26f, 0.26f, 0.26f}, lit({1, 0.3f, 0.2f, 1}), glow);
            break;
        }
    }
}

void build_switches(LevelContext& ctx) {
    const LevelMap& map = ctx.map;
    for (const HintItem& h : map.hints) {
        SceneObject* o = engine().create_object("Hint_" + std::to_string(h.number));
        o->transform.local_position = map.world(h.cell);
        volume(o, "Interactable", {kUseReach, 2.0f, kUseReach});
        // Turned as a whole: the Use volume keeps to the grid.
        SceneObject* look = engine().create_object("Look", o);
        look->transform.local_rotation = ctx.facing;
        hint_look(look, h.look, h.canInterct);
        auto* hint = o->add_component<interact_script>();
        hint->Text_1 = h.Text_1;
        hint->Text_2 = h.Text_2;
        hint->canInterct = h.canInterct;
        ctx.aims.push_back(o);  // a dead switch wins too
    }
}

void build_gun(LevelContext& ctx) {
    const LevelMap& map = ctx.map;
    if (map.gun) {
        SceneObject* o = engine().create_object("GunPickup");
        o->transform.local_position = map.world(*map.gun) + vec3(0, 0.9f, 0);
        volume(o, "Interactable", {kUseReach, 2.0f, kUseReach})->center = {0, 0.1f, 0};
        auto* m = o->add_component<MeshRenderer>();
        m->kind = MeshKind::gun;
        m->material.color = {0.2f, 0.2f, 0.25f, 1};
        o->add_component<Rotator>()->rotationSpeed = {0, 90, 0};
        o->add_component<Outline>()->color = Interactable::kRed;
        ctx.gun_pickup = o->add_component<Gun>();
        ctx.aims.push_back(o);
    }
}

void build_bottles(LevelContext& ctx) {
    const LevelMap& map = ctx.map;
    int bottle_n = 0;
    for (Cell c : map.bottles) {
        std::string num = std::to_string(++bottle_n);
        vec3 at = map.world(c);
        // Expects the "Level" object to exist by now, as the stand is created under it.
        solid(engine().find("Level"), "Stand" + num, at, {0.8f, kStandHeight, 0.8f}, {0.55f, 0.55f, 0.6f, 1},
              ctx.nav);
        SceneObject* o = engine().create_object("Bottle" + num);
        o->tag = "Butel";
        // Half the bottle's 0.8 height is 0.4, so a unit box centred on the object rests its
        // bottom exactly on the stand's top.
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
        ctx.aims.push_back(o);
    }
}

// Each butel goes to its stand, or out through the first exit.
void link_deliveries(LevelContext& ctx) {
    const LevelMap& map = ctx.map;
    for (const ButelItem& b : map.butels) {
        const TargetItem* t = map.target_of(b);
        // A butel with no matching stand goes to "Exit1", even when the map has more exits.
        SceneObject* to = t ? engine().find(std::string("Target_") + t->link) : engine().find("Exit1");
        ctx.deliveries.emplace_back(engine().find(std::string("Butel_") + b.link), to);
    }
}

}  // namespace

// link_deliveries must stay last: it finds butels, stands and the first exit by name, so they have
// to be built already.
void build_level_props(LevelContext& ctx) {
    build_butels(ctx);
    build_targets(ctx);
    build_exits(ctx);
    build_switches(ctx);
    build_gun(ctx);
    build_bottles(ctx);
    link_deliveries(ctx);
}

}  // namespace scenes

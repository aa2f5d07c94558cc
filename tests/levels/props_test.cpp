// The map's props in the built level: a standing prop's box is in the physics world and the
// navigation grid alike, so a guard's route bends round it and the player's body stops at it, while
// what hangs on a wall or lies on the floor stops neither.
#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"
#include "platform/anim/scene_lighting.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/path.h"
#include "platform/physics/colliders.h"
#include "scenes/level_context.h"
#include "scenes/level_furniture.h"
#include "scenes/level_kit.h"
#include "scenes/level_themes.h"

using namespace plat;

namespace {

class PropsInTheWay : public EngineTest {
protected:
    // A room three cells deep with the prop under the top wall, in the middle of the row a guard
    // and the player cross.
    void build(char glyph) {
        const std::string text = std::string("level: 1\ntime: 60\nprize: 100\nstars: 20 40 60\n") +
                                 "controller: PlayerController\nhub: canvasmanager\nintro: none\nfade: none\n"
                                 "players: 1\nmap:\n#######\n#a." + glyph + "..#\n#@...A#\n#.....#\n#######\n";
        scenes::MapError error;
        auto parsed = scenes::parse_level_map(text, "props.map", error);
        ASSERT_TRUE(parsed) << error.message();
        map = *parsed;
        scene([&] {
            scenes::LevelContext ctx(map);
            scenes::build_level_geometry(ctx);
            scenes::build_level_furniture(ctx);
            scenes::build_level_lamps(ctx);
            navigation().build(ctx.nav);
            body = engine().create_object("Player")->add_component<CharacterController>();
            body->object().transform.local_position = map.world({1, 1}) + vec3(0, scenes::kPlayerCentre, 0);
        });
        step();
    }
    scenes::LevelMap map;
    CharacterController* body = nullptr;
};

TEST_F(PropsInTheWay, StandingPropsBlockTheGuardsRouteAndThePlayerOthersNothing) {
    for (const scenes::PropDef& def : scenes::kPropDefs) {
        SCOPED_TRACE(def.name);
        build(def.glyph);
        const bool stands = def.place == scenes::PropPlace::stands;
        const auto boxes = scenes::prop_boxes(map);
        ASSERT_EQ(boxes.size(), stands ? 1u : 0u);

        // The guard's route along the row, from one side of the prop's cell to the other.
        const vec3 from = map.world({1, 1}), to = map.world({5, 1});
        std::vector<vec3> route;
        ASSERT_TRUE(PathFinder::shared().find_path(navigation().grid(), from, to, route));
        float length = 0;
        bool through_box = false;
        for (size_t i = 1; i < route.size(); ++i) {
            length += glm::distance(route[i - 1], route[i]);
            for (int k = 0; k <= 20 && stands; ++k) {
                vec3 p = glm::mix(route[i - 1], route[i], float(k) / 20.0f);
                vec3 d = glm::abs(p - boxes[0].centre);
                through_box |= d.x < boxes[0].size.x * 0.5f && d.z < boxes[0].size.z * 0.5f;
            }
        }
        EXPECT_FALSE(through_box);
        if (stands) EXPECT_GT(length, glm::distance(from, to) + 0.2f) << "the route goes straight through";
        else EXPECT_NEAR(length, glm::distance(from, to), 0.05f) << "the route bends round a decoration";

        // The player walks the same row.
        for (int i = 0; i < 120; ++i) body->move({0.05f, 0, 0});
        const float x = body->object().position().x;
        if (stands) EXPECT_LT(x, boxes[0].centre.x - boxes[0].size.x * 0.5f) << "walked into the box";
        else EXPECT_GT(x, map.world({4, 1}).x) << "stopped at a decoration";
    }
}

TEST_F(PropsInTheWay, OnlyLampsShineAndFromTheirBulbs) {
    for (const scenes::PropDef& def : scenes::kPropDefs) {
        SCOPED_TRACE(def.name);
        build(def.glyph);
        const std::vector<PointLight*> lights = engine().find_all<PointLight>();
        const std::vector<scenes::PropItem> lamps = map.lamps();
        ASSERT_EQ(lights.size(), lamps.size());
        if (lamps.empty()) continue;
        const vec3 bulb = scenes::lamp_light(map, lamps[0]);
        EXPECT_LT(glm::distance(lights[0]->object().position(), bulb), 1e-4f);
        EXPECT_GT(bulb.y, 1.0f) << "a lamp's light should come from up where its bulb is";
        EXPECT_EQ(lights[0]->color, scenes::level_look(map.theme).lamp.light);
    }
}

}  // namespace

// Agents on the level's grid keep their distance: two that keep apart never end in one spot, and
// none stands in an active obstacle's disc; neither push ever puts one in a wall.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "nav_helpers.h"
#include "platform/nav/nav_agent.h"

using namespace plat;
using namespace navtest;

namespace {

float flat(vec3 a, vec3 b) { return glm::distance(vec2(a.x, a.z), vec2(b.x, b.z)); }

class KeepApart : public EngineTest {
protected:
    NavAgent* agent(vec3 at, float separation) {
        SceneObject* o = engine().create_object("Agent");
        o->transform.local_position = at;
        auto* a = o->add_component<NavAgent>();
        a->separation = separation;
        return a;
    }
    // Walkable, off the corridor's walls, every frame.
    void run(int frames, const std::vector<NavAgent*>& agents) {
        for (int f = 0; f < frames; ++f) {
            step();
            for (NavAgent* a : agents)
                ASSERT_TRUE(navigation().grid().walkable(navigation().grid().cell_at(a->object().position())))
                    << "frame " << f;
        }
    }
};

// A corridor 2 m wide between walls.
const std::vector<std::string> kCorridor = {"##########", "..........", "..........", "##########"};

TEST_F(KeepApart, TwoAgentsSentToOneSpotEndApartUnlessTheyKeepNoDistance) {
    for (float separation : {0.0f, 1.0f}) {
        SCOPED_TRACE(separation);
        NavAgent *a = nullptr, *b = nullptr;
        scene([&] {
            navigation().build(map_def(kCorridor));
            a = agent({1, 0, 2}, separation);
            b = agent({8, 0, 2}, separation);
        });
        a->set_destination({5, 0, 2});
        b->set_destination({5, 0, 2});
        run(300, {a, b});
        const float apart = flat(a->object().position(), b->object().position());
        if (separation > 0) EXPECT_GE(apart, separation - 0.01f);
        else EXPECT_LT(apart, 0.3f);
    }
}

TEST_F(KeepApart, NoAgentStandsInAnActiveObstacleNorIsPushedIntoAWall) {
    NavAgent *a = nullptr, *by_wall = nullptr;
    SceneObject* box = nullptr;
    scene([&] {
        navigation().build(map_def(kCorridor));
        a = agent({3, 0, 2}, 0);
        by_wall = agent({6, 0, 1.4f}, 0);
        box = engine().create_object("Box");
        box->transform.local_position = {3, 0, 2};
        box->add_component<NavObstacle>()->radius = 0.6f;
        box->set_active(false);
    });
    run(2, {a, by_wall});
    EXPECT_LT(flat(a->object().position(), {3, 0, 2}), 0.01f) << "an inactive obstacle pushes no one";
    box->set_active(true);
    run(2, {a, by_wall});
    EXPECT_GE(flat(a->object().position(), {3, 0, 2}), 0.6f + a->radius - 0.01f);
    // Over the agent by the wall: pushed out along the corridor, not through the wall.
    box->set_position({6, 0, 1.5f});
    run(2, {a, by_wall});
    EXPECT_GE(flat(by_wall->object().position(), {6, 0, 1.5f}), 0.6f + by_wall->radius - 0.01f);
}

}  // namespace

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

// An obstacle that comes up over an agent moves him out of it; one that moves (a player walking in
// his box) moves him aside across its way, as far as the walls let, and never pushes him ahead of
// it: in a corridor too narrow to clear it, it passes him by.
TEST_F(KeepApart, NoAgentStandsInAnObstacleNorIsPushedAheadOfIt) {
    const std::vector<std::string> open = {"............", "............", "............", "............",
                                           "............", "............"};
    const struct {
        const char* name;
        const std::vector<std::string>& map;
        vec3 agent, from;  // the box walks from `from` along +x to x = 10, or stays there
        bool walks, clear;  // clear: the agent stays outside the disc
    } table[] = {
        {"comes up over him", open, {4, 0, 3}, {4, 0, 3}, false, true},
        {"walks past him in the open", open, {6, 0, 3.3f}, {1, 0, 3}, true, true},
        {"walks at him dead ahead", open, {6, 0, 3}, {1, 0, 3}, true, true},
        {"walks past him in a corridor", kCorridor, {6, 0, 2}, {1, 0, 2}, true, false},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        NavAgent* a = nullptr;
        SceneObject* box = nullptr;
        scene([&] {
            navigation().build(map_def(c.map));
            a = agent(c.agent, 0);
            box = engine().create_object("Box");
            box->transform.local_position = c.from;
            box->add_component<NavObstacle>()->radius = 0.6f;
            box->set_active(false);
        });
        run(2, {a});
        EXPECT_LT(flat(a->object().position(), c.agent), 0.01f) << "a hidden obstacle pushes no one";
        box->set_active(true);
        float nearest = 1e9f;
        for (vec3 at = c.from; at.x <= (c.walks ? 10 : c.from.x); at.x += 0.05f) {  // 3.2 m/s
            box->set_position(at);
            run(1, {a});
            nearest = std::min(nearest, flat(a->object().position(), at));
        }
        const vec3 end = a->object().position();
        if (c.walks) {
            EXPECT_LT(std::abs(end.x - c.agent.x), 0.35f) << "pushed ahead to x " << end.x;
        }
        if (c.clear) {
            EXPECT_GE(nearest, 0.6f + a->radius - 0.02f);
        }
    }
}

}  // namespace

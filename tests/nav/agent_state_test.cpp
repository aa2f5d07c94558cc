#include "platform/nav/agent_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "nav_helpers.h"
#include "platform/log.h"

using namespace plat;
using namespace navtest;

namespace {

constexpr float kDt = 1.0f / 64.0f;

// Steps an agent, holding every frame to the rule that it never stands in, nor crosses, a blocked cell.
struct Walk {
    Walk(const NavGrid& g, NavAgentState& a) : grid(g), agent(a) {}
    const NavGrid& grid;
    NavAgentState& agent;
    PathFinder finder;
    float travelled = 0.0f;

    // Runs until `done` or `seconds` pass; returns the frames run. `each` runs before every frame.
    int run(float seconds, const std::function<bool()>& done = {},
            const std::function<void(int)>& each = {}) {
        const int frames = int(seconds / kDt);
        for (int f = 0; f < frames; ++f) {
            if (each) each(f);
            const vec3 before = agent.position;
            agent.update(grid, kDt, finder);
            travelled += glm::distance(before, agent.position);
            EXPECT_TRUE(grid.walkable(grid.cell_at(agent.position)))
                << "frame " << f << " at " << agent.position.x << "," << agent.position.z;
            EXPECT_TRUE(oracle_clear(grid, before, agent.position)) << "frame " << f;
            if (::testing::Test::HasFailure()) return f;
            if (done && done()) return f + 1;
        }
        return frames;
    }
};

NavAgentState agent_at(vec3 p) {
    NavAgentState a;
    a.position = p;
    a.speed = 3.5f;
    a.acceleration = 8.0f;
    a.radius = 0.3f;
    return a;
}

float flat_distance(vec3 a, vec3 b) {
    return glm::distance(vec2(a.x, a.z), vec2(b.x, b.z));
}

const std::vector<std::string> kWallMap = {
    "............", "............", "....####....", ".....#......",
    ".....#......", ".....#......", "............",
};

// ---- Getting there ----

TEST(AgentTravel, ReachesATargetBehindAWallByGoingAroundIt) {
    const NavGrid g(map_def(kWallMap));
    NavAgentState a = agent_at({2.5f, 0, 4.5f});
    a.destination = {9.0f, 0, 4.5f};
    a.has_destination = true;
    Walk w{g, a};
    w.run(10.0f, [&] {
        return flat_distance(a.position, a.destination) < 1e-3f && glm::length(a.velocity) == 0.0f;
    });
    EXPECT_LT(flat_distance(a.position, a.destination), 1e-3f);
    EXPECT_TRUE(a.has_path());
    EXPECT_EQ(a.remaining_distance(), 0.0f);
    EXPECT_GT(w.travelled, 6.5f + 1.0f);  // the straight line is 6.5 m, through the wall
    EXPECT_EQ(a.replans(), 1);
}

TEST(AgentTravel, EnclosedTargetMeansNoPathAndNoMove) {
    const NavGrid g(pen_def());
    NavAgentState a = agent_at({1.0f, 0, 3.0f});
    a.destination = {4.5f, 0, 3.0f};
    a.has_destination = true;
    Walk w{g, a};
    w.run(2.0f);
    EXPECT_FALSE(a.has_path());
    EXPECT_TRUE(a.path().empty());
    EXPECT_EQ(a.remaining_distance(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(a.position, vec3(1.0f, 0, 3.0f));
    EXPECT_EQ(a.velocity, vec3(0.0f));
    EXPECT_EQ(a.replans(), 1);  // nothing changed, so no retry each frame
}

// Running flat out at the pen's wall when the plan fails: it brakes along the wall, never into it.
TEST(AgentTravel, LosingThePathWhileRunningBrakesWithoutEnteringTheWall) {
    const NavGrid g(pen_def());
    NavAgentState a = agent_at({1.5f, 0, 3.0f});  // 0.2 m short of the wall's inflated face
    a.velocity = {3.5f, 0, 0.6f};
    a.destination = {4.5f, 0, 3.0f};
    a.has_destination = true;
    Walk w{g, a};
    w.run(1.0f);
    EXPECT_FALSE(a.has_path());
    EXPECT_EQ(a.velocity, vec3(0.0f));
    EXPECT_LT(a.position.x, 1.75f);
    EXPECT_GT(a.position.z, 3.02f);  // slid along the wall
}

TEST(AgentTravel, ADestinationInsideAnObstacleEndsAtTheNearestFreeCell) {
    NavGridDef def = open_floor(10.0f, 10.0f);
    def.boxes.push_back({{5.0f, 0.5f, 5.0f}, {1.0f, 0.5f, 1.0f}, 0.0f});
    const NavGrid g(def);
    NavAgentState a = agent_at({1.0f, 0, 1.0f});
    a.destination = {5.6f, 0, 5.2f};
    a.has_destination = true;
    Walk w{g, a};
    w.run(8.0f, [&] { return a.remaining_distance() == 0.0f && glm::length(a.velocity) == 0.0f; });
    EXPECT_EQ(a.position, g.cell_center(*g.nearest_walkable(a.destination, 2.0f)));
}

// ---- When it plans ----

// Destinations in order, and the plans counted after each: a new plan only when the cell changes.
TEST(AgentPlanning, ReplansOnlyWhenTheDestinationChangesCell) {
    const NavGrid g(open_floor(10.0f, 10.0f));
    NavAgentState a = agent_at({1.0f, 0, 1.0f});
    a.has_destination = true;
    Walk w{g, a};
    struct Step {
        vec3 destination;
        int plans;
    };
    // Cell [5, 5.25) x [5, 5.25) first.
    const Step steps[] = {{{5.05f, 0, 5.05f}, 1}, {{5.2f, 0, 5.2f}, 1},  {{5.1f, 0, 5.249f}, 1},
                          {{5.26f, 0, 5.1f}, 2},  {{5.45f, 0, 5.2f}, 2}, {{5.45f, 0, 4.99f}, 3},
                          {{5.45f, 0, 4.99f}, 3}, {{5.3f, 0, 4.8f}, 3}};
    for (const Step& s : steps) {
        a.destination = s.destination;
        w.run(0.25f);
        EXPECT_EQ(a.replans(), s.plans) << s.destination.x << "," << s.destination.z;
    }
    // The end of the path followed the moves inside the cell: it stops where the destination now is.
    w.run(5.0f, [&] { return glm::length(a.velocity) == 0.0f && a.remaining_distance() == 0.0f; });
    EXPECT_LT(flat_distance(a.position, a.destination), 1e-4f);
    EXPECT_EQ(a.replans(), 3);
}

TEST(AgentPlanning, ReplansWhenTheGridChangesOrItIsPushedOffItsPath) {
    NavGrid g(map_def(kWallMap));
    NavAgentState a = agent_at({1.0f, 0, 5.5f});
    a.destination = {10.0f, 0, 5.5f};
    a.has_destination = true;
    Walk w{g, a};
    w.run(0.1f);
    ASSERT_EQ(a.replans(), 1);
    // Pushed a little along its way: its next leg is still clear, so no new plan.
    a.position += vec3(0.05f, 0, 0);
    w.run(0.1f);
    EXPECT_EQ(a.replans(), 1);
    // Pushed over the wall: the next waypoint is out of sight.
    a.position = {5.5f, 0, 1.0f};
    w.run(0.1f);
    EXPECT_EQ(a.replans(), 2);
    // A door shut somewhere.
    g.set_walkable({0, 0}, false);
    w.run(0.1f);
    EXPECT_EQ(a.replans(), 3);
    w.run(10.0f, [&] { return a.remaining_distance() == 0.0f; });
    EXPECT_LT(flat_distance(a.position, a.destination), 1e-3f);
}

// Chasing a target that wanders through crates: every frame legal, and exactly one plan per cell
// the target enters. Two runs, one sharing its finder with unrelated queries, move identically.
TEST(AgentPlanning, ChasingAMovingTargetPlansOncePerCellAndIsDeterministic) {
    const NavGrid g(crate_field(21, 16.0f, 12.0f, 25));
    const Cell start = *g.nearest_walkable({1.0f, 0, 1.0f}, 3.0f);
    // A free cell the agent can reach, jittered inside it.
    auto target_at = [&](int frame) {
        const float t = frame * kDt;
        const vec3 want{8.0f + 5.5f * std::sin(t * 0.7f), 0, 6.0f + 4.0f * std::sin(t * 1.1f)};
        const auto c = g.nearest_walkable(want, 3.0f, g.region(start));
        return c ? g.cell_center(*c) + vec3(0.07f * std::sin(t * 9.0f), 0, 0.05f) : want;
    };
    auto chase = [&](bool noisy_finder, int& cell_changes) {
        NavAgentState a = agent_at(g.cell_center(start));
        a.has_destination = true;
        Walk w{g, a};
        std::vector<vec3> scratch;
        Cell last{-99, -99};
        cell_changes = 0;
        w.run(12.0f, {}, [&](int f) {
            a.destination = target_at(f);
            const Cell c = g.cell_at(a.destination);
            cell_changes += !(c == last);
            last = c;
            if (noisy_finder) w.finder.find_path(g, {15.0f, 0, 11.0f}, {1.0f, 0, 11.0f}, scratch);
        });
        return a;
    };
    int changes_a = 0, changes_b = 0;
    const NavAgentState a = chase(false, changes_a);
    const NavAgentState b = chase(true, changes_b);
    EXPECT_GT(changes_a, 30);
    EXPECT_EQ(a.replans(), changes_a);
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.velocity, b.velocity);
    EXPECT_EQ(a.path(), b.path());
    EXPECT_EQ(a.replans(), b.replans());
}

// ---- Speed ----

struct StopCase {
    float stopping_distance;
    float acceleration;
};
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << "stop " << c.stopping_distance << " accel " << c.acceleration;
}

class AgentStopping : public ::testing::TestWithParam<StopCase> {};

// Speeds up no faster than its acceleration, holds top speed, brakes on the stopping curve and
// halts at the stopping distance — never closer.
TEST_P(AgentStopping, HaltsAtTheStoppingDistanceWithinItsLimits) {
    const StopCase c = GetParam();
    const NavGrid g(open_floor(14.0f, 4.0f));
    NavAgentState a = agent_at({1.0f, 0, 2.0f});
    a.acceleration = c.acceleration;
    a.stopping_distance = c.stopping_distance;
    a.destination = {13.0f, 0, 2.0f};
    a.has_destination = true;
    Walk w{g, a};
    float last_speed = 0.0f, top = 0.0f;
    w.run(10.0f, {}, [&](int) {
        const float s = glm::length(a.velocity);
        top = std::max(top, s);
        EXPECT_LE(s, a.speed + 1e-4f);
        if (c.acceleration > 0.0f) {
            EXPECT_LE(s - last_speed, c.acceleration * kDt + 1e-4f);
            EXPECT_LE(last_speed - s, 2.0f * c.acceleration * kDt + 1e-3f);  // the last steps of the curve
        }
        EXPECT_GE(flat_distance(a.position, a.destination), c.stopping_distance - 1e-4f);
        last_speed = s;
    });
    EXPECT_NEAR(flat_distance(a.position, a.destination), c.stopping_distance, 1e-3f);
    EXPECT_EQ(a.velocity, vec3(0.0f));
    EXPECT_NEAR(top, a.speed, 1e-4f);
    EXPECT_NEAR(a.remaining_distance(), c.stopping_distance, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, AgentStopping,
                         ::testing::Values(StopCase{0.0f, 8.0f}, StopCase{0.5f, 8.0f}, StopCase{1.5f, 2.0f},
                                           StopCase{3.0f, 20.0f}, StopCase{2.0f, 0.0f}));

TEST(AgentSpeed, StoppedBrakesInPlaceKeepingItsPathThenResumes) {
    const NavGrid g(open_floor(14.0f, 4.0f));
    NavAgentState a = agent_at({1.0f, 0, 2.0f});
    a.destination = {13.0f, 0, 2.0f};
    a.has_destination = true;
    Walk w{g, a};
    w.run(1.5f);
    ASSERT_NEAR(glm::length(a.velocity), a.speed, 1e-4f);
    const std::vector<vec3> path = a.path();
    const vec3 at = a.position;
    a.is_stopped = true;
    float last = glm::length(a.velocity);
    w.run(1.0f, {}, [&](int) {
        const float s = glm::length(a.velocity);
        EXPECT_LE(last - s, a.acceleration * kDt + 1e-4f);  // a brake, not a wall
        last = s;
    });
    EXPECT_EQ(a.velocity, vec3(0.0f));
    // v² / 2a of coasting, give or take a frame.
    EXPECT_NEAR(flat_distance(at, a.position), a.speed * a.speed / (2 * a.acceleration), a.speed * kDt);
    EXPECT_TRUE(a.has_path());
    EXPECT_EQ(a.path(), path);
    const vec3 halted = a.position;
    w.run(0.5f);
    EXPECT_EQ(a.position, halted);
    a.is_stopped = false;
    w.run(6.0f, [&] { return a.remaining_distance() == 0.0f; });
    EXPECT_LT(flat_distance(a.position, a.destination), 1e-3f);
    EXPECT_EQ(a.replans(), 1);
}

TEST(AgentSpeed, WithoutADestinationItSlowsToAHalt) {
    const NavGrid g(open_floor(14.0f, 4.0f));
    NavAgentState a = agent_at({1.0f, 0, 2.0f});
    a.destination = {13.0f, 0, 2.0f};
    a.has_destination = true;
    Walk w{g, a};
    w.run(1.0f);
    a.has_destination = false;
    w.run(1.0f);
    EXPECT_FALSE(a.has_path());
    EXPECT_EQ(a.remaining_distance(), 0.0f);
    EXPECT_EQ(a.velocity, vec3(0.0f));
    EXPECT_LT(a.position.x, 13.0f - 2.0f);
}

TEST(AgentSpeed, HeadingTurnsAtTheAngularSpeed) {
    const NavGrid g(open_floor(14.0f, 14.0f));
    NavAgentState a = agent_at({2.0f, 0, 2.0f});
    a.yaw_degrees = 0.0f;  // facing +Z
    a.angular_speed = 120.0f;
    a.destination = {12.0f, 0, 2.0f};  // along +X: yaw 90
    a.has_destination = true;
    Walk w{g, a};
    w.run(0.5f);
    EXPECT_NEAR(a.yaw_degrees, 60.0f, 120.0f * kDt);
    w.run(0.5f);
    EXPECT_NEAR(a.yaw_degrees, 90.0f, 1e-3f);
    a.angular_speed = 0.0f;
    a.destination = {12.0f, 0, 1.0f};
    a.position = {12.0f, 0, 12.0f};  // walking -Z now: yaw 180, at once
    w.run(0.1f);
    EXPECT_NEAR(std::abs(a.yaw_degrees), 180.0f, 1e-3f);
}

// ---- Bad data ----

TEST(AgentData, BadInputIsLoggedAndHarmless) {
    log().clear();
    const NavGrid g(open_floor(6.0f, 6.0f, 0.25f, 0.3f));
    NavAgentState a = agent_at({1.0f, 0, 1.0f});
    a.radius = 0.5f;  // fatter than the grid allows
    a.destination = {NAN, 0, 2.0f};
    a.has_destination = true;
    PathFinder finder;
    for (int i = 0; i < 3; ++i) a.update(g, kDt, finder);
    EXPECT_EQ(log().count("exceeds the grid's"), 1);
    EXPECT_EQ(log().count("destination is not finite"), 1);  // once, not every frame
    EXPECT_FALSE(a.has_path());
    EXPECT_EQ(a.position, vec3(1.0f, 0, 1.0f));
    a.update(g, -1.0f, finder);
    a.update(g, NAN, finder);
    EXPECT_EQ(a.position, vec3(1.0f, 0, 1.0f));
    // An empty grid: nowhere to go, no crash.
    const NavGrid empty;
    a.destination = {2.0f, 0, 2.0f};
    a.update(empty, kDt, finder);
    EXPECT_FALSE(a.has_path());
}

}  // namespace

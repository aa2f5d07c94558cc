// Trigger enter/exit: once per overlap, for pairs with a trigger and a moving side; exits when the
// other side (or the trigger) is switched off or destroyed; layers; order.
#include <gtest/gtest.h>

#include "platform/physics/world.h"

namespace plat {
namespace {

struct Scene {
    PhysicsWorld world;
    std::vector<TriggerEvent> log;  // every event, in order

    Scene() {
        world.create_body({.shape = Shape::box({30, 0.5f, 30}), .position = {0, -0.5f, 0}, .user = 999});
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            world.step(0.02f);
            drain();
        }
    }
    void drain() {
        for (const TriggerEvent& e : world.take_trigger_events()) log.push_back(e);
    }
    int count(uint64_t a, uint64_t b, bool enter) const {
        int n = 0;
        for (const TriggerEvent& e : log) n += e.user_a == a && e.user_b == b && e.enter == enter;
        return n;
    }
};

BodyDef zone(vec3 p, vec3 half, uint64_t user) {
    return {.shape = Shape::box(half), .position = p, .is_trigger = true, .user = user};
}

BodyDef walker(vec3 p, uint64_t user) {
    return {.shape = Shape::capsule(0.3f, 1.8f), .position = p, .kind = BodyKind::character, .user = user};
}

TEST(Triggers, ACharacterWalkingThroughEntersAndExitsOnce) {
    Scene s;
    BodyId gate = s.world.create_body(zone({0, 1, 0}, {0.5f, 1, 2}, 10));
    BodyId player = s.world.create_body(walker({-3.05f, 0.905f, 0}, 1));
    int enter_step = -1, exit_step = -1;
    for (int i = 0; i < 60; ++i) {
        s.world.move_character(player, {0.1f, -0.02f, 0});
        s.world.step(0.02f);
        for (const TriggerEvent& e : s.world.take_trigger_events()) {
            EXPECT_EQ(e.trigger_side, gate);
            EXPECT_EQ(e.other, player);
            (e.enter ? enter_step : exit_step) = i;
            s.log.push_back(e);
        }
    }
    EXPECT_EQ(s.count(10, 1, true), 1);
    EXPECT_EQ(s.count(10, 1, false), 1);
    // Overlap begins when the capsule (radius 0.3) passes x = -0.5 - 0.3 and ends past 0.5 + 0.3.
    EXPECT_EQ(enter_step, 22);    // x = -0.75 after the move of step 22
    EXPECT_EQ(exit_step, 38);     // x = 0.85
    EXPECT_EQ(s.log.size(), 2u);  // nothing with the floor: neither side is a trigger
}

TEST(Triggers, ARestingBodyInsideReportsOnceEvenAsleep) {
    Scene s;
    s.world.create_body(zone({0, 0.5f, 0}, vec3(1), 10));
    BodyId bottle = s.world.create_body(
        {.shape = Shape::capsule(0.08f, 0.4f), .position = {0, 1, 0}, .kind = BodyKind::dynamic, .user = 2});
    s.step(200);
    EXPECT_TRUE(s.world.is_sleeping(bottle));
    EXPECT_EQ(s.count(10, 2, true), 1);
    EXPECT_EQ(s.log.size(), 1u);
}

struct SwitchCase {
    const char* name;
    bool switch_trigger;  // the trigger side, else the other side
    bool destroy;         // destroy, else disable
};

const SwitchCase kSwitchCases[] = {
    {"other disabled", false, false},
    {"trigger disabled", true, false},
    {"other destroyed", false, true},
    {"trigger destroyed", true, true},
};

class TriggerSwitchOff : public testing::TestWithParam<SwitchCase> {};

// A gun taken from its pedestal leaves the interact volume: the exit comes at once, with both
// sides' handles and user data, and never a second time.
TEST_P(TriggerSwitchOff, ExitsAtOnceAndOnlyOnce) {
    const SwitchCase& c = GetParam();
    Scene s;
    BodyId volume = s.world.create_body(zone({0, 1, 0}, vec3(1), 10));
    BodyId gun = s.world.create_body(
        {.shape = Shape::box(vec3(0.2f)), .position = {0, 1, 0}, .kind = BodyKind::kinematic, .user = 3});
    s.step(3);
    ASSERT_EQ(s.count(10, 3, true), 1);
    BodyId target = c.switch_trigger ? volume : gun;
    if (c.destroy)
        s.world.destroy_body(target);
    else
        s.world.set_enabled(target, false);
    ASSERT_EQ(s.world.trigger_events().size(), 1u);  // queued already, before any step
    const TriggerEvent& e = s.world.trigger_events()[0];
    EXPECT_FALSE(e.enter);
    EXPECT_EQ(e.trigger_side, volume);
    EXPECT_EQ(e.other, gun);
    EXPECT_EQ(e.user_a, 10u);
    EXPECT_EQ(e.user_b, 3u);
    s.drain();
    s.step(5);
    EXPECT_EQ(s.count(10, 3, false), 1);
    EXPECT_EQ(s.log.size(), 2u);
    if (!c.destroy) {
        // Back on while still overlapping: a new overlap, a new enter.
        s.world.set_enabled(target, true);
        s.step(2);
        EXPECT_EQ(s.count(10, 3, true), 2);
        EXPECT_EQ(s.log.size(), 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerSwitchOff, testing::ValuesIn(kSwitchCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

TEST(Triggers, OffAndOnBetweenStepsStillExitsThenEnters) {
    Scene s;
    s.world.create_body(zone({0, 1, 0}, vec3(1), 10));
    BodyId gun = s.world.create_body(
        {.shape = Shape::box(vec3(0.2f)), .position = {0, 1, 0}, .kind = BodyKind::kinematic, .user = 3});
    s.step();
    s.world.set_enabled(gun, false);
    s.world.set_enabled(gun, true);
    s.step();
    ASSERT_EQ(s.log.size(), 3u);
    EXPECT_TRUE(s.log[0].enter);
    EXPECT_FALSE(s.log[1].enter);
    EXPECT_TRUE(s.log[2].enter);
}

struct PairCase {
    const char* name;
    BodyKind a_kind;
    bool a_trigger;
    BodyKind b_kind;
    bool b_trigger;
    bool reported;
};

// Which overlapping pairs report: at least one trigger and at least one side that moves.
const PairCase kPairCases[] = {
    {"static trigger, static solid", BodyKind::static_body, true, BodyKind::static_body, false, false},
    {"static trigger, static trigger", BodyKind::static_body, true, BodyKind::static_body, true, false},
    {"static trigger, kinematic solid", BodyKind::static_body, true, BodyKind::kinematic, false, true},
    {"kinematic trigger, static solid", BodyKind::kinematic, true, BodyKind::static_body, false, true},
    {"static trigger, dynamic", BodyKind::static_body, true, BodyKind::dynamic, false, true},
    {"static trigger, character", BodyKind::static_body, true, BodyKind::character, false, true},
    {"kinematic trigger, kinematic trigger", BodyKind::kinematic, true, BodyKind::kinematic, true, true},
    {"kinematic solid, dynamic solid", BodyKind::kinematic, false, BodyKind::dynamic, false, false},
};

class TriggerPairs : public testing::TestWithParam<PairCase> {};

TEST_P(TriggerPairs, ReportOnlyWithATriggerAndAMovingSide) {
    const PairCase& c = GetParam();
    PhysicsWorld world({.gravity = {0, 0, 0}});
    auto shape_for = [](BodyKind k) {
        return k == BodyKind::character ? Shape::capsule(0.3f, 1.2f) : Shape::box(vec3(0.5f));
    };
    BodyId a = world.create_body({.shape = shape_for(c.a_kind),
                                  .position = {0, 5, 0},
                                  .kind = c.a_kind,
                                  .is_trigger = c.a_trigger,
                                  .user = 1});
    BodyId b = world.create_body({.shape = shape_for(c.b_kind),
                                  .position = {0.3f, 5, 0},
                                  .kind = c.b_kind,
                                  .is_trigger = c.b_trigger,
                                  .user = 2});
    world.step(0.02f);
    auto events = world.take_trigger_events();
    ASSERT_EQ(events.size(), c.reported ? 1u : 0u);
    if (!c.reported) return;
    EXPECT_TRUE(events[0].enter);
    // The trigger side is the trigger; of two triggers, the older.
    EXPECT_EQ(events[0].trigger_side, c.a_trigger ? a : b);
    EXPECT_EQ(events[0].other, c.a_trigger ? b : a);
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerPairs, testing::ValuesIn(kPairCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ' || ch == ',') ch = '_';
    return n;
});

TEST(Triggers, LayerMatrixGatesPairsAndAChangeExitsNextStep) {
    Scene s;
    BodyDef z = zone({0, 1, 0}, vec3(1), 10);
    z.layer = 8;
    s.world.create_body(z);
    BodyDef g{.shape = Shape::box(vec3(0.2f)),
              .position = {0, 1, 0},
              .kind = BodyKind::kinematic,
              .layer = 3,
              .user = 3};
    BodyId gun = s.world.create_body(g);
    s.world.set_layers_collide(8, 3, false);
    s.step(2);
    EXPECT_TRUE(s.log.empty());
    s.world.set_layers_collide(3, 8, true);
    s.step();
    EXPECT_EQ(s.count(10, 3, true), 1);
    s.world.set_layer(gun, 4);
    s.world.set_layers_collide(8, 4, false);
    EXPECT_TRUE(s.world.trigger_events().empty());
    s.step();
    EXPECT_EQ(s.count(10, 3, false), 1);
}

// Several pairs changing in one step come out sorted by the pair's creation order, the same every run.
TEST(Triggers, EventsOfAStepAreInPairOrder) {
    Scene s;
    BodyId spare = s.world.create_body({.shape = Shape::sphere(0.1f), .position = {60, 5, 0}});
    BodyId late = s.world.create_body(walker({50, 0.905f, 0}, 1));  // oldest moving body, far away
    s.world.create_body(zone({0, 1, 0}, vec3(1), 10));
    s.world.create_body(zone({0, 1, 0.5f}, vec3(1), 11));
    s.world.destroy_body(spare);
    // The newest body takes the lowest free slot, so slot order is not creation order.
    BodyId bottle = s.world.create_body(
        {.shape = Shape::sphere(0.2f), .position = {40, 0.2f, 0}, .kind = BodyKind::dynamic, .user = 2});
    ASSERT_LT(bottle.index1, late.index1);
    s.step();
    ASSERT_TRUE(s.log.empty());
    s.world.set_pose(bottle, {0.2f, 1, 0}, quat(1, 0, 0, 0));
    s.world.set_pose(late, {-0.2f, 1, 0}, quat(1, 0, 0, 0));
    s.world.step(0.02f);
    auto events = s.world.take_trigger_events();
    ASSERT_EQ(events.size(), 4u);
    // Pairs by (older, newer) creation: (walker, zone 10), (walker, zone 11), (zone 10, bottle), (zone 11,
    // bottle).
    EXPECT_EQ(events[0].user_a, 10u);
    EXPECT_EQ(events[0].user_b, 1u);
    EXPECT_EQ(events[1].user_a, 11u);
    EXPECT_EQ(events[1].user_b, 1u);
    EXPECT_EQ(events[2].user_a, 10u);
    EXPECT_EQ(events[2].user_b, 2u);
    EXPECT_EQ(events[3].user_a, 11u);
    EXPECT_EQ(events[3].user_b, 2u);
}

TEST(Triggers, BackAndForthAcrossTheEdgeReportsEachCrossing) {
    Scene s;
    s.world.create_body(zone({0, 1, 0}, vec3(1), 10));
    BodyId mover = s.world.create_body(
        {.shape = Shape::sphere(0.2f), .position = {1.5f, 1, 0}, .kind = BodyKind::kinematic, .user = 5});
    for (int i = 0; i < 6; ++i) {
        s.world.set_pose(mover, {i % 2 ? 1.5f : 1.1f, 1, 0}, quat(1, 0, 0, 0));  // in at 1.1, out at 1.5
        s.step();
    }
    EXPECT_EQ(s.count(10, 5, true), 3);
    EXPECT_EQ(s.count(10, 5, false), 3);
    ASSERT_EQ(s.log.size(), 6u);
    for (size_t i = 0; i < s.log.size(); ++i) EXPECT_EQ(s.log[i].enter, i % 2 == 0);
}

}  // namespace
}  // namespace plat

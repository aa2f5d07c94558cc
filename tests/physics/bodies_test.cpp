// Rigid bodies: force and impulse integration, resting without jitter, small bounces, tipping and
// rolling, collisions between bodies and with moving geometry, sleeping and waking, handles,
// bad data, and bit-for-bit determinism.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/log.h"
#include "platform/physics/world.h"

namespace plat {
namespace {

// Box sizes are half extents: 0.5 up from a centre at y = -0.5 puts the top at y = 0, so a body's
// resting height is simply its own half height.
BodyDef floor_def() {
    return {.shape = Shape::box({20, 0.5f, 20}), .position = {0, -0.5f, 0}};
}

// The default rotation is the identity, as glm's quat takes w first. Mass, damping, restitution
// and layer stay at the engine's defaults unless a test sets them before create_body.
BodyDef dynamic_def(Shape s, vec3 p, quat q = quat(1, 0, 0, 0)) {
    return {.shape = s, .position = p, .rotation = q, .kind = BodyKind::dynamic};
}

struct ForceCase {
    float mass;
    vec3 force;
    float dt;
    int steps;
    bool every_step;  // add the force before each step, or only before the first
};

const ForceCase kForceCases[] = {
    {1.0f, {10, 0, 0}, 0.02f, 1, true},  {2.5f, {0, 5, 0}, 0.02f, 3, true},
    {0.3f, {1, 2, 3}, 0.02f, 10, true},  {4.0f, {-8, 0, 2}, 0.01f, 5, true},
    {1.0f, {10, 0, 0}, 0.02f, 4, false},  // a force lasts one step only
};

class ForceIntegration : public testing::TestWithParam<ForceCase> {};

// Mirrors the integrator by hand: velocity changes first, then the position moves with the new
// velocity. For the first case that is 10 * 0.02 / 1 = 0.2 units/s and 0.004 units in the step.
TEST_P(ForceIntegration, AddsForceTimesStepOverMass) {
    const ForceCase& c = GetParam();
    PhysicsWorld world;
    BodyDef d = dynamic_def(Shape::sphere(0.5f), {0, 10, 0});
    d.mass = c.mass;
    // Gravity and damping are off so that the force alone changes the velocity.
    d.gravity_scale = 0;
    d.linear_damping = 0;
    BodyId b = world.create_body(d);
    vec3 v(0.0f), x(0, 10, 0);
    for (int i = 0; i < c.steps; ++i) {
        if (c.every_step || i == 0) {
            world.add_force(b, c.force);
            v += c.force * c.dt / c.mass;
        }
        world.step(c.dt);
        x += v * c.dt;
        // An exact comparison, so the expected value must be computed in the same order of
        // operations as the engine's. In the one-push case it stays at 0.2 through all four steps.
        EXPECT_EQ(world.velocity(b), v) << "step " << i;
    }
    EXPECT_NEAR(glm::distance(world.position(b), x), 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForceIntegration, testing::ValuesIn(kForceCases));

TEST(RigidBody, GravityDragAndImpulses) {
    PhysicsWorld world;
    BodyDef d = dynamic_def(Shape::sphere(0.5f), {0, 100, 0});
    d.linear_damping = 0;
    d.mass = 2;
    BodyId b = world.create_body(d);
    world.step(0.02f);
    // Gravity acts as an acceleration: the mass of 2 does not appear in the result.
    EXPECT_FLOAT_EQ(world.velocity(b).y, -9.81f * 0.02f);
    world.add_impulse(b, {4, 0, 0});  // at once, divided by the mass
    EXPECT_FLOAT_EQ(world.velocity(b).x, 2.0f);

    // Starts 10 units to the side so that the two spheres cannot touch.
    BodyDef dd = dynamic_def(Shape::sphere(0.5f), {10, 100, 0});
    dd.gravity_scale = 0;
    dd.linear_damping = 1.5f;
    dd.velocity = {3, 0, 0};
    BodyId drag = world.create_body(dd);
    world.step(0.02f);
    // Damping divides the velocity by 1 + dt * damping, here 3 / 1.03 or about 2.913, so a large
    // damping value can slow a body but never reverse it.
    EXPECT_FLOAT_EQ(world.velocity(drag).x, 3.0f / (1.0f + 0.02f * 1.5f));
}

struct RestCase {
    const char* name;
    Shape shape;
    quat rotation;
    float rest_center_y;  // on a floor whose top is y = 0
};

// The resting height is the half height for a box and the radius for a sphere or a lying capsule.
// A capsule's height includes its round ends, so the 0.4 bottle stands with its centre at 0.2.
const RestCase kRestCases[] = {
    {"box", Shape::box({0.3f, 0.2f, 0.4f}), euler_degrees(0, 30, 0), 0.2f},
    {"sphere", Shape::sphere(0.25f), quat(1, 0, 0, 0), 0.25f},
    {"bottle upright", Shape::capsule(0.08f, 0.4f), quat(1, 0, 0, 0), 0.2f},
    {"bottle lying", Shape::capsule(0.08f, 0.4f), euler_degrees(0, 20, 90), 0.08f},
    {"crate", Shape::box(vec3(0.5f)), quat(1, 0, 0, 0), 0.5f},
};

class Resting : public testing::TestWithParam<RestCase> {};

// Dropped from 0.5 above its resting height: lands, settles within the allowed overlap, does not
// creep or shake, and falls asleep.
TEST_P(Resting, SettlesStillAndSleeps) {
    const RestCase& c = GetParam();
    PhysicsWorld world;
    world.create_body(floor_def());
    BodyId b = world.create_body(dynamic_def(c.shape, {0.3f, c.rest_center_y + 0.5f, -0.2f}, c.rotation));
    float prev_y = 0;
    int slept_at = -1;
    for (int i = 0; i < 250; ++i) {
        world.step(0.02f);
        float y = world.position(b).y;
        // Falling 0.5 takes about 0.32 s, or 16 steps. The check starts after 1.5 s, which leaves
        // time for the landing and any small bounce.
        if (i > 75) {
            ASSERT_NEAR(y, prev_y, 1e-3f) << "jitter at step " << i;
        }
        prev_y = y;
        // Keeps only the first sleeping step; -1 means it has not slept yet.
        if (slept_at < 0 && world.is_sleeping(b)) slept_at = i;
    }
    ASSERT_GE(slept_at, 0) << "never slept";
    EXPECT_LT(slept_at, 150);
    BodyPose p = world.pose(b);
    EXPECT_NEAR(p.position.y, c.rest_center_y, 0.006f);
    EXPECT_NEAR(p.position.x, 0.3f, 0.01f);
    EXPECT_NEAR(p.position.z, -0.2f, 0.01f);
    // The absolute value is needed because q and -q are the same rotation. A dot product of 0.999
    // allows a turn of about 5 degrees.
    EXPECT_GT(glm::abs(glm::dot(p.rotation, glm::normalize(c.rotation))), 0.999f) << "it turned";
}

// Test names may not contain spaces, so "bottle upright" becomes "bottle_upright".
INSTANTIATE_TEST_SUITE_P(Cases, Resting, testing::ValuesIn(kRestCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

TEST(RigidBody, BouncesLittle) {
    PhysicsWorld world;
    world.create_body(floor_def());
    BodyId b = world.create_body(dynamic_def(Shape::sphere(0.25f), {0, 2.25f, 0}));
    bool landed = false;
    float rebound = 0;
    for (int i = 0; i < 200; ++i) {
        world.step(0.02f);
        // Height of the sphere's lowest point above the floor, 2 at the start.
        float y = world.position(b).y - 0.25f;
        // Must come before the rebound is updated: heights count only once the floor has been
        // reached, or the 2 m start would be taken for a bounce.
        if (y < 0.02f) landed = true;
        if (landed) rebound = std::max(rebound, y);
        ASSERT_GT(y, -0.02f) << "sank into the floor";
    }
    EXPECT_TRUE(landed);
    EXPECT_LT(rebound, 0.1f);  // from 2 m, restitution 0.1 bounces about 2 cm
}

TEST(RigidBody, ATallBodyPushedHighTipsOverAndLies) {
    PhysicsWorld world;
    world.create_body(floor_def());
    BodyId b = world.create_body(dynamic_def(Shape::box({0.1f, 0.5f, 0.1f}), {0, 0.5f, 0}));
    // The push acts 0.45 above the centre, so it turns the box as well as moving it.
    world.add_impulse_at(b, {0.4f, 0, 0}, {0, 0.95f, 0});
    for (int i = 0; i < 300; ++i) world.step(0.02f);
    BodyPose p = world.pose(b);
    // The body's own long axis in world space: y near 0 means that it is lying down.
    vec3 up = p.rotation * vec3(0, 1, 0);
    EXPECT_LT(std::abs(up.y), 0.01f) << "lies on its side";
    EXPECT_GT(up.x * (up.x > 0 ? 1 : -1), 0.99f) << "fell the way it was pushed";
    EXPECT_NEAR(p.position.y, 0.1f, 0.006f);
    // Tipping over its lower edge at x = 0.1 would carry the centre to about 0.6, so this also
    // shows that it went toward +x.
    EXPECT_GT(p.position.x, 0.3f);
    EXPECT_TRUE(world.is_sleeping(b));
}

TEST(RigidBody, ASphereRollsWithoutSlipping) {
    PhysicsWorld world;
    world.create_body(floor_def());
    BodyDef d = dynamic_def(Shape::sphere(0.25f), {0, 0.25f, 0});
    d.velocity = {2, 0, 0};
    // With both dampings off, friction with the floor is all that can change the speed or the
    // spin.
    d.angular_damping = 0;
    d.linear_damping = 0;
    BodyId b = world.create_body(d);
    for (int i = 0; i < 50; ++i) world.step(0.02f);
    vec3 v = world.velocity(b), w = world.angular_velocity(b);
    // Friction turns sliding into rolling: v = -w x r, at 5/7 of the start speed for a solid sphere.
    EXPECT_NEAR(v.x, 2.0f * 5.0f / 7.0f, 0.05f);
    // Rolling toward +x turns about -z, hence the sign: at about 1.43 units/s the spin is about
    // -5.7 rad/s.
    EXPECT_NEAR(w.z, -v.x / 0.25f, 0.05f);
    EXPECT_NEAR(world.position(b).y, 0.25f, 0.006f);
}

TEST(RigidBody, BodiesCollideAndShareMomentum) {
    // No gravity and no floor, so the contact between the two bodies is the only thing that
    // changes their velocities.
    PhysicsWorld world({.gravity = {0, 0, 0}});
    BodyDef a = dynamic_def(Shape::sphere(0.5f), {-2, 0, 0});
    a.velocity = {3, 0, 0};
    a.linear_damping = 0;
    a.restitution = 0;
    BodyDef b = dynamic_def(Shape::box(vec3(0.5f)), {0, 0, 0});
    b.mass = 2;
    b.linear_damping = 0;
    b.restitution = 0;
    BodyId ia = world.create_body(a), ib = world.create_body(b);
    for (int i = 0; i < 100; ++i) world.step(0.02f);
    // Total momentum with masses 1 and 2. It starts as 1 * 3 = 3 and must stay so; shared by a
    // mass of 3 it gives the common speed of 1.
    vec3 p = world.velocity(ia) * 1.0f + world.velocity(ib) * 2.0f;
    EXPECT_NEAR(p.x, 3.0f, 1e-3f);
    // Inelastic: they end moving together at the shared speed, the sphere behind the box.
    EXPECT_NEAR(world.velocity(ia).x, 1.0f, 0.02f);
    EXPECT_NEAR(world.velocity(ib).x, 1.0f, 0.02f);
    // Touching centres are 0.5 + 0.5 = 1 apart, so this allows 1 cm of overlap.
    EXPECT_LT(world.position(ia).x, world.position(ib).x - 0.99f);
}

// At 60 units/s a body covers 1.2 units in a step, six times the wall's thickness of 0.2, so
// testing only the end positions would miss the wall.
TEST(RigidBody, FastBodiesDoNotPassThinWalls) {
    for (float speed : {10.0f, 30.0f, 60.0f}) {
        PhysicsWorld world;
        world.create_body(floor_def());
        world.create_body({.shape = Shape::box({0.1f, 1, 3}), .position = {0, 1, 0}});
        for (Shape s : {Shape::sphere(0.1f), Shape::capsule(0.08f, 0.4f), Shape::box(vec3(0.1f))}) {
            BodyDef d = dynamic_def(s, {-3, 0.5f, 0});
            d.velocity = {speed, 0, 0};
            BodyId b = world.create_body(d);
            for (int i = 0; i < 60; ++i) world.step(0.02f);
            EXPECT_LT(world.position(b).x, 0.0f) << speed << " kind " << int(s.kind);
            // Clears the lane, or the next shape would start among the bodies that were stopped
            // before it.
            world.destroy_body(b);
        }
    }
}

TEST(RigidBody, AKinematicBodyPushesWhatIsInItsWay) {
    PhysicsWorld world;
    world.create_body(floor_def());
    BodyId pusher = world.create_body(
        {.shape = Shape::box({0.1f, 0.5f, 1}), .position = {-1, 0.5f, 0}, .kind = BodyKind::kinematic});
    BodyId crate = world.create_body(dynamic_def(Shape::box(vec3(0.3f)), {0, 0.3f, 0}));
    for (int i = 0; i < 100; ++i) {
        // The pose is set before each step, 2 cm further on. It is computed from the start rather
        // than added up, so rounding does not build up, and it ends at x = 1.
        world.set_pose(pusher, {-1 + 0.02f * (i + 1), 0.5f, 0}, quat(1, 0, 0, 0));
        world.step(0.02f);
        // Distance from the pusher's front face to the crate's near face: 0.6 at the start,
        // slightly negative when they overlap.
        float gap = world.position(crate).x - 0.3f - (world.position(pusher).x + 0.1f);
        ASSERT_GT(gap, -0.02f) << "overlapping at step " << i;
    }
    // The pusher moved 2 units; the crate was pushed about 1.3 units ahead of where it started.
    EXPECT_GT(world.position(crate).x, 1.0f);
    EXPECT_NEAR(world.position(crate).y, 0.3f, 0.01f);
}

// Covers two ways of losing a support, disabling it and destroying it, with the two stacks 5 units
// apart so that neither affects the other.
TEST(RigidBody, SleepersWakeWhenTheirSupportGoesOrMoves) {
    PhysicsWorld world;
    world.create_body(floor_def());
    BodyId shelf = world.create_body({.shape = Shape::box({1, 0.1f, 1}), .position = {0, 1, 0}});
    BodyId pad = world.create_body({.shape = Shape::box({1, 0.1f, 1}), .position = {5, 1, 0}});
    BodyId a = world.create_body(dynamic_def(Shape::box(vec3(0.2f)), {0, 1.3f, 0}));
    BodyId b = world.create_body(dynamic_def(Shape::sphere(0.2f), {5, 1.3f, 0}));
    for (int i = 0; i < 100; ++i) world.step(0.02f);
    // Both must really be asleep here, or the waking checks below would prove nothing.
    ASSERT_TRUE(world.is_sleeping(a));
    ASSERT_TRUE(world.is_sleeping(b));
    world.set_enabled(shelf, false);
    world.destroy_body(pad);
    // No step has run since the supports went, so the calls themselves must wake the bodies
    // resting on them.
    EXPECT_FALSE(world.is_sleeping(a));
    EXPECT_FALSE(world.is_sleeping(b));
    for (int i = 0; i < 100; ++i) world.step(0.02f);
    EXPECT_NEAR(world.position(a).y, 0.2f, 0.006f);
    EXPECT_NEAR(world.position(b).y, 0.2f, 0.006f);
}

TEST(RigidBody, LayersThatDoNotCollidePassThrough) {
    PhysicsWorld world;
    world.create_body(floor_def());
    BodyDef d = dynamic_def(Shape::sphere(0.2f), {0, 1, 0});
    d.layer = 9;
    BodyId ghost = world.create_body(d);
    world.set_layers_collide(0, 9, false);
    // Set as (0, 9) and read as (9, 0): the order of the two layers does not matter.
    EXPECT_FALSE(world.layers_collide(9, 0));
    for (int i = 0; i < 60; ++i) world.step(0.02f);
    // The floor's underside is at y = -1, so the centre has gone right through it.
    EXPECT_LT(world.position(ghost).y, -1.0f);
}

TEST(Handles, DeadHandlesStayDeadWhenSlotsAreReused) {
    PhysicsWorld world;
    // The log is shared, so it is emptied first to make the count at the end belong to this test
    // alone.
    log().clear();
    BodyId a = world.create_body({.shape = Shape::sphere(1), .user = 1});
    world.destroy_body(a);
    world.destroy_body(a);  // twice is harmless
    BodyId b = world.create_body({.shape = Shape::sphere(1), .position = {3, 0, 0}, .user = 2});
    // The new body takes over the old one's slot, so the index alone cannot tell them apart, yet
    // the old handle must stay invalid.
    EXPECT_EQ(a.index1, b.index1);
    EXPECT_FALSE(world.is_valid(a));
    EXPECT_TRUE(world.is_valid(b));
    EXPECT_FALSE(world.is_valid(BodyId{}));
    // A write through the dead handle must be refused with a log line and leave the slot's new
    // owner where it is.
    world.set_pose(a, {9, 9, 9}, quat(1, 0, 0, 0));
    EXPECT_EQ(world.position(b), vec3(3, 0, 0));
    EXPECT_EQ(world.user(b), 2u);
    EXPECT_EQ(world.body_count(), 1u);
    EXPECT_EQ(log().count("[physics] set_pose: no such body"), 1);
}

TEST(Handles, BadDataIsLoggedAndMadeSafe) {
    PhysicsWorld world;
    log().clear();
    BodyDef d = dynamic_def(Shape::capsule(0.5f, 0.2f), {0, 0, 0});
    d.mass = -1;
    d.layer = 40;
    BodyId b = world.create_body(d);
    EXPECT_EQ(world.mass(b), 1.0f);
    EXPECT_EQ(world.layer(b), 0);
    // A capsule cannot be shorter than its two round ends, so 0.2 is raised to twice the radius,
    // 1.0.
    EXPECT_EQ(world.shape(b).height, 1.0f);
    BodyId box = world.create_body({.shape = Shape::box({-1, 0, 1})});
    EXPECT_GT(world.shape(box).half_extents.y, 0.0f);
    world.add_force(box, {1, 0, 0});  // not dynamic
    world.step(-1);
    world.set_pose(b, {NAN, 0, 0}, quat(1, 0, 0, 0));
    // Still exactly at the origin: neither the negative step nor the NaN pose moved it.
    EXPECT_EQ(world.position(b), vec3(0));
    // Seven bad inputs: mass, layer, capsule height, box extents, a force on a body that is not
    // dynamic, a negative step and a NaN pose.
    EXPECT_GE(log().count("[physics]"), 7);
}

// A hash of every pose, velocity and event after a busy scene: two runs must match bit for bit.
uint64_t run_scene() {
    PhysicsWorld world;
    world.create_body(floor_def());
    // Twelve walls in a grid of 4 by 3, 3 units apart, each turned 25 degrees more than the last
    // so that contacts occur at many angles. Wall 5 stands at x = -1, z = 0.
    for (int i = 0; i < 12; ++i)
        world.create_body({.shape = Shape::box({1.5f, 1, 0.1f}),
                           .position = {float(i % 4) * 3 - 4, 1, float(i / 4) * 3 - 3},
                           .rotation = euler_degrees(0, float(i) * 25, 0)});
    std::vector<BodyId> bottles;
    for (int i = 0; i < 8; ++i)
        bottles.push_back(world.create_body(
            dynamic_def(i % 2 ? Shape::capsule(0.08f, 0.4f) : Shape::box({0.1f, 0.2f, 0.1f}),
                        {float(i) * 0.7f - 3, 0.6f, 0.5f})));
    // Triggers carry user values 100 to 103 and the player 7, so the hashed events tell who met
    // whom.
    for (int i = 0; i < 4; ++i)
        world.create_body({.shape = Shape::box(vec3(0.6f)),
                           .position = {float(i) * 2 - 3, 0.5f, 0.5f},
                           .is_trigger = true,
                           .user = uint64_t(100 + i)});
    BodyId player = world.create_body({.shape = Shape::capsule(0.3f, 1.8f),
                                       .position = {-4, 0.905f, 0.5f},
                                       .kind = BodyKind::character,
                                       .user = 7});
    uint64_t h = 1469598103934665603ull;
    // Folds raw bytes into the hash, each step building on the result so far, so order counts and
    // a difference in the last bit of a float shows. The unsigned multiplication wraps by
    // definition.
    auto mix = [&](const void* p, size_t n) {
        const unsigned char* c = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
    };
    float vy = 0;
    for (int i = 0; i < 300; ++i) {
        // A small downward speed while grounded keeps the player pressed to the floor; in the air,
        // gravity adds up from step to step.
        vy = world.is_grounded(player) ? -1.0f : vy - 9.81f * 0.02f;
        float a = float(i) * 0.03f;
        // Takes a displacement, not a velocity, hence the factor of the step length. The direction
        // turns by 0.03 rad a step, about 1.4 turns in 300 steps, which leads the player around
        // among the bodies.
        world.move_character(player, vec3(3 * std::cos(a), vy, 2 * std::sin(a)) * 0.02f);
        // Knocks one bottle in mid-run, so the hash also covers an impulse from outside.
        if (i == 100) world.add_impulse(bottles[3], {0.5f, 1, 0});
        world.step(0.02f);
        for (BodyId b : bottles) {
            BodyPose p = world.pose(b);
            vec3 v = world.velocity(b);
            mix(&p, sizeof p);
            mix(&v, sizeof v);
        }
        vec3 pp = world.position(player);
        mix(&pp, sizeof pp);
        for (const TriggerEvent& e : world.take_trigger_events()) {
            mix(&e.user_a, sizeof e.user_a);
            mix(&e.user_b, sizeof e.user_b);
            mix(&e.enter, sizeof e.enter);
        }
    }
    return h;
}

// Each run builds a new world in the same process, so state left over from an earlier run would
// show as a different hash. Runs are compared only with each other, not with a stored value, so a
// deliberate change to the physics does not break this test.
TEST(Determinism, SameCallsSameResultsBitForBit) {
    uint64_t first = run_scene();
    EXPECT_EQ(run_scene(), first);
    EXPECT_EQ(run_scene(), first);
}

}  // namespace
}  // namespace plat

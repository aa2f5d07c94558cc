// The character capsule: sliding along walls into corners at the game's speeds and step lengths, no
// tunnelling through thin walls, standing on floors, falling off edges, pushing bottles.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/world.h"

namespace plat {
namespace {

constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.8f;
constexpr float kSkin = 0.005f;                   // WorldDef's default
constexpr float kStand = 0.5f * kHeight + kSkin;  // centre height on a floor at y = 0
constexpr float kWallGap = kRadius + kSkin;       // centre distance from a wall face

// A floor whose top is y = 0, the character standing on it, and gravity applied the way an owner
// does: accumulated while falling, a small press down while grounded.
struct Level {
    PhysicsWorld world;
    BodyId character;
    float vy = 0.0f;

    explicit Level(vec3 start, vec3 floor_half = {20, 0.5f, 20}, vec3 floor_center = {0, -0.5f, 0}) {
        world.create_body({.shape = Shape::box(floor_half), .position = floor_center});
        character = world.create_body(
            {.shape = Shape::capsule(kRadius, kHeight), .position = start, .kind = BodyKind::character});
    }
    CharacterMove move(vec3 horizontal_velocity, float dt) {
        vy = world.is_grounded(character) ? -1.0f : vy - 9.81f * dt;
        CharacterMove m =
            world.move_character(character, vec3(horizontal_velocity.x, vy, horizontal_velocity.z) * dt);
        world.step(dt);
        return m;
    }
    vec3 pos() const { return world.position(character); }
    // The real capsule (no skin) must never sink into any solid body.
    float deepest_penetration() const {
        vec3 p = pos();
        vec3 a = p - vec3(0, 0.5f * kHeight - kRadius, 0), b = p + vec3(0, 0.5f * kHeight - kRadius, 0);
        float deepest = 0.0f;
        for (BodyId id : world.overlap_sphere(p, kHeight)) {
            if (id == character) continue;
            if (auto pen = capsule_penetration(a, b, kRadius - 1e-5f, world.shape(id), world.pose(id)))
                deepest = std::max(deepest, pen->depth);
        }
        return deepest;
    }
};

struct CornerCase {
    const char* name;
    float yaw;      // the whole scene turned about Y, degrees
    vec2 start;     // (x, z) in the corner's frame
    vec2 velocity;  // units per second
    int steps;
};

// Two 0.2-thick walls meet at the origin: one fills z in [-0.2, 0], the other x in [-0.2, 0]. The free
// space is x, z > 0. Each move is 0.1 s.
const CornerCase kCornerCases[] = {
    {"diagonal in at 8", 0, {3, 3}, {-5.657f, -5.657f}, 12},
    {"diagonal in at 1", 0, {1, 1}, {-0.707f, -0.707f}, 20},
    {"shallow along the x wall at 8", 0, {4, 0.6f}, {-7.9f, -1.2f}, 12},
    {"steep along the z wall at 8", 0, {0.5f, 4}, {-0.8f, -7.96f}, 12},
    {"grazing along a wall at 4", 0, {3, kWallGap}, {-4, -0.01f}, 12},
    {"along a wall without pressing", 0, {3, kWallGap}, {-4, 0}, 12},
    {"diagonal in, turned 30", 30, {3, 3}, {-5.657f, -5.657f}, 12},
    {"shallow along, turned 45", 45, {4, 0.6f}, {-7.9f, -1.2f}, 12},
    {"steep along, turned 120", 120, {0.5f, 4}, {-0.8f, -7.96f}, 12},
};

class CharacterCorner : public testing::TestWithParam<CornerCase> {};

// With axis-aligned walls the slide keeps each coordinate apart: the expected centre after a move is
// the free move clamped to the wall gaps. Less is sticking, more is tunnelling.
TEST_P(CharacterCorner, SlidesIntoTheCornerWithoutStickingOrTunnelling) {
    const CornerCase& c = GetParam();
    quat yaw = euler_degrees(0, c.yaw, 0);
    auto world_of = [&](vec2 p, float y) { return yaw * vec3(p.x, 0, p.y) + vec3(0, y, 0); };
    Level level(world_of(c.start, kStand));
    level.world.create_body(
        {.shape = Shape::box({5, 1, 0.1f}), .position = world_of({0, -0.1f}, 1), .rotation = yaw});
    level.world.create_body(
        {.shape = Shape::box({0.1f, 1, 5}), .position = world_of({-0.1f, 0}, 1), .rotation = yaw});
    vec2 expect = c.start;
    const float dt = 0.1f;
    vec3 v = yaw * vec3(c.velocity.x, 0, c.velocity.y);
    for (int i = 0; i < c.steps; ++i) {
        CharacterMove m = level.move(v, dt);
        expect = glm::max(expect + c.velocity * dt, vec2(kWallGap));
        vec3 local = glm::conjugate(yaw) * level.pos();
        ASSERT_NEAR(local.x, expect.x, 2e-4f) << "move " << i;
        ASSERT_NEAR(local.z, expect.y, 2e-4f) << "move " << i;
        ASSERT_NEAR(level.pos().y, kStand, 1e-4f) << "move " << i;
        ASSERT_TRUE(m.grounded) << "move " << i;
        ASSERT_LT(level.deepest_penetration(), 1e-5f) << "move " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CharacterCorner, testing::ValuesIn(kCornerCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ' || ch == ',') ch = '_';
    return n;
});

// A V of two walls at 30 degrees either side of -x, apex at the origin: walking into it, the character
// follows the crease of the two planes, wedges where it touches both, and stays there.
TEST(Character, WedgesIntoAnAcuteCornerAndStays) {
    for (float speed : {1.0f, 4.0f, 8.0f}) {
        Level level({3, kStand, 0.4f});
        for (float side : {-1.0f, 1.0f}) {
            quat q = euler_degrees(0, side * 30, 0);
            // A wall 4 long whose inner face runs from the apex out along +x turned by 30 degrees.
            level.world.create_body({.shape = Shape::box({2, 1, 0.1f}),
                                     .position = q * vec3(2, 0, -side * 0.1f) + vec3(0, 1, 0),
                                     .rotation = q});
        }
        vec3 last;
        for (int i = 0; i < 40; ++i) {
            level.move({-speed, 0, 0}, 0.1f);
            ASSERT_LT(level.deepest_penetration(), 1e-5f) << speed << " move " << i;
            if (i == 38) last = level.pos();
        }
        // Touching both faces: on the axis, skin-widened radius / sin(30) from the apex.
        EXPECT_NEAR(level.pos().x, kWallGap / 0.5f, 2e-3f) << speed;
        EXPECT_NEAR(level.pos().z, 0.0f, 2e-3f) << speed;
        EXPECT_LT(glm::distance(level.pos(), last), 1e-4f) << speed;
    }
}

// Head on into a 0.2 wall from anywhere within one move of it, at up to 8 units/s in 0.1 s moves.
TEST(Character, NeverPassesThroughAThinWall) {
    for (float speed : {2.0f, 5.0f, 8.0f}) {
        for (float start : {0.31f, 0.4f, 0.55f, 0.7f, 0.9f, 1.1f}) {
            for (float yaw : {0.0f, 17.0f, 90.0f}) {
                quat q = euler_degrees(0, yaw, 0);
                Level level(q * vec3(start, 0, 0) + vec3(0, kStand, 0));
                level.world.create_body({.shape = Shape::box({0.1f, 1, 3}),
                                         .position = q * vec3(-0.1f, 0, 0) + vec3(0, 1, 0),
                                         .rotation = q});
                for (int i = 0; i < 5; ++i) level.move(q * vec3(-speed, 0, 0), 0.1f);
                vec3 local = glm::conjugate(q) * level.pos();
                EXPECT_NEAR(local.x, kWallGap, 1e-4f) << speed << " " << start << " " << yaw;
            }
        }
    }
}

// The end of a wall is an outer corner: sliding along the wall carries on past it, and walking
// into the wall's 0.2 end face stops there.
TEST(Character, PassesAnOuterCornerAndStopsAtAWallsEnd) {
    Level level({-0.5f, kStand, kWallGap});
    level.world.create_body({.shape = Shape::box({2, 1, 0.1f}), .position = {-2, 1, -0.1f}});  // x in [-4, 0]
    for (int i = 0; i < 15; ++i) {
        level.move({-4, 0, -0.5f}, 0.1f);
        // Pressed against the wall while beside it, drifting in -z once past its end at x = -4.
        if (level.pos().x > -4.0f) {
            ASSERT_NEAR(level.pos().z, kWallGap, 1e-4f) << i;
        }
    }
    EXPECT_NEAR(level.pos().x, -6.5f, 1e-3f);
    EXPECT_LT(level.pos().z, kWallGap - 0.1f);
    EXPECT_LT(level.deepest_penetration(), 1e-5f);

    Level end({1.5f, kStand, -0.1f});
    end.world.create_body({.shape = Shape::box({2, 1, 0.1f}), .position = {-2, 1, -0.1f}});
    for (int i = 0; i < 5; ++i) end.move({-8, 0, 0}, 0.1f);
    EXPECT_NEAR(end.pos().x, kWallGap, 1e-4f);
}

TEST(Character, LandsAndStandsStillOnAFloor) {
    Level level({0, kStand + 1.0f, 0});
    CharacterMove m;
    int landed_at = -1;
    for (int i = 0; i < 50 && landed_at < 0; ++i) {
        m = level.move({0, 0, 0}, 0.02f);
        if (m.grounded) landed_at = i;
    }
    ASSERT_GE(landed_at, 0);
    // Free fall for 1 m is about 0.45 s.
    EXPECT_NEAR(landed_at * 0.02f, 0.45f, 0.05f);
    float y = level.pos().y;
    EXPECT_NEAR(y, kStand, 1e-4f);
    for (int i = 0; i < 200; ++i) {
        m = level.move({0, 0, 0}, 0.02f);
        ASSERT_TRUE(m.grounded);
        ASSERT_EQ(level.pos().y, y) << "step " << i;  // not a hair of jitter
    }
    // Standing still with no gravity this move: the probe still finds the floor.
    EXPECT_TRUE(level.world.move_character(level.character, {0, 0, 0}).grounded);
}

TEST(Character, WalksOffAnEdgeAndFalls) {
    // Floor x in [-5, 5]; walking +x at 2 units/s in 0.02 s steps.
    Level level({3, kStand, 0}, {5, 0.5f, 5});
    bool fell = false;
    for (int i = 0; i < 200; ++i) {
        CharacterMove m = level.move({2, 0, 0}, 0.02f);
        float x = level.pos().x;
        if (x < 5.0f) {
            ASSERT_TRUE(m.grounded) << x;
            ASSERT_NEAR(level.pos().y, kStand, 1e-4f) << x;
        }
        if (x > 5.0f + kRadius + 0.05f) {
            ASSERT_FALSE(m.grounded) << x;
        }
        if (level.pos().y < -2.0f) {
            fell = true;
            break;
        }
    }
    EXPECT_TRUE(fell);
    EXPECT_LT(level.deepest_penetration(), 1e-5f);
}

TEST(Character, OnlyCollidingLayersAndSolidBodiesBlock) {
    Level level({2, kStand, 0});
    BodyId wall =
        level.world.create_body({.shape = Shape::box({0.1f, 1, 3}), .position = {-0.1f, 1, 0}, .layer = 4});
    level.world.create_body({.shape = Shape::box({0.1f, 1, 3}), .position = {1, 1, 0}, .is_trigger = true});
    level.world.set_layers_collide(0, 4, false);
    for (int i = 0; i < 6; ++i) level.move({-5, 0, 0}, 0.1f);
    EXPECT_LT(level.pos().x, -0.9f);  // through the trigger and the non-colliding wall
    level.world.set_layers_collide(0, 4, true);
    level.world.set_pose(level.character, {2, kStand, 0}, quat(1, 0, 0, 0));
    for (int i = 0; i < 5; ++i) level.move({-5, 0, 0}, 0.1f);
    EXPECT_NEAR(level.pos().x, kWallGap, 1e-4f);
    level.world.set_enabled(wall, false);
    for (int i = 0; i < 6; ++i) level.move({-5, 0, 0}, 0.1f);
    EXPECT_LT(level.pos().x, -0.9f);
}

TEST(Character, PushedOutOfWhatMovesIntoIt) {
    Level level({0, kStand, 0});
    BodyId door = level.world.create_body(
        {.shape = Shape::box({0.1f, 1, 2}), .position = {-1, 1, 0}, .kind = BodyKind::kinematic});
    // The door (x in [0.1, 0.3]) slides into the character; the next move pushes it out the short
    // way, past the door's near face.
    level.world.set_pose(door, {0.2f, 1, 0}, quat(1, 0, 0, 0));
    level.move({0, 0, 0}, 0.02f);
    EXPECT_NEAR(level.pos().x, 0.1f - kWallGap, 1e-4f);
    EXPECT_NEAR(level.pos().y, kStand, 1e-4f);
    EXPECT_LT(level.deepest_penetration(), 1e-5f);
}

// An upright bottle the character walks into at 2 units/s: it is shoved ahead (tipping over, as a
// tall narrow body pushed above its base does), never passes through the character or the floor,
// and comes to rest asleep.
TEST(Character, PushesABottleThatThenComesToRest) {
    Level level({-1, kStand, 0});
    BodyId bottle = level.world.create_body({.shape = Shape::capsule(0.08f, 0.4f),
                                             .position = {0, 0.2f, 0},
                                             .kind = BodyKind::dynamic,
                                             .mass = 0.3f});
    for (int i = 0; i < 25; ++i) level.world.step(0.02f);  // let it settle
    ASSERT_TRUE(level.world.is_sleeping(bottle));
    float start_x = level.world.position(bottle).x;
    for (int i = 0; i < 40; ++i) {
        level.move({2, 0, 0}, 0.02f);
        ASSERT_LT(level.deepest_penetration(), 1e-4f) << i;
    }
    BodyPose moved = level.world.pose(bottle);
    EXPECT_GT(moved.position.x - start_x, 0.5f);
    vec3 up = moved.rotation * vec3(0, 1, 0);
    EXPECT_LT(up.y, 0.5f) << "it should have tipped over";
    // Stop and let it settle.
    int steps = 0;
    while (!level.world.is_sleeping(bottle) && steps < 500) {
        level.move({0, 0, 0}, 0.02f);
        ++steps;
    }
    ASSERT_TRUE(level.world.is_sleeping(bottle)) << "still moving after 10 s";
    BodyPose rest = level.world.pose(bottle);
    ShapeBounds b = shape_bounds(level.world.shape(bottle), rest);
    EXPECT_NEAR(b.lo.y, 0.0f, 0.01f);  // lying on the floor, not in it
    for (int i = 0; i < 50; ++i) level.world.step(0.02f);
    EXPECT_EQ(level.world.position(bottle), rest.position);
}

TEST(Character, DoesNotPushWhatItStandsOn) {
    Level level({0, kStand + 1.0f, 0});
    BodyId crate = level.world.create_body(
        {.shape = Shape::box(vec3(0.5f)), .position = {0, 0.5f, 0}, .kind = BodyKind::dynamic, .mass = 2});
    for (int i = 0; i < 100; ++i) level.move({0, 0, 0}, 0.02f);
    EXPECT_NEAR(level.pos().y, 1.0f + kStand, 2e-3f);
    EXPECT_NEAR(level.world.position(crate).x, 0.0f, 1e-4f);
    EXPECT_TRUE(level.world.is_sleeping(crate));
}

// Owners copy the object's rotation in every step; turning must neither tilt the capsule nor stir
// the bottles around it.
TEST(Character, TurningChangesNothingInTheWorld) {
    Level level({0, kStand, 0});
    BodyId bottle = level.world.create_body({.shape = Shape::capsule(0.08f, 0.4f),
                                             .position = {0.39f, 0.2f, 0},
                                             .kind = BodyKind::dynamic});  // 1 cm away
    for (int i = 0; i < 40; ++i) level.world.step(0.02f);
    ASSERT_TRUE(level.world.is_sleeping(bottle));
    quat tipped = euler_degrees(80, 45, 0);
    level.world.set_pose(level.character, level.pos(), tipped);
    EXPECT_TRUE(level.world.is_sleeping(bottle));
    EXPECT_EQ(level.world.rotation(level.character), glm::normalize(tipped));  // kept for the owner
    // Still upright: a ray down through the top of the capsule meets it at its tip.
    auto hit = level.world.raycast(level.pos() + vec3(0, 5, 0), {0, -1, 0}, 10, 1u);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, level.character);
    EXPECT_NEAR(hit->point.y, kStand + 0.5f * kHeight, 1e-5f);
}

TEST(Character, BadCallsAreLoggedAndHarmless) {
    Level level({0, kStand, 0});
    BodyId box = level.world.create_body({.shape = Shape::box(vec3(0.5f)), .position = {5, 0.5f, 0}});
    EXPECT_EQ(level.world.move_character(box, {1, 0, 0}).moved, vec3(0));
    EXPECT_EQ(level.world.position(box), vec3(5, 0.5f, 0));
    EXPECT_EQ(level.world.move_character(BodyId{}, {1, 0, 0}).moved, vec3(0));
    EXPECT_EQ(level.world.move_character(level.character, {NAN, 0, 0}).moved, vec3(0));
    // A box given to a character becomes a capsule of its size.
    BodyId odd = level.world.create_body(
        {.shape = Shape::box({0.4f, 1, 0.4f}), .position = {8, 1, 0}, .kind = BodyKind::character});
    EXPECT_EQ(level.world.shape(odd).kind, ShapeKind::capsule);
}

}  // namespace
}  // namespace plat

// Rays, sphere casts and overlaps: the boundary cases (grazing a face, an edge, a corner; starting
// inside or on the surface), layer masks, and the broadphase against a brute-force search.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "platform/physics/world.h"

namespace plat {
namespace {

// Components of unit vectors along a diagonal in a plane (kS2) and through space (kS3). The tables
// need unit directions because expected distances are multiplied by them directly.
const float kS2 = std::sqrt(0.5f);
const float kS3 = 1.0f / std::sqrt(3.0f);

// One row of the ray table. When hit is false, distance and normal are not read. The name ends up
// in the test's name, so it must be unique and hold only letters, digits and spaces.
struct RayCase {
    const char* name;
    vec3 origin, dir;
    float max_dist;
    bool hit;
    float distance;
    vec3 normal;
};

// A unit box at the origin: half extents 1.
const RayCase kRayCases[] = {
    {"along top face plane", {-3, 1, 0}, {1, 0, 0}, 10, false, 0, {}},
    {"along side face plane", {1, 0, -3}, {0, 0, 1}, 10, false, 0, {}},
    {"just below top face", {-3, 0.999f, 0}, {1, 0, 0}, 10, true, 2, {-1, 0, 0}},
    {"touches only an edge", {0, 0, 2}, {kS2, 0, -kS2}, 10, false, 0, {}},
    {"enters through an edge", {-2, 0, -2}, {kS2, 0, kS2}, 10, true, std::sqrt(2.0f), {-kS2, 0, -kS2}},
    {"enters beside an edge", {-2, 0, -2.01f}, {kS2, 0, kS2}, 10, true, 1.01f * std::sqrt(2.0f), {0, 0, -1}},
    {"touches only a corner", {1 - 2 * kS3, 1 + 2 * kS3, 1 - 2 * kS3}, {kS3, -kS3, kS3}, 10, false, 0, {}},
    {"enters through a corner", {-2, -2, -2}, {kS3, kS3, kS3}, 10, true, std::sqrt(3.0f), {-kS3, -kS3, -kS3}},
    {"starts inside", {0, 0, 0}, {1, 0, 0}, 10, false, 0, {}},
    {"starts on face moving in", {-1, 0, 0}, {1, 0, 0}, 10, true, 0, {-1, 0, 0}},
    {"starts on face moving out", {1, 0, 0}, {1, 0, 0}, 10, false, 0, {}},
    {"starts on face moving along", {1, 0, 0}, {0, 0, 1}, 10, false, 0, {}},
    {"max distance reaches the face", {-3, 0, 0}, {1, 0, 0}, 2, true, 2, {-1, 0, 0}},
    {"max distance stops short", {-3, 0, 0}, {1, 0, 0}, 1.999f, false, 0, {}},
    {"from above", {0.5f, 5, 0.5f}, {0, -1, 0}, 10, true, 4, {0, 1, 0}},
    {"pointing away", {-3, 0, 0}, {-1, 0, 0}, 10, false, 0, {}},
};

// Takes a table row as its parameter; each row becomes a separate test with its own world.
class RayBox : public testing::TestWithParam<RayCase> {};

// A hit needs the ray to pass into the interior: at y = 1 it runs in the top face and misses, at y
// = 0.999 it hits the side after 2 units. Entering exactly through an edge or corner gives the
// averaged normal of the faces that meet there.
TEST_P(RayBox, HitsWhereTheRayEntersTheInterior) {
    const RayCase& c = GetParam();
    PhysicsWorld world;
    world.create_body({.shape = Shape::box(vec3(1.0f))});
    auto hit = world.raycast(c.origin, c.dir, c.max_dist);
    // Must stop the test on a mismatch, since the lines below dereference the optional.
    ASSERT_EQ(hit.has_value(), c.hit);
    if (!c.hit) return;
    EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
    EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0.0f, 1e-5f)
        << hit->normal.x << " " << hit->normal.y << " " << hit->normal.z;
    EXPECT_NEAR(glm::distance(hit->point, c.origin + c.dir * c.distance), 0.0f, 1e-5f);
}

// GoogleTest accepts only letters, digits and underscores in these generated names, hence the
// replaced spaces.
INSTANTIATE_TEST_SUITE_P(Cases, RayBox, testing::ValuesIn(kRayCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

// A floor box turned about Y keeps its top face exactly level, so the graze stays a graze.
TEST(RayBox, RotatedAboutYKeepsGrazesAndHits) {
    PhysicsWorld world;
    quat yaw = euler_degrees(0, 30, 0);
    // With half height 0.5 and centre at y = -0.5 the top lies at exactly y = 0, the height of the
    // first ray.
    world.create_body({.shape = Shape::box({2, 0.5f, 1}), .position = {0, -0.5f, 0}, .rotation = yaw});
    EXPECT_FALSE(world.raycast({-5, 0, 0.3f}, {1, 0, 0}, 20));
    auto down = world.raycast({0.4f, 3, 0.2f}, {0, -1, 0}, 20);
    ASSERT_TRUE(down);
    EXPECT_FLOAT_EQ(down->distance, 3.0f);
    EXPECT_NEAR(down->normal.y, 1.0f, 1e-6f);
    // Horizontally into its long side: the face normal is the box's local -Z turned by the yaw.
    vec3 side = yaw * vec3(0, 0, -1);
    // Starts 3 units from the centre; the half extent along local Z is 1, so 2 units remain to the
    // face whatever the yaw.
    auto in = world.raycast(vec3(0, -0.5f, 0) + side * 3.0f, -side, 20);
    ASSERT_TRUE(in);
    EXPECT_NEAR(in->distance, 2.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(in->normal, side), 0.0f, 1e-5f);
}

// One row of the sphere cast table. The distance is how far the centre travels, while point is the
// touched spot on the box, not the centre.
struct CastCase {
    const char* name;
    vec3 origin, dir;
    bool hit;
    float distance;
    vec3 normal;
    vec3 point;
};

// Sphere of radius 0.5 against the unit box. The rounded region around an edge is a cylinder: a cast
// that would hit the square corner of the widened box may pass the real edge.
const float kGraze = std::sqrt(0.25f - 0.499f * 0.499f);
// Height left along X when the path runs 0.34 outside the corner in both Y and Z: sqrt(0.25 -
// 0.2312), about 0.137. The centre then stops at x = 1.137 after 1.863 units. At 0.36 the two
// offsets alone give 0.2592, more than the squared radius, so that row misses.
const float kClip = std::sqrt(0.25f - 2 * 0.34f * 0.34f);
// Edge rows follow from a right triangle with the radius as its long side. At y = 1.3 the centre
// is 0.3 above the edge, so contact comes sqrt(0.25 - 0.09) = 0.4 before it: x = -1.4, which is
// 1.6 from the start at -3. The normal is (-0.4, 0.3) divided by 0.5, or (-0.8, 0.6).
const CastCase kCastCases[] = {
    {"slides along top face", {-3, 1.5f, 0}, {1, 0, 0}, false, 0, {}, {}},
    {"hits top edge from the side", {-3, 1.3f, 0}, {1, 0, 0}, true, 1.6f, {-0.8f, 0.6f, 0}, {-1, 1, 0}},
    {"face", {-3, 0.2f, 0.4f}, {1, 0, 0}, true, 1.5f, {-1, 0, 0}, {-1, 0.2f, 0.4f}},
    {"down beside a side face", {1.3f, 3, 0}, {0, -1, 0}, true, 1.6f, {0.6f, 0.8f, 0}, {1, 1, 0}},
    {"down along the widened face", {1.5f, 3, 0}, {0, -1, 0}, false, 0, {}, {}},
    {"down grazing the edge",
     {1.499f, 3, 0},
     {0, -1, 0},
     true,
     2 - kGraze,
     {0.998f, 2 * kGraze, 0},
     {1, 1, 0}},
    {"corner head on",
     {3, 3, 3},
     {-kS3, -kS3, -kS3},
     true,
     2 * std::sqrt(3.0f) - 0.5f,
     {kS3, kS3, kS3},
     {1, 1, 1}},
    {"passes alongside an edge", {3, 1.36f, 1.36f}, {-1, 0, 0}, false, 0, {}, {}},
    {"clips a corner", {3, 1.34f, 1.34f}, {-1, 0, 0}, true, 2 - kClip, {2 * kClip, 0.68f, 0.68f}, {1, 1, 1}},
    {"starts overlapping", {-1.2f, 0, 0}, {1, 0, 0}, false, 0, {}, {}},
    {"starts overlapping moving away", {-1.2f, 0, 0}, {-1, 0, 0}, false, 0, {}, {}},
    {"starts touching moving in", {-1.5f, 0, 0}, {1, 0, 0}, true, 0, {-1, 0, 0}, {-1, 0, 0}},
    {"starts touching moving along", {-1.5f, 0, 0}, {0, 1, 0}, false, 0, {}, {}},
};

// Separate from the ray suite because its rows also carry the contact point, which a sphere's
// centre does not share.
class SphereCastBox : public testing::TestWithParam<CastCase> {};

// The start decides the special cases: a sphere already overlapping reports nothing, whichever way
// it moves, while one just touching hits at distance 0 only if it moves inwards.
TEST_P(SphereCastBox, FirstContactOfTheMovingSphere) {
    const CastCase& c = GetParam();
    PhysicsWorld world;
    world.create_body({.shape = Shape::box(vec3(1.0f))});
    auto hit = world.sphere_cast(c.origin, 0.5f, c.dir, 10);
    ASSERT_EQ(hit.has_value(), c.hit);
    if (!c.hit) return;
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    // The normal is the offset from contact to centre divided by the radius of 0.5, which doubles
    // any position error, so its tolerance is wider than the others.
    EXPECT_NEAR(glm::distance(hit->normal, glm::normalize(c.normal)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(hit->point, c.point), 0.0f, 1e-4f);
    // The centre at the hit is exactly one radius from the touched point.
    vec3 center = c.origin + c.dir * hit->distance;
    EXPECT_NEAR(glm::distance(center, hit->point), 0.5f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SphereCastBox, testing::ValuesIn(kCastCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

// A diagonal path past the edge along Z at (1, 1): the line x + y = c is tangent to the edge's
// cylinder at c = 2 + r * sqrt(2). Just outside it misses (the widened box's square corner would
// not); just inside it meets the cylinder where the circle says.
TEST(SphereCast, DiagonalPastAnEdge) {
    const float r = 0.5f;
    // The line x + y = c lies (c - 2) / sqrt(2) from the edge at (1, 1). Setting that equal to r
    // gives this value, about 2.707.
    const float tangent = 2.0f + r * std::sqrt(2.0f);
    vec3 d(kS2, -kS2, 0);
    // The first offset is just outside the tangent, the second just inside, and the third cuts
    // deeper, where the result depends less on rounding.
    for (float offset : {1e-3f, -2e-3f, -0.1f}) {
        PhysicsWorld world;
        world.create_body({.shape = Shape::box(vec3(1.0f))});
        float c = tangent + offset;
        // The coordinates sum to c, so the start is on the intended line. Z stays at 0.3, away
        // from the ends of the edge, so no corner is involved.
        vec3 o(c - 4, 4, 0.3f);
        auto hit = world.sphere_cast(o, r, d, 20);
        if (offset > 0) {
            EXPECT_FALSE(hit) << offset;
            continue;
        }
        ASSERT_TRUE(hit) << offset;
        // For offset -0.1, c is about 2.607 and gap about 0.429. Half the chord is then sqrt(0.25
        // - 0.184), about 0.256.
        float gap = (c - 2) / std::sqrt(2.0f);  // path to edge line
        // Distance along the path to the point nearest the edge; contact comes half a chord
        // earlier. With offset -0.1 that is about 3.813 - 0.256 = 3.557.
        float foot = glm::dot(vec3(1, 1, 0.3f) - o, d);
        EXPECT_NEAR(hit->distance, foot - std::sqrt(r * r - gap * gap), 1e-4f) << offset;
        EXPECT_NEAR(glm::distance(hit->point, vec3(1, 1, 0.3f)), 0.0f, 1e-4f) << offset;
    }
}

// Casting a sphere of radius 0.5 is like casting a ray at the same shape grown by 0.5. The unit
// sphere acts as one of radius 1.5, so a start 5 away hits after 3.5.
TEST(SphereCast, RoundShapesHitAtTheSumOfRadii) {
    struct Case {
        Shape shape;
        vec3 position;
        vec3 origin, dir;
        bool hit;
        float distance;
    };
    // The capsule's second argument is its full height, caps included: radius 0.5 and height 3 put
    // the tip at y = 1.5. Coming down from y = 5, the centre stops at 2, after 3 units. The
    // straight side ends at y = 1, where the distance is still 4.
    const Case cases[] = {
        {Shape::sphere(1), {0, 0, 0}, {-5, 0, 0}, {1, 0, 0}, true, 3.5f},
        {Shape::sphere(1), {0, 0, 0}, {-5, 1.5f, 0}, {1, 0, 0}, false, 0},  // tangent
        {Shape::sphere(1),
         {0, 0, 0},
         {-5, 1.49f, 0},
         {1, 0, 0},
         true,
         5 - std::sqrt(1.5f * 1.5f - 1.49f * 1.49f)},
        {Shape::capsule(0.5f, 3), {0, 0, 0}, {-5, 0.9f, 0}, {1, 0, 0}, true, 4},   // side
        {Shape::capsule(0.5f, 3), {0, 0, 0}, {-5, 1, 0}, {1, 0, 0}, true, 4},      // top of the side
        {Shape::capsule(0.5f, 3), {0, 0, 0}, {0, 5, 0}, {0, -1, 0}, true, 3},      // onto the tip
        {Shape::capsule(0.5f, 3), {0, 0, 0}, {-5, 0, 1}, {1, 0, 0}, false, 0},     // side tangent
        {Shape::capsule(0.5f, 3), {0, 0, 0}, {-5, 2.5f, 0}, {1, 0, 0}, false, 0},  // over the tip, tangent
    };
    for (const Case& c : cases) {
        // A new world for each row keeps the shapes of earlier rows out of the way.
        PhysicsWorld world;
        world.create_body({.shape = c.shape, .position = c.position});
        auto hit = world.sphere_cast(c.origin, 0.5f, c.dir, 20);
        ASSERT_EQ(hit.has_value(), c.hit) << c.origin.y << " " << c.origin.z;
        if (c.hit) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        }
    }
}

// The box rules hold for curved surfaces too: a tangent ray and a ray from inside both miss.
TEST(Raycast, RoundShapes) {
    struct Case {
        Shape shape;
        vec3 origin, dir;
        bool hit;
        float distance;
        vec3 normal;
    };
    // A capsule of radius 0.5 and height 2 reaches y = 1, so a ray from y = 3 straight down
    // travels 2. Its side is met at x = -0.5, 2.5 from the start at -3.
    const Case cases[] = {
        {Shape::sphere(1), {-3, 0, 0}, {1, 0, 0}, true, 2, {-1, 0, 0}},
        {Shape::sphere(1), {-3, 1, 0}, {1, 0, 0}, false, 0, {}},  // tangent
        {Shape::sphere(1), {0, 0, 0}, {1, 0, 0}, false, 0, {}},   // inside
        {Shape::capsule(0.5f, 2), {-3, 0.2f, 0}, {1, 0, 0}, true, 2.5f, {-1, 0, 0}},
        {Shape::capsule(0.5f, 2), {0, 3, 0}, {0, -1, 0}, true, 2, {0, 1, 0}},
        {Shape::capsule(0.5f, 2), {-3, 0, 0.5f}, {1, 0, 0}, false, 0, {}},  // along the side, tangent
        {Shape::capsule(0.5f, 2), {0.5f, 3, 0}, {0, -1, 0}, false, 0, {}},  // down the side line
    };
    for (const Case& c : cases) {
        PhysicsWorld world;
        world.create_body({.shape = c.shape});
        auto hit = world.raycast(c.origin, c.dir, 10);
        // The origin is printed because the rows have no names to tell which one failed.
        ASSERT_EQ(hit.has_value(), c.hit) << c.origin.x << " " << c.origin.y << " " << c.origin.z;
        if (!c.hit) continue;
        EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
        EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0.0f, 1e-5f);
    }
}

// The bodies are created from farthest to nearest, so results left in creation order would fail
// the order checks.
TEST(Raycast, NearestOfSeveralAndAllInOrder) {
    PhysicsWorld world;
    BodyId far = world.create_body({.shape = Shape::box(vec3(0.5f)), .position = {10, 0, 0}, .user = 3});
    BodyId mid = world.create_body({.shape = Shape::sphere(0.5f), .position = {6, 0, 0}, .user = 2});
    BodyId near = world.create_body({.shape = Shape::capsule(0.5f, 2), .position = {3, 0, 0}, .user = 1});
    auto hit = world.raycast({0, 0, 0}, {1, 0, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, near);
    EXPECT_EQ(hit->user, 1u);
    auto all = world.raycast_all({0, 0, 0}, {1, 0, 0}, 100);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].body, near);
    EXPECT_EQ(all[1].body, mid);
    EXPECT_EQ(all[2].body, far);
    EXPECT_FLOAT_EQ(all[2].distance, 9.5f);
    // The surfaces are met at 2.5, 5.5 and 9.5, so a limit of 7 leaves out only the box.
    EXPECT_EQ(world.raycast_all({0, 0, 0}, {1, 0, 0}, 7).size(), 2u);
    // A camera ray has no end; straight down is a single column of cells.
    const float inf = std::numeric_limits<float>::infinity();
    // With infinite length the search cannot rely on the distance to end it. The last of these
    // rays meets nothing and still has to return.
    EXPECT_EQ(world.raycast({-50, 0.2f, 0}, {1, 0, 0}, inf)->body, near);
    EXPECT_EQ(world.raycast({10, 100, 0}, {0, -1, 0}, inf)->body, far);
    EXPECT_FALSE(world.raycast({10, 100, 0}, {0, 1, 0}, inf));
}

TEST(Raycast, EqualDistancesGoToTheOlderBody) {
    PhysicsWorld world;
    // Make the older body land in the higher slot: create, free a slot, then reuse it.
    BodyId spare = world.create_body({.shape = Shape::sphere(0.1f), .position = {0, 50, 0}});
    // Both large boxes have their near face at x = 4, and their Z ranges, -1.9 to 0.1 and -0.1 to
    // 1.9, share a strip around z = 0. The ray there enters both at exactly distance 4.
    BodyId older = world.create_body({.shape = Shape::box({1, 1, 1}), .position = {5, 0, -0.9f}});
    world.destroy_body(spare);
    BodyId newer = world.create_body({.shape = Shape::box({1, 1, 1}), .position = {5, 0, 0.9f}});
    // Checks the setup itself: unless the newer body took the lower slot, choosing by slot and
    // choosing by age would give the same answer and the test would prove nothing.
    ASSERT_LT(newer.index1, older.index1);
    auto hit = world.raycast({0, 0, 0}, {1, 0, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, older);
}

// The boxes stand in a row, met from the left in the order trigger, ignored, plain, five. Each
// change of mask or flag therefore uncovers a different nearest body.
TEST(Queries, LayerMasksTriggersAndDisabledBodies) {
    PhysicsWorld world;
    BodyId plain = world.create_body({.shape = Shape::box(vec3(0.5f)), .position = {2, 0, 0}, .layer = 0});
    BodyId ignored = world.create_body(
        {.shape = Shape::box(vec3(0.5f)), .position = {1, 0, 0}, .layer = kIgnoreRaycastLayer});
    BodyId five = world.create_body({.shape = Shape::box(vec3(0.5f)), .position = {3, 0, 0}, .layer = 5});
    BodyId trigger = world.create_body(
        {.shape = Shape::box(vec3(0.2f)), .position = {0.5f, 0, 0}, .is_trigger = true, .layer = 0});

    vec3 o(-1, 0, 0), d(1, 0, 0);
    EXPECT_EQ(world.raycast(o, d, 10)->body, plain);  // default skips ignore-raycast and triggers
    EXPECT_EQ(world.raycast(o, d, 10, kAllLayers)->body, ignored);
    EXPECT_EQ(world.raycast(o, d, 10, kAllLayers, true)->body, trigger);
    // A mask has one bit per layer number, so 1u << 5 selects layer 5 alone and the ray passes
    // through everything before it.
    EXPECT_EQ(world.raycast(o, d, 10, 1u << 5)->body, five);
    EXPECT_FALSE(world.raycast(o, d, 10, 1u << 7));
    EXPECT_EQ(world.sphere_cast(o, 0.1f, d, 10)->body, plain);
    EXPECT_EQ(world.sphere_cast(o, 0.1f, d, 10, 1u << 5)->body, five);

    world.set_enabled(plain, false);
    EXPECT_EQ(world.raycast(o, d, 10)->body, five);
    // The new layer counts from the next query on: the body no longer answers to bit 5.
    world.set_layer(five, 6);
    EXPECT_FALSE(world.raycast(o, d, 10, 1u << 5));
    world.set_enabled(plain, true);

    // Covers x from 0.9 to 2.1, reaching into ignored (0.5 to 1.5) and plain (1.5 to 2.5). Unlike
    // a ray, an overlap by default includes the ignore-raycast layer; triggers still have to be
    // asked for.
    auto over = world.overlap_sphere({1.5f, 0, 0}, 0.6f);
    ASSERT_EQ(over.size(), 2u);  // created order: plain, then ignored
    EXPECT_EQ(over[0], plain);
    EXPECT_EQ(over[1], ignored);
    EXPECT_EQ(world.overlap_sphere({1.5f, 0, 0}, 0.6f, 1u << 0).size(), 1u);
    // Covers x from 0.2 to 0.4, which meets only the trigger, whose box starts at 0.3; ignored
    // starts at 0.5.
    EXPECT_EQ(world.overlap_sphere({0.3f, 0, 0}, 0.1f).size(), 0u);
    EXPECT_EQ(world.overlap_sphere({0.3f, 0, 0}, 0.1f, kAllLayers, true).size(), 1u);
}

TEST(Queries, OverlapsDoNotCountTouching) {
    PhysicsWorld world;
    world.create_body({.shape = Shape::box(vec3(1.0f))});
    quat none(1, 0, 0, 0);
    // 2.5 - 1.5 is exactly 1 in floating point, so this is a true touch and not a near one.
    EXPECT_EQ(world.overlap_sphere({2.5f, 0, 0}, 1.5f).size(), 0u);  // touches the face
    EXPECT_EQ(world.overlap_sphere({2.49f, 0, 0}, 1.5f).size(), 1u);
    EXPECT_EQ(world.overlap_box({3, 0, 0}, vec3(2, 1, 1), none).size(), 0u);  // face to face
    EXPECT_EQ(world.overlap_box({2.99f, 0, 0}, vec3(2, 1, 1), none).size(), 1u);
    // A box turned 45 degrees, its edge towards the unit box: overlaps only once the edge passes x = 1.
    quat yaw = euler_degrees(0, 45, 0);
    // Half the diagonal of a box with half extents 0.5, about 0.707: how far its edge sticks out
    // once turned. The centres below leave a gap of 0.01, then an overlap of 0.01.
    float reach = std::sqrt(2.0f) * 0.5f;
    EXPECT_EQ(world.overlap_box({1 + reach + 0.01f, 0, 0}, vec3(0.5f), yaw).size(), 0u);
    EXPECT_EQ(world.overlap_box({1 + reach - 0.01f, 0, 0}, vec3(0.5f), yaw).size(), 1u);
}

// The grid, the big-body list and the ray walk must find exactly what testing every body finds.
TEST(Queries, BroadphaseAgreesWithBruteForce) {
    // The fixed seed repeats the same scene and queries on each run with a given build, so a
    // reported query number can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    PhysicsWorld world;
    // The test's own record of each body, kept in creation order, so the shape functions can be
    // called without going through the world.
    struct Placed {
        BodyId id;
        Shape shape;
        BodyPose pose;
    };
    std::vector<Placed> placed;
    // Both copies must describe the same body, or the exact comparisons below would fail. The
    // rotation is normalised here because the shape functions receive this pose directly.
    auto add = [&](Shape s, vec3 p, quat q) {
        BodyId id = world.create_body({.shape = s, .position = p, .rotation = q});
        placed.push_back({id, s, {p, glm::normalize(q)}});
    };
    add(Shape::box({60, 0.5f, 60}), {0, -0.5f, 0}, quat(1, 0, 0, 0));  // a floor over many cells
    for (int i = 0; i < 200; ++i) {
        vec3 p(u(rng) * 40, u(rng) * 2 + 1, u(rng) * 40);
        quat q = euler_degrees(0, u(rng) * 180, 0);
        // Cycles through boxes, spheres and capsules. Boxes are turned only about Y, while
        // capsules are tilted by up to 90 degrees, so their extent along the ground varies.
        int kind = i % 3;
        if (kind == 0) add(Shape::box({1 + u(rng) * 0.8f, 1 + u(rng) * 0.5f, 0.2f + std::abs(u(rng))}), p, q);
        if (kind == 1) add(Shape::sphere(0.3f + std::abs(u(rng))), p, q);
        if (kind == 2)
            add(Shape::capsule(0.3f, 1.5f + std::abs(u(rng))), p, euler_degrees(u(rng) * 90, 0, 0));
    }
    for (int k = 0; k < 400; ++k) {
        vec3 o(u(rng) * 50, u(rng) * 3 + 1.5f, u(rng) * 50);
        vec3 d = glm::normalize(vec3(u(rng), u(rng) * 0.3f, u(rng)));
        // Long and short queries mix with the choice of radius below: k = 4 is a sphere cast of
        // 1000, k = 5 a ray of 30 and k = 6 a sphere cast of 30.
        float max_dist = k % 4 == 0 ? 1000.0f : 30.0f;
        // Zero stands for a ray; the 0.1 keeps every sphere cast clearly apart from it. The widest
        // spheres reach about 3.1.
        float radius = k % 2 ? 0.0f : 0.1f + std::abs(u(rng)) * 3.0f;
        std::optional<RaycastHit> expect;
        for (const Placed& p : placed) {
            auto h = radius > 0 ? sphere_cast_shape(p.shape, p.pose, o, radius, d, max_dist)
                                : raycast_shape(p.shape, p.pose, o, d, max_dist);
            // The strict comparison keeps the earlier body when distances are equal, matching the
            // world's rule that the older one wins.
            if (h && (!expect || h->distance < expect->distance))
                expect = RaycastHit{p.id, h->point, h->normal, h->distance};
        }
        auto got = radius > 0 ? world.sphere_cast(o, radius, d, max_dist) : world.raycast(o, d, max_dist);
        ASSERT_EQ(got.has_value(), expect.has_value()) << "query " << k;
        if (got) {
            EXPECT_EQ(got->body, expect->body) << "query " << k;
            // Compared without a tolerance: the search may only choose which bodies to test, not
            // alter the result of a test.
            EXPECT_EQ(got->distance, expect->distance) << "query " << k;
        }
        // Counting all hits also catches a body lost or reported twice behind the nearest one,
        // which the checks above cannot see. Order is not checked here.
        if (radius == 0.0f) {
            size_t n = 0;
            for (const Placed& p : placed) n += raycast_shape(p.shape, p.pose, o, d, max_dist).has_value();
            EXPECT_EQ(world.raycast_all(o, d, max_dist).size(), n) << "query " << k;
        }
        vec3 c(u(rng) * 40, u(rng) * 2 + 1, u(rng) * 40);
        // The 0.01 added where r is used keeps the radius above zero, since an overlap of radius 0
        // finds nothing.
        float r = std::abs(u(rng)) * 4;
        size_t n = 0;
        for (const Placed& p : placed)
            n += shapes_overlap(Shape::sphere(r + 0.01f), {c, quat(1, 0, 0, 0)}, p.shape, p.pose);
        EXPECT_EQ(world.overlap_sphere(c, r + 0.01f).size(), n) << "query " << k;
    }
}

// A zero or NaN direction or origin, or a negative radius, gives an empty result. The box is
// placed where the zero-radius overlap lies inside it, so an empty list cannot be blamed on
// distance.
TEST(Queries, BadArgumentsAreRefusedNotFatal) {
    PhysicsWorld world;
    world.create_body({.shape = Shape::box(vec3(1.0f))});
    EXPECT_FALSE(world.raycast({-3, 0, 0}, {0, 0, 0}, 10));
    EXPECT_FALSE(world.raycast({NAN, 0, 0}, {1, 0, 0}, 10));
    EXPECT_FALSE(world.sphere_cast({-3, 0, 0}, -1, {1, 0, 0}, 10));
    EXPECT_TRUE(world.overlap_sphere({0, 0, 0}, 0).empty());
    // An unnormalised direction is normalised: distances stay in world units.
    auto hit = world.raycast({-3, 0, 0}, {4, 0, 0}, 10);
    ASSERT_TRUE(hit);
    // The face is 2 units away; measured in multiples of the given direction it would be 0.5.
    EXPECT_FLOAT_EQ(hit->distance, 2.0f);
}

}  // namespace
}  // namespace plat

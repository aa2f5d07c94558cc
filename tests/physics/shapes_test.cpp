// The exact geometry under the world: closest points, capsule sweeps and contact manifolds, checked
// against brute-force sampling and against the resting configurations the solver relies on.
#include <gtest/gtest.h>

#include <random>

#include "platform/physics/shapes.h"

namespace plat {
namespace {

// Turns the offset into the box's own frame, where the nearest box point is a plain clamp to the
// half extents h. The conjugate is the inverse only for a unit quaternion. A point inside the box
// is its own clamp, so the result is 0 there, not a negative depth.
float point_box_distance(vec3 p, vec3 c, quat q, vec3 h) {
    vec3 l = glm::conjugate(q) * (p - c);
    return glm::length(l - glm::clamp(l, -h, h));
}

// Four independent normal values point evenly in all directions of 4D space, so normalizing them
// gives evenly spread rotations. Uniform components would crowd towards the corners of a cube.
quat random_rotation(std::mt19937& rng) {
    std::normal_distribution<float> n;
    return glm::normalize(quat(n(rng), n(rng), n(rng), n(rng)));
}

TEST(ClosestPoints, SegmentBoxMatchesSampling) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int k = 0; k < 500; ++k) {
        vec3 c(u(rng), u(rng), u(rng));
        quat q = random_rotation(rng);
        vec3 h(0.2f + std::abs(u(rng)), 0.2f + std::abs(u(rng)), 0.2f + std::abs(u(rng)));
        vec3 p0 = vec3(u(rng), u(rng), u(rng)) * 3.0f, p1 = vec3(u(rng), u(rng), u(rng)) * 3.0f;
        // The step computed below is then 0, so the two bounds close in on the same value and the
        // check becomes nearly exact.
        if (k % 5 == 0) p1 = p0;  // a point
        vec3 on_s, on_b;
        float d = closest_segment_box(p0, p1, c, q, h, on_s, on_b);
        float sampled = 1e9f;
        const int n = 4000;
        for (int i = 0; i <= n; ++i)
            sampled = std::min(sampled, point_box_distance(glm::mix(p0, p1, float(i) / n), c, q, h));
        // Moving along the segment by some length changes the distance to the box by at most that
        // length. The best sample is therefore never below the true minimum and at most one step
        // above it. A segment 4 long gives a step of 0.001.
        float step = glm::distance(p0, p1) / n;
        EXPECT_LE(d, sampled + 1e-5f) << k;
        EXPECT_GE(d, sampled - step - 1e-5f) << k;
        // The two returned points must realise the distance, and the box point must lie in the
        // box. A segment that pierces the box has distance 0, so its points must coincide.
        EXPECT_NEAR(glm::distance(on_s, on_b), d, 1e-4f) << k;
        EXPECT_LE(point_box_distance(on_b, c, q, h), 1e-4f) << k;
    }
}

TEST(ClosestPoints, ParallelSegmentsMeetInTheMiddleOfTheirOverlap) {
    vec3 a, b;
    // Heights 1 to 2 are shared, and every level pair there is exactly 1 apart. The test fixes
    // which pair is chosen: the middle, y = 1.5.
    closest_segment_segment({0, 0, 0}, {0, 2, 0}, {1, 1, 0}, {1, 5, 0}, a, b);
    EXPECT_NEAR(glm::distance(a, vec3(0, 1.5f, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(b, vec3(1, 1.5f, 0)), 0.0f, 1e-6f);
    closest_segment_segment({0, 0, 0}, {0, 2, 0}, {1, 3, 0}, {1, 5, 0}, a, b);  // no overlap: nearest ends
    EXPECT_NEAR(glm::distance(a, vec3(0, 2, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(b, vec3(1, 3, 0)), 0.0f, 1e-6f);
}

// A capsule from its core segment, as a shape for the overlap test.
void capsule_from(vec3 a, vec3 b, float r, Shape& s, BodyPose& p) {
    vec3 ab = b - a;
    float len = glm::length(ab);
    // The capsule's height includes both round caps, so a core 1 long with radius 0.3 becomes a
    // capsule 1.6 high.
    s = Shape::capsule(r, len + 2 * r);
    p.position = 0.5f * (a + b);
    // A capsule stands along y in its own frame, so the pose turns y onto the core. A core of no
    // length has no direction and would divide by zero, hence the identity.
    p.rotation = len > 1e-6f ? glm::rotation(vec3(0, 1, 0), ab / len) : quat(1, 0, 0, 0);
}

bool capsule_overlaps(vec3 a, vec3 b, float r, const Shape& t, const BodyPose& tp) {
    Shape s;
    BodyPose p;
    capsule_from(a, b, r, s, p);
    return shapes_overlap(s, p, t, tp);
}

// Every target kind, upright and tilted (tilted ones go through conservative advancement), against
// upright and tilted capsules: the sweep's first touch must agree with sampling the path.
TEST(CapsuleSweep, FirstTouchMatchesSamplingThePath) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1, 1);
    int hits = 0, misses = 0;
    for (int k = 0; k < 600; ++k) {
        Shape target;
        BodyPose tp{{u(rng), u(rng), u(rng)}, quat(1, 0, 0, 0)};
        // The index k works like a set of digits: k % 4 picks the shape, k / 4 the target's tilt
        // and k / 8 the capsule's tilt. For k = 13 that is a sphere, tilted, against a tilted
        // capsule.
        switch (k % 4) {
            case 0:
                target = Shape::box({0.3f + std::abs(u(rng)), 0.3f + std::abs(u(rng)), 0.2f});
                break;
            case 1:
                target = Shape::sphere(0.2f + std::abs(u(rng)) * 0.5f);
                break;
            case 2:
                target = Shape::capsule(0.2f, 0.6f + std::abs(u(rng)));
                break;
            case 3:
                target = Shape::box({0.5f, 0.2f, 0.4f});
                break;
        }
        bool tilted = (k / 4) % 2;
        tp.rotation = tilted ? random_rotation(rng) : euler_degrees(0, u(rng) * 180, 0);
        float r = 0.2f + 0.2f * std::abs(u(rng));
        vec3 start = vec3(u(rng), 0, u(rng)) * 3.0f + vec3(0, u(rng), 0);
        // The y part is fixed at 1 before normalizing, so the vector can't be zero and the capsule
        // leans at most about 55 degrees.
        vec3 axis = (k / 8) % 2 ? glm::normalize(vec3(u(rng), 1, u(rng))) : vec3(0, 1, 0);
        vec3 a = start - axis * 0.5f, b = start + axis * 0.5f;
        // Aiming near the target's centre, not at it, gives a mix of hits and misses.
        vec3 aim = tp.position + vec3(u(rng), u(rng), u(rng)) * 0.8f;
        vec3 dir = glm::normalize(aim - start);
        float max_dist = 6.0f;
        if (capsule_overlaps(a, b, r, target, tp)) continue;  // starts inside: another test
        CapsuleSweep s = sweep_capsule(a, b, r, dir, max_dist, target, tp);
        ASSERT_NE(s.state, CapsuleSweep::inside) << k;
        const int n = 3000;
        if (s.state == CapsuleSweep::miss) {
            ++misses;
            for (int i = 0; i <= n; ++i) {
                // Samples lie 6 / 3000 = 0.002 apart. The radius is cut by 0.001 so that a near
                // graze within tolerance doesn't count as a missed hit.
                vec3 off = dir * (max_dist * i / n);
                ASSERT_FALSE(capsule_overlaps(a + off, b + off, r - 1e-3f, target, tp)) << k << " at " << i;
            }
            continue;
        }
        ++hits;
        float d = s.distance;
        // Just past the reported touch the shapes must overlap. The slightly larger radius is
        // needed for glancing hits, where 0.002 of travel adds hardly any depth.
        vec3 past = dir * (d + 2e-3f);
        EXPECT_TRUE(capsule_overlaps(a + past, b + past, r + 1e-3f, target, tp)) << k;
        for (int i = 0; i <= n; ++i) {
            float t = max_dist * i / n;
            // Sampling stops just short of the hit, where rounding could already report contact.
            if (t > d - 2e-3f) break;
            vec3 off = dir * t;
            ASSERT_FALSE(capsule_overlaps(a + off, b + off, r - 1e-4f, target, tp))
                << k << " at " << t << " hit " << d;
        }
        // The normal points from the target to the capsule and opposes the motion.
        EXPECT_LT(glm::dot(s.normal, dir), 1e-4f) << k;
        EXPECT_NEAR(glm::length(s.normal), 1.0f, 1e-4f) << k;
    }
    // Keeps the test from passing emptily if most cases start inside or all fall on one side.
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 50);
}

TEST(CapsuleSweep, TouchingMovesAlongButNotInto) {
    Shape wall = Shape::box({0.1f, 1, 5});
    BodyPose wp{{0, 1, 0}, quat(1, 0, 0, 0)};
    // A capsule of radius 0.3 with its core at x = 0.4 touches the wall's face at x = 0.1.
    vec3 a(0.4f, 0.5f, 0), b(0.4f, 1.5f, 0);
    EXPECT_EQ(sweep_capsule(a, b, 0.3f, {0, 0, 1}, 2, wall, wp).state, CapsuleSweep::miss);
    EXPECT_EQ(sweep_capsule(a, b, 0.3f, {1, 0, 0}, 2, wall, wp).state, CapsuleSweep::miss);
    // Only the x part of this direction presses into the wall, which is enough to make an existing
    // touch a hit at distance 0.
    CapsuleSweep into = sweep_capsule(a, b, 0.3f, glm::normalize(vec3(-1, 0, 1)), 2, wall, wp);
    ASSERT_EQ(into.state, CapsuleSweep::hit);
    EXPECT_FLOAT_EQ(into.distance, 0.0f);
    EXPECT_NEAR(glm::distance(into.normal, vec3(1, 0, 0)), 0.0f, 1e-6f);
    // Overlapping reports inside, and the penetration says how to get out.
    vec3 a2(0.3f, 0.5f, 0), b2(0.3f, 1.5f, 0);
    EXPECT_EQ(sweep_capsule(a2, b2, 0.3f, {0, 0, 1}, 2, wall, wp).state, CapsuleSweep::inside);
    // The capsule reaches x = 0.3 - 0.3 = 0 and the wall's face is at 0.1, so the shortest way out
    // is 0.1 along +x.
    auto pen = capsule_penetration(a2, b2, 0.3f, wall, wp);
    ASSERT_TRUE(pen);
    EXPECT_NEAR(pen->depth, 0.1f, 1e-5f);
    EXPECT_NEAR(glm::distance(pen->normal, vec3(1, 0, 0)), 0.0f, 1e-5f);
}

struct ManifoldCase {
    const char* name;
    Shape a;
    BodyPose pa;
    int points;
    // Positive is a gap and negative an overlap: a half height of 0.25 centred at 0.24 gives
    // -0.01.
    float separation;
};

// Bodies resting on a floor box whose top is y = 0: the manifold holds them without rocking.
const ManifoldCase kManifoldCases[] = {
    {"box flat", Shape::box({0.5f, 0.5f, 0.5f}), {{0.2f, 0.5f, 0}, euler_degrees(0, 30, 0)}, 4, 0},
    {"box sunk", Shape::box({0.5f, 0.25f, 1}), {{0, 0.24f, 0}, quat(1, 0, 0, 0)}, 4, -0.01f},
    {"box above within margin", Shape::box({0.5f, 0.5f, 0.5f}), {{0, 0.51f, 0}, quat(1, 0, 0, 0)}, 4, 0.01f},
    {"box on an edge",
     Shape::box({0.5f, 0.5f, 0.5f}),
     {{0, std::sqrt(0.5f), 0}, euler_degrees(0, 0, 45)},
     2,
     0},
    {"sphere", Shape::sphere(0.5f), {{1, 0.5f, 2}, quat(1, 0, 0, 0)}, 1, 0},
    {"capsule upright", Shape::capsule(0.1f, 0.5f), {{0, 0.25f, 0}, quat(1, 0, 0, 0)}, 1, 0},
    {"capsule lying", Shape::capsule(0.1f, 0.5f), {{0, 0.1f, 0}, euler_degrees(90, 0, 0)}, 2, 0},
    {"capsule lying sunk", Shape::capsule(0.1f, 0.5f), {{0, 0.09f, 0}, euler_degrees(0, 0, 90)}, 2, -0.01f},
};

class FloorManifold : public testing::TestWithParam<ManifoldCase> {};

TEST_P(FloorManifold, PointsAndSeparation) {
    const ManifoldCase& c = GetParam();
    Shape floor = Shape::box({5, 0.5f, 5});
    BodyPose fp{{0, -0.5f, 0}, quat(1, 0, 0, 0)};
    Manifold m;
    collide_shapes(c.a, c.pa, floor, fp, 0.02f, m);
    ASSERT_EQ(m.count, c.points);
    for (int i = 0; i < m.count; ++i) {
        EXPECT_NEAR(m.points[i].separation, c.separation, 1e-5f) << i;
        EXPECT_NEAR(glm::distance(m.points[i].normal, vec3(0, 1, 0)), 0.0f, 1e-5f) << i;
        // The contact point lies halfway between the two surfaces: a gap of 0.01 above y = 0 puts
        // it at 0.005, an overlap of 0.01 at -0.005.
        EXPECT_NEAR(m.points[i].point.y, 0.5f * c.separation, 1e-5f) << i;
    }
    // Swapping the roles flips the normals and keeps the points.
    Manifold flipped;
    collide_shapes(floor, fp, c.a, c.pa, 0.02f, flipped);
    ASSERT_EQ(flipped.count, m.count);
    for (int i = 0; i < flipped.count; ++i) {
        EXPECT_NEAR(flipped.points[i].normal.y, -1.0f, 1e-5f);
        EXPECT_NEAR(flipped.points[i].separation, c.separation, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FloorManifold, testing::ValuesIn(kManifoldCases), [](const auto& info) {
    // Test names may hold only letters, digits and underscores, so the spaces of the readable name
    // are replaced.
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

TEST(FloorManifold, NothingBeyondTheMargin) {
    Shape floor = Shape::box({5, 0.5f, 5});
    BodyPose fp{{0, -0.5f, 0}, quat(1, 0, 0, 0)};
    Manifold m;
    for (Shape s : {Shape::box(vec3(0.5f)), Shape::sphere(0.5f), Shape::capsule(0.5f, 2)}) {
        // The height at which each shape just touches the floor: half of the capsule's height of
        // 2, or 0.5 for the others.
        float lift = s.kind == ShapeKind::capsule ? 1.0f : 0.5f;
        // The manifold is reused and still holds the previous shape's contacts, so a call that
        // finds nothing must reset the count to 0.
        collide_shapes(s, {{0, lift + 0.03f, 0}, quat(1, 0, 0, 0)}, floor, fp, 0.02f, m);
        EXPECT_EQ(m.count, 0);
        collide_shapes(s, {{0, lift + 0.01f, 0}, quat(1, 0, 0, 0)}, floor, fp, 0.02f, m);
        EXPECT_GE(m.count, 1);
    }
}

}  // namespace
}  // namespace plat

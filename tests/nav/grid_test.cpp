#include "platform/nav/grid.h"

#include <gtest/gtest.h>

#include "nav_helpers.h"
#include "platform/log.h"

using namespace plat;
using namespace navtest;

namespace {

// ---- Building: inflation, inset, filters ----

struct InflateCase {
    const char* name;
    float yaw;
    float radius;
    vec3 half;
};
void PrintTo(const InflateCase& c, std::ostream* os) {
    *os << c.name;
}

class GridInflation : public ::testing::TestWithParam<InflateCase> {};

// Every cell against the geometry, computed independently (glm's own rotation into the box frame).
TEST_P(GridInflation, EveryCellMatchesTheInflatedBoxAndInsetFloor) {
    const InflateCase& c = GetParam();
    NavGridDef def = open_floor(10.0f, 8.0f, 0.25f, c.radius);
    const NavBox box{{5.1f, 0.5f, 3.9f}, c.half, c.yaw};
    def.boxes.push_back(box);
    const NavGrid g(def);
    ASSERT_EQ(g.width(), 40);
    ASSERT_EQ(g.depth(), 32);
    const quat to_local = glm::inverse(glm::angleAxis(glm::radians(c.yaw), vec3(0, 1, 0)));
    int blocked_by_box = 0;
    for (int z = 0; z < g.depth(); ++z)
        for (int x = 0; x < g.width(); ++x) {
            const vec3 p = g.cell_center({x, z});
            const vec3 l = to_local * (p - box.center);
            const float qx = std::max(std::abs(l.x) - c.half.x, 0.0f),
                        qz = std::max(std::abs(l.z) - c.half.z, 0.0f);
            const bool inside = std::abs(l.x) <= c.half.x && std::abs(l.z) <= c.half.z;
            // Signed: negative inside the box.
            const float to_box = inside ? -std::min(c.half.x - std::abs(l.x), c.half.z - std::abs(l.z))
                                        : std::sqrt(qx * qx + qz * qz);
            const float to_edge = std::min({p.x, 10.0f - p.x, p.z, 8.0f - p.z});
            const bool want = to_box >= c.radius && to_edge >= c.radius;
            // Cells right on the inflated outline may round either way.
            if (std::abs(to_box - c.radius) < 1e-4f || std::abs(to_edge - c.radius) < 1e-4f) continue;
            EXPECT_EQ(g.walkable({x, z}), want) << "cell " << x << "," << z;
            blocked_by_box += !want && to_edge >= c.radius;
        }
    EXPECT_GT(blocked_by_box, 4);
}

INSTANTIATE_TEST_SUITE_P(Boxes, GridInflation,
                         ::testing::Values(InflateCase{"axis", 0.0f, 0.3f, {1.0f, 0.5f, 0.4f}},
                                           InflateCase{"yaw30", 30.0f, 0.3f, {1.5f, 0.5f, 0.2f}},
                                           InflateCase{"yaw_neg60", -60.0f, 0.5f, {1.5f, 0.5f, 0.2f}},
                                           InflateCase{"yaw45_no_radius", 45.0f, 0.0f, {1.0f, 0.5f, 0.3f}},
                                           InflateCase{"yaw90", 90.0f, 0.45f, {2.0f, 0.5f, 0.25f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The sense of rotation: a long thin wall turned by +30 degrees covers the point its local +X end
// maps to under euler_degrees(0, 30, 0), and not the mirror image.
TEST(GridBuild, YawTurnsLikeTheEngineRotation) {
    NavGridDef def = open_floor(10.0f, 10.0f, 0.25f, 0.0f);
    def.boxes.push_back({{5.0f, 0.5f, 5.0f}, {3.0f, 0.5f, 0.3f}, 30.0f});
    const NavGrid g(def);
    const vec3 end = vec3(5, 0, 5) + euler_degrees(0, 30, 0) * vec3(2.5f, 0, 0);
    const vec3 mirror = vec3(5, 0, 5) + euler_degrees(0, -30, 0) * vec3(2.5f, 0, 0);
    EXPECT_FALSE(g.walkable(g.cell_at(end)));
    EXPECT_TRUE(g.walkable(g.cell_at(mirror)));
}

TEST(GridBuild, TouchingFloorsLeaveNoSeamAndOnlyTheOutlineIsInset) {
    NavGridDef def;
    def.cell_size = 0.25f;
    def.agent_radius = 0.3f;
    def.floors.push_back({{0, 0}, {5, 4}, 0.0f});  // an L: a 5x4 room
    def.floors.push_back({{5, 0}, {8, 2}, 0.0f});  // with a 3x2 wing along its lower edge
    const NavGrid g(def);
    // Along the shared edge x = 5 inside the wing: walkable on both sides.
    for (float z : {0.625f, 1.0f, 1.375f}) {
        EXPECT_TRUE(g.walkable(g.cell_at({4.875f, 0, z}))) << z;
        EXPECT_TRUE(g.walkable(g.cell_at({5.125f, 0, z}))) << z;
    }
    // The room's wall above the wing is an outline: inset by the radius.
    EXPECT_FALSE(g.walkable(g.cell_at({4.875f, 0, 3.0f})));
    EXPECT_TRUE(g.walkable(g.cell_at({4.625f, 0, 3.0f})));
    // Near the wing's top edge, and outside every floor.
    EXPECT_FALSE(g.walkable(g.cell_at({6.5f, 0, 1.875f})));
    EXPECT_FALSE(g.walkable(g.cell_at({6.5f, 0, 3.0f})));
    // Round the L's inner corner (5, 2): blocked within the radius of it, free just below it.
    EXPECT_FALSE(g.walkable(g.cell_at({4.875f, 0, 1.875f})));
    EXPECT_TRUE(g.walkable(g.cell_at({4.875f, 0, 1.625f})));
}

TEST(GridBuild, OnlyBoxesAtBodyHeightBlock) {
    NavGridDef def = open_floor(6.0f, 6.0f);
    def.boxes.push_back({{3.0f, -0.5f, 3.0f}, {3.0f, 0.5f, 3.0f}, 0.0f});   // the floor slab itself
    def.boxes.push_back({{1.5f, 2.6f, 1.5f}, {0.5f, 0.5f, 0.5f}, 0.0f});    // a beam overhead
    def.boxes.push_back({{4.5f, 0.25f, 4.5f}, {0.5f, 0.25f, 0.5f}, 0.0f});  // a low crate
    const NavGrid g(def);
    EXPECT_TRUE(g.walkable(g.cell_at({3.0f, 0, 3.0f})));
    EXPECT_TRUE(g.walkable(g.cell_at({1.5f, 0, 1.5f})));
    EXPECT_FALSE(g.walkable(g.cell_at({4.5f, 0, 4.5f})));
}

TEST(GridBuild, FloorHeightIsTheHighestFloorUnderTheCell) {
    NavGridDef def = open_floor(6.0f, 6.0f);
    def.floors.push_back({{2, 2}, {4, 4}, 0.4f});  // a dais
    const NavGrid g(def);
    EXPECT_FLOAT_EQ(g.cell_center(g.cell_at({3, 0, 3})).y, 0.4f);
    EXPECT_FLOAT_EQ(g.cell_center(g.cell_at({1, 0, 1})).y, 0.0f);
}

struct BadDefCase {
    const char* name;
    NavGridDef def;
    const char* log;
};
void PrintTo(const BadDefCase& c, std::ostream* os) {
    *os << c.name;
}

class GridBadData : public ::testing::TestWithParam<BadDefCase> {};

TEST_P(GridBadData, LogsAndLeavesNothingWalkable) {
    log().clear();
    NavGrid g(open_floor(4, 4));
    g.build(GetParam().def);
    EXPECT_EQ(log().count(GetParam().log), 1);
    EXPECT_EQ(g.width(), 0);
    EXPECT_FALSE(g.walkable({0, 0}));
    EXPECT_FALSE(g.nearest_walkable({0, 0, 0}, 100.0f));
    EXPECT_FALSE(g.segment_clear({0, 0, 0}, {1, 0, 1}));
}

NavGridDef with_cell(float cs) {
    NavGridDef d = open_floor(4, 4);
    d.cell_size = cs;
    return d;
}

INSTANTIATE_TEST_SUITE_P(Defs, GridBadData,
                         ::testing::Values(BadDefCase{"no_floor", NavGridDef{},
                                                      "[nav] NavGrid::build: no floor"},
                                           BadDefCase{"zero_cell", with_cell(0.0f), "is not positive"},
                                           BadDefCase{"nan_cell", with_cell(NAN), "is not positive"},
                                           BadDefCase{"too_many", with_cell(0.0005f), "too many"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- World and cells ----

TEST(GridCells, WorldAndCellRoundTripWithAnOffsetOrigin) {
    NavGridDef def;
    def.cell_size = 0.5f;
    def.agent_radius = 0.0f;
    def.floors.push_back({{-3.0f, 2.0f}, {1.0f, 5.0f}, 0.0f});
    const NavGrid g(def);
    ASSERT_EQ(g.width(), 8);
    ASSERT_EQ(g.depth(), 6);
    for (int z = 0; z < g.depth(); ++z)
        for (int x = 0; x < g.width(); ++x) EXPECT_EQ(g.cell_at(g.cell_center({x, z})), (Cell{x, z}));
    EXPECT_EQ(g.cell_at({-3.0f, 0, 2.0f}), (Cell{0, 0}));  // a lower edge belongs to its cell
    EXPECT_EQ(g.cell_at({-2.5f, 0, 2.0f}), (Cell{1, 0}));  // an upper edge to the next
    EXPECT_EQ(g.cell_at({-3.01f, 0, 1.99f}), (Cell{-1, -1}));
    EXPECT_FALSE(g.in_bounds(g.cell_at({NAN, 0, 0})));
    EXPECT_FALSE(g.in_bounds(g.cell_at({1e30f, 0, 0})));
}

// ---- Nearest walkable cell ----

TEST(GridNearest, FromInsideAnObstacleFindsTheClosestFreeCentre) {
    NavGridDef def = open_floor(12.0f, 12.0f);
    def.boxes.push_back({{6.0f, 0.5f, 6.0f}, {2.0f, 0.5f, 1.0f}, 20.0f});
    const NavGrid g(def);
    for (const vec3 p : {vec3(6.0f, 0, 6.0f), vec3(7.2f, 0, 5.9f), vec3(5.0f, 0, 6.9f)}) {
        ASSERT_FALSE(g.walkable(g.cell_at(p)));
        const auto got = g.nearest_walkable(p, 4.0f);
        ASSERT_TRUE(got);
        float best = INFINITY;
        for (int z = 0; z < g.depth(); ++z)
            for (int x = 0; x < g.width(); ++x)
                if (g.walkable({x, z})) best = std::min(best, glm::distance(g.cell_center({x, z}), p));
        EXPECT_FLOAT_EQ(glm::distance(g.cell_center(*got), p), best);
        // Bounded: nothing closer than the answer is allowed, and a tighter bound finds nothing.
        EXPECT_FALSE(g.nearest_walkable(p, best - 0.01f));
    }
}

TEST(GridNearest, RegionFilterSkipsCellsBeyondAWall) {
    // A point inside a wall, nearer its far side: the free cell nearest it is beyond the wall.
    const NavGrid g(map_def(
        {
            "........",
            "........",
            "########",
            "........",
        },
        0.25f, 0.3f));
    const vec3 p{1.5f, 0, 2.9f};
    const auto any = g.nearest_walkable(p, 3.0f);
    const Cell near_side = g.cell_at({1.5f, 0, 1.0f});
    const auto mine = g.nearest_walkable(p, 3.0f, g.region(near_side));
    ASSERT_TRUE(any && mine);
    EXPECT_GT(g.cell_center(*any).z, 3.0f);
    EXPECT_LT(g.cell_center(*mine).z, 2.0f);
    EXPECT_EQ(g.region(*mine), g.region(near_side));
}

// ---- Regions ----

TEST(GridRegions, DiagonalSqueezesDoNotConnect) {
    // Two rooms meeting only at a corner of blocked cells: no move between them, no shared region.
    NavGridDef def = open_floor(2.0f, 2.0f, 1.0f, 0.0f);
    NavGrid g(def);
    g.set_walkable({1, 0}, false);
    g.set_walkable({0, 1}, false);
    EXPECT_NE(g.region({0, 0}), g.region({1, 1}));
    const uint32_t before = g.version();
    g.set_walkable({1, 0}, true);
    EXPECT_EQ(g.region({0, 0}), g.region({1, 1}));
    EXPECT_NE(g.version(), before);
}

// ---- Segments ----

// The column sweep against clipping every cell: on random segments through a crate field they agree,
// and a widened test is never less strict.
TEST(GridSegment, MatchesBruteForceClippingOnRandomSegments) {
    const NavGrid g(crate_field(7, 16.0f, 12.0f, 40));
    Rng rng(11);
    int blocked = 0, clear = 0;
    for (int i = 0; i < 4000; ++i) {
        const vec3 a{rng.uniform(0.0f, 16.0f), 0, rng.uniform(0.0f, 12.0f)};
        // Short, long, axis-aligned and diagonal segments.
        vec3 b{rng.uniform(0.0f, 16.0f), 0, rng.uniform(0.0f, 12.0f)};
        if (i % 4 == 1) b = {a.x, 0, b.z};
        if (i % 4 == 2) b = a + vec3(rng.uniform(-1, 1), 0, rng.uniform(-1, 1));
        if (i % 4 == 3) {
            const float t = rng.uniform(-4, 4);
            b = {std::clamp(a.x + t, 0.0f, 15.99f), 0, std::clamp(a.z + t, 0.0f, 11.99f)};
        }
        const bool want = oracle_clear(g, a, b);
        EXPECT_EQ(g.segment_clear(a, b), want) << a.x << "," << a.z << " -> " << b.x << "," << b.z;
        if (g.segment_clear(a, b, 0.01f)) {
            EXPECT_TRUE(want);
        }
        (want ? clear : blocked)++;
    }
    EXPECT_GT(clear, 400);
    EXPECT_GT(blocked, 400);
}

struct CornerCase {
    const char* name;
    vec3 a, b;
    bool clear_with_margin;
};
void PrintTo(const CornerCase& c, std::ostream* os) {
    *os << c.name;
}

class GridSegmentCorners : public ::testing::TestWithParam<CornerCase> {};

// 1 m cells; blocked: (1,0) and (0,1) (a diagonal squeeze) and the row z = 3.
TEST_P(GridSegmentCorners, ExactCornersAndEdgesCountAsTouching) {
    NavGrid g(open_floor(4.0f, 4.0f, 1.0f, 0.0f));
    g.set_walkable({1, 0}, false);
    g.set_walkable({0, 1}, false);
    for (int x = 0; x < 4; ++x) g.set_walkable({x, 3}, false);
    EXPECT_EQ(g.segment_clear(GetParam().a, GetParam().b, 1e-3f), GetParam().clear_with_margin);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridSegmentCorners,
    ::testing::Values(CornerCase{"through_squeeze_corner", {0.5f, 0, 0.5f}, {1.5f, 0, 1.5f}, false},
                      CornerCase{"just_beside_corner", {0.5f, 0, 0.5f}, {1.5f, 0, 1.45f}, false},
                      CornerCase{"along_blocked_row_edge", {1.0f, 0, 3.0f}, {3.5f, 0, 3.0f}, false},
                      CornerCase{"near_blocked_row", {1.0f, 0, 2.9f}, {3.5f, 0, 2.9f}, true},
                      CornerCase{"open_diagonal", {1.5f, 0, 1.5f}, {2.5f, 0, 2.5f}, true},
                      CornerCase{"leaves_grid", {1.5f, 0, 1.5f}, {4.5f, 0, 1.5f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Constrained moves ----

TEST(GridMove, SlidesAlongAWallInsteadOfEnteringIt) {
    const NavGrid g(map_def({
        "......",
        "......",
        "######",
    }));
    const vec3 from{2.0f, 0, 1.6f};  // just short of the wall's inflated edge (z = 1.7)
    ASSERT_TRUE(g.walkable(g.cell_at(from)));
    const vec3 got = g.constrain_move(from, from + vec3(0.5f, 0, 0.5f));
    EXPECT_FLOAT_EQ(got.x, 2.5f);  // kept the sideways part
    EXPECT_FLOAT_EQ(got.z, 1.6f);
    EXPECT_TRUE(g.walkable(g.cell_at(got)));
    // Straight into it: no move at all.
    EXPECT_EQ(g.constrain_move(from, from + vec3(0, 0, 0.5f)), from);
    // Out of a blocked cell, any move goes (escaping).
    const vec3 inside{2.0f, 0, 2.5f};
    EXPECT_EQ(g.constrain_move(inside, inside - vec3(0, 0, 1.0f)), inside - vec3(0, 0, 1.0f));
}

}  // namespace

#include "platform/nav/path.h"

#include <gtest/gtest.h>

#include "alloc_count.h"
#include "nav_helpers.h"

using namespace plat;
using namespace navtest;

namespace {

float polyline_length(const std::vector<vec3>& pts) {
    float d = 0;
    for (size_t i = 1; i < pts.size(); ++i) d += glm::distance(pts[i - 1], pts[i]);
    return d;
}

std::vector<Cell> walkable_cells(const NavGrid& g) {
    std::vector<Cell> out;
    for (int z = 0; z < g.depth(); ++z)
        for (int x = 0; x < g.width(); ++x)
            if (g.walkable({x, z})) out.push_back({x, z});
    return out;
}

// A crate field with a closed pen in one corner, so some pairs have no path.
NavGridDef field_with_pen(uint64_t seed) {
    NavGridDef def = crate_field(seed, 16.0f, 12.0f, 30);
    def.boxes.push_back({{13.0f, 0.5f, 2.0f}, {2.0f, 0.5f, 0.2f}, 0.0f});
    def.boxes.push_back({{13.0f, 0.5f, 6.0f}, {2.0f, 0.5f, 0.2f}, 0.0f});
    def.boxes.push_back({{11.0f, 0.5f, 4.0f}, {0.2f, 0.5f, 2.2f}, 0.0f});
    def.boxes.push_back({{15.0f, 0.5f, 4.0f}, {0.2f, 0.5f, 2.2f}, 0.0f});
    return def;
}

// Single cells blocked at random (through set_walkable), dense enough for every corner shape.
NavGrid random_blocks(uint64_t seed, int w, int d, int percent) {
    NavGrid g(open_floor(float(w), float(d), 1.0f, 0.0f));
    Rng rng(seed);
    for (int z = 0; z < d; ++z)
        for (int x = 0; x < w; ++x)
            if (int(rng.next() % 100) < percent) g.set_walkable({x, z}, false);
    return g;
}

// Against Dijkstra on the same moves: the same cost (the jump-point search stays optimal), and every
// step a legal move (8 neighbours, no corner cutting) between walkable cells.
void expect_optimal_paths(const NavGrid& g, uint64_t seed, int queries, bool some_unreachable) {
    const std::vector<Cell> cells = walkable_cells(g);
    Rng rng(seed);
    PathFinder finder;
    std::vector<Cell> path;
    int found = 0, none = 0;
    for (int q = 0; q < queries; ++q) {
        const Cell a = cells[rng.next() % cells.size()], b = cells[rng.next() % cells.size()];
        const double want = dijkstra_cost(g, a, b);
        const bool ok = finder.find_cells(g, a, b, path);
        ASSERT_EQ(ok, want >= 0.0) << a.x << "," << a.z << " -> " << b.x << "," << b.z;
        if (!ok) {
            EXPECT_TRUE(path.empty());
            ++none;
            continue;
        }
        ++found;
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.front(), a);
        EXPECT_EQ(path.back(), b);
        double cost = 0.0;
        for (size_t i = 1; i < path.size(); ++i) {
            const Cell p = path[i - 1], c = path[i];
            const int dx = c.x - p.x, dz = c.z - p.z;
            ASSERT_TRUE(std::abs(dx) <= 1 && std::abs(dz) <= 1 && (dx || dz));
            ASSERT_TRUE(g.walkable(c));
            if (dx && dz) {
                ASSERT_TRUE(g.walkable({p.x + dx, p.z}) && g.walkable({p.x, p.z + dz})) << "cut a corner";
            }
            cost += (dx && dz) ? std::sqrt(2.0) : 1.0;
        }
        EXPECT_NEAR(cost, want, 1e-4 * want + 1e-4);
    }
    EXPECT_GE(found, 10);  // enough paths to have tested something
    if (some_unreachable) {
        EXPECT_GT(none, 0);
    }
}

class PathSearch : public ::testing::TestWithParam<uint64_t> {};

TEST_P(PathSearch, CellPathsAreLegalAndAsShortAsDijkstrasAmongCrates) {
    expect_optimal_paths(NavGrid(field_with_pen(GetParam())), GetParam() + 100, 60, true);
}

TEST_P(PathSearch, CellPathsAreLegalAndAsShortAsDijkstrasAmongRandomBlocks) {
    for (int percent : {10, 25, 35})
        expect_optimal_paths(random_blocks(GetParam(), 40, 30, percent), GetParam(), 80, percent >= 30);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PathSearch, ::testing::Values(1u, 2u, 3u, 4u));

// ---- Smoothing ----

struct LineCase {
    const char* name;
    vec3 from, to;
};
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class PathOpenFloor : public ::testing::TestWithParam<LineCase> {};

// Raw 8-connected paths on shallow slopes zig-zag; with nothing in the way only the ends remain.
TEST_P(PathOpenFloor, AStraightLineIsTwoWaypoints) {
    const NavGrid g(open_floor(10.0f, 10.0f));
    PathFinder finder;
    std::vector<vec3> out;
    ASSERT_TRUE(finder.find_path(g, GetParam().from, GetParam().to, out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out.front(), GetParam().from);
    EXPECT_EQ(out.back(), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(Lines, PathOpenFloor,
                         ::testing::Values(LineCase{"shallow", {1.0f, 0, 1.0f}, {9.0f, 0, 2.3f}},
                                           LineCase{"steep", {1.1f, 0, 1.0f}, {2.0f, 0, 9.0f}},
                                           LineCase{"backwards", {8.6f, 0, 0.7f}, {0.9f, 0, 5.1f}},
                                           LineCase{"one_degree", {0.5f, 0, 5.0f}, {9.5f, 0, 5.157f}},
                                           LineCase{"same_cell", {5.01f, 0, 5.01f}, {5.2f, 0, 5.22f}},
                                           LineCase{"same_point", {3.3f, 0, 4.4f}, {3.3f, 0, 4.4f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every smoothed segment, checked by clipping against every cell, crosses walkable cells only; so it
// keeps its clearance from every box to within half a cell's diagonal; and it is no longer than the
// raw path.
TEST_P(PathSearch, SmoothedSegmentsNeverCrossABlockedCell) {
    const NavGridDef def = field_with_pen(GetParam());
    const NavGrid g(def);
    const std::vector<Cell> cells = walkable_cells(g);
    Rng rng(GetParam() + 200);
    PathFinder finder;
    std::vector<vec3> out;
    std::vector<Cell> raw;
    const float slack = g.cell_size() * 0.7072f;
    int checked = 0;
    for (int q = 0; q < 80; ++q) {
        // Random points, not centres, inside random walkable cells.
        auto point_in = [&](Cell c) {
            return g.cell_center(c) + vec3(rng.uniform(-0.12f, 0.12f), 0, rng.uniform(-0.12f, 0.12f));
        };
        const Cell ca = cells[rng.next() % cells.size()], cb = cells[rng.next() % cells.size()];
        const vec3 a = point_in(ca), b = point_in(cb);
        if (!finder.find_path(g, a, b, out)) continue;
        ++checked;
        ASSERT_GE(out.size(), 2u);
        EXPECT_EQ(out.front(), a);
        EXPECT_EQ(out.back(), b);
        for (size_t i = 1; i < out.size(); ++i) {
            ASSERT_TRUE(oracle_clear(g, out[i - 1], out[i])) << "segment " << i << " of query " << q;
            for (const NavBox& box : def.boxes)
                EXPECT_GE(segment_box_distance(out[i - 1], out[i], box), def.agent_radius - slack);
        }
        // String-pulling only ever shortcuts the raw path through cell centres.
        ASSERT_TRUE(finder.find_cells(g, g.cell_at(a), g.cell_at(b), raw));
        float raw_length =
            glm::distance(a, g.cell_center(raw.front())) + glm::distance(b, g.cell_center(raw.back()));
        for (size_t i = 1; i < raw.size(); ++i)
            raw_length += glm::distance(g.cell_center(raw[i - 1]), g.cell_center(raw[i]));
        EXPECT_LE(polyline_length(out), raw_length + 1e-3f);
    }
    EXPECT_GT(checked, 40);
}

TEST(PathSmoothing, GoesAroundAWallEndWithoutCuttingTheInflatedCorner) {
    const NavGridDef def = map_def({
        "..........",
        "..........",
        "....#.....",
        "....#.....",
        "....#.....",
        "..........",
    });
    const NavGrid g(def);
    PathFinder finder;
    std::vector<vec3> out;
    const vec3 from{2.5f, 0, 2.8f}, to{6.5f, 0, 2.8f};  // round the wall's top end is the short way
    ASSERT_TRUE(finder.find_path(g, from, to, out));
    ASSERT_GE(out.size(), 3u);
    EXPECT_GT(polyline_length(out), 4.5f);
    for (size_t i = 1; i < out.size(); ++i) {
        EXPECT_TRUE(oracle_clear(g, out[i - 1], out[i]));
        for (const NavBox& box : def.boxes)
            EXPECT_GE(segment_box_distance(out[i - 1], out[i], box), 0.3f - g.cell_size() * 0.7072f);
    }
    // It turns near the wall's end (z = 2 less the radius), not somewhere far off.
    float top = INFINITY;
    for (const vec3& p : out) top = std::min(top, p.z);
    EXPECT_GT(top, 1.2f);
    EXPECT_LT(top, 1.71f);
}

// ---- Ends of a path ----

TEST(PathEnds, AGoalInsideAnObstacleSnapsToTheNearestReachableCell) {
    NavGridDef def = open_floor(10.0f, 10.0f);
    def.boxes.push_back({{5.0f, 0.5f, 5.0f}, {1.0f, 0.5f, 1.0f}, 0.0f});
    const NavGrid g(def);
    PathFinder finder;
    std::vector<vec3> out;
    const vec3 inside{5.6f, 0, 5.2f};
    ASSERT_TRUE(finder.find_path(g, {1.0f, 0, 1.0f}, inside, out));
    EXPECT_TRUE(finder.goal_snapped());
    const auto want = g.nearest_walkable(inside, 10.0f);
    ASSERT_TRUE(want);
    EXPECT_EQ(out.back(), g.cell_center(*want));
    EXPECT_FLOAT_EQ(out.back().x, 6.375f);  // the first centre clear of the box's +X side (6 + 0.3)
    // Beyond the snap distance there is nothing to go to.
    finder.snap_distance = 0.5f;
    EXPECT_FALSE(finder.find_path(g, {1.0f, 0, 1.0f}, {5.0f, 0, 5.0f}, out));
    EXPECT_TRUE(out.empty());
}

TEST(PathEnds, ASnappedGoalStaysOnTheStartsSideOfAWall) {
    const NavGrid g(map_def({
        "........",
        "........",
        "########",
        "........",
    }));
    PathFinder finder;
    std::vector<vec3> out;
    ASSERT_TRUE(
        finder.find_path(g, {1.0f, 0, 0.5f}, {3.5f, 0, 2.9f}, out));  // in the wall, near its far side
    EXPECT_LT(out.back().z, 2.0f);
}

TEST(PathEnds, AnEnclosedGoalHasNoPath) {
    const NavGrid g(pen_def());
    PathFinder finder;
    std::vector<vec3> out{vec3(1.0f)};
    EXPECT_FALSE(finder.find_path(g, {0.5f, 0, 0.5f}, {4.5f, 0, 3.0f}, out));
    EXPECT_TRUE(out.empty());
    std::vector<Cell> raw{Cell{}};
    EXPECT_FALSE(finder.find_cells(g, g.cell_at({0.5f, 0, 0.5f}), g.cell_at({4.5f, 0, 3.0f}), raw));
    EXPECT_TRUE(raw.empty());
}

TEST(PathEnds, AStartInsideAnObstacleWalksOutFirst) {
    NavGridDef def = open_floor(10.0f, 10.0f);
    def.boxes.push_back({{3.0f, 0.5f, 5.0f}, {0.5f, 0.5f, 2.0f}, 0.0f});
    const NavGrid g(def);
    PathFinder finder;
    std::vector<vec3> out;
    const vec3 from{3.3f, 0, 5.0f};
    ASSERT_FALSE(g.walkable(g.cell_at(from)));
    ASSERT_TRUE(finder.find_path(g, from, {8.0f, 0, 5.0f}, out));
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[0], from);
    EXPECT_EQ(out[1], g.cell_center(*g.nearest_walkable(from, 2.0f)));
    for (size_t i = 2; i < out.size(); ++i) EXPECT_TRUE(oracle_clear(g, out[i - 1], out[i]));
}

// ---- Reuse ----

// A finder that answered other queries (on another grid too) answers exactly as a fresh one, and
// after one pass over the queries allocates nothing more.
TEST(PathReuse, ScratchStateNeverLeaksBetweenQueriesAndIsNotReallocated) {
    const NavGrid g(field_with_pen(5));
    const NavGrid small(open_floor(3.0f, 3.0f));
    const std::vector<Cell> cells = walkable_cells(g);
    Rng rng(9);
    std::vector<std::pair<vec3, vec3>> queries;
    for (int i = 0; i < 40; ++i)
        queries.push_back({g.cell_center(cells[rng.next() % cells.size()]),
                           g.cell_center(cells[rng.next() % cells.size()])});

    PathFinder used;
    std::vector<vec3> out, fresh_out;
    for (int i = 0; i < 3; ++i) used.find_path(small, {0.5f, 0, 0.5f}, {2.5f, 0, 2.5f}, out);
    for (auto [a, b] : queries) {
        PathFinder fresh;
        const bool f = fresh.find_path(g, a, b, fresh_out);
        ASSERT_EQ(used.find_path(g, a, b, out), f);
        ASSERT_EQ(out, fresh_out);
    }
    out.reserve(256);
    long allocations = 0;
    for (auto [a, b] : queries) {
        const long before = navtest::allocations();
        used.find_path(g, a, b, out);
        allocations += navtest::allocations() - before;
    }
    EXPECT_EQ(allocations, 0);
}

}  // namespace

// Navigation costs on a 128 x 128 grid (32 m at 0.25 m cells): rooms of a seeded maze joined by
// doorways, with crates, some turned. path_query: one plan corner to corner; path_query_grid_256
// and _1024 the same maze grown to 256 x 256 and 1024 x 1024 cells (16 and 64 rooms a side), so
// the growth of a plan with the level stays in view. agents100_frame: one
// 1/60 s frame of 100 agents chasing a target that runs through the maze faster than they do.
// agents100_replan_all: the worst frame, every agent re-planning at once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "nav/nav_helpers.h"
#include "platform/nav/agent_state.h"
#include "platform/nav/grid.h"
#include "platform/nav/path.h"
#include "timed.h"

using namespace plat;

namespace {

using navtest::Rng;

constexpr int kRooms = 8;      // 8 x 8 rooms
constexpr float kRoom = 4.0f;  // of 4 m
constexpr float kWall = 0.1f;  // half thickness
constexpr float kDoor = 1.4f;  // doorway width

// A wall along one room edge: solid, or with a doorway in the middle.
void edge_wall(NavGridDef& def, vec2 a, vec2 b, bool door) {
    const vec2 mid = (a + b) * 0.5f;
    const bool along_x = a.y == b.y;
    auto wall = [&](vec2 from, vec2 to) {
        const vec2 c = (from + to) * 0.5f;
        const float half = glm::distance(from, to) * 0.5f + kWall;
        def.boxes.push_back(
            {{c.x, 1.0f, c.y}, along_x ? vec3(half, 1.0f, kWall) : vec3(kWall, 1.0f, half), 0.0f});
    };
    if (!door) return wall(a, b);
    const vec2 dir = glm::normalize(b - a) * (kDoor * 0.5f);
    wall(a, mid - dir);
    wall(mid + dir, b);
}

NavGridDef maze_level(int rooms = kRooms) {
    NavGridDef def;
    def.cell_size = 0.25f;
    def.agent_radius = 0.3f;
    const float size = float(rooms) * kRoom;
    def.floors.push_back({{0, 0}, {size, size}, 0.0f});
    Rng rng(2024);
    // A spanning tree of the rooms (iterative depth-first), then a fifth of the other edges opened.
    std::vector<int> open_e(rooms * rooms * 2, 0);  // [room * 2 + 0] east edge, [+1] north edge
    std::vector<int> seen(rooms * rooms, 0), stack{0};
    seen[0] = 1;
    while (!stack.empty()) {
        const int r = stack.back(), x = r % rooms, z = r / rooms;
        int options[4], n = 0;
        if (x + 1 < rooms && !seen[r + 1]) options[n++] = 0;
        if (x > 0 && !seen[r - 1]) options[n++] = 1;
        if (z + 1 < rooms && !seen[r + rooms]) options[n++] = 2;
        if (z > 0 && !seen[r - rooms]) options[n++] = 3;
        if (!n) {
            stack.pop_back();
            continue;
        }
        const int o = options[rng.next() % n];
        const int to = o == 0 ? r + 1 : o == 1 ? r - 1 : o == 2 ? r + rooms : r - rooms;
        if (o == 0) open_e[r * 2] = 1;
        if (o == 1) open_e[to * 2] = 1;
        if (o == 2) open_e[r * 2 + 1] = 1;
        if (o == 3) open_e[to * 2 + 1] = 1;
        seen[to] = 1;
        stack.push_back(to);
    }
    for (int& e : open_e)
        if (!e && rng.next() % 5 == 0) e = 1;
    for (int z = 0; z < rooms; ++z)
        for (int x = 0; x < rooms; ++x) {
            const int r = z * rooms + x;
            const float x1 = (x + 1) * kRoom, z1 = (z + 1) * kRoom;
            if (x + 1 < rooms) edge_wall(def, {x1, z * kRoom}, {x1, z1}, open_e[r * 2]);
            if (z + 1 < rooms) edge_wall(def, {x * kRoom, z1}, {x1, z1}, open_e[r * 2 + 1]);
            // Crates in two or three of the room's quarters, clear of the doorways.
            for (int q = 0; q < 4; ++q) {
                if (rng.next() % 3 == 0) continue;
                const vec3 at{x * kRoom + (q % 2 ? 3.0f : 1.0f) + rng.uniform(-0.1f, 0.1f), 0.5f,
                              z * kRoom + (q / 2 ? 3.0f : 1.0f) + rng.uniform(-0.1f, 0.1f)};
                const bool turned = rng.next() % 3 == 0;
                const float h = turned ? 0.2f : 0.3f;  // a turned crate reaches further
                def.boxes.push_back({at,
                                     {rng.uniform(0.12f, h), 0.5f, rng.uniform(0.12f, h)},
                                     turned ? rng.uniform(0.0f, 90.0f) : 0.0f});
            }
        }
    return def;
}

const NavGrid& level() {
    static const NavGrid grid(maze_level());
    return grid;
}

// Walkable cells of the region holding the first room, to start agents and pick targets in.
const std::vector<Cell>& free_cells() {
    static const std::vector<Cell> cells = [] {
        const NavGrid& g = level();
        const int region = g.region(*g.nearest_walkable({1.0f, 0, 1.0f}, 2.0f));
        std::vector<Cell> out;
        for (int z = 0; z < g.depth(); ++z)
            for (int x = 0; x < g.width(); ++x)
                if (g.region({x, z}) == region) out.push_back({x, z});
        return out;
    }();
    return cells;
}

void path_query(benchmark::State& state) {
    const NavGrid& g = level();
    PathFinder finder;
    std::vector<vec3> out;
    const vec3 from = g.cell_center(*g.nearest_walkable({0.5f, 0, 0.5f}, 2.0f));
    const vec3 to = g.cell_center(*g.nearest_walkable({31.5f, 0, 31.5f}, 2.0f));
    if (!finder.find_path(g, from, to, out)) state.SkipWithError("no path across the maze");
    timed(state, "path_query_us", [&] {
        benchmark::DoNotOptimize(finder.find_path(g, from, to, out));
        benchmark::ClobberMemory();
    });
    float length = 0;
    for (size_t i = 1; i < out.size(); ++i) length += glm::distance(out[i - 1], out[i]);
    state.counters["cells_expanded"] = finder.expanded();
    state.counters["waypoints"] = double(out.size());
    state.counters["path_m"] = length;
}
BENCHMARK(path_query)->Unit(benchmark::kMicrosecond);

// Corner to corner across a maze of `rooms` x `rooms`; the figure named for its cells a side.
void path_query_grid(benchmark::State& state, int rooms, const char* figure) {
    const NavGrid g(maze_level(rooms));
    const float size = float(rooms) * kRoom;
    PathFinder finder;
    std::vector<vec3> out;
    const auto from_cell = g.nearest_walkable({0.5f, 0, 0.5f}, 2.0f);
    const auto to_cell = g.nearest_walkable({size - 0.5f, 0, size - 0.5f}, 2.0f);
    if (!from_cell || !to_cell) return state.SkipWithError("no walkable corner");
    const vec3 from = g.cell_center(*from_cell), to = g.cell_center(*to_cell);
    if (!finder.find_path(g, from, to, out)) return state.SkipWithError("no path across the maze");
    timed(state, figure, [&] {
        benchmark::DoNotOptimize(finder.find_path(g, from, to, out));
        benchmark::ClobberMemory();
    });
    state.counters["cells"] = double(g.width()) * double(g.depth());
    state.counters["cells_expanded"] = finder.expanded();
}
BENCHMARK_CAPTURE(path_query_grid, 256, 16, "path_query_us_grid_256")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(path_query_grid, 1024, 64, "path_query_us_grid_1024")->Unit(benchmark::kMillisecond);

// Random pairs across the level: the typical plan rather than the longest.
void path_query_random(benchmark::State& state) {
    const NavGrid& g = level();
    const std::vector<Cell>& cells = free_cells();
    Rng rng(7);
    std::vector<std::pair<vec3, vec3>> pairs;
    for (int i = 0; i < 256; ++i)
        pairs.push_back({g.cell_center(cells[rng.next() % cells.size()]),
                         g.cell_center(cells[rng.next() % cells.size()])});
    PathFinder finder;
    std::vector<vec3> out;
    size_t i = 0;
    long expanded = 0, queries = 0;
    for (auto _ : state) {
        const auto& [a, b] = pairs[i++ % pairs.size()];
        benchmark::DoNotOptimize(finder.find_path(g, a, b, out));
        expanded += finder.expanded();
        ++queries;
    }
    state.counters["cells_expanded"] = double(expanded) / double(queries);
}
BENCHMARK(path_query_random)->Unit(benchmark::kMicrosecond);

struct Chase {
    std::vector<NavAgentState> agents;
    NavAgentState target;
    PathFinder finder;
    Rng rng{99};
    long frames = 0;

    Chase() {
        target.position = level().cell_center(free_cells()[0]);
        target.speed = 5.0f;  // faster than its chasers: they stay strung out over the maze
        target.has_destination = true;
        target.destination = target.position;
        agents.resize(100);
        scatter();
    }
    void scatter() {
        for (NavAgentState& a : agents) {
            a.position = level().cell_center(free_cells()[rng.next() % free_cells().size()]);
            a.velocity = vec3(0.0f);
            a.has_destination = true;
        }
    }
    // The target runs between random rooms; the agents follow wherever it is this frame.
    void frame(float dt) {
        if (target.remaining_distance() < 0.1f)
            target.destination = level().cell_center(free_cells()[rng.next() % free_cells().size()]);
        target.update(level(), dt, finder);
        for (NavAgentState& a : agents) {
            a.destination = target.position;
            a.update(level(), dt, finder);
        }
        // Every 10 s the pack is scattered again, so long plans keep coming as in a fresh level.
        if (++frames % 600 == 0) scatter();
    }
    int replans() const {
        int n = 0;
        for (const NavAgentState& a : agents) n += a.replans();
        return n;
    }
};

void agents100_frame(benchmark::State& state) {
    Chase chase;
    for (int i = 0; i < 120; ++i) chase.frame(1.0f / 60.0f);  // past the first plans
    const int replans_before = chase.replans();
    long frames = 0;
    timed(state, "agents100_frame_us", [&] {
        chase.frame(1.0f / 60.0f);
        ++frames;
    });
    state.counters["replans_per_frame"] = double(chase.replans() - replans_before) / double(frames);
}
BENCHMARK(agents100_frame)->Unit(benchmark::kMicrosecond);

// The worst frame: the target jumps a cell every frame, so all 100 agents re-plan in every frame.
void agents100_replan_all(benchmark::State& state) {
    Chase chase;
    for (int i = 0; i < 120; ++i) chase.frame(1.0f / 60.0f);
    const int replans_before = chase.replans();
    const std::vector<Cell>& cells = free_cells();
    long frames = 0;
    for (auto _ : state) {
        const vec3 goal = level().cell_center(cells[(frames * 7919) % cells.size()]);
        for (NavAgentState& a : chase.agents) {
            a.destination = goal;
            a.update(level(), 1.0f / 60.0f, chase.finder);
        }
        ++frames;
    }
    state.counters["replans_per_frame"] = double(chase.replans() - replans_before) / double(frames);
}
BENCHMARK(agents100_replan_all)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

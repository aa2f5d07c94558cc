// Shared by the navigation tests: small levels drawn as text, and independent checks (brute-force
// segment-against-cell clipping, Dijkstra) to hold the grid and the path finder against.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <string>
#include <vector>

#include "platform/nav/grid.h"

namespace navtest {

using plat::Cell;
using plat::NavBox;
using plat::NavGrid;
using plat::NavGridDef;
using plat::vec2;
using plat::vec3;

// One character per metre: '#' is a solid 1 m block, anything else is floor. Row r is z in [r, r+1).
inline NavGridDef map_def(const std::vector<std::string>& rows, float cell = 0.25f, float radius = 0.3f) {
    NavGridDef def;
    def.cell_size = cell;
    def.agent_radius = radius;
    const float w = float(rows.empty() ? 0 : rows[0].size()), d = float(rows.size());
    def.floors.push_back({{0.0f, 0.0f}, {w, d}, 0.0f});
    for (size_t z = 0; z < rows.size(); ++z)
        for (size_t x = 0; x < rows[z].size(); ++x)
            if (rows[z][x] == '#')
                def.boxes.push_back({{x + 0.5f, 0.5f, z + 0.5f}, {0.5f, 0.5f, 0.5f}, 0.0f});
    return def;
}

// A walled pen on open floor: the floor inside (x 3..6, z 2..4) cannot be reached from outside.
inline NavGridDef pen_def() {
    return map_def({
        "..........",
        "..#####...",
        "..#...#...",
        "..#...#...",
        "..#####...",
        "..........",
    });
}

inline NavGridDef open_floor(float w, float d, float cell = 0.25f, float radius = 0.3f) {
    NavGridDef def;
    def.cell_size = cell;
    def.agent_radius = radius;
    def.floors.push_back({{0.0f, 0.0f}, {w, d}, 0.0f});
    return def;
}

// Small deterministic generator (std distributions differ between standard libraries).
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 6364136223846793005ull + 1442695040888963407ull) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return uint32_t(s >> 16);
    }
    float uniform(float lo, float hi) { return lo + (hi - lo) * float(next() % 1000000) / 1000000.0f; }
};

// Crates of random size and yaw scattered over an open w x d floor.
inline NavGridDef crate_field(uint64_t seed, float w, float d, int crates, float cell = 0.25f,
                              float radius = 0.3f) {
    NavGridDef def = open_floor(w, d, cell, radius);
    Rng rng(seed);
    for (int i = 0; i < crates; ++i) {
        NavBox b;
        b.center = {rng.uniform(0.0f, w), 0.5f, rng.uniform(0.0f, d)};
        b.half_extents = {rng.uniform(0.1f, 1.2f), 0.5f, rng.uniform(0.1f, 0.8f)};
        b.yaw_degrees = (i % 3 == 0) ? rng.uniform(0.0f, 180.0f) : 0.0f;
        def.boxes.push_back(b);
    }
    return def;
}

// Whether the segment touches the closed square [lo, hi] (Liang-Barsky clipping).
inline bool segment_touches_box(vec2 a, vec2 b, vec2 lo, vec2 hi) {
    double t0 = 0.0, t1 = 1.0;
    const double d[2] = {double(b.x) - a.x, double(b.y) - a.y};
    const double p0[2] = {a.x, a.y}, mn[2] = {lo.x, lo.y}, mx[2] = {hi.x, hi.y};
    for (int k = 0; k < 2; ++k) {
        if (std::abs(d[k]) < 1e-15) {
            if (p0[k] < mn[k] || p0[k] > mx[k]) return false;
            continue;
        }
        double ta = (mn[k] - p0[k]) / d[k], tb = (mx[k] - p0[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

// True if no blocked (or off-grid) cell's closed square touches the segment: a brute-force oracle.
inline bool oracle_clear(const NavGrid& g, vec3 a, vec3 b) {
    const float cs = g.cell_size();
    const vec2 o = g.origin();
    const vec2 pa{(a.x - o.x) / cs, (a.z - o.y) / cs}, pb{(b.x - o.x) / cs, (b.z - o.y) / cs};
    const int x0 = int(std::floor(std::min(pa.x, pb.x))) - 1, x1 = int(std::floor(std::max(pa.x, pb.x))) + 1;
    const int z0 = int(std::floor(std::min(pa.y, pb.y))) - 1, z1 = int(std::floor(std::max(pa.y, pb.y))) + 1;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
            if (!g.walkable({x, z}) &&
                segment_touches_box(pa, pb, {float(x), float(z)}, {x + 1.0f, z + 1.0f}))
                return false;
    return true;
}

// Shortest 8-connected, no-corner-cutting path cost in cells between two cells; negative if none.
inline double dijkstra_cost(const NavGrid& g, Cell from, Cell to) {
    const int w = g.width(), d = g.depth();
    std::vector<double> dist(size_t(w) * d, INFINITY);
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    auto id = [&](Cell c) { return c.z * w + c.x; };
    if (!g.walkable(from) || !g.walkable(to)) return -1.0;
    dist[id(from)] = 0.0;
    open.push({0.0, id(from)});
    while (!open.empty()) {
        auto [dd, i] = open.top();
        open.pop();
        if (dd > dist[i]) continue;
        const Cell c{i % w, i / w};
        if (c == to) return dd;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dx && !dz) continue;
                const Cell n{c.x + dx, c.z + dz};
                if (!g.walkable(n)) continue;
                if (dx && dz && (!g.walkable({c.x + dx, c.z}) || !g.walkable({c.x, c.z + dz}))) continue;
                const double nd = dd + ((dx && dz) ? std::sqrt(2.0) : 1.0);
                if (nd < dist[id(n)]) {
                    dist[id(n)] = nd;
                    open.push({nd, id(n)});
                }
            }
    }
    return -1.0;
}

// Distance in the XZ plane between a segment and a (rotated) box's footprint, by sampling the
// segment finely; precise enough to check clearance to within a millimetre.
inline float segment_box_distance(vec3 a, vec3 b, const NavBox& box) {
    const float yaw = glm::radians(box.yaw_degrees);
    const plat::quat inv = glm::inverse(glm::angleAxis(yaw, vec3(0, 1, 0)));
    const float len = glm::distance(vec2(a.x, a.z), vec2(b.x, b.z));
    const int n = std::max(2, int(len / 0.001f));
    float best = INFINITY;
    for (int i = 0; i <= n; ++i) {
        const vec3 p = glm::mix(a, b, float(i) / n);
        vec3 l = inv * vec3(p.x - box.center.x, 0.0f, p.z - box.center.z);
        const float qx = std::max(std::abs(l.x) - box.half_extents.x, 0.0f);
        const float qz = std::max(std::abs(l.z) - box.half_extents.z, 0.0f);
        best = std::min(best, std::sqrt(qx * qx + qz * qz));
    }
    return best;
}

}  // namespace navtest

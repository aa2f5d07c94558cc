#include "platform/nav/path.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

constexpr float kDiagonal = 1.41421356f;

// Straight moves first, then diagonals.
constexpr int kDx[8] = {1, -1, 0, 0, 1, -1, 1, -1};
constexpr int kDz[8] = {0, 0, 1, -1, 1, 1, -1, -1};

// Octile distance in cells: the exact cost of an unobstructed 8-connected path.
inline float octile(int dx, int dz) {
    dx = dx < 0 ? -dx : dx;
    dz = dz < 0 ? -dz : dz;
    return dx > dz ? float(dx) + (kDiagonal - 1.0f) * float(dz) : float(dz) + (kDiagonal - 1.0f) * float(dx);
}

// Heap order: lowest f first; on equal f the deeper node, which walks straight at the goal instead of
// widening a front of equal-cost cells. Both go in one integer key (non-negative floats order like
// their bits), so the heap compares without branching on ties.
inline uint32_t float_bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
inline float bits_float(uint32_t b) {
    float v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}
inline uint64_t heap_key(float f, float g) {
    return (uint64_t(float_bits(f)) << 32) | uint32_t(~float_bits(g));
}
inline float key_g(uint64_t key) {
    return bits_float(~uint32_t(key));
}

}  // namespace

PathFinder& PathFinder::shared() {
    thread_local PathFinder finder;
    return finder;
}

// Jump-point pruning for 8 neighbours without corner cutting: a jump runs along a straight line or a
// diagonal until a cell where an optimal path may turn (a cell beside it opens up that could only be
// reached through it), or the target. Only those cells enter the heap, which keeps A* optimal while
// sparing it almost every cell of an open room.
namespace {

// First position past `pos` along a line of bits (upwards, or downwards) where the line is blocked
// or a side line opens: a side cell walkable while the side cell behind it is not.
inline int scan_up(const uint64_t* line, const uint64_t* a, const uint64_t* b, int pos) {
    const int p = pos + 1;
    int w = p >> 6;
    uint64_t mask = ~uint64_t(0) << (p & 63);
    for (;;) {
        const uint64_t a_behind = (a[w] << 1) | (a[w - 1] >> 63);
        const uint64_t b_behind = (b[w] << 1) | (b[w - 1] >> 63);
        const uint64_t events = (~line[w] | (a[w] & ~a_behind) | (b[w] & ~b_behind)) & mask;
        if (events) return (w << 6) + std::countr_zero(events);
        ++w;
        mask = ~uint64_t(0);
    }
}

inline int scan_down(const uint64_t* line, const uint64_t* a, const uint64_t* b, int pos) {
    const int p = pos - 1;
    int w = p >> 6;
    uint64_t mask = (p & 63) == 63 ? ~uint64_t(0) : (uint64_t(1) << ((p & 63) + 1)) - 1;
    for (;;) {
        const uint64_t a_behind = (a[w] >> 1) | (a[w + 1] << 63);
        const uint64_t b_behind = (b[w] >> 1) | (b[w + 1] << 63);
        const uint64_t events = (~line[w] | (a[w] & ~a_behind) | (b[w] & ~b_behind)) & mask;
        if (events) return (w << 6) + 63 - std::countl_zero(events);
        --w;
        mask = ~uint64_t(0);
    }
}

// Jumps over the padded grid, in padded coordinates; the border is blocked, so every scan ends.
struct Jumper {
    const NavGrid& grid;
    const uint8_t* walk;
    int pw;
    int tx, tz;  // the target

    // Straight by (dx, dz), one of them 0. Returns the jump point's index or -1.
    int straight(int x, int z, int dx, int dz) const {
        if (dx) {
            const uint64_t *line = grid.row_bits(z), *a = grid.row_bits(z + 1), *b = grid.row_bits(z - 1);
            const int e = dx > 0 ? scan_up(line, a, b, x) : scan_down(line, a, b, x);
            if (z == tz && (dx > 0 ? (tx > x && tx <= e) : (tx < x && tx >= e))) return z * pw + tx;
            return walk[z * pw + e] ? z * pw + e : -1;
        }
        const uint64_t *line = grid.column_bits(x), *a = grid.column_bits(x + 1),
                       *b = grid.column_bits(x - 1);
        const int e = dz > 0 ? scan_up(line, a, b, z) : scan_down(line, a, b, z);
        if (x == tx && (dz > 0 ? (tz > z && tz <= e) : (tz < z && tz >= e))) return tz * pw + x;
        return walk[e * pw + x] ? e * pw + x : -1;
    }

    // Diagonally by (dx, dz): stops where either straight line from the cell finds a jump point.
    int diagonal(int x, int z, int dx, int dz) const {
        for (;;) {
            const int at = z * pw + x;
            if (!walk[at + dx] || !walk[at + dz * pw]) return -1;  // no corner cutting
            x += dx;
            z += dz;
            if (!walk[z * pw + x]) return -1;
            if (x == tx && z == tz) return z * pw + x;
            if (straight(x, z, dx, 0) >= 0 || straight(x, z, 0, dz) >= 0) return z * pw + x;
        }
    }
};

inline int sign(int v) {
    return (v > 0) - (v < 0);
}

}  // namespace

bool PathFinder::search(const NavGrid& grid, int start, int goal) {
    const std::vector<uint8_t>& walk_v = grid.padded_walk();
    if (nodes_.size() < walk_v.size()) {
        nodes_.resize(walk_v.size(), Node{0.0f, -1, 0, 0});
        heap_.reserve(walk_v.size() / 4);
    }
    if (++generation_ == 0) {
        for (Node& n : nodes_) n.seen = n.closed = 0;
        generation_ = 1;
    }
    const uint32_t gen = generation_;
    Node* nodes = nodes_.data();
    const int pw = grid.padded_width();
    const int tx = start % pw, tz = start / pw;
    const Jumper jump{grid, walk_v.data(), pw, tx, tz};

    heap_.clear();
    nodes[goal] = Node{0.0f, -1, gen, 0};
    heap_push({heap_key(octile(goal % pw - tx, goal / pw - tz), 0.0f), goal});
    expanded_ = 0;
    while (!heap_.empty()) {
        const HeapItem top = heap_pop();
        const float top_g = key_g(top.key);
        Node& at = nodes[top.index];
        if (at.closed == gen || top_g > at.g) continue;  // a stale entry: the cell was improved since
        at.closed = gen;
        ++expanded_;
        if (top.index == start) return true;
        const int x = top.index % pw, z = top.index / pw;

        // Directions worth searching from here, given the direction we arrived in.
        int dirs[8][2];
        int count = 0;
        auto add = [&](int dx, int dz) {
            dirs[count][0] = dx;
            dirs[count][1] = dz;
            ++count;
        };
        if (at.parent < 0) {
            for (int n = 0; n < 8; ++n) add(kDx[n], kDz[n]);
        } else {
            const int dx = sign(x - at.parent % pw), dz = sign(z - at.parent / pw);
            if (dx && dz) {
                add(dx, 0);
                add(0, dz);
                add(dx, dz);
            } else {
                // Along a straight line only a side that opens up here (blocked behind) needs
                // searching; any other side cell is as close by a diagonal from the cell before.
                const uint8_t* walk = walk_v.data();
                const int ahead = dx + dz * pw, behind = -ahead;
                add(dx, dz);
                for (int side = -1; side <= 1; side += 2) {
                    const int off = dx ? side * pw : side;
                    if (walk[top.index + off] && !walk[top.index + behind + off]) {
                        add(dx ? 0 : side, dx ? side : 0);
                        add(dx ? dx : side, dx ? side : dz);
                    }
                }
            }
        }
        for (int k = 0; k < count; ++k) {
            const int dx = dirs[k][0], dz = dirs[k][1];
            const int to = (dx && dz) ? jump.diagonal(x, z, dx, dz) : jump.straight(x, z, dx, dz);
            if (to < 0) continue;
            const int jx = to % pw, jz = to / pw;
            const float g = top_g + octile(jx - x, jz - z);
            Node& next = nodes[to];
            if (next.seen == gen && (next.closed == gen || g >= next.g)) continue;
            next = Node{g, top.index, gen, 0};
            heap_push({heap_key(g + octile(jx - tx, jz - tz), g), to});
        }
    }
    return false;
}

// A plain binary heap, smallest key on top, sifting by moving a hole rather than swapping.
void PathFinder::heap_push(HeapItem item) {
    heap_.push_back(item);
    HeapItem* h = heap_.data();
    size_t i = heap_.size() - 1;
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (h[parent].key <= item.key) break;
        h[i] = h[parent];
        i = parent;
    }
    h[i] = item;
}

PathFinder::HeapItem PathFinder::heap_pop() {
    HeapItem* h = heap_.data();
    const HeapItem top = h[0];
    const HeapItem last = heap_.back();
    heap_.pop_back();
    const size_t n = heap_.size();
    if (n == 0) return top;
    size_t i = 0;
    for (;;) {
        size_t child = 2 * i + 1;
        if (child >= n) break;
        child += size_t(child + 1 < n) & size_t(h[child + 1].key < h[child].key);
        if (h[child].key >= last.key) break;
        h[i] = h[child];
        i = child;
    }
    h[i] = last;
    return top;
}

bool PathFinder::find_cells(const NavGrid& grid, Cell start, Cell goal, std::vector<Cell>& out) {
    out.clear();
    goal_snapped_ = false;
    expanded_ = 0;
    if (!grid.walkable(start) || !grid.walkable(goal) || grid.region(start) != grid.region(goal))
        return false;
    const int s = grid.padded(start), g = grid.padded(goal);
    if (!search(grid, s, g)) return false;
    // Links between jump points are straight or diagonal runs: walk them cell by cell.
    const int pw = grid.padded_width();
    out.push_back(start);
    for (int at = s; nodes_[at].parent != -1; at = nodes_[at].parent) {
        const int to = nodes_[at].parent;
        const int step = sign(to % pw - at % pw) + sign(to / pw - at / pw) * pw;
        for (int c = at + step; c != to; c += step) out.push_back(grid.unpadded(c));
        out.push_back(grid.unpadded(to));
    }
    return true;
}

bool PathFinder::find_path(const NavGrid& grid, vec3 from, vec3 to, std::vector<vec3>& out) {
    out.clear();
    goal_snapped_ = false;
    expanded_ = 0;
    if (grid.width() == 0) return false;

    // A start inside an obstacle (pushed there, or placed badly) walks out to the nearest free cell.
    Cell start = grid.cell_at(from);
    const bool start_blocked = !grid.walkable(start);
    if (start_blocked) {
        const std::optional<Cell> free = grid.nearest_walkable(from, snap_distance);
        if (!free) return false;
        start = *free;
    }
    const int region = grid.region(start);

    // A goal inside an obstacle moves to the nearest cell this agent can reach. A free goal in
    // another region (a closed room) is simply unreachable.
    Cell goal = grid.cell_at(to);
    vec3 goal_point{to.x, grid.floor_y(goal), to.z};
    if (!grid.walkable(goal)) {
        const std::optional<Cell> free = grid.nearest_walkable(to, snap_distance, region);
        if (!free) return false;
        goal = *free;
        goal_point = grid.cell_center(goal);
        goal_snapped_ = true;
    } else if (grid.region(goal) != region) {
        return false;
    }

    const int s = grid.padded(start), g = grid.padded(goal);
    if (!search(grid, s, g)) return false;

    // The jump points: consecutive ones are joined by straight or diagonal runs of walkable cells.
    points_.clear();
    points_.push_back({from.x, grid.floor_y(start), from.z});
    for (int at = s; at != -1; at = nodes_[at].parent) points_.push_back(grid.cell_center(grid.unpadded(at)));
    points_.push_back(goal_point);
    smooth(grid, points_, start_blocked);
    out = points_;
    return true;
}

// Greedy string-pulling: from each kept point, skip ahead while the straight segment stays clear.
// Neighbouring points are always joined by walkable cells, so this never gets stuck.
void PathFinder::smooth(const NavGrid& grid, std::vector<vec3>& points, bool first_leg_free) {
    const size_t n = points.size();
    const float margin = line_margin(grid);
    size_t kept = 1, anchor = 0;
    for (size_t i = 1; i < n; ++i) {
        const bool last = i + 1 == n;
        if (!last && !(first_leg_free && anchor == 0) &&
            grid.segment_clear(points[anchor], points[i + 1], margin))
            continue;
        anchor = i;
        // A start or goal exactly at its cell's centre would repeat that point.
        if (points[i] == points[kept - 1] && !(last && kept == 1)) continue;
        points[kept++] = points[i];
    }
    points.resize(kept);
}

}  // namespace plat

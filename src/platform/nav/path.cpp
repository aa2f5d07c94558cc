#include "platform/nav/path.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

constexpr float kDiagonal = 1.41421356f;

// Straight moves first, then diagonals; the sides of diagonal n - 4 are moves dx and dz.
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
inline uint64_t heap_key(float f, float g) { return (uint64_t(float_bits(f)) << 32) | uint32_t(~float_bits(g)); }
inline float key_g(uint64_t key) { return bits_float(~uint32_t(key)); }

}  // namespace

PathFinder& PathFinder::shared() {
    thread_local PathFinder finder;
    return finder;
}

bool PathFinder::search(const NavGrid& grid, int start, int goal) {
    const std::vector<uint8_t>& walk_v = grid.padded_walk();
    if (nodes_.size() < walk_v.size()) nodes_.resize(walk_v.size(), Node{0.0f, -1, 0, 0});
    if (++generation_ == 0) {
        for (Node& n : nodes_) n.seen = n.closed = 0;
        generation_ = 1;
    }
    const uint32_t gen = generation_;
    const uint8_t* walk = walk_v.data();
    Node* nodes = nodes_.data();
    const int pw = grid.padded_width();
    int offset[8];
    for (int n = 0; n < 8; ++n) offset[n] = kDz[n] * pw + kDx[n];
    const int tx = start % pw, tz = start / pw;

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
        for (int n = 0; n < 8; ++n) {
            const int to = top.index + offset[n];
            if (!walk[to]) continue;
            // No corner cutting: a diagonal needs both cells beside it.
            if (n >= 4 && (!walk[top.index + kDx[n]] || !walk[top.index + kDz[n] * pw])) continue;
            const float g = top_g + (n >= 4 ? kDiagonal : 1.0f);
            Node& next = nodes[to];
            if (next.seen == gen) {
                if (next.closed == gen || g >= next.g) continue;
            }
            next = Node{g, top.index, gen, 0};
            heap_push({heap_key(g + octile(x + kDx[n] - tx, z + kDz[n] - tz), g), to});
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
    if (!grid.walkable(start) || !grid.walkable(goal) || grid.region(start) != grid.region(goal)) return false;
    const int s = grid.padded(start), g = grid.padded(goal);
    if (!search(grid, s, g)) return false;
    for (int at = s; at != -1; at = nodes_[at].parent) out.push_back(grid.unpadded(at));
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

    // The raw path reduced to its turns: consecutive points stay joined by straight runs of cells.
    points_.clear();
    points_.push_back({from.x, grid.floor_y(start), from.z});
    int prev_step = 0;
    for (int at = s; at != -1; at = nodes_[at].parent) {
        const int parent = nodes_[at].parent;
        const int step = parent == -1 ? 0 : parent - at;
        if (at == s || step != prev_step || parent == -1) points_.push_back(grid.cell_center(grid.unpadded(at)));
        prev_step = step;
    }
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
        if (!last && !(first_leg_free && anchor == 0) && grid.segment_clear(points[anchor], points[i + 1], margin))
            continue;
        anchor = i;
        // A start or goal exactly at its cell's centre would repeat that point.
        if (points[i] == points[kept - 1] && !(last && kept == 1)) continue;
        points[kept++] = points[i];
    }
    points.resize(kept);
}

}  // namespace plat

// Path planning on a NavGrid: A* over 8 neighbours (no corner cutting, octile heuristic, binary
// heap, jump-point pruning so open floor costs little), then string-pulling by exact line of sight,
// so every smoothed segment crosses walkable cells only. A PathFinder owns its scratch buffers: once
// warmed up on a grid, a query allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/nav/grid.h"

namespace plat {

class PathFinder {
public:
    // How far a destination in a blocked cell may move to the nearest reachable walkable cell.
    float snap_distance = 2.0f;

    // ---- Queries ----

    // Smoothed world-space waypoints from `from` to `to` into `out`: first the start (at floor
    // height), last the goal (`to` itself, or the centre of the cell it snapped to). A start in a
    // blocked cell gets a first leg out to the nearest walkable cell. False, with `out` empty, when
    // the goal cannot be reached.
    bool find_path(const NavGrid& grid, vec3 from, vec3 to, std::vector<vec3>& out);

    // The unsmoothed A* path between two walkable cells, both included, in order. False, with `out`
    // empty, when there is none.
    bool find_cells(const NavGrid& grid, Cell start, Cell goal, std::vector<Cell>& out);

    // ---- About the last query ----
    bool goal_snapped() const { return goal_snapped_; }
    int expanded() const { return expanded_; }  // cells closed by the search

    // The widening of line-of-sight tests when smoothing, so rounding a point on a smoothed segment
    // can never land it in a blocked cell.
    static float line_margin(const NavGrid& grid) { return grid.cell_size() * 1e-3f; }

    // One finder per thread for callers that keep none (agents share it: only its buffers persist).
    static PathFinder& shared();

private:
    struct Node {
        float g;
        int32_t parent;
        uint32_t seen;    // == generation_ when g and parent belong to this query
        uint32_t closed;  // == generation_ when closed in this query
    };
    struct HeapItem {
        uint64_t key;  // f, then g, packed so that smaller is better
        int32_t index;
    };

    // A* from `goal` back to `start` over padded indices, so parents lead from start to goal.
    // Parents are jump points: each link is a straight or diagonal run of walkable cells.
    bool search(const NavGrid& grid, int start, int goal);
    void heap_push(HeapItem item);
    HeapItem heap_pop();
    void smooth(const NavGrid& grid, std::vector<vec3>& points, bool first_leg_free);

    std::vector<Node> nodes_;
    std::vector<HeapItem> heap_;
    std::vector<vec3> points_;
    uint32_t generation_ = 0;
    int expanded_ = 0;
    bool goal_snapped_ = false;
};

}  // namespace plat

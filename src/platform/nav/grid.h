// The walkable grid that navigation plans on: built once per level from its floor rectangles and solid
// boxes, with the boxes inflated and the floor edges inset by the agent's radius, so a walkable cell
// is a place the agent's centre may stand. Cells are sampled at their centres.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/math.h"

namespace plat {

// ---- Level description ----

// A walkable floor rectangle in the XZ plane, at height `y`. Rectangles may touch or overlap; only
// the outline of their union is inset by the radius.
struct NavFloor {
    vec2 min{0.0f};  // (x, z)
    vec2 max{0.0f};
    float y = 0.0f;
};

// A solid box: centre, half extents and a rotation about Y (degrees, the sense of
// glm::angleAxis(yaw, +Y), as euler_degrees(0, yaw, 0)).
struct NavBox {
    vec3 center{0.0f};
    vec3 half_extents{0.5f};
    float yaw_degrees = 0.0f;
};

struct NavGridDef {
    std::vector<NavFloor> floors;
    std::vector<NavBox> boxes;
    float cell_size = 0.25f;
    float agent_radius = 0.3f;
    // A box blocks a cell only if it rises above floor + step_height and starts below floor +
    // agent_height: floor slabs and overhead beams do not block.
    float step_height = 0.05f;
    float agent_height = 2.0f;
};

struct Cell {
    int x = 0;
    int z = 0;
    friend bool operator==(Cell a, Cell b) = default;
};

// ---- The grid ----

class NavGrid {
public:
    // An empty grid: nothing is walkable.
    NavGrid() = default;
    explicit NavGrid(const NavGridDef& def) { build(def); }

    // Rebuilds from `def`. Bad data (no floor, a non-positive cell size, too many cells) is logged
    // and leaves an empty grid.
    void build(const NavGridDef& def);

    int width() const { return width_; }  // cells along X
    int depth() const { return depth_; }  // cells along Z
    float cell_size() const { return cell_size_; }
    float agent_radius() const { return agent_radius_; }
    vec2 origin() const { return origin_; }  // (x, z) of the corner of cell (0, 0)
    // Changes with every build and set_walkable (unique across grids), so a path planned on an older
    // grid is known stale.
    uint32_t version() const { return version_; }

    bool in_bounds(Cell c) const { return c.x >= 0 && c.z >= 0 && c.x < width_ && c.z < depth_; }
    // False outside the grid.
    bool walkable(Cell c) const { return in_bounds(c) && walk_[padded(c)] != 0; }
    // Marks one cell (a door, a moved crate). Connectivity is recomputed.
    void set_walkable(Cell c, bool walkable);

    // The cell containing world point `p` (its y is ignored); may lie outside the grid.
    Cell cell_at(vec3 p) const;
    // Centre of `c`, at the height of its floor.
    vec3 cell_center(Cell c) const;
    // Height of the floor under `c` (the highest floor covering its centre); 0 off the floor.
    float floor_y(Cell c) const { return in_bounds(c) ? floor_y_[linear(c)] : 0.0f; }

    // Walkable cells reachable from one another share a region id (> 0); 0 for blocked cells.
    int region(Cell c) const { return in_bounds(c) ? region_[padded(c)] : 0; }

    // The walkable cell whose centre is nearest to `p` within `max_distance` (ties: lower z, then
    // lower x); restricted to `in_region` when it is > 0. Empty when there is none.
    std::optional<Cell> nearest_walkable(vec3 p, float max_distance, int in_region = 0) const;

    // True if every cell the segment a→b passes through (corners included, widened by `margin`
    // metres on every side) is walkable. Used for path smoothing with a small margin, so a float
    // rounding of a point on the segment cannot land in a blocked cell.
    bool segment_clear(vec3 a, vec3 b, float margin = 0.0f) const;

    // Moves from `from` towards `to` without entering a blocked cell: the whole move if it is clear,
    // else the longer of its X-only and Z-only parts that is, else no move. A start in a blocked
    // cell may move freely (it is escaping).
    vec3 constrain_move(vec3 from, vec3 to) const;

    // ---- For the path finder: cells as indices into a grid padded by one blocked cell ----
    int padded_width() const { return width_ + 2; }
    int padded(Cell c) const { return (c.z + 1) * (width_ + 2) + (c.x + 1); }
    Cell unpadded(int index) const { return {index % (width_ + 2) - 1, index / (width_ + 2) - 1}; }
    const std::vector<uint8_t>& padded_walk() const { return walk_; }
    // The same as bits, 64 cells a word: padded row z along X, and padded column x along Z (a word of
    // zeros each side, so a scan may read one word past either end).
    const uint64_t* row_bits(int padded_z) const { return &row_bits_[size_t(padded_z) * row_words_ + 1]; }
    const uint64_t* column_bits(int padded_x) const { return &col_bits_[size_t(padded_x) * col_words_ + 1]; }

private:
    int linear(Cell c) const { return c.z * width_ + c.x; }
    void clear_to_empty();
    void label_regions();
    void build_bits();
    void set_bit(int padded_x, int padded_z, bool on);

    int width_ = 0;
    int depth_ = 0;
    float cell_size_ = 0.25f;
    float agent_radius_ = 0.0f;
    vec2 origin_{0.0f};
    uint32_t version_ = 0;
    std::vector<uint8_t> walk_;    // padded; 1 = walkable
    std::vector<int32_t> region_;  // padded
    std::vector<float> floor_y_;   // unpadded
    std::vector<uint64_t> row_bits_, col_bits_;
    size_t row_words_ = 0, col_words_ = 0;  // per line, with the guard words
};

}  // namespace plat

#include "platform/nav/grid.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "platform/log.h"

namespace plat {

namespace {

// Enough for a large level at a fine cell size; a bigger request is bad data, not a level.
constexpr int64_t kMaxCells = int64_t(1) << 22;

// Distance from point (px, pz) to the unit cell square at (i, j), all in cell units.
double distance_to_square(double px, double pz, int i, int j) {
    double dx = std::max({double(i) - px, 0.0, px - double(i + 1)});
    double dz = std::max({double(j) - pz, 0.0, pz - double(j + 1)});
    return std::sqrt(dx * dx + dz * dz);
}

// Versions are unique across all grids, so a cached search can never mistake one grid for another.
uint32_t next_version() {
    static std::atomic<uint32_t> counter{0};
    return ++counter;
}

}  // namespace

void NavGrid::clear_to_empty() {
    width_ = depth_ = 0;
    walk_.assign(4, 0);  // a padded 0x0 grid is its 2x2 border
    region_.assign(4, 0);
    floor_y_.clear();
    build_bits();
    version_ = next_version();
}

void NavGrid::build(const NavGridDef& def) {
    cell_size_ = def.cell_size;
    agent_radius_ = std::max(0.0f, def.agent_radius);
    if (!(def.cell_size > 0.0f) || !std::isfinite(def.cell_size)) {
        log_error("[nav] NavGrid::build: cell size " + std::to_string(def.cell_size) + " is not positive");
        cell_size_ = 0.25f;
        clear_to_empty();
        return;
    }
    if (def.floors.empty()) {
        log_error("[nav] NavGrid::build: no floor rectangle");
        clear_to_empty();
        return;
    }

    vec2 lo(INFINITY), hi(-INFINITY);
    for (const NavFloor& f : def.floors) {
        lo = glm::min(lo, glm::min(f.min, f.max));
        hi = glm::max(hi, glm::max(f.min, f.max));
    }
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) {
        log_error("[nav] NavGrid::build: floor bounds are not finite");
        clear_to_empty();
        return;
    }
    const double cs = cell_size_;
    const int64_t w = std::max<int64_t>(1, int64_t(std::ceil((hi.x - lo.x) / cs)));
    const int64_t d = std::max<int64_t>(1, int64_t(std::ceil((hi.y - lo.y) / cs)));
    if (w * d > kMaxCells) {
        log_error("[nav] NavGrid::build: " + std::to_string(w) + "x" + std::to_string(d) +
                  " cells is too many; use a larger cell size");
        clear_to_empty();
        return;
    }
    width_ = int(w);
    depth_ = int(d);
    origin_ = lo;
    version_ = next_version();

    // Which cell centres lie on a floor, and how high.
    std::vector<uint8_t> on_floor(size_t(width_) * depth_, 0);
    floor_y_.assign(size_t(width_) * depth_, 0.0f);
    for (int z = 0; z < depth_; ++z) {
        for (int x = 0; x < width_; ++x) {
            const double cx = origin_.x + (x + 0.5) * cs, cz = origin_.y + (z + 0.5) * cs;
            for (const NavFloor& f : def.floors) {
                const vec2 fmin = glm::min(f.min, f.max), fmax = glm::max(f.min, f.max);
                if (cx >= fmin.x && cx < fmax.x && cz >= fmin.y && cz < fmax.y) {
                    const size_t i = size_t(z) * width_ + x;
                    floor_y_[i] = on_floor[i] ? std::max(floor_y_[i], f.y) : f.y;
                    on_floor[i] = 1;
                }
            }
        }
    }

    // Inset the outline of the floor: a centre closer than the radius to an off-floor cell (or the
    // grid's edge) is blocked. Rectangles that touch leave no seam, since only off-floor cells count.
    walk_.assign(size_t(width_ + 2) * (depth_ + 2), 0);
    const double r = agent_radius_ / cs;  // in cells
    const int k = int(std::ceil(r));
    for (int z = 0; z < depth_; ++z) {
        for (int x = 0; x < width_; ++x) {
            if (!on_floor[size_t(z) * width_ + x]) continue;
            bool clear = true;
            for (int j = z - k; j <= z + k && clear; ++j) {
                for (int i = x - k; i <= x + k; ++i) {
                    const bool off =
                        i < 0 || j < 0 || i >= width_ || j >= depth_ || !on_floor[size_t(j) * width_ + i];
                    if (off && distance_to_square(x + 0.5, z + 0.5, i, j) < r) {
                        clear = false;
                        break;
                    }
                }
            }
            if (clear) walk_[padded({x, z})] = 1;
        }
    }

    // Boxes, inflated by the radius: a centre inside the box or closer than the radius to it is blocked.
    for (const NavBox& b : def.boxes) {
        const vec3 h = glm::abs(b.half_extents);
        const double yaw = glm::radians(double(b.yaw_degrees));
        const double c = std::cos(yaw), s = std::sin(yaw);
        const double ex = std::abs(c) * h.x + std::abs(s) * h.z + agent_radius_;
        const double ez = std::abs(s) * h.x + std::abs(c) * h.z + agent_radius_;
        const int x0 = std::max(0, int(std::floor((b.center.x - ex - origin_.x) / cs)));
        const int x1 = std::min(width_ - 1, int(std::floor((b.center.x + ex - origin_.x) / cs)));
        const int z0 = std::max(0, int(std::floor((b.center.z - ez - origin_.y) / cs)));
        const int z1 = std::min(depth_ - 1, int(std::floor((b.center.z + ez - origin_.y) / cs)));
        const float bottom = b.center.y - h.y, top = b.center.y + h.y;
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                uint8_t& cell = walk_[padded({x, z})];
                if (!cell) continue;
                const float fy = floor_y_[size_t(z) * width_ + x];
                if (!(top > fy + def.step_height && bottom < fy + def.agent_height)) continue;
                const double wx = origin_.x + (x + 0.5) * cs - b.center.x;
                const double wz = origin_.y + (z + 0.5) * cs - b.center.z;
                // Into the box's frame: the inverse of the rotation about +Y.
                const double lx = c * wx - s * wz, lz = s * wx + c * wz;
                const double qx = std::max(std::abs(lx) - h.x, 0.0), qz = std::max(std::abs(lz) - h.z, 0.0);
                const bool inside = qx == 0.0 && qz == 0.0;
                if (inside || std::sqrt(qx * qx + qz * qz) < agent_radius_) cell = 0;
            }
        }
    }
    build_bits();
    label_regions();
}

void NavGrid::build_bits() {
    const int pw = width_ + 2, pd = depth_ + 2;
    row_words_ = size_t(pw + 63) / 64 + 2;
    col_words_ = size_t(pd + 63) / 64 + 2;
    row_bits_.assign(row_words_ * pd, 0);
    col_bits_.assign(col_words_ * pw, 0);
    for (int z = 0; z < pd; ++z)
        for (int x = 0; x < pw; ++x)
            if (walk_[size_t(z) * pw + x]) set_bit(x, z, true);
}

void NavGrid::set_bit(int x, int z, bool on) {
    const uint64_t rm = uint64_t(1) << (x & 63), cm = uint64_t(1) << (z & 63);
    uint64_t& r = row_bits_[size_t(z) * row_words_ + 1 + size_t(x >> 6)];
    uint64_t& c = col_bits_[size_t(x) * col_words_ + 1 + size_t(z >> 6)];
    r = on ? (r | rm) : (r & ~rm);
    c = on ? (c | cm) : (c & ~cm);
}

void NavGrid::set_walkable(Cell c, bool walkable) {
    if (!in_bounds(c)) {
        log_error("[nav] NavGrid::set_walkable: cell (" + std::to_string(c.x) + ", " + std::to_string(c.z) +
                  ") is outside the grid");
        return;
    }
    walk_[padded(c)] = walkable ? 1 : 0;
    set_bit(c.x + 1, c.z + 1, walkable);
    version_ = next_version();
    label_regions();
}

// Flood fill with the moves the path finder makes: 8 neighbours, a diagonal only when both cells
// beside it are walkable. Labels follow scan order, so they are the same on every run.
void NavGrid::label_regions() {
    region_.assign(walk_.size(), 0);
    const int pw = padded_width();
    const int dxs[8] = {1, -1, 0, 0, 1, -1, 1, -1};
    const int dzs[8] = {0, 0, 1, -1, 1, 1, -1, -1};
    std::vector<int> queue;
    int next = 0;
    for (int z = 0; z < depth_; ++z) {
        for (int x = 0; x < width_; ++x) {
            const int start = padded({x, z});
            if (!walk_[start] || region_[start]) continue;
            region_[start] = ++next;
            queue.assign(1, start);
            for (size_t q = 0; q < queue.size(); ++q) {
                const int at = queue[q];
                for (int n = 0; n < 8; ++n) {
                    const int to = at + dzs[n] * pw + dxs[n];
                    if (!walk_[to] || region_[to]) continue;
                    if (n >= 4 && (!walk_[at + dxs[n]] || !walk_[at + dzs[n] * pw])) continue;
                    region_[to] = next;
                    queue.push_back(to);
                }
            }
        }
    }
}

Cell NavGrid::cell_at(vec3 p) const {
    const double fx = std::floor((double(p.x) - origin_.x) / cell_size_);
    const double fz = std::floor((double(p.z) - origin_.y) / cell_size_);
    // Far-away or non-finite points land outside the grid rather than overflowing an int.
    auto to_int = [](double v) { return std::isfinite(v) ? int(std::clamp(v, -1e9, 1e9)) : -1; };
    return {to_int(fx), to_int(fz)};
}

vec3 NavGrid::cell_center(Cell c) const {
    return {origin_.x + (c.x + 0.5f) * cell_size_, floor_y(c), origin_.y + (c.z + 0.5f) * cell_size_};
}

std::optional<Cell> NavGrid::nearest_walkable(vec3 p, float max_distance, int in_region) const {
    if (width_ == 0 || !(max_distance >= 0.0f) || !std::isfinite(p.x) || !std::isfinite(p.z))
        return std::nullopt;
    const Cell c0 = cell_at(p);
    const double cs = cell_size_;
    const double max_d2 = double(max_distance) * max_distance;
    const int rings = int(std::min<double>(std::ceil(max_distance / cs) + 1, width_ + depth_ + 2));
    std::optional<Cell> best;
    double best_d2 = INFINITY;
    auto consider = [&](int x, int z) {
        const Cell c{x, z};
        if (!walkable(c) || (in_region > 0 && region_[padded(c)] != in_region)) return;
        const vec3 q = cell_center(c);
        const double dx = double(q.x) - p.x, dz = double(q.z) - p.z;
        const double d2 = dx * dx + dz * dz;
        if (d2 > max_d2) return;
        if (!best || d2 < best_d2 || (d2 == best_d2 && (z < best->z || (z == best->z && x < best->x)))) {
            best = c;
            best_d2 = d2;
        }
    };
    for (int r = 0; r <= rings; ++r) {
        if (r == 0) {
            consider(c0.x, c0.z);
        } else {
            for (int x = c0.x - r; x <= c0.x + r; ++x) {
                consider(x, c0.z - r);
                consider(x, c0.z + r);
            }
            for (int z = c0.z - r + 1; z <= c0.z + r - 1; ++z) {
                consider(c0.x - r, z);
                consider(c0.x + r, z);
            }
        }
        // Every cell of the next ring is at least (r + 0.5) cells away from any point of c0.
        const double next_min = (r + 0.5) * cs;
        if (best && best_d2 <= next_min * next_min) break;
    }
    return best;
}

// Column by column: the Z extent of the segment (widened by the margin) over each column of cells
// gives exactly the cells it touches, with no stepping that could skip a corner.
bool NavGrid::segment_clear(vec3 a, vec3 b, float margin) const {
    if (width_ == 0) return false;
    const double cs = cell_size_;
    const double ax = (double(a.x) - origin_.x) / cs, az = (double(a.z) - origin_.y) / cs;
    const double bx = (double(b.x) - origin_.x) / cs, bz = (double(b.z) - origin_.y) / cs;
    const double m = std::max(0.0, double(margin) / cs);
    if (!std::isfinite(ax) || !std::isfinite(az) || !std::isfinite(bx) || !std::isfinite(bz)) return false;
    const double xlo = std::min(ax, bx), xhi = std::max(ax, bx);
    const double col_lo = std::floor(xlo - m), col_hi = std::floor(xhi + m);
    if (col_lo < 0 || col_hi >= width_) return false;
    const double dx = bx - ax;
    for (int col = int(col_lo); col <= int(col_hi); ++col) {
        double z0, z1;
        if (std::abs(dx) < 1e-12) {
            z0 = az;
            z1 = bz;
        } else {
            // The part of the segment whose x lies within the column widened by the margin.
            const double x0 = std::max(xlo, col - m), x1 = std::min(xhi, col + 1 + m);
            const double t0 = std::clamp((x0 - ax) / dx, 0.0, 1.0), t1 = std::clamp((x1 - ax) / dx, 0.0, 1.0);
            z0 = az + (bz - az) * t0;
            z1 = az + (bz - az) * t1;
        }
        const double row_lo = std::floor(std::min(z0, z1) - m), row_hi = std::floor(std::max(z0, z1) + m);
        if (row_lo < 0 || row_hi >= depth_) return false;
        for (int row = int(row_lo); row <= int(row_hi); ++row)
            if (!walk_[padded({col, row})]) return false;
    }
    return true;
}

vec3 NavGrid::constrain_move(vec3 from, vec3 to) const {
    if (!walkable(cell_at(from))) return to;
    if (segment_clear(from, to)) return to;
    const vec3 along_x{to.x, to.y, from.z}, along_z{from.x, to.y, to.z};
    const bool x_ok = segment_clear(from, along_x), z_ok = segment_clear(from, along_z);
    const float dx = std::abs(to.x - from.x), dz = std::abs(to.z - from.z);
    if (x_ok && (!z_ok || dx >= dz)) return along_x;
    if (z_ok) return along_z;
    return {from.x, to.y, from.z};
}

}  // namespace plat

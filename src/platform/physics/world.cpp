/*
 * Simulates rigid bodies held in a slot array and addressed by ids that carry a slot number and a
 * generation. A step turns forces into velocities, builds contacts from nearby shapes, solves them
 * as impulses, moves the awake bodies, then compares trigger overlaps with those of the step
 * before. Steps, ray and overlap queries and character moves find their candidates through one
 * grid over X and Z, so a body's bounds and grid entry must follow each change of its pose or
 * shape. Static, kinematic and character bodies have no inverse mass: the first two are placed by
 * set_pose, and characters move by sweeping their capsule in move_character, outside the step.
 * Trigger events pile up until the caller takes them.
 */
#include "platform/physics/world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "platform/log.h"

namespace plat {

namespace {

// Sleeping: a body this still for this long stops being integrated.
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.1f;
// Both speeds must stay under their limits for this many seconds in a row; one faster step starts
// the count again.
constexpr float kSleepTime = 0.5f;
// Contacts: allowed overlap, share of the rest pushed out per step, the fastest push out.
constexpr float kSlop = 0.005f;
constexpr float kBaumgarte = 0.2f;
constexpr float kMaxPushOut = 2.0f;
// Slower approaches do not bounce, so the little speed gravity adds in each step cannot keep a
// resting body hopping.
constexpr float kRestitutionSpeed = 1.0f;
// Contacts are made this far apart, plus the step's motion, so nothing passes through a thin wall.
constexpr float kSpeculative = 0.02f;
// Speeds are capped before the contacts are built and again after they are solved. The first cap
// also bounds the contact margins, which grow with speed.
constexpr float kMaxSpeed = 100.0f;
constexpr float kMaxSpin = 50.0f;
// Grid cells hold a body if its bounds come this close, so rounding at a cell border never loses it.
constexpr float kGridMargin = 0.01f;
// A body over more cells than this is kept in a list every query looks at.
constexpr int64_t kBigCells = 256;
// Cell numbers are clamped to plus or minus this, so a float far out still converts to a valid
// int. Everything beyond shares the border cell.
constexpr int kCellLimit = 1 << 20;
// Sweeps per character move, and also the size of the array of planes met on the way.
constexpr int kCharacterIterations = 5;
constexpr int kDepenetrateIterations = 4;

bool finite(vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

ShapeBounds grow(ShapeBounds b, float m) {
    return {b.lo - vec3(m), b.hi + vec3(m)};
}
ShapeBounds unite(ShapeBounds a, ShapeBounds b) {
    return {glm::min(a.lo, b.lo), glm::max(a.hi, b.hi)};
}

// Compares exactly, with no tolerance. A quaternion and its negative are the same rotation but
// count as different here.
bool same_pose(vec3 p, quat q, vec3 p2, quat q2) {
    return p == p2 && q.x == q2.x && q.y == q2.y && q.z == q2.z && q.w == q2.w;
}

// A safe shape from whatever the caller passed; bad sizes are logged.
Shape checked_shape(Shape s, BodyKind kind, const char* where) {
    auto bad = [&](const char* what) { log_error(std::string("[physics] ") + where + ": " + what); };
    constexpr float kMin = 1e-3f;
    if (s.kind == ShapeKind::box) {
        // The test is written as not at least kMin so that NaN fails it too. A size of -2 becomes
        // 2, 0 becomes 0.001, and NaN or infinity becomes 0.5.
        for (int i = 0; i < 3; ++i)
            if (!(s.half_extents[i] >= kMin) || !std::isfinite(s.half_extents[i])) {
                bad("box half extents must be positive");
                s.half_extents[i] =
                    std::isfinite(s.half_extents[i]) ? std::max(std::abs(s.half_extents[i]), kMin) : 0.5f;
            }
    } else {
        if (!(s.radius >= kMin) || !std::isfinite(s.radius)) {
            bad("radius must be positive");
            s.radius = std::isfinite(s.radius) ? std::max(std::abs(s.radius), kMin) : 0.5f;
        }
        // The height includes both round ends, so the least it can be is twice the radius, which
        // is a sphere. A shortfall under 1e-6 is taken as rounding and corrected without a log.
        if (s.kind == ShapeKind::capsule && (!(s.height >= 2.0f * s.radius) || !std::isfinite(s.height))) {
            if (!(s.height >= 2.0f * s.radius - 1e-6f)) bad("capsule height below twice its radius");
            s.height = 2.0f * s.radius;
        }
    }
    // Character moves sweep a capsule, so another shape is replaced by an upright one. A box with
    // half extents 0.3, 0.9, 0.2 gives radius 0.3 and height 1.8; a flat box gets at least twice
    // the radius as height.
    if (kind == BodyKind::character && s.kind != ShapeKind::capsule) {
        bad("a character needs a capsule");
        if (s.kind == ShapeKind::box)
            s = Shape::capsule(
                std::max(s.half_extents.x, s.half_extents.z),
                std::max(2.0f * s.half_extents.y, 2.0f * std::max(s.half_extents.x, s.half_extents.z)));
        else
            s = Shape::capsule(s.radius, 2.0f * s.radius);
    }
    return s;
}

// Principal moments of a solid shape, in its own frame.
vec3 inertia_of(const Shape& s, float mass) {
    switch (s.kind) {
        case ShapeKind::box: {
            // The usual m/12 times full sizes squared becomes m/3 with half sizes. Mass 3 and half
            // extents 1, 2, 3 give squares 1, 4, 9 and moments 13, 10, 5.
            vec3 h2 = s.half_extents * s.half_extents;
            return mass / 3.0f * vec3(h2.y + h2.z, h2.x + h2.z, h2.x + h2.y);
        }
        case ShapeKind::sphere:
            return vec3(0.4f * mass * s.radius * s.radius);
        case ShapeKind::capsule: {
            // As a solid cylinder of the full height: close enough for bottles.
            float r2 = s.radius * s.radius, h2 = s.height * s.height;
            // The capsule's long axis is local Y, so X and Z share this moment and Y gets the one
            // for spinning about the axis.
            float side = mass * (3.0f * r2 + h2) / 12.0f;
            return vec3(side, 0.5f * mass * r2, side);
        }
    }
    return vec3(mass);
}

// Compares squared lengths, so the root is taken only when scaling is needed and a zero vector is
// never divided by.
vec3 clamp_length(vec3 v, float max_len) {
    float l2 = glm::dot(v, v);
    return l2 > max_len * max_len ? v * (max_len / std::sqrt(l2)) : v;
}

}  // namespace

// ---- State ----

struct PhysicsWorld::Impl {
    // The inclusive block of cells a body was put into. The defaults end before they start, so an
    // unused range covers no cell.
    struct CellRange {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
        // True while the body is alive and enabled. Queries rely on this: a destroyed or disabled
        // body has left the grid and cannot be found.
        bool in_grid = false;
        bool big = false;
        // in_grid is left out on purpose: range_of returns it false while a stored range has it
        // true, so comparing it would make every small move look like a change of cells.
        bool operator==(const CellRange& o) const {
            return x0 == o.x0 && z0 == o.z0 && x1 == o.x1 && z1 == o.z1 && big == o.big;
        }
    };

    struct Body {
        // Starts at 0 and goes up at each reuse of the slot, so an id from an earlier body no
        // longer matches.
        uint32_t generation = 0;
        bool alive = false;
        uint64_t serial = 0;  // creation order: ties and event order
        Shape shape;
        BodyKind kind = BodyKind::static_body;
        bool trigger = false;
        bool enabled = true;
        int layer = 0;
        uint64_t user = 0;
        vec3 pos{0.0f};
        quat rot{1.0f, 0.0f, 0.0f, 0.0f};
        vec3 prev_pos{0.0f};  // kinematic: pose at the last step
        quat prev_rot{1.0f, 0.0f, 0.0f, 0.0f};
        // The force adds up between steps. integrate_velocities spends it once and clears it.
        vec3 vel{0.0f}, spin{0.0f}, force{0.0f};
        float mass = 0.0f;
        float inv_mass = 0.0f;
        // Zero means no impulse can turn the body, which is how fixed rotation and the kinds other
        // than dynamic are handled.
        vec3 inv_inertia{0.0f};  // local principal axes
        // Depends on rot and is not kept current when rot changes. Call refresh_inertia_world
        // before using it outside the solver, as a sleeping body's may be old.
        glm::mat3 inv_inertia_world{0.0f};
        float linear_damping = 0.0f, angular_damping = 0.0f, friction = 0.5f, restitution = 0.0f;
        float gravity_scale = 1.0f;
        bool fixed_rotation = false;
        bool sleeping = false;
        float still_time = 0.0f;
        // Written by move_character alone, so it tells how the last move ended, not what has
        // happened since.
        bool grounded = false;
        // World box of the shape at its pose. Go through update_bounds after changing pos, rot or
        // shape, or the broadphase looks in the wrong place.
        ShapeBounds bounds;
        // The cells the body really sits in. Removal walks this stored range, because by then the
        // bounds may already have changed.
        CellRange cells;

        bool moving_kind() const { return kind != BodyKind::static_body; }
        bool solid() const { return !trigger; }
        // The pose its shape is placed by: a character's capsule never tilts, whatever its rotation.
        BodyPose pose() const {
            return {pos, kind == BodyKind::character ? quat(1.0f, 0.0f, 0.0f, 0.0f) : rot};
        }
    };

    // One overlap between a trigger and another body. Serials are the key because slots are reused
    // and serials are not; the ids and user values are copies from the step that last found the
    // overlap, so an exit event can still report them.
    struct Pair {
        uint64_t lo = 0, hi = 0;  // the two serials, ordered
        uint32_t trigger_index = 0, other_index = 0;
        BodyId trigger_side, other;
        uint64_t user_a = 0, user_b = 0;
        bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
        bool same(const Pair& o) const { return lo == o.lo && hi == o.hi; }
    };

    // One contact point's three rows (normal, two frictions). For each row: the spin change of a and b
    // per unit impulse, I^-1 (r x dir), so the solver loop needs no matrix products.
    struct Contact {
        // Body a is an awake dynamic body. Body b can be of any kind, and the two flags below say
        // how much of it takes part.
        uint32_t a = 0, b = 0;
        bool b_moves = false;     // b is an awake dynamic body solved with a
        bool b_velocity = false;  // b's motion counts (awake dynamic or kinematic)
        vec3 ra{0.0f}, rb{0.0f};
        // The first direction is the contact normal, pointing from b towards a: a positive impulse
        // pushes a along it and b against it. The other two are tangents.
        vec3 dir[3];
        vec3 spin_a[3], spin_b[3];
        // Impulse needed per unit of velocity change along each row, from both masses and
        // inertias; zero if nothing can move.
        float mass[3] = {0, 0, 0};
        // Total impulse so far in this step. Contacts are rebuilt each step, so it starts from
        // zero every time.
        float j[3] = {0, 0, 0};
        // sep is the gap, negative when overlapping. target is the speed of a relative to b along
        // the normal that the solver allows as the lowest.
        float sep = 0.0f, friction = 0.0f, target = 0.0f;
    };

    struct SweepBest {
        bool hit = false;
        float distance = 0.0f;
        vec3 normal{0.0f}, point{0.0f};
        uint32_t index = 0;
        uint64_t serial = 0;
    };

    WorldDef def;
    vec3 gravity;
    // Lets move_character turn a displacement into a speed. The value here serves moves made
    // before the first step.
    float last_dt = 0.02f;
    // Only create_body grows this, and growing may move every body, so keep an index or id across
    // that call rather than a pointer.
    std::vector<Body> bodies;
    std::vector<uint32_t> free_slots;
    uint64_t next_serial = 1;
    // Bit b of entry a says whether layers a and b collide. set_layers_collide writes both
    // entries, so the order of the two layers does not matter.
    uint32_t layer_masks[kLayerCount];

    // Broadphase: a uniform grid over XZ (levels are flat), lookups only, never iterated into results.
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells;
    std::vector<uint32_t> big;
    bool grid_used = false;
    int gx0 = 0, gz0 = 0, gx1 = -1, gz1 = -1;  // every cell ever used lies inside

    // One mark per slot: a body whose mark equals stamp_now is already in the current result.
    // Const queries write these marks and the scratch lists, so two queries must not run at the
    // same time on one world.
    mutable std::vector<uint32_t> stamps;
    mutable uint32_t stamp_now = 0;

    std::vector<Pair> pairs;  // trigger overlaps, sorted
    std::vector<Pair> new_pairs;
    // Grows with every step, destroy and disable until take_trigger_events empties it.
    std::vector<TriggerEvent> events;
    std::vector<Contact> contacts;
    // Slots of the dynamic bodies taking part in the current step, rebuilt by integrate_velocities
    // and added to by make_contacts.
    std::vector<uint32_t> awake;
    // Scratch lists, reused so a step allocates nothing once warm. Nothing that gathers runs while
    // another gather's list is being walked.
    mutable std::vector<uint32_t> near_step, near_move, near_query;

    explicit Impl(const WorldDef& d) : def(d), gravity(d.gravity) {
        std::fill(std::begin(layer_masks), std::end(layer_masks), kAllLayers);
        // Cell size is a divisor in every grid lookup, so zero, negative, tiny or NaN sizes are
        // replaced before the first body goes in.
        if (!(def.cell_size > 0.05f) || !std::isfinite(def.cell_size)) {
            log_error("[physics] world: cell size must be above 0.05");
            def.cell_size = 4.0f;
        }
        def.solver_iterations = std::clamp(def.solver_iterations, 1, 100);
        if (!(def.character_skin > 0.0f)) def.character_skin = 0.005f;
    }

    // -- Handles --

    Body* get(BodyId id) {
        // index1 is the slot number plus one, so a zeroed id means no body.
        if (id.index1 == 0 || id.index1 > bodies.size()) return nullptr;
        Body& b = bodies[id.index1 - 1];
        return b.alive && b.generation == id.generation ? &b : nullptr;
    }
    const Body* get(BodyId id) const { return const_cast<Impl*>(this)->get(id); }
    Body* get_or_log(BodyId id, const char* where) {
        Body* b = get(id);
        if (!b) log_error(std::string("[physics] ") + where + ": no such body");
        return b;
    }
    const Body* get_or_log(BodyId id, const char* where) const {
        return const_cast<Impl*>(this)->get_or_log(id, where);
    }
    BodyId id_of(uint32_t i) const { return {i + 1, bodies[i].generation}; }
    // The reference must be to an element of bodies, not to a copy, since the slot comes from its
    // address.
    uint32_t index_of(const Body& b) const { return uint32_t(&b - bodies.data()); }

    bool layers_collide(int a, int b) const { return (layer_masks[a] >> b) & 1u; }

    // -- Grid --

    int cell_of(float v) const {
        // Floor rather than truncation, so the cells on both sides of zero have the same size.
        // With cells of 4, -1 falls in cell -1, 3.9 in cell 0 and 5 in cell 1.
        float c = std::floor(v / def.cell_size);
        // Converting an out of range float to int is undefined, so the limits are checked first.
        // Written as negations, they also send NaN to the lower limit.
        if (!(c > -kCellLimit)) return -kCellLimit;
        if (!(c < kCellLimit)) return kCellLimit;
        return int(c);
    }
    // Going through uint32_t matters for negative cells: a plain widening of z = -1 would set the
    // upper 32 bits and wipe out x.
    static uint64_t key_of(int x, int z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }

    CellRange range_of(const ShapeBounds& b) const {
        ShapeBounds g = grow(b, kGridMargin);
        CellRange r;
        r.x0 = cell_of(g.lo.x);
        r.z0 = cell_of(g.lo.z);
        r.x1 = cell_of(g.hi.x);
        r.z1 = cell_of(g.hi.z);
        // Counted in 64 bits because a clamped range can be two million cells on a side. 16 by 16
        // cells is 256 and still goes in the grid; 16 by 17 goes in the big list.
        r.big = int64_t(r.x1 - r.x0 + 1) * int64_t(r.z1 - r.z0 + 1) > kBigCells;
        return r;
    }

    // The bounds must be current and the body not in the grid yet, or it would be listed twice.
    void grid_insert(uint32_t i) {
        Body& b = bodies[i];
        CellRange r = range_of(b.bounds);
        r.in_grid = true;
        if (r.big) {
            big.push_back(i);
        } else {
            for (int x = r.x0; x <= r.x1; ++x)
                for (int z = r.z0; z <= r.z1; ++z) cells[key_of(x, z)].push_back(i);
            if (!grid_used) {
                gx0 = r.x0, gz0 = r.z0, gx1 = r.x1, gz1 = r.z1;
                grid_used = true;
            } else {
                // The used area only widens. Removing bodies leaves it as it is, which costs some
                // empty lookups but misses nothing.
                gx0 = std::min(gx0, r.x0), gz0 = std::min(gz0, r.z0);
                gx1 = std::max(gx1, r.x1), gz1 = std::max(gz1, r.z1);
            }
        }
        b.cells = r;
    }

    void grid_remove(uint32_t i) {
        CellRange& r = bodies[i].cells;
        if (!r.in_grid) return;
        // Fills the hole with the last entry instead of shifting the rest. The order in a cell is
        // lost, which is fine because results are sorted later.
        auto drop = [i](std::vector<uint32_t>& v) {
            auto it = std::find(v.begin(), v.end(), i);
            if (it != v.end()) {
                *it = v.back();
                v.pop_back();
            }
        };
        if (r.big) {
            drop(big);
        } else {
            for (int x = r.x0; x <= r.x1; ++x)
                for (int z = r.z0; z <= r.z1; ++z) {
                    auto it = cells.find(key_of(x, z));
                    if (it != cells.end()) drop(it->second);
                }
        }
        r.in_grid = false;
    }

    void grid_update(uint32_t i) {
        Body& b = bodies[i];
        // A disabled body may be moved too. Only its bounds change then, and set_enabled puts it
        // in the grid when it comes back.
        if (!b.cells.in_grid) return;
        CellRange r = range_of(b.bounds);
        // Moving within the same cells leaves the lists alone, so the usual small step costs no
        // searching.
        if (r == b.cells) return;
        grid_remove(i);
        grid_insert(i);
    }

    uint32_t next_stamp() const {
        if (stamps.size() < bodies.size()) stamps.resize(bodies.size(), 0);
        // Raising the counter makes all old marks stale at once, without clearing them. When it
        // wraps to 0 the marks are cleared for real, and 0 is skipped because it is the value of a
        // fresh mark.
        if (++stamp_now == 0) {
            std::fill(stamps.begin(), stamps.end(), 0);
            stamp_now = 1;
        }
        return stamp_now;
    }

    void collect_cell(int x, int z, uint32_t stamp, std::vector<uint32_t>& out) const {
        auto it = cells.find(key_of(x, z));
        if (it == cells.end()) return;
        for (uint32_t i : it->second)
            if (stamps[i] != stamp) {
                stamps[i] = stamp;
                out.push_back(i);
            }
    }

    // Bodies in the grid whose cells meet `q`, in index order.
    void gather(const ShapeBounds& q, std::vector<uint32_t>& out) const {
        out.clear();
        uint32_t stamp = next_stamp();
        if (grid_used) {
            // Clipping to the used area keeps a huge query from looking up cells that never held
            // anything.
            int x0 = std::max(cell_of(q.lo.x), gx0), z0 = std::max(cell_of(q.lo.z), gz0);
            int x1 = std::min(cell_of(q.hi.x), gx1), z1 = std::min(cell_of(q.hi.z), gz1);
            if (x0 <= x1 && z0 <= z1) {
                // Past this many cells it is cheaper to list every body in the grid. That list,
                // like the big one, can hold bodies far from q, so callers must still test bounds
                // or shapes.
                if (int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1) > 4096) {
                    for (uint32_t i = 0; i < bodies.size(); ++i)
                        if (bodies[i].alive && bodies[i].cells.in_grid && !bodies[i].cells.big)
                            out.push_back(i);
                } else {
                    for (int x = x0; x <= x1; ++x)
                        for (int z = z0; z <= z1; ++z) collect_cell(x, z, stamp, out);
                }
            }
        }
        // A big body is in no cell, so adding the whole list cannot make duplicates.
        out.insert(out.end(), big.begin(), big.end());
        // Sorting hides the order of cells and list entries, so the same world gives the same
        // order of contacts.
        std::sort(out.begin(), out.end());
    }

    // Walks the grid cells along a ray in XZ, each widened by `pad` cells, calling
    // visit(index) for each body not yet seen and then done(t_exit) after each cell; done() returning
    // true stops the walk. Bodies in the big list are visited first.
    template <class Visit, class Done>
    void walk_ray(vec3 o, vec3 d, float max_t, int pad, Visit&& visit, Done&& done) const {
        uint32_t stamp = next_stamp();
        for (uint32_t i : big) visit(i);
        if (!grid_used) return;
        float cs = def.cell_size;
        // Cuts the ray to the stretch inside the used area, one axis at a time. An empty stretch
        // means it misses the grid.
        float t0 = 0.0f, t1 = max_t;
        float lo[2] = {float(gx0 - pad) * cs, float(gz0 - pad) * cs};
        float hi[2] = {float(gx1 + 1 + pad) * cs, float(gz1 + 1 + pad) * cs};
        float oo[2] = {o.x, o.z}, dd[2] = {d.x, d.z};
        for (int k = 0; k < 2; ++k) {
            // A ray with no motion on this axis would divide by zero. It is either between the two
            // borders for its whole length or never.
            if (dd[k] == 0.0f) {
                if (oo[k] < lo[k] || oo[k] > hi[k]) return;
                continue;
            }
            float ta = (lo[k] - oo[k]) / dd[k], tb = (hi[k] - oo[k]) / dd[k];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
        if (t0 > t1) return;
        vec3 p = o + d * t0;
        // Rounding can put a point on the border just outside the area, so the start cell is
        // clamped back in.
        int ix = std::clamp(cell_of(p.x), gx0 - pad, gx1 + pad);
        int iz = std::clamp(cell_of(p.z), gz0 - pad, gz1 + pad);
        constexpr float inf = std::numeric_limits<float>::infinity();
        int sx = d.x > 0.0f ? 1 : -1, sz = d.z > 0.0f ? 1 : -1;
        float tx = inf, tz = inf, dtx = inf, dtz = inf;
        if (d.x != 0.0f) {
            // Distance along the ray to the first X border, and below it the distance between
            // borders. With cells of 4, a start at x = 1 and d.x = 0.5, the first crossing is at
            // (4 - 1) / 0.5 = 6 and the next one 8 later.
            tx = (float(ix + (d.x > 0.0f ? 1 : 0)) * cs - o.x) / d.x;
            dtx = cs / std::abs(d.x);
        }
        if (d.z != 0.0f) {
            tz = (float(iz + (d.z > 0.0f ? 1 : 0)) * cs - o.z) / d.z;
            dtz = cs / std::abs(d.z);
        }
        // Each round moves one cell on one axis and a straight ray does not turn back, so width
        // plus depth is enough. The limit also ends the loop if rounding spoils the distances.
        int limit = (gx1 - gx0 + 2 * pad + 3) + (gz1 - gz0 + 2 * pad + 3);
        for (int n = 0; n < limit; ++n) {
            scratch_ray.clear();
            // With a pad of 1 this looks at the 3 by 3 block around the cell. The stamp drops
            // bodies already seen from the previous block.
            for (int x = ix - pad; x <= ix + pad; ++x)
                for (int z = iz - pad; z <= iz + pad; ++z) collect_cell(x, z, stamp, scratch_ray);
            std::sort(scratch_ray.begin(), scratch_ray.end());
            for (uint32_t i : scratch_ray) visit(i);
            // A vertical ray has both crossings at infinity, so t_exit is t1 and the walk ends
            // after this one cell.
            float t_exit = std::min({tx, tz, t1});
            if (done(t_exit) || t_exit >= t1) return;
            if (tx < tz) {
                ix += sx;
                tx += dtx;
            } else {
                iz += sz;
                tz += dtz;
            }
        }
    }
    // Refilled for each cell while visit runs over it, so visit must not start another ray walk.
    mutable std::vector<uint32_t> scratch_ray;

    // -- Queries --

    bool accept(const Body& b, uint32_t mask, bool triggers) const {
        return b.enabled && ((mask >> b.layer) & 1u) && (triggers || !b.trigger);
    }

    // Bodies whose interiors overlap `probe` at `pose`, oldest first.
    std::vector<BodyId> overlapping(const Shape& probe, const BodyPose& pose, uint32_t mask, bool triggers) const {
        ShapeBounds q = shape_bounds(probe, pose);
        gather(q, near_query);
        std::vector<std::pair<uint64_t, uint32_t>> found;
        for (uint32_t i : near_query) {
            const Body& b = bodies[i];
            // The grid only says the cells are shared. The cheap box test comes before the exact
            // shape test.
            if (!accept(b, mask, triggers) || !b.bounds.overlaps(q)) continue;
            if (shapes_overlap(probe, pose, b.shape, b.pose())) found.push_back({b.serial, i});
        }
        // The serial is the first half of each entry and unique, which gives the oldest-first
        // order.
        std::sort(found.begin(), found.end());
        std::vector<BodyId> out;
        for (auto& f : found) out.push_back(id_of(f.second));
        return out;
    }

    // At equal distance the older body wins, so the answer does not depend on the order of visits.
    static bool nearer(float d, uint64_t serial, float best_d, uint64_t best_serial) {
        return d < best_d || (d == best_d && serial < best_serial);
    }

    std::optional<RaycastHit> cast_nearest(vec3 o, float radius, vec3 d, float max_dist, uint32_t mask,
                                           bool triggers) const {
        std::optional<RaycastHit> best;
        uint64_t best_serial = 0;
        // How many cells the sphere can reach sideways from its centre line. Radius 1 in cells of
        // 4 gives ceil(1.01 / 4) = 1; a plain ray needs none.
        int pad = radius > 0.0f ? int(std::ceil((radius + kGridMargin) / def.cell_size)) : 0;
        // The walk may stop once the best hit lies before the exit of the current cell, as bodies
        // not yet seen can only be hit later. A hit exactly at the exit goes on, since an older
        // body might tie with it.
        walk_ray(
            o, d, max_dist, pad,
            [&](uint32_t i) {
                const Body& b = bodies[i];
                if (!accept(b, mask, triggers)) return;
                auto h = radius > 0.0f ? sphere_cast_shape(b.shape, b.pose(), o, radius, d, max_dist)
                                       : raycast_shape(b.shape, b.pose(), o, d, max_dist);
                if (!h) return;
                if (!best || nearer(h->distance, b.serial, best->distance, best_serial)) {
                    best = RaycastHit{id_of(i), h->point, h->normal, h->distance, b.user};
                    best_serial = b.serial;
                }
            },
            [&](float t_exit) { return best && best->distance < t_exit; });
        return best;
    }

    // -- Bodies --

    void update_bounds(uint32_t i) {
        Body& b = bodies[i];
        b.bounds = shape_bounds(b.shape, b.pose());
        grid_update(i);
    }

    void update_mass(Body& b, float mass) {
        // Other kinds get zero inverses, so the same impulse formulas leave them unmoved. For a
        // dynamic body the mass must be above zero, which create_body sees to.
        if (b.kind != BodyKind::dynamic) {
            b.mass = b.inv_mass = 0.0f;
            b.inv_inertia = vec3(0.0f);
            return;
        }
        b.mass = mass;
        b.inv_mass = 1.0f / mass;
        vec3 inertia = inertia_of(b.shape, mass);
        b.inv_inertia = b.fixed_rotation ? vec3(0.0f) : 1.0f / inertia;
    }

    // Turns the local diagonal into world axes as R D R transposed. The local values stay fixed
    // while rot changes.
    void refresh_inertia_world(Body& b) {
        glm::mat3 r = glm::mat3_cast(b.rot);
        glm::mat3 d(0.0f);
        d[0][0] = b.inv_inertia.x;
        d[1][1] = b.inv_inertia.y;
        d[2][2] = b.inv_inertia.z;
        b.inv_inertia_world = r * d * glm::transpose(r);
    }

    // Does nothing for other kinds, so callers need not check. Clearing still_time gives the body
    // the full wait before it can sleep again.
    void wake_body(Body& b) {
        if (b.kind != BodyKind::dynamic) return;
        b.sleeping = false;
        b.still_time = 0.0f;
    }

    // Wakes sleeping dynamic bodies near a region whose solid geometry changed.
    void wake_in(const ShapeBounds& region) {
        // A body may rest with a small gap under it, so the region is widened by the contact
        // distance to reach it.
        ShapeBounds q = grow(region, kSpeculative);
        gather(q, near_query);
        for (uint32_t i : near_query) {
            Body& b = bodies[i];
            if (b.kind == BodyKind::dynamic && b.sleeping && b.bounds.overlaps(q)) wake_body(b);
        }
    }

    void emit(const Pair& p, bool enter) {
        events.push_back({p.trigger_side, p.other, p.user_a, p.user_b, enter});
    }

    // Ends every trigger overlap of body i now, with exit events in pair order.
    void end_pairs(uint32_t i) {
        // Run this before a body is destroyed or disabled. With the pair gone from the list, the
        // next step does not report the same exit again.
        auto it = std::remove_if(pairs.begin(), pairs.end(), [&](const Pair& p) {
            if (p.trigger_index != i && p.other_index != i) return false;
            emit(p, false);
            return true;
        });
        pairs.erase(it, pairs.end());
    }

    // r runs from the body's centre to the point of the push, in world axes, and inv_inertia_world
    // must be fresh. Pushing through the centre gives no spin.
    void apply_impulse(Body& b, vec3 impulse, vec3 r) {
        b.vel += impulse * b.inv_mass;
        b.spin += b.inv_inertia_world * glm::cross(r, impulse);
    }

    // -- Characters --

    void character_segment(const Body& c, vec3 pos, vec3& a, vec3& b) const {
        // Distance from the middle to the centre of each round end. Height 1.8 and radius 0.3 give
        // 0.6; a capsule that is really a sphere gives 0, a segment of one point.
        float half = std::max(0.5f * c.shape.height - c.shape.radius, 0.0f);
        a = pos - vec3(0.0f, half, 0.0f);
        b = pos + vec3(0.0f, half, 0.0f);
    }

    // Characters block each other as well, while triggers are walked through. The index check
    // keeps a character from hitting itself.
    bool blocks_character(const Body& c, uint32_t ci, uint32_t i) const {
        const Body& b = bodies[i];
        return i != ci && b.enabled && b.solid() && layers_collide(c.layer, b.layer);
    }

    SweepBest sweep_character(const Body& c, uint32_t ci, vec3 pos, vec3 dir, float dist) {
        SweepBest best;
        // The sweep uses a capsule fattened by the skin, so the real one stops a little short of
        // the surface and the next sweep does not start inside it.
        float R = c.shape.radius + def.character_skin;
        vec3 a, b;
        character_segment(c, pos, a, b);
        // The box has to cover the start, the end and all between, or a fast move could skip a
        // thin body in the middle.
        ShapeBounds q = grow(unite({glm::min(a, b), glm::max(a, b)},
                                   {glm::min(a, b) + dir * dist, glm::max(a, b) + dir * dist}),
                             R + kGridMargin);
        gather(q, near_move);
        for (uint32_t i : near_move) {
            if (!blocks_character(c, ci, i)) continue;
            const Body& o = bodies[i];
            if (!o.bounds.overlaps(q)) continue;
            CapsuleSweep s = sweep_capsule(a, b, R, dir, dist, o.shape, o.pose());
            if (s.state == CapsuleSweep::inside) {
                // Rounding left it a hair inside: only moving further in counts, as a touch now.
                auto pen = capsule_penetration(a, b, R, o.shape, o.pose());
                // The normal points out of the other body. Moving out or along it is let through,
                // so a character that is a hair inside does not get stuck.
                if (!pen || glm::dot(dir, pen->normal) >= -1e-6f) continue;
                s.state = CapsuleSweep::hit;
                s.distance = 0.0f;
                s.normal = pen->normal;
                vec3 on_s, on_o;
                if (o.shape.kind == ShapeKind::box) {
                    closest_segment_box(a, b, o.pos, o.rot, o.shape.half_extents, on_s, on_o);
                    s.point = on_o;
                } else {
                    // Without a closest point to hand, the middle of the segment moved back along
                    // the normal by the radius stands for the touching point.
                    s.point = 0.5f * (a + b) - pen->normal * c.shape.radius;
                }
            }
            if (s.state != CapsuleSweep::hit) continue;
            // Touching and moving along the surface (rounding makes it look like a touch on a curved
            // edge): a convex body cannot be entered that way.
            if (s.distance < 1e-5f && glm::dot(dir, s.normal) > -1e-5f) continue;
            if (!best.hit || nearer(s.distance, o.serial, best.distance, best.serial)) {
                best = {true, s.distance, s.normal, s.point, i, o.serial};
            }
        }
        return best;
    }

    void push_out_character(const Body& c, uint32_t ci, vec3& pos) {
        float R = c.shape.radius + def.character_skin;
        // Getting out of one body can push the capsule into the next, so a few rounds are made,
        // ending early when nothing moved it.
        for (int iter = 0; iter < kDepenetrateIterations; ++iter) {
            vec3 a, b;
            character_segment(c, pos, a, b);
            gather(grow({glm::min(a, b), glm::max(a, b)}, R + kGridMargin), near_move);
            bool pushed = false;
            for (uint32_t i : near_move) {
                if (!blocks_character(c, ci, i)) continue;
                const Body& o = bodies[i];
                // An earlier push in this same round has moved pos, so the segment is worked out
                // again before each test.
                character_segment(c, pos, a, b);
                auto pen = capsule_penetration(a, b, R, o.shape, o.pose());
                if (!pen || pen->depth <= 1e-6f) continue;
                pos += pen->normal * pen->depth;
                pushed = true;
            }
            if (!pushed) break;
        }
    }

    void push_dynamic(Body& b, vec3 point, vec3 normal, vec3 char_velocity) {
        // The normal points from the body to the character, so the push goes the other way.
        vec3 dir = -normal;
        float target = glm::dot(char_velocity, dir);
        if (!(target > 0.0f)) return;
        refresh_inertia_world(b);
        vec3 r = point - b.pos;
        float vn = glm::dot(b.vel + glm::cross(b.spin, r), dir);
        // The push only tops up the speed at the touching point. A body already moving away at
        // that speed gets nothing, so pushing on each frame does not build up speed.
        if (vn >= target) return;
        vec3 rn = glm::cross(r, dir);
        // How easily the touching point moves along dir, from mass and spin together. For mass 10
        // hit through its centre this is 0.1; to reach speed 2 from rest takes an impulse of 2 /
        // 0.1 = 20.
        float k = b.inv_mass + glm::dot(rn, b.inv_inertia_world * rn);
        if (!(k > 0.0f)) return;
        wake_body(b);
        apply_impulse(b, dir * ((target - vn) / k), r);
        b.vel = clamp_length(b.vel, kMaxSpeed);
        b.spin = clamp_length(b.spin, kMaxSpin);
    }

    CharacterMove move_character(uint32_t ci, vec3 displacement) {
        Body& c = bodies[ci];
        CharacterMove out;
        vec3 start = c.pos;
        vec3 pos = c.pos;
        // The sweep is meant to start from outside, so overlaps made by other bodies moving into
        // the character are undone first. This shift counts in out.moved.
        push_out_character(c, ci, pos);

        vec3 remaining = displacement;
        vec3 planes[kCharacterIterations];
        int plane_count = 0;
        float step_dt = last_dt > 0.0f ? last_dt : 0.02f;
        vec3 char_velocity = displacement / step_dt;
        for (int iter = 0; iter < kCharacterIterations; ++iter) {
            float len = glm::length(remaining);
            if (len < 1e-7f) break;
            vec3 dir = remaining / len;
            SweepBest hit = sweep_character(c, ci, pos, dir, len);
            if (!hit.hit) {
                pos += remaining;
                break;
            }
            pos += dir * hit.distance;
            vec3 n = hit.normal;
            // Sorts the surface by how far its normal points up: steep enough to be a wall, flat
            // enough to stand on, or facing down as a ceiling. One move can set several flags.
            if (n.y >= def.walkable_normal_y) {
                out.grounded = true;
            } else if (n.y <= -def.walkable_normal_y) {
                out.hit_ceiling = true;
            } else {
                out.hit_wall = true;
            }
            Body& o = bodies[hit.index];
            // What it stands on is not pushed; what it walks into is.
            if (o.kind == BodyKind::dynamic && n.y < def.walkable_normal_y)
                push_dynamic(o, hit.point, n, char_velocity);

            // Slide: drop the part into this plane; in a crease of two planes follow their line; a
            // third plane (a corner) stops it.
            vec3 rest = dir * (len - hit.distance);
            // Removes only motion into the plane and leaves motion away from it. Moving (1, -1, 0)
            // against a floor with normal (0, 1, 0) leaves (1, 0, 0).
            auto clip = [](vec3 v, vec3 p) {
                float d = glm::dot(v, p);
                return d < 0.0f ? v - p * d : v;
            };
            vec3 v = clip(rest, n);
            for (int k = 0; k < plane_count; ++k) {
                // The new direction does not enter this earlier plane, so the plane needs no
                // handling.
                if (glm::dot(v, planes[k]) >= -1e-6f) continue;
                vec3 crease = glm::cross(n, planes[k]);
                float cl = glm::length(crease);
                // A cross product this short means the two planes are nearly parallel and have no
                // usable line to follow.
                if (cl < 1e-3f) {
                    v = clip(v, planes[k]);  // the same surface again (a curved edge): clip once more
                    continue;
                }
                crease /= cl;
                // Uses the unclipped rest, so the slide along the crease keeps all the motion that
                // points that way.
                v = crease * glm::dot(rest, crease);
                for (int m = 0; m < plane_count; ++m)
                    if (m != k && glm::dot(v, planes[m]) < -1e-6f) v = vec3(0.0f);
                break;
            }
            if (plane_count < kCharacterIterations) planes[plane_count++] = n;
            // A slide at right angles to the requested move, or back against it, ends here. This
            // also catches the zero vector of a corner and stops jitter between walls.
            if (glm::dot(v, displacement) <= 0.0f) break;
            remaining = v;
        }

        // Ground just below a move that was not upward: step down onto it, so grounded always means
        // standing on it (no hover after landing, no skipping over a small drop).
        if (!out.grounded && displacement.y <= 0.0f) {
            // A jump has an upward displacement and skips this, otherwise the probe would pull the
            // character back to the floor on its first frame.
            SweepBest below = sweep_character(c, ci, pos, vec3(0.0f, -1.0f, 0.0f), def.ground_probe);
            if (below.hit && below.normal.y >= def.walkable_normal_y) {
                pos.y -= below.distance;
                out.grounded = true;
            }
        }
        c.pos = pos;
        c.grounded = out.grounded;
        // The real change of position, which can differ from the request through sliding, pushing
        // out and stepping down.
        out.moved = pos - start;
        update_bounds(ci);
        return out;
    }

    // -- Step --

    void step(float dt);
    void integrate_velocities(float dt);
    void make_contacts(float dt);
    void solve_contacts(float dt);
    void integrate_positions(float dt);
    void update_triggers();
};

// ---- Step ----

void PhysicsWorld::Impl::integrate_velocities(float dt) {
    awake.clear();
    for (uint32_t i = 0; i < bodies.size(); ++i) {
        Body& b = bodies[i];
        if (!b.alive || !b.enabled) continue;
        if (b.kind == BodyKind::kinematic) {
            // A kinematic body is moved by its pose, so its speed is worked out from the change
            // since the last step. Contacts need it to carry or shove what touches the body.
            b.vel = (b.pos - b.prev_pos) / dt;
            quat dq = b.rot * glm::conjugate(b.prev_rot);
            // Both signs of a quaternion are the same rotation. A positive w picks the shorter way
            // round, so a small turn is not read as almost a full one.
            if (dq.w < 0.0f) dq = -dq;
            vec3 v(dq.x, dq.y, dq.z);
            float s = glm::length(v);
            // The vector part has length sin of half the angle, so the angle is 2 atan2(s, w). A
            // quarter turn in 0.5 seconds gives about 1.571 / 0.5 = 3.14 radians per second. No
            // turn has no axis, hence the check.
            b.spin = s > 1e-9f ? v / s * (2.0f * std::atan2(s, dq.w) / dt) : vec3(0.0f);
            continue;
        }
        if (b.kind != BodyKind::dynamic || b.sleeping) continue;
        b.vel += gravity * (b.gravity_scale * dt) + b.force * dt / b.mass;
        b.force = vec3(0.0f);
        // Dividing instead of subtracting keeps strong damping stable: speed shrinks towards zero
        // and cannot flip sign, however long the step.
        b.vel /= 1.0f + dt * b.linear_damping;
        b.spin /= 1.0f + dt * b.angular_damping;
        b.vel = clamp_length(b.vel, kMaxSpeed);
        b.spin = clamp_length(b.spin, kMaxSpin);
        refresh_inertia_world(b);
        awake.push_back(i);
    }
}

void PhysicsWorld::Impl::make_contacts(float dt) {
    contacts.clear();
    // The furthest a point of the body can travel in this step, plus the base distance. The spin
    // part uses half the box diagonal as the longest arm. Speed 10 without spin at dt 0.02 gives
    // 0.02 + 0.2 = 0.22.
    auto margin_of = [&](const Body& b) {
        vec3 ext = 0.5f * (b.bounds.hi - b.bounds.lo);
        return kSpeculative + (glm::length(b.vel) + glm::length(b.spin) * glm::length(ext)) * dt;
    };
    float max_margin = 0.0f;
    for (uint32_t i : awake) max_margin = std::max(max_margin, margin_of(bodies[i]));

    // Fast bodies wake the sleeping ones they are about to touch, so both are solved together.
    std::vector<uint32_t>& near = near_step;
    // Bodies woken in the loop are added behind this count and do not wake others themselves, so a
    // wave of waking spreads over several steps.
    size_t awake_before = awake.size();
    for (size_t k = 0; k < awake_before; ++k) {
        const Body& a = bodies[awake[k]];
        if (a.trigger) continue;
        // A body that is itself nearly still must not wake its neighbours, or a settling pile
        // would keep itself awake.
        if (glm::length(a.vel) < kSleepLinear && glm::length(a.spin) < kSleepAngular) continue;
        ShapeBounds q = grow(a.bounds, margin_of(a) + max_margin);
        gather(q, near);
        for (uint32_t j : near) {
            Body& b = bodies[j];
            if (b.kind != BodyKind::dynamic || !b.sleeping || !b.enabled || b.trigger) continue;
            if (!layers_collide(a.layer, b.layer) || !b.bounds.overlaps(q)) continue;
            wake_body(b);
            // Sleepers were skipped by integrate_velocities, so their world inertia has not been
            // refreshed for this step.
            refresh_inertia_world(b);
            awake.push_back(j);
        }
    }
    // Woken bodies were added at the end. Sorting makes the contact order, and so the solver's
    // result, follow the slots.
    std::sort(awake.begin(), awake.end());

    Manifold m;
    for (uint32_t i : awake) {
        Body& a = bodies[i];
        if (a.trigger) continue;
        float ma = margin_of(a);
        ShapeBounds qa = grow(a.bounds, ma);
        // The other body may be the fast one, and its own margin is not known before it is found,
        // so the search uses the largest of all.
        gather(grow(qa, max_margin), near);
        for (uint32_t j : near) {
            if (j == i) continue;
            Body& b = bodies[j];
            if (!b.enabled || b.trigger || !layers_collide(a.layer, b.layer)) continue;
            bool b_moves = b.kind == BodyKind::dynamic && !b.sleeping;
            float margin = ma;
            if (b_moves) {
                if (j < i) continue;  // the pair was made from b's side
                // The pair is made once for both bodies, so it takes the larger of their margins.
                margin = std::max(ma, margin_of(b));
                if (!grow(a.bounds, margin).overlaps(grow(b.bounds, margin))) continue;
            } else if (!qa.overlaps(b.bounds)) {
                continue;
            }
            collide_shapes(a.shape, a.pose(), b.shape, b.pose(), margin, m);
            // Geometric mean: 0.4 and 0.9 give 0.6, and a frictionless body stays frictionless
            // against anything.
            float friction = std::sqrt(a.friction * b.friction);
            for (int p = 0; p < m.count; ++p) {
                const ContactPoint& cp = m.points[p];
                Contact c;
                c.a = i;
                c.b = j;
                c.b_moves = b_moves;
                c.b_velocity = b_moves || b.kind == BodyKind::kinematic;
                c.sep = cp.separation;
                c.ra = cp.point - a.pos;
                c.rb = cp.point - b.pos;
                c.friction = friction;
                vec3 n = cp.normal;
                // Picks an axis well away from the normal. Crossing with one nearly parallel to it
                // would give a vector too short to normalize.
                vec3 t = std::abs(n.x) < 0.57f ? glm::cross(n, vec3(1, 0, 0)) : glm::cross(n, vec3(0, 1, 0));
                c.dir[0] = n;
                c.dir[1] = glm::normalize(t);
                c.dir[2] = glm::cross(n, c.dir[1]);
                for (int r = 0; r < 3; ++r) {
                    c.spin_a[r] = a.inv_inertia_world * glm::cross(c.ra, c.dir[r]);
                    c.spin_b[r] = b_moves ? b.inv_inertia_world * glm::cross(c.rb, c.dir[r]) : vec3(0.0f);
                    // Inverse of the mass felt at this point along this row. Spin adds to it, so a
                    // hit off centre meets less resistance.
                    float k = a.inv_mass + glm::dot(glm::cross(c.ra, c.dir[r]), c.spin_a[r]);
                    if (b_moves) k += b.inv_mass + glm::dot(glm::cross(c.rb, c.dir[r]), c.spin_b[r]);
                    c.mass[r] = k > 0.0f ? 1.0f / k : 0.0f;
                }
                // Kinematic bodies carry their speed; characters and sleepers stand still.
                vec3 vb = c.b_velocity ? b.vel + glm::cross(b.spin, c.rb) : vec3(0.0f);
                // Speed of a relative to b along the normal; negative means they are closing in.
                float vn0 = glm::dot(a.vel + glm::cross(a.spin, c.ra) - vb, n);
                if (c.sep > 0.0f) {
                    c.target = -c.sep / dt;  // may close the gap this step, no more
                } else {
                    // Overlap beyond the slop is removed bit by bit. At dt 0.02, an overlap of
                    // 0.025 gives 0.2 * 0.02 / 0.02 = 0.2 of outward speed. The cap keeps deep
                    // overlaps from being shot apart.
                    c.target = std::min(kBaumgarte * std::max(-c.sep - kSlop, 0.0f) / dt, kMaxPushOut);
                }
                float e = std::max(a.restitution, b.restitution);
                // Bounce only on touching: a fast body first closes the gap, then bounces off what is left.
                if (vn0 < -kRestitutionSpeed && c.sep <= kSlop) c.target = std::max(c.target, -e * vn0);
                contacts.push_back(c);
            }
        }
    }
}

// Works through the contacts one after another, each seeing the speeds left by the one before, and
// repeats to let impulses spread through stacks. The normal row comes first because it sets the
// limit for the friction rows.
void PhysicsWorld::Impl::solve_contacts(float dt) {
    for (int it = 0; it < def.solver_iterations; ++it) {
        for (Contact& c : contacts) {
            Body& a = bodies[c.a];
            Body& b = bodies[c.b];
            for (int r = 0; r < 3; ++r) {
                vec3 dv = a.vel + glm::cross(a.spin, c.ra);
                if (c.b_velocity) dv -= b.vel + glm::cross(b.spin, c.rb);
                float v = glm::dot(dv, c.dir[r]);
                float j;
                if (r == 0) {
                    // The running total is kept at zero or above, not the single change. A later
                    // pass can so take back part of an earlier push, yet the contact never pulls
                    // the bodies together.
                    j = std::max(c.j[0] + c.mass[0] * (c.target - v), 0.0f);
                } else {
                    // Friction can hold as much as the normal impulse found so far allows,
                    // separately on each tangent.
                    float limit = c.friction * c.j[0];
                    j = std::clamp(c.j[r] - c.mass[r] * v, -limit, limit);
                }
                // Only the difference to what was already applied goes into the speeds.
                float dj = j - c.j[r];
                c.j[r] = j;
                a.vel += c.dir[r] * (dj * a.inv_mass);
                a.spin += c.spin_a[r] * dj;
                // A kinematic or sleeping b takes no impulse; it acts as if infinitely heavy.
                if (c.b_moves) {
                    b.vel -= c.dir[r] * (dj * b.inv_mass);
                    b.spin -= c.spin_b[r] * dj;
                }
            }
        }
    }
}

// Runs after the solver, so positions use the solved speeds. Going through awake leaves sleepers
// untouched.
void PhysicsWorld::Impl::integrate_positions(float dt) {
    for (uint32_t i : awake) {
        Body& b = bodies[i];
        b.vel = clamp_length(b.vel, kMaxSpeed);
        b.spin = clamp_length(b.spin, kMaxSpin);
        b.pos += b.vel * dt;
        if (b.spin != vec3(0.0f)) {
            // The speed of change of a rotation is half the spin, as a quaternion with no real
            // part, times the rotation. Adding that leaves the length a little off 1, hence the
            // normalize.
            quat w(0.0f, b.spin.x, b.spin.y, b.spin.z);
            quat q = b.rot + (w * b.rot) * (0.5f * dt);
            b.rot = glm::normalize(q);
        }
        update_bounds(i);
        if (glm::length(b.vel) < kSleepLinear && glm::length(b.spin) < kSleepAngular) {
            b.still_time += dt;
            if (b.still_time >= kSleepTime) {
                b.sleeping = true;
                // Leftover speed is cleared, or it would come back as a jolt when the body wakes.
                b.vel = b.spin = vec3(0.0f);
            }
        } else {
            b.still_time = 0.0f;
        }
    }
    // Done after the speeds were worked out from the old poses, so the next step sees only moves
    // made from here on.
    for (Body& b : bodies) {
        if (!b.alive || b.kind != BodyKind::kinematic) continue;
        b.prev_pos = b.pos;
        b.prev_rot = b.rot;
    }
}

// Finds all trigger overlaps from scratch and compares them with the sorted list of the last step.
// Static bodies are not a starting point, so a static trigger and a static body never form a pair.
void PhysicsWorld::Impl::update_triggers() {
    new_pairs.clear();
    std::vector<uint32_t>& near = near_step;
    for (uint32_t i = 0; i < bodies.size(); ++i) {
        const Body& a = bodies[i];
        if (!a.alive || !a.enabled || !a.moving_kind()) continue;
        gather(a.bounds, near);
        for (uint32_t j : near) {
            if (j == i) continue;
            const Body& b = bodies[j];
            if (!b.enabled || !(a.trigger || b.trigger)) continue;
            // Two moving bodies would be met from both sides. A static one is met from the moving
            // side alone, so it must not be skipped.
            if (b.moving_kind() && j < i) continue;  // found from b's side
            if (!layers_collide(a.layer, b.layer) || !a.bounds.overlaps(b.bounds)) continue;
            if (!shapes_overlap(a.shape, a.pose(), b.shape, b.pose())) continue;
            // The trigger side is the trigger; of two triggers, the older.
            bool a_side = a.trigger && (!b.trigger || a.serial < b.serial);
            uint32_t ti = a_side ? i : j, oi = a_side ? j : i;
            Pair p;
            p.lo = std::min(a.serial, b.serial);
            p.hi = std::max(a.serial, b.serial);
            p.trigger_index = ti;
            p.other_index = oi;
            p.trigger_side = id_of(ti);
            p.other = id_of(oi);
            p.user_a = bodies[ti].user;
            p.user_b = bodies[oi].user;
            new_pairs.push_back(p);
        }
    }
    std::sort(new_pairs.begin(), new_pairs.end());
    // Walks both sorted lists side by side. A pair in the old list alone has ended, one in the new
    // list alone has begun, and one in both gives no event. Old A, B and new B, C give exit A and
    // enter C.
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < new_pairs.size()) {
        if (j == new_pairs.size() || (i < pairs.size() && pairs[i] < new_pairs[j])) {
            emit(pairs[i++], false);
        } else if (i == pairs.size() || new_pairs[j] < pairs[i]) {
            emit(new_pairs[j++], true);
        } else {
            ++i, ++j;
        }
    }
    // The old list becomes the buffer for the next step and keeps its memory.
    pairs.swap(new_pairs);
}

// The order matters: contacts need the new speeds and fresh inertias, the solver needs the
// contacts, and triggers are tested where the bodies end up.
void PhysicsWorld::Impl::step(float dt) {
    last_dt = dt;
    integrate_velocities(dt);
    make_contacts(dt);
    solve_contacts(dt);
    integrate_positions(dt);
    update_triggers();
}

// ---- Public ----

PhysicsWorld::PhysicsWorld(const WorldDef& def) : impl_(std::make_unique<Impl>(def)) {}
// Defined here because the unique_ptr can only delete Impl where its full type is known.
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::create_body(const BodyDef& def) {
    Impl& w = *impl_;
    uint32_t i;
    if (!w.free_slots.empty()) {
        i = w.free_slots.back();
        w.free_slots.pop_back();
    } else {
        i = uint32_t(w.bodies.size());
        w.bodies.emplace_back();
    }
    Impl::Body& b = w.bodies[i];
    // Read before the reset below, which would set it back to 0 and make old ids of this slot
    // match again.
    uint32_t generation = b.generation + 1;
    b = Impl::Body{};
    b.generation = generation;
    b.alive = true;
    b.serial = w.next_serial++;
    b.kind = def.kind;
    b.shape = checked_shape(def.shape, def.kind, "create_body");
    b.trigger = def.is_trigger;
    b.enabled = def.enabled;
    b.layer = def.layer;
    if (def.layer < 0 || def.layer >= kLayerCount) {
        log_error("[physics] create_body: layer must be 0..31");
        b.layer = 0;
    }
    b.user = def.user;
    b.pos = finite(def.position) ? def.position : vec3(0.0f);
    quat q = def.rotation;
    // Normalizing needs a length, so a zero quaternion becomes no rotation, as a non-finite one
    // does.
    b.rot = finite(q) && glm::length(q) > 1e-6f ? glm::normalize(q) : quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (!finite(def.position) || !finite(q)) log_error("[physics] create_body: pose is not finite");
    b.prev_pos = b.pos;
    b.prev_rot = b.rot;
    b.linear_damping = std::max(def.linear_damping, 0.0f);
    b.angular_damping = std::max(def.angular_damping, 0.0f);
    b.friction = std::max(def.friction, 0.0f);
    b.restitution = std::clamp(def.restitution, 0.0f, 1.0f);
    b.gravity_scale = def.gravity_scale;
    b.fixed_rotation = def.fixed_rotation;
    float mass = def.mass;
    if (def.kind == BodyKind::dynamic && !(mass > 0.0f && std::isfinite(mass))) {
        log_error("[physics] create_body: mass must be positive");
        mass = 1.0f;
    }
    // Must come after kind, shape and fixed_rotation are set, since the inertia depends on all
    // three.
    w.update_mass(b, mass);
    if (def.kind == BodyKind::dynamic) {
        b.vel = finite(def.velocity) ? def.velocity : vec3(0.0f);
        b.spin = finite(def.angular_velocity) && !b.fixed_rotation ? def.angular_velocity : vec3(0.0f);
    }
    b.bounds = shape_bounds(b.shape, b.pose());
    if (b.enabled) {
        w.grid_insert(i);
        // Solid geometry appearing next to sleepers can change what they rest on. A dynamic body
        // wakes them by moving towards them in a step instead.
        if (b.solid() && b.kind != BodyKind::dynamic) w.wake_in(b.bounds);
    }
    return w.id_of(i);
}

// An id that is no longer valid is ignored without a log, so destroying a body twice does no harm.
void PhysicsWorld::destroy_body(BodyId id) {
    Impl& w = *impl_;
    Impl::Body* b = w.get(id);
    if (!b) return;
    uint32_t i = w.index_of(*b);
    // First of all, while the body still counts as alive, so its exit events are in the list
    // before the slot can be reused.
    w.end_pairs(i);
    bool was_in = b->cells.in_grid;
    w.grid_remove(i);
    // The generation is left alone until the slot is reused; until then alive is what makes the
    // old id fail.
    b->alive = false;
    if (was_in && b->solid()) w.wake_in(b->bounds);
    w.free_slots.push_back(i);
}

bool PhysicsWorld::is_valid(BodyId id) const {
    return impl_->get(id) != nullptr;
}

// Places the body at once, without a sweep and without changing its stored speed. For a kinematic
// body the next step turns the move into speed.
void PhysicsWorld::set_pose(BodyId id, vec3 position, quat rotation) {
    Impl& w = *impl_;
    Impl::Body* b = w.get_or_log(id, "set_pose");
    if (!b) return;
    if (!finite(position) || !finite(rotation) || glm::length(rotation) < 1e-6f) {
        log_error("[physics] set_pose: pose is not finite");
        return;
    }
    rotation = glm::normalize(rotation);
    // Writing the same pose every frame therefore wakes nothing.
    if (same_pose(b->pos, b->rot, position, rotation)) return;
    // Kept because bodies resting at the old place lose their support and must wake too, not just
    // those at the new one.
    ShapeBounds old = b->bounds;
    bool moved = b->pos != position || b->kind != BodyKind::character;
    b->pos = position;
    b->rot = rotation;
    if (!moved) return;  // a character turning changes nothing in the world
    uint32_t i = w.index_of(*b);
    w.update_bounds(i);
    if (b->kind == BodyKind::dynamic) {
        w.wake_body(*b);
    } else if (b->solid() && b->cells.in_grid) {
        w.wake_in(unite(old, b->bounds));
    }
}

vec3 PhysicsWorld::position(BodyId id) const {
    const auto* b = impl_->get_or_log(id, "position");
    return b ? b->pos : vec3(0.0f);
}

quat PhysicsWorld::rotation(BodyId id) const {
    const auto* b = impl_->get_or_log(id, "rotation");
    return b ? b->rot : quat(1.0f, 0.0f, 0.0f, 0.0f);
}

BodyPose PhysicsWorld::pose(BodyId id) const {
    const auto* b = impl_->get_or_log(id, "pose");
    return b ? BodyPose{b->pos, b->rot} : BodyPose{};
}

void PhysicsWorld::set_enabled(BodyId id, bool enabled) {
    Impl& w = *impl_;
    Impl::Body* b = w.get_or_log(id, "set_enabled");
    // Setting the state it already has must stop here: inserting into the grid a second time would
    // list the body twice.
    if (!b || b->enabled == enabled) return;
    uint32_t i = w.index_of(*b);
    b->enabled = enabled;
    if (!enabled) {
        w.end_pairs(i);
        w.grid_remove(i);
        if (b->solid()) w.wake_in(b->bounds);
    } else {
        b->bounds = shape_bounds(b->shape, b->pose());
        w.grid_insert(i);
        // Poses set while it was off must not be read as one fast move in the next step.
        b->prev_pos = b->pos;
        b->prev_rot = b->rot;
        if (b->kind == BodyKind::dynamic)
            w.wake_body(*b);
        else if (b->solid())
            w.wake_in(b->bounds);
    }
}

bool PhysicsWorld::is_enabled(BodyId id) const {
    const auto* b = impl_->get_or_log(id, "is_enabled");
    return b && b->enabled;
}

void PhysicsWorld::set_layer(BodyId id, int layer) {
    Impl::Body* b = impl_->get_or_log(id, "set_layer");
    if (!b) return;
    if (layer < 0 || layer >= kLayerCount) {
        log_error("[physics] set_layer: layer must be 0..31");
        return;
    }
    b->layer = layer;
    // A new layer can remove what the body rests on, which a sleeper would not notice.
    impl_->wake_body(*b);
}

int PhysicsWorld::layer(BodyId id) const {
    const auto* b = impl_->get_or_log(id, "layer");
    return b ? b->layer : 0;
}

void PhysicsWorld::set_shape(BodyId id, const Shape& shape) {
    Impl& w = *impl_;
    Impl::Body* b = w.get_or_log(id, "set_shape");
    if (!b) return;
    ShapeBounds old = b->bounds;
    b->shape = checked_shape(shape, b->kind, "set_shape");
    if (b->kind == BodyKind::dynamic) {
        // The mass stays; the inertia is worked out anew because it depends on the shape.
        w.update_mass(*b, b->mass);
        w.wake_body(*b);
    }
    uint32_t i = w.index_of(*b);
    w.update_bounds(i);
    if (b->solid() && b->cells.in_grid && b->kind != BodyKind::dynamic) w.wake_in(unite(old, b->bounds));
}

const Shape& PhysicsWorld::shape(BodyId id) const {
    // Static, so the reference returned for a bad id stays valid after the call.
    static const Shape none;
    const auto* b = impl_->get_or_log(id, "shape");
    return b ? b->shape : none;
}

void PhysicsWorld::set_user(BodyId id, uint64_t user) {
    if (auto* b = impl_->get_or_log(id, "set_user")) b->user = user;
}

uint64_t PhysicsWorld::user(BodyId id) const {
    const auto* b = impl_->get_or_log(id, "user");
    return b ? b->user : 0;
}

BodyKind PhysicsWorld::kind(BodyId id) const {
    const auto* b = impl_->get_or_log(id, "kind");
    return b ? b->kind : BodyKind::static_body;
}

bool PhysicsWorld::is_trigger(BodyId id) const {
    const auto* b = impl_->get_or_log(id, "is_trigger");
    return b && b->trigger;
}

size_t PhysicsWorld::body_count() const {
    // A slot is either in use or in the free list, so the difference is the number of live bodies,
    // disabled ones included.
    return impl_->bodies.size() - impl_->free_slots.size();
}

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        log_error("[physics] set_layers_collide: layers must be 0..31");
        return;
    }
    uint32_t* m = impl_->layer_masks;
    if (collide) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return impl_->layers_collide(a, b);
}

namespace {
// Makes dir a unit vector in place, so that distances along it are real lengths. A negative
// max_dist returns false without a log, as it simply can hit nothing; infinity is allowed.
bool check_cast(vec3 origin, vec3& dir, float max_dist, float radius, const char* where) {
    float len = glm::length(dir);
    if (!finite(origin) || !finite(dir) || !(len > 1e-6f) || std::isnan(max_dist) || !(radius >= 0.0f) ||
        !std::isfinite(radius)) {
        log_error(std::string("[physics] ") + where + ": bad origin, direction or radius");
        return false;
    }
    if (std::abs(len - 1.0f) > 1e-5f) dir /= len;  // a unit direction is used as given, bit for bit
    return max_dist >= 0.0f;
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(vec3 origin, vec3 dir, float max_dist, uint32_t mask,
                                                bool hit_triggers) const {
    if (!check_cast(origin, dir, max_dist, 0.0f, "raycast")) return std::nullopt;
    return impl_->cast_nearest(origin, 0.0f, dir, max_dist, mask, hit_triggers);
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(vec3 origin, vec3 dir, float max_dist, uint32_t mask,
                                                  bool hit_triggers) const {
    std::vector<RaycastHit> hits;
    if (!check_cast(origin, dir, max_dist, 0.0f, "raycast_all")) return hits;
    const Impl& w = *impl_;
    std::vector<uint64_t> serials;
    // The done callback never stops the walk, as every hit along the ray is wanted. Cells come in
    // ray order but hits inside them do not, hence the sort below.
    w.walk_ray(
        origin, dir, max_dist, 0,
        [&](uint32_t i) {
            const Impl::Body& b = w.bodies[i];
            if (!w.accept(b, mask, hit_triggers)) return;
            if (auto h = raycast_shape(b.shape, b.pose(), origin, dir, max_dist))
                hits.push_back({w.id_of(i), h->point, h->normal, h->distance, b.user});
        },
        [](float) { return false; });
    std::sort(hits.begin(), hits.end(), [&](const RaycastHit& a, const RaycastHit& b) {
        uint64_t sa = w.bodies[a.body.index1 - 1].serial, sb = w.bodies[b.body.index1 - 1].serial;
        return Impl::nearer(a.distance, sa, b.distance, sb);
    });
    return hits;
}

// A radius of exactly 0 is accepted and behaves as a raycast.
std::optional<RaycastHit> PhysicsWorld::sphere_cast(vec3 origin, float radius, vec3 dir, float max_dist,
                                                    uint32_t mask, bool hit_triggers) const {
    if (!check_cast(origin, dir, max_dist, radius, "sphere_cast")) return std::nullopt;
    return impl_->cast_nearest(origin, radius, dir, max_dist, mask, hit_triggers);
}

std::vector<BodyId> PhysicsWorld::overlap_sphere(vec3 center, float radius, uint32_t mask,
                                                 bool hit_triggers) const {
    if (!finite(center) || !(radius > 0.0f) || !std::isfinite(radius)) {
        log_error("[physics] overlap_sphere: bad centre or radius");
        return {};
    }
    return impl_->overlapping(Shape::sphere(radius), {center, quat(1.0f, 0.0f, 0.0f, 0.0f)}, mask, hit_triggers);
}

std::vector<BodyId> PhysicsWorld::overlap_box(vec3 center, vec3 half_extents, quat rotation, uint32_t mask,
                                              bool hit_triggers) const {
    if (!finite(center) || !finite(half_extents) || !finite(rotation) || glm::length(rotation) < 1e-6f ||
        !(half_extents.x > 0.0f && half_extents.y > 0.0f && half_extents.z > 0.0f)) {
        log_error("[physics] overlap_box: bad centre, size or rotation");
        return {};
    }
    return impl_->overlapping(Shape::box(half_extents), {center, glm::normalize(rotation)}, mask, hit_triggers);
}

namespace {
template <class Body>
Body* dynamic_or_log(Body* b, const char* where) {
    // A null passes through quietly, because get_or_log has already reported it.
    if (b && b->kind != BodyKind::dynamic) {
        log_error(std::string("[physics] ") + where + ": not a dynamic body");
        return nullptr;
    }
    return b;
}
}  // namespace

vec3 PhysicsWorld::velocity(BodyId id) const {
    const auto* b = impl_->get_or_log(id, "velocity");
    return b ? b->vel : vec3(0.0f);
}

void PhysicsWorld::set_velocity(BodyId id, vec3 velocity) {
    auto* b = dynamic_or_log(impl_->get_or_log(id, "set_velocity"), "set_velocity");
    if (!b || !finite(velocity)) return;
    b->vel = clamp_length(velocity, kMaxSpeed);
    impl_->wake_body(*b);
}

vec3 PhysicsWorld::angular_velocity(BodyId id) const {
    const auto* b = impl_->get_or_log(id, "angular_velocity");
    return b ? b->spin : vec3(0.0f);
}

void PhysicsWorld::set_angular_velocity(BodyId id, vec3 angular_velocity) {
    auto* b = dynamic_or_log(impl_->get_or_log(id, "set_angular_velocity"), "set_angular_velocity");
    // The speed is set directly, so a zero inverse inertia would not stop it; fixed rotation has
    // to be checked here.
    if (!b || !finite(angular_velocity) || b->fixed_rotation) return;
    b->spin = clamp_length(angular_velocity, kMaxSpin);
    impl_->wake_body(*b);
}

// The force acts during the next step only, so a steady push must be added again before each step.
void PhysicsWorld::add_force(BodyId id, vec3 force) {
    auto* b = dynamic_or_log(impl_->get_or_log(id, "add_force"), "add_force");
    if (!b || !finite(force)) return;
    b->force += force;
    impl_->wake_body(*b);
}

void PhysicsWorld::add_impulse(BodyId id, vec3 impulse) {
    auto* b = dynamic_or_log(impl_->get_or_log(id, "add_impulse"), "add_impulse");
    if (!b || !finite(impulse)) return;
    // Acts through the centre, so the spin stays as it was.
    b->vel = clamp_length(b->vel + impulse * b->inv_mass, kMaxSpeed);
    impl_->wake_body(*b);
}

void PhysicsWorld::add_impulse_at(BodyId id, vec3 impulse, vec3 point) {
    auto* b = dynamic_or_log(impl_->get_or_log(id, "add_impulse_at"), "add_impulse_at");
    if (!b || !finite(impulse) || !finite(point)) return;
    // The last step turned the body after its inertia was worked out, and a sleeper's may be older
    // still.
    impl_->refresh_inertia_world(*b);
    impl_->apply_impulse(*b, impulse, point - b->pos);
    b->vel = clamp_length(b->vel, kMaxSpeed);
    b->spin = clamp_length(b->spin, kMaxSpin);
    impl_->wake_body(*b);
}

float PhysicsWorld::mass(BodyId id) const {
    const auto* b = impl_->get_or_log(id, "mass");
    return b ? b->mass : 0.0f;
}

bool PhysicsWorld::is_sleeping(BodyId id) const {
    const auto* b = impl_->get_or_log(id, "is_sleeping");
    return b && b->sleeping;
}

void PhysicsWorld::wake(BodyId id) {
    if (auto* b = impl_->get_or_log(id, "wake")) impl_->wake_body(*b);
}

CharacterMove PhysicsWorld::move_character(BodyId id, vec3 displacement) {
    Impl& w = *impl_;
    Impl::Body* b = w.get_or_log(id, "move_character");
    if (!b) return {};
    if (b->kind != BodyKind::character) {
        log_error("[physics] move_character: not a character");
        return {};
    }
    if (!finite(displacement)) {
        log_error("[physics] move_character: displacement is not finite");
        return {};
    }
    // A disabled character does not move and gets an empty result, without a log.
    if (!b->enabled) return {};
    return w.move_character(w.index_of(*b), displacement);
}

bool PhysicsWorld::is_grounded(BodyId id) const {
    const auto* b = impl_->get_or_log(id, "is_grounded");
    return b && b->grounded;
}

void PhysicsWorld::step(float dt) {
    // dt is a divisor in several places of the step. The negated test also rejects NaN.
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        log_error("[physics] step: dt must be positive");
        return;
    }
    impl_->step(dt);
}

const std::vector<TriggerEvent>& PhysicsWorld::trigger_events() const {
    return impl_->events;
}

// Swapping hands over the list and leaves an empty one behind, so each event is taken once.
std::vector<TriggerEvent> PhysicsWorld::take_trigger_events() {
    std::vector<TriggerEvent> out;
    out.swap(impl_->events);
    return out;
}

vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::set_gravity(vec3 gravity) {
    if (!finite(gravity)) {
        log_error("[physics] set_gravity: not finite");
        return;
    }
    impl_->gravity = gravity;
    // Sleeping bodies do not feel gravity, so without this they would stay where they are under
    // the new one.
    for (auto& b : impl_->bodies)
        if (b.alive) impl_->wake_body(b);
}

}  // namespace plat

/*
 * Answers geometric questions about boxes, spheres and capsules: ray, sphere and capsule casts,
 * overlap, penetration and contact points. Spheres and capsules are treated as a core point or
 * segment with a radius around it. Casts shrink the moving shape to a point and grow the target to
 * match, which turns them into a single ray test where the grown shape is simple enough; other
 * capsule sweeps advance step by step. Box work is largely done in the box's own frame and rotated
 * back, and separating axes take over where closest points give no usable direction. Cast
 * directions must have unit length, so that times are distances.
 */
#include "platform/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plat {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Below this a direction or length counts as zero.
constexpr float kTiny = 1e-6f;
// Closer than this the closest-point normal is noise; separating-axis normals take over.
constexpr float kNearTouch = 1e-4f;
// Gap at which conservative advancement counts two shapes as touching.
constexpr float kSweepTolerance = 1e-5f;

// `inside` means the start already lies within the shape; t and normal are then zero and carry no
// information. sphere_cast_shape reports it as no hit, while sweep_capsule passes it on as its own
// state.
struct Cast {
    enum State : uint8_t { miss, hit, inside } state = miss;
    float t = 0.0f;
    vec3 normal{0.0f};
};

Cast make_hit(float t, vec3 normal) {
    return {Cast::hit, t, normal};
}
Cast make_inside() {
    return {Cast::inside, 0.0f, vec3(0.0f)};
}

// Zero counts as positive, so the result is never zero and code choosing a face or corner gets a
// definite side.
float sign_of(float v) {
    return v < 0.0f ? -1.0f : 1.0f;
}

vec3 axis_of(int i) {
    vec3 e(0.0f);
    e[i] = 1.0f;
    return e;
}

// Projects p on the line and clamps to the ends. For p = (3,1,0) and a segment from the origin to
// (2,0,0), s is 6/4, clamped to 1, which gives b. A segment of almost no length returns a,
// avoiding a division by nearly zero.
vec3 closest_on_segment(vec3 p, vec3 a, vec3 b) {
    vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    if (len2 <= kTiny * kTiny) return a;
    float s = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * s;
}

// Any unit vector perpendicular to v (v need not be unit).
vec3 perpendicular(vec3 v) {
    // Crosses with the x axis unless v leans well along it. For a unit v this keeps the product at
    // least about 0.57 long, so dividing by its length is stable.
    vec3 c = std::abs(v.x) < 0.57f ? glm::cross(v, vec3(1, 0, 0)) : glm::cross(v, vec3(0, 1, 0));
    float l = glm::length(c);
    return l > kTiny ? c / l : vec3(0, 1, 0);
}

// ---- Ray primitives (dir unit length) ----

// Ray against the box [-h, h] in its own frame. Entry normals sum over faces entered at the same instant,
// so a ray entering exactly through an edge reports the edge's diagonal.
Cast ray_aabb(vec3 o, vec3 d, vec3 h, float max_t) {
    // t0 is the latest entry into a slab and t1 the earliest exit; the ray is in the box between
    // them. From (-3,0,0) along +x with h = 1, the x slab gives 2 and 4, so the hit is at 2 with
    // normal (-1,0,0). `axes` holds one bit for each axis entered at t0.
    float t0 = -kInf, t1 = kInf;
    float side[3] = {0, 0, 0};
    int axes = 0;
    for (int i = 0; i < 3; ++i) {
        // Dividing by zero would give NaN for an origin lying on a plane, so this slab is decided
        // by position alone.
        if (d[i] == 0.0f) {
            // Parallel to this slab: on or outside its planes is no hit.
            if (!(std::abs(o[i]) < h[i])) return {};
            continue;
        }
        float ta = (-h[i] - o[i]) / d[i];
        float tb = (h[i] - o[i]) / d[i];
        float s = -1.0f;
        if (ta > tb) {
            std::swap(ta, tb);
            s = 1.0f;
        }
        side[i] = s;
        if (ta > t0) {
            t0 = ta;
            axes = 1 << i;
        } else if (ta == t0) {
            axes |= 1 << i;
        }
        t1 = std::min(t1, tb);
    }
    // Equal times mean the ray just grazes an edge, and an exit at or before zero means the box is
    // behind or being left. An entry of exactly zero passes on as a hit at distance 0.
    if (!(t0 < t1) || t1 <= 0.0f) return {};
    if (t0 < 0.0f) return make_inside();
    if (t0 > max_t) return {};
    vec3 n(0.0f);
    for (int i = 0; i < 3; ++i)
        if (axes & (1 << i)) n[i] = side[i];
    return make_hit(t0, glm::normalize(n));
}

// Solves |m + d*t| = r for the nearer root. Heading straight for a centre 5 away with r = 2, b is
// -5, cc is 21 and disc is 4, so t = 5 - 2 = 3.
Cast ray_sphere(vec3 o, vec3 d, vec3 c, float r, float max_t) {
    vec3 m = o - c;
    float b = glm::dot(m, d);
    float cc = glm::dot(m, m) - r * r;
    if (cc < 0.0f) return make_inside();
    if (b >= 0.0f) return {};  // on or outside and not moving in
    float disc = b * b - cc;
    if (disc <= 0.0f) return {};  // tangent or passing by
    // Rounding can make the root slightly negative when the start is on the surface.
    float t = std::max(-b - std::sqrt(disc), 0.0f);
    if (t > max_t) return {};
    vec3 n = m + d * t;
    float l = glm::length(n);
    return make_hit(t, l > 0.0f ? n / l : -d);
}

// Capsule = side of the cylinder plus the two end spheres; entering through a flat cap of the
// cylinder always enters an end sphere first, so the caps need no test.
Cast ray_capsule(vec3 o, vec3 d, vec3 a, vec3 b, float r, float max_t) {
    vec3 q = closest_on_segment(o, a, b);
    if (glm::dot(o - q, o - q) < r * r) return make_inside();
    Cast best;
    vec3 ab = b - a;
    float len = glm::length(ab);
    if (len > kTiny) {
        vec3 u = ab / len;
        vec3 m = o - a;
        float md = glm::dot(m, u), dd = glm::dot(d, u);
        // Taking out the parts along the axis leaves a circle test in the plane across it, with A,
        // B and C as its quadratic's terms.
        vec3 mp = m - u * md, dp = d - u * dd;
        float A = glm::dot(dp, dp), B = glm::dot(mp, dp), C = glm::dot(mp, mp) - r * r;
        // A is about zero when the ray runs along the axis, where it can only enter an end sphere.
        // C >= 0 puts the start outside the endless cylinder, and B < 0 means it is approaching
        // the axis.
        if (A > kTiny * kTiny && C >= 0.0f && B < 0.0f) {
            float disc = B * B - A * C;
            if (disc > 0.0f) {
                float t = std::max((-B - std::sqrt(disc)) / A, 0.0f);
                // The place along the axis where the ray meets the cylinder. Beyond either end
                // there is no side surface, and the end spheres below decide.
                float s = md + t * dd;
                if (t <= max_t && s >= 0.0f && s <= len) {
                    vec3 n = mp + dp * t;
                    float l = glm::length(n);
                    best = make_hit(t, l > 0.0f ? n / l : -d);
                }
            }
        }
    }
    // The nearest entry wins. A start inside either sphere has already returned at the top.
    for (vec3 c : {a, b}) {
        Cast s = ray_sphere(o, d, c, r, max_t);
        if (s.state == Cast::hit && (best.state != Cast::hit || s.t < best.t)) best = s;
    }
    return best;
}

// Ray against the box [-h, h] widened by r (a sphere cast against the box), in the box's frame.
// The widened box is the union of three face slabs and twelve edge capsules; the first entry into
// the union is the first entry into one of them.
Cast ray_rounded_box(vec3 o, vec3 d, vec3 h, float r, float max_t) {
    if (r <= 0.0f) return ray_aabb(o, d, h, max_t);
    vec3 core = glm::clamp(o, -h, h);
    vec3 off = o - core;
    if (glm::dot(off, off) < r * r) return make_inside();

    // The larger plain box encloses the widened one, so missing it settles the query. It differs
    // from the widened box just around edges and corners.
    Cast outer = ray_aabb(o, d, h + vec3(r), max_t);
    if (outer.state == Cast::miss) return outer;
    if (outer.state == Cast::hit) {
        vec3 p = o + d * outer.t;
        // Counts the axes on which the entry point lies beyond the original box. With h = 1 and r
        // = 0.5, an entry at (1.5,0,0) counts one and is on a flat face; (1.5,1.2,0) counts two
        // and is over a rounded edge, where the real surface lies further in.
        int outside = int(std::abs(p.x) > h.x) + int(std::abs(p.y) > h.y) + int(std::abs(p.z) > h.z);
        if (outside <= 1) return outer;  // entered through a flat face
    }

    // An edge or corner region. `o` is on or outside the surface; a component that calls it inside is
    // rounding at the surface, so it counts as touching there.
    float off_len = glm::length(off);
    vec3 out_n = off_len > 0.0f ? off / off_len : -d;
    Cast best;
    auto take = [&](Cast c) {
        if (c.state == Cast::inside) {
            // Moving away from the surface or along it is not an entry.
            if (glm::dot(d, out_n) >= 0.0f) return;
            c = make_hit(0.0f, out_n);
        }
        if (c.state == Cast::hit && (best.state != Cast::hit || c.t < best.t)) best = c;
    };
    // Each of these boxes is grown along one axis, so together they supply the flat faces.
    for (int i = 0; i < 3; ++i) take(ray_aabb(o, d, h + axis_of(i) * r, max_t));
    // For each direction i, the two signs pick the four edges running that way. The capsules'
    // round ends also cover the corners, so corners need no test of their own.
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3, k = (i + 2) % 3;
        for (float sj : {-1.0f, 1.0f})
            for (float sk : {-1.0f, 1.0f}) {
                vec3 a(0.0f);
                a[j] = sj * h[j];
                a[k] = sk * h[k];
                vec3 b = a;
                a[i] = -h[i];
                b[i] = h[i];
                take(ray_capsule(o, d, a, b, r, max_t));
            }
    }
    return best;
}

// ---- Closest points and separating axes ----

struct Rounded {
    // The core segment and the radius around it; for a sphere both ends are the same point.
    vec3 p0, p1;
    float r;
};

// Callers pass spheres and capsules here. A box's half extents are not read.
Rounded rounded_of(const Shape& s, const BodyPose& pose) {
    Rounded out{pose.position, pose.position, s.radius};
    if (s.kind == ShapeKind::capsule) capsule_segment(s, pose, out.p0, out.p1);
    return out;
}

// The largest signed separation of segment P0-P1 from the box [-h, h] over the separating axes (box
// faces and the segment's crosses with them), in the box's frame, and its axis pointing from the box
// towards the segment. Negative: the cores overlap and -sep is the shortest push out.
float segment_box_axis(vec3 P0, vec3 P1, vec3 h, vec3& axis) {
    vec3 V = P1 - P0;
    float vlen = glm::length(V);
    float best = -kInf;
    auto test = [&](vec3 n) {
        // rb is the box's half width along n. Both sides are tried at once: for h = 1 and a point
        // at (3,0,0), the x axis gives 2 on the + side and -4 on the other, so 2 is kept and the
        // axis points to +x.
        float rb = glm::dot(h, glm::abs(n));
        float a = glm::dot(P0, n), b = glm::dot(P1, n);
        float lo = std::min(a, b), hi = std::max(a, b);
        float sep_pos = lo - rb;   // segment beyond the +n side
        float sep_neg = -hi - rb;  // beyond the -n side
        if (sep_pos > best) {
            best = sep_pos;
            axis = n;
        }
        if (sep_neg > best) {
            best = sep_neg;
            axis = -n;
        }
    };
    for (int i = 0; i < 3; ++i) test(axis_of(i));
    if (vlen > kTiny) {
        for (int i = 0; i < 3; ++i) {
            vec3 c = glm::cross(V, axis_of(i));
            float l = glm::length(c);
            // A segment nearly parallel to a box axis gives a cross product too short to normalise
            // reliably.
            if (l > kTiny * vlen) test(c / l);
        }
    }
    return best;
}

// A box in world space: centre, unit axes and the half size along each.
struct BoxFrame {
    vec3 c;
    vec3 ax[3];
    vec3 h;
};

BoxFrame box_frame(const Shape& s, const BodyPose& pose) {
    BoxFrame f;
    f.c = pose.position;
    glm::mat3 m = glm::mat3_cast(pose.rotation);
    for (int i = 0; i < 3; ++i) f.ax[i] = m[i];
    f.h = s.half_extents;
    return f;
}

// Sutherland-Hodgman: keeps the part of the polygon where dot(x, n) <= d.
int clip_polygon(const vec3* in, int n, vec3* out, vec3 pn, float pd) {
    // Walks the edges in order, keeping corners behind the plane and adding a point where an edge
    // crosses it. Signed distances 1 and -3 put that point a quarter of the way along. `in` and
    // `out` must be different arrays, and clipping a convex polygon adds at most one corner per
    // call.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        vec3 a = in[i], b = in[(i + 1) % n];
        float da = glm::dot(a, pn) - pd, db = glm::dot(b, pn) - pd;
        if (da <= 0.0f) out[m++] = a;
        if ((da <= 0.0f) != (db <= 0.0f)) out[m++] = a + (b - a) * (da / (da - db));
    }
    return m;
}

// ---- Manifolds (normals from b towards a) ----

void collide_rounded(const Rounded& A, const Rounded& B, float margin, Manifold& out) {
    vec3 ca, cb;
    closest_segment_segment(A.p0, A.p1, B.p0, B.p1, ca, cb);
    vec3 d = ca - cb;
    float dist = glm::length(d);
    float R = A.r + B.r;
    // Shapes up to `margin` apart still produce contacts, with a positive separation.
    if (dist - R > margin) return;
    vec3 ua = A.p1 - A.p0, ub = B.p1 - B.p0;
    float la = glm::length(ua), lb = glm::length(ub);
    // Normally the direction between the closest points. When the cores touch there is none, so
    // crossing segments use their common perpendicular, otherwise a segment A uses any
    // perpendicular of its own, and a point A uses up.
    vec3 n;
    if (dist > kTiny) {
        n = d / dist;
    } else if (la > kTiny && lb > kTiny && glm::length(glm::cross(ua, ub)) > kTiny * la * lb) {
        n = glm::normalize(glm::cross(ua, ub));
    } else if (la > kTiny) {
        n = perpendicular(ua);
    } else {
        n = vec3(0, 1, 0);
    }
    // Side by side: one point at each end of the overlap, so a bottle lying against another stays put.
    if (la > kTiny && lb > kTiny && glm::length(glm::cross(ua / la, ub / lb)) < 0.02f) {
        // Places B's two ends along A, as fractions of A's length. If A spans x = 0 to 2 and B
        // spans 1 to 4, s0 is 0.5 and s1 is 2, so the shared part runs from 0.5 to 1 and the
        // contacts go at x = 1 and x = 2.
        float s0 = glm::dot(B.p0 - A.p0, ua) / (la * la);
        float s1 = glm::dot(B.p1 - A.p0, ua) / (la * la);
        float lo = std::max(0.0f, std::min(s0, s1)), hi = std::min(1.0f, std::max(s0, s1));
        // A shorter overlap would give two nearly identical points, so it falls through to the
        // single contact below.
        if (hi - lo > 1e-3f) {
            for (float s : {lo, hi}) {
                vec3 pa = A.p0 + ua * s;
                vec3 pb = closest_on_segment(pa, B.p0, B.p1);
                // Measured at each end, since the segments may be slightly out of parallel and one
                // end may sit deeper.
                float sep = glm::dot(pa - pb, n) - R;
                if (sep <= margin) out.add({pb + n * (B.r + 0.5f * sep), n, sep});
            }
            return;
        }
    }
    float sep = dist - R;
    // The contact lies midway between the two surfaces. With both radii 1 and cores 1.8 apart, sep
    // is -0.2 and the point is 0.9 from each core.
    out.add({cb + n * (B.r + 0.5f * sep), n, sep});
}

void collide_rounded_box(const Rounded& A, const Shape& b, const BodyPose& pb, float margin, Manifold& out) {
    vec3 on_seg, on_box;
    float dist = closest_segment_box(A.p0, A.p1, pb.position, pb.rotation, b.half_extents, on_seg, on_box);
    // From here the normal runs from the box to the round shape; collide_shapes flips it when the
    // box came first.
    if (dist - A.r > margin) return;
    bool segment = glm::distance(A.p0, A.p1) > kTiny;
    if (dist > kNearTouch) {
        vec3 n = (on_seg - on_box) / dist;
        float sep = dist - A.r;
        out.add({on_box + n * (0.5f * sep), n, sep});
        if (!segment) return;
        // The far end too, so a capsule lying on a face rests on two points.
        for (vec3 e : {A.p0, A.p1}) {
            // This end is the closest point itself and already has its contact.
            if (glm::distance(e, on_seg) < kNearTouch) continue;
            vec3 es, eb;
            // Passing the same point twice makes the segment a point, giving the distance of this
            // end alone.
            float de = closest_segment_box(e, e, pb.position, pb.rotation, b.half_extents, es, eb);
            // An end this close to the box has no dependable normal, and one beyond the margin is
            // no contact.
            if (de <= kNearTouch || de - A.r > margin) continue;
            vec3 ne = (es - eb) / de;
            float se = de - A.r;
            out.add({eb + ne * (0.5f * se), ne, se});
        }
        return;
    }
    // The cores meet: push out along the best separating axis, from the box's support plane.
    quat inv = glm::conjugate(pb.rotation);
    vec3 axis;
    float core_sep =
        segment_box_axis(inv * (A.p0 - pb.position), inv * (A.p1 - pb.position), b.half_extents, axis);
    vec3 n = pb.rotation * axis;
    // The box's furthest reach along n, as a world-space plane offset. The extents are measured
    // with the local `axis` because they belong to the box's frame.
    float plane = glm::dot(pb.position, n) + glm::dot(b.half_extents, glm::abs(axis));
    int before = out.count;
    vec3 ends[2] = {A.p0, A.p1};
    for (int i = 0; i < (segment ? 2 : 1); ++i) {
        vec3 e = ends[i];
        // Each end is measured against that one plane, so a capsule sunk into a face gets two
        // contacts with the same normal.
        float se = glm::dot(e, n) - plane - A.r;
        if (se <= margin) out.add({e - n * (A.r + 0.5f * se), n, se});
    }
    // If neither end came within the margin, the closest point still gives one contact, so meeting
    // cores are not reported as apart.
    if (out.count == before) {
        float sep = core_sep - A.r;
        out.add({on_seg - n * (A.r + 0.5f * sep), n, sep});
    }
}

void collide_boxes(const Shape& a, const BodyPose& pa, const Shape& b, const BodyPose& pb, float margin,
                   Manifold& out) {
    BoxFrame A = box_frame(a, pa), B = box_frame(b, pb);
    vec3 T = A.c - B.c;
    // The gap between the boxes along unit axis L, negative when they overlap there. Two cubes of
    // half size 1 with centres 1.5 apart along x give 1.5 - 1 - 1 = -0.5.
    auto sep_on = [&](vec3 L) {
        float ra = 0.0f, rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += A.h[i] * std::abs(glm::dot(A.ax[i], L));
            rb += B.h[i] * std::abs(glm::dot(B.ax[i], L));
        }
        return std::abs(glm::dot(T, L)) - ra - rb;
    };
    // Each group keeps its largest separation, which is the axis of least overlap. A single axis
    // with more than `margin` proves the boxes apart and ends the test.
    float sep_a = -kInf, sep_b = -kInf, sep_e = -kInf;
    int face_a = 0, face_b = 0, edge_i = 0, edge_j = 0;
    vec3 edge_axis(0.0f);
    for (int i = 0; i < 3; ++i) {
        float s = sep_on(A.ax[i]);
        if (s > margin) return;
        if (s > sep_a) sep_a = s, face_a = i;
    }
    for (int i = 0; i < 3; ++i) {
        float s = sep_on(B.ax[i]);
        if (s > margin) return;
        if (s > sep_b) sep_b = s, face_b = i;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            vec3 L = glm::cross(A.ax[i], B.ax[j]);
            float l = glm::length(L);
            // Nearly parallel edges have no usable common perpendicular, and the face axes cover
            // that case.
            if (l < 1e-5f) continue;
            L /= l;
            float s = sep_on(L);
            if (s > margin) return;
            if (s > sep_e) sep_e = s, edge_i = i, edge_j = j, edge_axis = L;
        }

    // Faces win over edges unless an edge separates clearly better, so the manifold does not flicker.
    bool use_b = sep_b > sep_a + 1e-3f;
    float face_sep = use_b ? sep_b : sep_a;
    if (sep_e > face_sep + 0.01f) {
        vec3 n = glm::dot(T, edge_axis) < 0.0f ? -edge_axis : edge_axis;
        vec3 a_mid = A.c, b_mid = B.c;
        for (int k = 0; k < 3; ++k) {
            // Steps from each centre to the middle of the edge facing the other box. n points
            // towards a, so a's edge is sought along -n and b's along +n. The axis the edge runs
            // along is skipped, leaving the midpoint on it.
            if (k != edge_i) a_mid += A.ax[k] * (A.h[k] * sign_of(-glm::dot(A.ax[k], n)));
            if (k != edge_j) b_mid += B.ax[k] * (B.h[k] * sign_of(glm::dot(B.ax[k], n)));
        }
        vec3 ca, cb;
        closest_segment_segment(a_mid - A.ax[edge_i] * A.h[edge_i], a_mid + A.ax[edge_i] * A.h[edge_i],
                                b_mid - B.ax[edge_j] * B.h[edge_j], b_mid + B.ax[edge_j] * B.h[edge_j], ca,
                                cb);
        float sep = glm::dot(ca - cb, n);
        if (sep <= margin) out.add({0.5f * (ca + cb), n, sep});
        return;
    }

    // Reference face on one box, incident face (most opposed) on the other, clipped to the reference.
    const BoxFrame& ref = use_b ? B : A;
    const BoxFrame& inc = use_b ? A : B;
    int rf = use_b ? face_b : face_a;
    vec3 L = ref.ax[rf];
    vec3 n_ba = glm::dot(T, L) < 0.0f ? -L : L;  // from b towards a
    vec3 ref_n = use_b ? n_ba : -n_ba;           // the reference face's outward normal, towards inc
    // The centre of the reference face; depths are measured from its plane.
    vec3 rc = ref.c + ref.ax[rf] * (ref.h[rf] * sign_of(glm::dot(ref.ax[rf], ref_n)));
    int best = 0;
    float best_d = -kInf;
    for (int i = 0; i < 3; ++i) {
        // The axis best aligned with the reference normal belongs to the face that lies flattest
        // against it.
        float d = std::abs(glm::dot(inc.ax[i], ref_n));
        if (d > best_d) best_d = d, best = i;
    }
    // The reversed sign picks the face looking back at the reference face, not the one on the far
    // side.
    vec3 fc = inc.c + inc.ax[best] * (inc.h[best] * -sign_of(glm::dot(inc.ax[best], ref_n)));
    int u = (best + 1) % 3, v = (best + 2) % 3;
    vec3 eu = inc.ax[u] * inc.h[u], ev = inc.ax[v] * inc.h[v];
    // Listed in order around the face, because clip_polygon treats neighbours as edges. Four clips
    // add at most four corners to these four, so 16 places are enough.
    vec3 poly[16] = {fc + eu + ev, fc - eu + ev, fc - eu - ev, fc + eu - ev};
    vec3 tmp[16];
    int count = 4;
    for (int k = 1; k <= 2 && count > 0; ++k) {
        // The two axes lying in the reference face, each bounding it on two sides. Clipping goes
        // from poly to tmp and back, so the result of each turn ends in poly.
        int ax = (rf + k) % 3;
        vec3 side = ref.ax[ax];
        float c = glm::dot(ref.c, side);
        count = clip_polygon(poly, count, tmp, side, c + ref.h[ax]);
        count = clip_polygon(tmp, count, poly, -side, -c + ref.h[ax]);
    }
    for (int i = 0; i < count; ++i) {
        float sep = glm::dot(poly[i] - rc, ref_n);
        // Clipped corners still too far in front of the reference face are dropped; those behind
        // it have a negative sep and are penetrating.
        if (sep > margin) continue;
        // The midpoint between the incident vertex and the reference face.
        out.add({poly[i] - ref_n * (0.5f * sep), n_ba, sep});
    }
}

}  // namespace

// ---- Shapes ----

void capsule_segment(const Shape& capsule, const BodyPose& pose, vec3& a, vec3& b) {
    // The height includes both round ends, so height 2 and radius 0.5 leave a core reaching 0.5
    // either way. A height below twice the radius leaves a single point.
    float half = std::max(0.5f * capsule.height - capsule.radius, 0.0f);
    vec3 axis = pose.rotation * vec3(0, 1, 0);
    a = pose.position - axis * half;
    b = pose.position + axis * half;
}

ShapeBounds shape_bounds(const Shape& shape, const BodyPose& pose) {
    switch (shape.kind) {
        case ShapeKind::box: {
            glm::mat3 m = glm::mat3_cast(pose.rotation);
            vec3 ext(0.0f);
            // Adds up how far each rotated half axis reaches in every world direction. A cube of
            // half size 1 turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x and z.
            for (int i = 0; i < 3; ++i) ext += glm::abs(m[i]) * shape.half_extents[i];
            return {pose.position - ext, pose.position + ext};
        }
        case ShapeKind::sphere:
            return {pose.position - vec3(shape.radius), pose.position + vec3(shape.radius)};
        case ShapeKind::capsule: {
            vec3 a, b;
            capsule_segment(shape, pose, a, b);
            return {glm::min(a, b) - vec3(shape.radius), glm::max(a, b) + vec3(shape.radius)};
        }
    }
    return {pose.position, pose.position};
}

// ---- Rays and casts ----

std::optional<ShapeHit> raycast_shape(const Shape& shape, const BodyPose& pose, vec3 origin, vec3 dir,
                                      float max_dist) {
    // With no radius the widened target is the shape itself, and the contact point is the ray's
    // own end.
    return sphere_cast_shape(shape, pose, origin, 0.0f, dir, max_dist);
}

std::optional<ShapeHit> sphere_cast_shape(const Shape& shape, const BodyPose& pose, vec3 origin, float radius,
                                          vec3 dir, float max_dist) {
    Cast c;
    vec3 normal;
    switch (shape.kind) {
        case ShapeKind::box: {
            quat inv = glm::conjugate(pose.rotation);
            // Moving into the box's frame keeps lengths, so c.t holds in world space and just the
            // normal needs turning back.
            c = ray_rounded_box(inv * (origin - pose.position), inv * dir, shape.half_extents, radius,
                                max_dist);
            normal = pose.rotation * c.normal;
            break;
        }
        case ShapeKind::sphere:
            c = ray_sphere(origin, dir, pose.position, shape.radius + radius, max_dist);
            normal = c.normal;
            break;
        case ShapeKind::capsule: {
            vec3 a, b;
            capsule_segment(shape, pose, a, b);
            c = ray_capsule(origin, dir, a, b, shape.radius + radius, max_dist);
            normal = c.normal;
            break;
        }
    }
    if (c.state != Cast::hit) return std::nullopt;
    // c.t places the cast sphere's centre, and stepping back by its radius reaches the target's
    // surface. A sphere of radius 0.5 cast along x at one of radius 1 centred at x = 5 stops at
    // 3.5 and touches at 4.
    return ShapeHit{c.t, origin + dir * c.t - normal * radius, normal};
}

CapsuleSweep sweep_capsule(vec3 a, vec3 b, float radius, vec3 dir, float max_dist, const Shape& shape,
                           const BodyPose& pose) {
    // The capsule is followed by its midpoint m, unit direction u and half length hl, so its
    // length can be moved over to the target.
    vec3 m = 0.5f * (a + b);
    vec3 ab = b - a;
    float len = glm::length(ab);
    float hl = 0.5f * len;
    vec3 u = len > kTiny ? ab / len : vec3(0, 1, 0);
    Cast c;
    bool exact = true;
    vec3 t0 = pose.position, t1 = pose.position;  // target core segment
    float rt = shape.kind == ShapeKind::box ? 0.0f : shape.radius;
    if (shape.kind == ShapeKind::capsule) capsule_segment(shape, pose, t0, t1);

    // Exact cases: the set of offsets where the two touch is a capsule or a rounded box.
    if (shape.kind == ShapeKind::sphere) {
        // The midpoint touches a sphere wherever it meets a capsule built around the sphere's
        // centre with the moving capsule's own length and both radii.
        c = ray_capsule(m, dir, t0 - u * hl, t0 + u * hl, radius + rt, max_dist);
    } else if (shape.kind == ShapeKind::capsule) {
        vec3 vt = t1 - t0;
        float lt = glm::length(vt);
        if (hl <= kTiny) {
            c = ray_capsule(m, dir, t0, t1, radius + rt, max_dist);
        } else if (lt <= kTiny) {
            c = ray_capsule(m, dir, t0 - u * hl, t0 + u * hl, radius + rt, max_dist);
        } else if (glm::length(glm::cross(u, vt / lt)) < 1e-5f) {
            vec3 w = vt / lt;
            // Parallel cores add their lengths: half lengths 1 and 2 make one segment of half
            // length 3. Using the target's own direction w makes it irrelevant whether u points
            // the same way or backwards.
            c = ray_capsule(m, dir, t0 - w * hl, t1 + w * hl, radius + rt, max_dist);
        } else {
            exact = false;
        }
    } else {
        quat inv = glm::conjugate(pose.rotation);
        vec3 ul = inv * u;
        // k stays -1 when the capsule is a point or does not line up with a box axis. A point
        // needs no extra length, but a tilted capsule has no exact form here.
        int k = -1;
        for (int i = 0; i < 3 && hl > kTiny; ++i)
            if (glm::length(glm::cross(ul, axis_of(i))) < 1e-5f) k = i;
        if (hl <= kTiny || k >= 0) {
            vec3 h = shape.half_extents;
            // A capsule lined up with a box axis acts like a sphere swept against a box longer by
            // hl at both ends of that axis.
            if (k >= 0) h[k] += hl;
            c = ray_rounded_box(inv * (m - pose.position), inv * dir, h, radius, max_dist);
            c.normal = pose.rotation * c.normal;
        } else {
            exact = false;
        }
    }

    if (!exact) {
        // Conservative advancement: never steps past the first touch, since the capsule must cross the
        // separating plane to reach the target.
        float R = radius + rt;
        float t = 0.0f;
        vec3 last_n = -dir;
        c = {};
        for (int it = 0;; ++it) {
            vec3 on_s, on_t;
            vec3 pa = a + dir * t, pb = b + dir * t;
            float dist;
            if (shape.kind == ShapeKind::box) {
                dist =
                    closest_segment_box(pa, pb, pose.position, pose.rotation, shape.half_extents, on_s, on_t);
            } else {
                closest_segment_segment(pa, pb, t0, t1, on_s, on_t);
                dist = glm::distance(on_s, on_t);
            }
            if (dist <= kTiny) {
                // The cores have met, so no direction can be read from them. At the start this is
                // an overlap; later the normal of the previous step is used.
                c = t == 0.0f ? make_inside() : make_hit(t, last_n);
                break;
            }
            vec3 n = (on_s - on_t) / dist;
            float gap = dist - R;
            if (t == 0.0f && gap < -kSweepTolerance) {
                c = make_inside();
                break;
            }
            if (gap <= kSweepTolerance) {
                // Touching counts as a hit when the motion presses inwards. A capsule sliding
                // along the surface or leaving it reports a miss.
                if (glm::dot(dir, n) < -kTiny) c = make_hit(t, n);
                break;
            }
            // The part of each unit of travel that reduces the gap. A gap of 1 with closing 0.5
            // allows a step of 2.
            float closing = -glm::dot(dir, n);
            // Moving away from a convex shape, or alongside it, cannot bring a touch later on.
            if (closing <= kTiny) break;
            t += gap / closing;
            if (t > max_dist) break;
            last_n = n;
            if (it == 40) {
                c = make_hit(t, n);  // not converged: stop short rather than pass through
                break;
            }
        }
    }

    CapsuleSweep out;
    if (c.state == Cast::miss) return out;
    if (c.state == Cast::inside) {
        out.state = CapsuleSweep::inside;
        return out;
    }
    out.state = CapsuleSweep::hit;
    out.distance = c.t;
    out.normal = c.normal;
    // The cast gave the distance and normal but no place, so the closest points are taken again
    // with the capsule at its final position.
    vec3 pa = a + dir * c.t, pb = b + dir * c.t;
    vec3 on_s, on_t;
    if (shape.kind == ShapeKind::box) {
        closest_segment_box(pa, pb, pose.position, pose.rotation, shape.half_extents, on_s, on_t);
        out.point = on_t;
    } else {
        closest_segment_segment(pa, pb, t0, t1, on_s, on_t);
        // on_t lies on the target's core; moving out along the normal by the target's radius
        // brings it to the surface.
        out.point = on_t + c.normal * rt;
    }
    return out;
}

// ---- Overlap and penetration ----

bool shapes_overlap(const Shape& a, const BodyPose& pa, const Shape& b, const BodyPose& pb) {
    bool a_box = a.kind == ShapeKind::box, b_box = b.kind == ShapeKind::box;
    if (!a_box && !b_box) {
        Rounded A = rounded_of(a, pa), B = rounded_of(b, pb);
        vec3 ca, cb;
        closest_segment_segment(A.p0, A.p1, B.p0, B.p1, ca, cb);
        float R = A.r + B.r;
        // Compares squares to avoid a square root. The test is strict, so shapes that merely touch
        // do not overlap, and the box cases below follow the same rule.
        return glm::dot(ca - cb, ca - cb) < R * R;
    }
    if (a_box != b_box) {
        const Shape& box = a_box ? a : b;
        const BodyPose& box_pose = a_box ? pa : pb;
        Rounded R = a_box ? rounded_of(b, pb) : rounded_of(a, pa);
        vec3 s, q;
        return closest_segment_box(R.p0, R.p1, box_pose.position, box_pose.rotation, box.half_extents, s, q) <
               R.r;
    }
    BoxFrame A = box_frame(a, pa), B = box_frame(b, pb);
    vec3 T = A.c - B.c;
    auto separated = [&](vec3 L) {
        float ra = 0.0f, rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += A.h[i] * std::abs(glm::dot(A.ax[i], L));
            rb += B.h[i] * std::abs(glm::dot(B.ax[i], L));
        }
        return std::abs(glm::dot(T, L)) >= ra + rb;
    };
    // Two boxes are apart exactly when one of 15 axes separates them: three face axes from each
    // and the nine edge cross products. The face axes are cheaper and go first.
    for (int i = 0; i < 3; ++i)
        if (separated(A.ax[i]) || separated(B.ax[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            vec3 L = glm::cross(A.ax[i], B.ax[j]);
            float l = glm::length(L);
            // Parallel edges add nothing beyond the face axes, and dividing by their tiny cross
            // product would give noise.
            if (l > 1e-5f && separated(L / l)) return false;
        }
    return true;
}

// The normal points from the shape towards the capsule, and the depth is how far to move along it
// until the two just touch.
std::optional<Penetration> capsule_penetration(vec3 a, vec3 b, float radius, const Shape& shape,
                                               const BodyPose& pose) {
    if (shape.kind != ShapeKind::box) {
        Rounded T = rounded_of(shape, pose);
        vec3 on_c, on_t;
        closest_segment_segment(a, b, T.p0, T.p1, on_c, on_t);
        float R = radius + T.r;
        vec3 d = on_c - on_t;
        float dist = glm::length(d);
        if (dist >= R) return std::nullopt;
        vec3 n;
        if (dist > kTiny) {
            n = d / dist;
        } else {
            // Concentric: out sideways from the target's axis, else up.
            vec3 axis = T.p1 - T.p0;
            n = glm::length(axis) > kTiny ? perpendicular(axis) : vec3(0, 1, 0);
        }
        return Penetration{n, R - dist};
    }
    vec3 on_s, on_b;
    float dist = closest_segment_box(a, b, pose.position, pose.rotation, shape.half_extents, on_s, on_b);
    if (dist >= radius) return std::nullopt;
    // The core is still outside the box, so the line between the closest points is a reliable way
    // out.
    if (dist > kNearTouch) return Penetration{(on_s - on_b) / dist, radius - dist};
    quat inv = glm::conjugate(pose.rotation);
    vec3 axis;
    float sep =
        segment_box_axis(inv * (a - pose.position), inv * (b - pose.position), shape.half_extents, axis);
    // When the core is inside the box sep is negative and adds to the depth: radius 0.35 and sep
    // -0.2 give 0.55.
    return Penetration{pose.rotation * axis, radius - sep};
}

// ---- Contacts ----

void collide_shapes(const Shape& a, const BodyPose& pa, const Shape& b, const BodyPose& pb, float margin,
                    Manifold& out) {
    // The helpers append to the manifold, so contacts from an earlier call have to be cleared
    // first.
    out.count = 0;
    bool a_box = a.kind == ShapeKind::box, b_box = b.kind == ShapeKind::box;
    if (!a_box && !b_box) {
        collide_rounded(rounded_of(a, pa), rounded_of(b, pb), margin, out);
    } else if (!a_box) {
        collide_rounded_box(rounded_of(a, pa), b, pb, margin, out);
    } else if (!b_box) {
        collide_rounded_box(rounded_of(b, pb), a, pa, margin, out);
        // The box goes second in collide_rounded_box, so the shapes were swapped and the normals
        // are turned back to run from b to a.
        for (int i = 0; i < out.count; ++i) out.points[i].normal = -out.points[i].normal;
    } else {
        collide_boxes(a, pa, b, pb, margin, out);
    }
}

// ---- Closest points ----

void closest_segment_segment(vec3 p0, vec3 p1, vec3 q0, vec3 q1, vec3& on_p, vec3& on_q) {
    // Finds s and t in [0, 1] that bring p0 + d1*s and q0 + d2*t closest together. a and e are
    // squared lengths, and a segment that is nearly a point keeps its parameter at 0.
    vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    constexpr float eps = 1e-12f;
    float s = 0.0f, t = 0.0f;
    if (a <= eps && e <= eps) {
        // both points
    } else if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // denom is a*e times the squared sine of the angle between the segments. Comparing it
            // with a*e makes the test independent of their lengths.
            if (denom <= 1e-6f * a * e) {
                // Parallel: the middle of the overlap, else the nearest ends.
                float s0 = -c / a, s1 = s0 + b / a;
                float lo = std::max(0.0f, std::min(s0, s1)), hi = std::min(1.0f, std::max(s0, s1));
                // s0 and s1 are the places of q0 and q1 along the first segment. Any point of a
                // shared stretch is equally near, so the middle is taken, which keeps the result
                // from jumping between ends.
                s = lo <= hi ? 0.5f * (lo + hi) : (std::min(s0, s1) > 1.0f ? 1.0f : 0.0f);
                t = std::clamp((b * s + f) / e, 0.0f, 1.0f);
                // Without a shared stretch, t has just been clamped to an end, and s is fitted to
                // that end again.
                if (lo > hi) s = std::clamp((t * b - c) / a, 0.0f, 1.0f);
            } else {
                // Solves for the endless lines first and clamps s, then finds the best t for it.
                // If t falls outside its range it is clamped too, and s must be worked out again
                // because the nearest point to that end is a different one.
                s = std::clamp((b * f - c * e) / denom, 0.0f, 1.0f);
                t = (b * s + f) / e;
                if (t < 0.0f) {
                    t = 0.0f;
                    s = std::clamp(-c / a, 0.0f, 1.0f);
                } else if (t > 1.0f) {
                    t = 1.0f;
                    s = std::clamp((b - c) / a, 0.0f, 1.0f);
                }
            }
        }
    }
    on_p = p0 + d1 * s;
    on_q = q0 + d2 * t;
}

// Returns the distance from the segment to the solid box, zero when they meet. The points come
// back in world space.
float closest_segment_box(vec3 p0, vec3 p1, vec3 center, quat rotation, vec3 half, vec3& on_segment,
                          vec3& on_box) {
    quat inv = glm::conjugate(rotation);
    vec3 P = inv * (p0 - center);
    vec3 V = inv * (p1 - p0);
    // The squared distance is convex and piecewise quadratic in s; its pieces change where the segment
    // crosses a face plane, so the minimum is at a crossing, an end, or a piece's own minimum.
    float cand[8];
    int n = 0;
    cand[n++] = 0.0f;
    cand[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to these faces does not cross them, and dividing by zero would give
        // no usable s.
        if (V[i] == 0.0f) continue;
        for (float sgn : {-1.0f, 1.0f}) {
            float s = (sgn * half[i] - P[i]) / V[i];
            if (s > 0.0f && s < 1.0f) cand[n++] = s;
        }
    }
    for (int i = 1; i < n; ++i)  // at most 8: insertion sort
        for (int j = i; j > 0 && cand[j] < cand[j - 1]; --j) std::swap(cand[j], cand[j - 1]);
    // The squared distance at s. Clamping leaves points within the box unchanged, so it is zero
    // there.
    auto g = [&](float s) {
        vec3 p = P + V * s;
        vec3 d = p - glm::clamp(p, -half, half);
        return glm::dot(d, d);
    };
    float best_s = 0.0f, best_g = g(0.0f);
    auto consider = [&](float s) {
        float v = g(s);
        if (v < best_g) best_g = v, best_s = s;
    };
    for (int k = 0; k < n; ++k) {
        consider(cand[k]);
        // Equal neighbours, as when the segment passes through an edge, leave no stretch between
        // them to search.
        if (k + 1 == n || cand[k + 1] <= cand[k]) continue;
        float mid = 0.5f * (cand[k] + cand[k + 1]);
        vec3 pm = P + V * mid;
        float A = 0.0f, B = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // Between two crossings the segment stays on the same side of every face plane, so the
            // midpoint tells which axes count for the whole piece.
            if (std::abs(pm[i]) <= half[i]) continue;
            float off = P[i] - sign_of(pm[i]) * half[i];
            A += V[i] * V[i];
            B += V[i] * off;
        }
        // The lowest point of this piece's parabola. With half size 1, P = (0,3,0) and V =
        // (4,-4,0), the piece from 0.25 to 0.5 has A = 32 and B = -12, so s = 0.375, at
        // (1.5,1.5,0). A is zero where the distance is constant, and the piece's ends already
        // cover that.
        if (A > 0.0f) consider(std::clamp(-B / A, cand[k], cand[k + 1]));
    }
    vec3 p = P + V * best_s;
    vec3 q = glm::clamp(p, -half, half);
    on_segment = p0 + (p1 - p0) * best_s;
    on_box = center + rotation * q;
    return std::sqrt(best_g);
}

}  // namespace plat

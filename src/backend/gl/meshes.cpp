/*
 * Generates the vertices and indices of the primitive and prop meshes. Props are composed of boxes
 * and turned profiles (lathes), appended one after another to a single MeshData and told apart by
 * vertex tint. Geometry goes in through a Builder, which transforms it, settles the winding and,
 * when destroyed, fills in the outline normals of the vertices added since it was made; so it must
 * go out of scope before the mesh is read. Indices are 16-bit and count from the start of the
 * mesh, so all the pieces of one mesh share that limit.
 */
#include "backend/gl/meshes.h"

#include <cassert>
#include <cmath>
#include <iterator>
#include <map>
#include <tuple>

namespace plat::gl {

namespace {

constexpr float pi = 3.14159265358979f;

// Appends transformed vertices and orients every triangle by its vertex normals, so no builder
// has to get the winding right by hand (and mirrored transforms stay outward-facing).
class Builder {
public:
    // Normals use the inverse transpose so that they stay perpendicular under uneven scaling: with
    // x scaled by 2, a normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised. `xf` must
    // therefore be invertible. `first_` marks where this piece begins in a mesh that may already
    // hold others.
    Builder(MeshData& mesh, const mat4& xf, vec4 tint)
        : mesh_(mesh), first_(mesh.vertices.size()), xf_(xf),
          nxf_(glm::transpose(glm::inverse(glm::mat3(xf)))), tint_(tint) {}

    // Returns the vertex's index in the whole mesh, not within this piece. `n` must not be zero,
    // as it is normalised. The third field starts as a copy of the normal and is replaced in the
    // destructor.
    uint16_t vert(vec3 p, vec3 n) {
        assert(mesh_.vertices.size() < 65535);
        vec3 wp = vec3(xf_ * vec4(p, 1.0f));
        vec3 wn = glm::normalize(nxf_ * n);
        mesh_.vertices.push_back({wp, wn, wn, tint_});
        return static_cast<uint16_t>(mesh_.vertices.size() - 1);
    }
    // The tint of the vertices made from now on (glows fade by its alpha).
    void tint(vec4 t) { tint_ = t; }

    void tri(uint16_t a, uint16_t b, uint16_t c) {
        const auto& v = mesh_.vertices;
        vec3 face = glm::cross(v[b].pos - v[a].pos, v[c].pos - v[a].pos);
        // Triangles without area are dropped, so callers can pass whole quads even where one side
        // has shrunk to a point.
        if (glm::length(face) < 1e-9f) return;  // a pole of a lathe
        // The sum of the three normals stands for the outside. If the face points against it,
        // swapping two corners turns it round, leaving the triangles counter-clockwise seen from
        // outside.
        if (glm::dot(face, v[a].normal + v[b].normal + v[c].normal) < 0) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }

    // The corners must follow each other around the edge, in either direction; a crossed order
    // would fold the quad over itself.
    void quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }

    // Outline normals: every vertex at one position gets the same averaged direction, so the
    // inflated shell has no cracks at hard edges.
    ~Builder() {
        std::map<std::tuple<int, int, int>, vec3> sums;
        // Rounds to steps of 0.0001, so corners that differ only by float error share one key:
        // 0.50001 and 0.5 both give 5000.
        auto key = [](vec3 p) {
            return std::make_tuple(int(std::lround(p.x * 1e4f)), int(std::lround(p.y * 1e4f)),
                                   int(std::lround(p.z * 1e4f)));
        };
        // Two passes, as a direction is known only once all vertices at that position have been
        // added up. Earlier pieces are left out, so touching pieces keep separate outlines.
        for (size_t i = first_; i < mesh_.vertices.size(); ++i)
            sums[key(mesh_.vertices[i].pos)] += mesh_.vertices[i].normal;
        for (size_t i = first_; i < mesh_.vertices.size(); ++i) {
            vec3 s = sums[key(mesh_.vertices[i].pos)];
            // Normals that cancel out have no average; such a vertex keeps its own normal.
            if (glm::length(s) > 1e-6f) mesh_.vertices[i].smooth = glm::normalize(s);
        }
    }

private:
    MeshData& mesh_;
    size_t first_;
    mat4 xf_;
    glm::mat3 nxf_;
    vec4 tint_;
};

// Points on an arc in the (r, y) half-plane, with angles measured from the equator: -pi / 2 is the
// bottom pole, pi / 2 the top. Gives steps + 1 points; `steps` must be at least 1.
std::vector<ProfilePoint> sphere_profile(float radius, float centre_y, float from, float to,
                                         int steps) {
    std::vector<ProfilePoint> out;
    for (int k = 0; k <= steps; ++k) {
        float phi = from + (to - from) * float(k) / float(steps);
        float r = radius * std::cos(phi);
        // In floats cos(pi / 2) is not quite 0 and can be negative. Snapping it puts the pole
        // exactly on the axis, where the lathe gives it a straight normal and its empty triangles
        // vanish.
        out.push_back({std::abs(r) < 1e-5f ? 0.0f : r, centre_y + radius * std::sin(phi)});
    }
    return out;
}

mat4 at(vec3 p) { return glm::translate(mat4(1.0f), p); }

void add_sphere(MeshData& m, int rings, int segments) {
    auto p = sphere_profile(0.5f, 0.0f, -pi / 2, pi / 2, rings);
    add_lathe(m, p, segments);
}

void add_capsule(MeshData& m, int cap_rings, int segments) {
    // The lower half ends at y = -0.5 and the upper one starts at y = 0.5, both with radius 0.5,
    // so the band joining them becomes the straight wall. The whole is 1 wide and 2 tall, which
    // the figures' limbs rely on.
    auto p = sphere_profile(0.5f, -0.5f, -pi / 2, 0.0f, cap_rings);
    auto top = sphere_profile(0.5f, 0.5f, 0.0f, pi / 2, cap_rings);
    p.insert(p.end(), top.begin(), top.end());
    add_lathe(m, p, segments);
}

// Glows fade by their vertex alpha: strong at the foot of the column and at the fan's apex.
void add_beacon(MeshData& m) {
    constexpr int segments = 16;
    Builder b(m, mat4(1.0f), vec4(1.0f));
    // The column: faint at its foot, so what stands in it is not veiled, brightest a little above
    // (over a figure's head), fading out up to its top.
    constexpr float r = 0.3f, heights[] = {0.0f, 0.1f, 0.2f, 0.45f, 0.75f, 1.0f};
    // Paired with `heights` by position, so both need the same length. The peak of 0.8 belongs to
    // height 0.2, which is y = -0.3.
    constexpr float column_alpha[] = {0.15f, 0.3f, 0.8f, 0.45f, 0.15f, 0.0f};
    std::vector<uint16_t> below;
    for (size_t k = 0; k < std::size(heights); ++k) {
        const float t = heights[k];
        b.tint(vec4(1, 1, 1, column_alpha[k]));
        std::vector<uint16_t> ring;
        // One vertex more than there are segments: the last repeats the first position and closes
        // the circle without wrapping the index.
        for (int j = 0; j <= segments; ++j) {
            float a = 2 * pi * float(j) / float(segments);
            vec3 n(std::cos(a), 0, std::sin(a));
            ring.push_back(b.vert(vec3(n.x * r, t - 0.5f, n.z * r), n));
        }
        if (!below.empty())
            for (int j = 0; j < segments; ++j) b.quad(below[j], below[j + 1], ring[j + 1], ring[j]);
        below = ring;
    }
    // The ring on the floor, bright along its middle and soft at both edges.
    constexpr float radii[] = {0.34f, 0.43f, 0.5f}, alphas[] = {0.0f, 1.0f, 0.0f};
    // Forgets the column's top circle; otherwise the floor ring would be stitched to it.
    below.clear();
    for (int k = 0; k < 3; ++k) {
        b.tint(vec4(1, 1, 1, alphas[k]));
        std::vector<uint16_t> ring;
        for (int j = 0; j <= segments * 2; ++j) {
            // With twice as many steps, pi / segments per step still makes a full turn: 32 steps
            // of pi / 16.
            float a = pi * float(j) / float(segments);
            // Lies 0.005 above the bottom of the unit box, so it does not coincide with a floor at
            // that height.
            ring.push_back(b.vert(vec3(std::cos(a) * radii[k], -0.495f, std::sin(a) * radii[k]), {0, 1, 0}));
        }
        if (!below.empty())
            for (int j = 0; j < segments * 2; ++j) b.quad(below[j], below[j + 1], ring[j + 1], ring[j]);
        below = ring;
    }
}

void add_fan(MeshData& m) {
    constexpr int segments = 12;
    // Opens 60 degrees in all, from the origin towards +z. At radius 0 all 13 vertices share one
    // point, so half of each quad in the first band has no area and is dropped by tri().
    constexpr float half_angle = pi / 6, radii[] = {0.0f, 0.15f, 0.35f, 0.6f, 1.0f};
    Builder b(m, mat4(1.0f), vec4(1.0f));
    std::vector<uint16_t> inner;
    for (float r : radii) {
        std::vector<uint16_t> arc;
        for (int j = 0; j <= segments; ++j) {
            // Softer along the two edges, so the fan has no hard border across the floor.
            const bool edge = j == 0 || j == segments;
            // Falls off with the square of the distance left: at r = 0.35 it is 0.65 * 0.65, about
            // 0.42, or 0.13 on an edge, and it reaches 0 at r = 1.
            b.tint(vec4(1, 1, 1, (1.0f - r) * (1.0f - r) * (edge ? 0.3f : 1.0f)));
            float a = -half_angle + 2 * half_angle * float(j) / float(segments);
            arc.push_back(b.vert(vec3(std::sin(a) * r, 0, std::cos(a) * r), {0, 1, 0}));
        }
        if (!inner.empty())
            for (int j = 0; j < segments; ++j) b.quad(inner[j], inner[j + 1], arc[j + 1], arc[j]);
        inner = arc;
    }
}

// Thin for its size, as it is scaled up to a reach of tens of units: the band is 3 % of the radius.
void add_ring(MeshData& m) {
    // Many segments because of the large scale: the chords cut inside the true circle by about
    // 0.0005 of the radius, which is 0.02 at a reach of 40.
    constexpr int segments = 96;
    // The outer radius is 1, not 0.5, so the scale equals the reach. Alpha is 0 on both borders
    // and full at 0.985.
    constexpr float radii[] = {0.9f, 0.965f, 0.985f, 1.0f}, alphas[] = {0.0f, 0.25f, 1.0f, 0.0f};
    Builder b(m, mat4(1.0f), vec4(1.0f));
    std::vector<uint16_t> inner;
    for (size_t k = 0; k < std::size(radii); ++k) {
        b.tint(vec4(1, 1, 1, alphas[k]));
        std::vector<uint16_t> circle;
        for (int j = 0; j <= segments; ++j) {
            const float a = 2 * pi * float(j) / float(segments);
            circle.push_back(b.vert(vec3(std::cos(a) * radii[k], 0, std::sin(a) * radii[k]), {0, 1, 0}));
        }
        if (!inner.empty())
            for (int j = 0; j < segments; ++j) b.quad(inner[j], inner[j + 1], circle[j + 1], circle[j]);
        inner = circle;
    }
}

}  // namespace

// `size` is the full extent, centred on the origin before `xf`. Corners are not shared between
// faces, so a box has 24 vertices and its faces shade flat.
void add_box(MeshData& mesh, vec3 size, const mat4& xf, vec4 tint) {
    Builder b(mesh, xf, tint);
    vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            vec3 n(0.0f), u(0.0f), v(0.0f);
            n[axis] = sign;
            // The two other axes, taken cyclically, span the face: for axis 1 (y), u is z and v is
            // x.
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = 1.0f;
            // n, u and v lie on different axes, so this picks one sign per axis and scales by the
            // half size: axis 0 with sign 1, su = -1 and sv = 1 gives (h.x, -h.y, h.z).
            auto corner = [&](float su, float sv) { return (n + u * su + v * sv) * h; };
            uint16_t i0 = b.vert(corner(-1, -1), n), i1 = b.vert(corner(1, -1), n),
                     i2 = b.vert(corner(1, 1), n), i3 = b.vert(corner(-1, 1), n);
            b.quad(i0, i1, i2, i3);
        }
    }
}

void add_fine_top_box(MeshData& mesh, vec3 size, int cells) {
    // The grid takes (cells + 1) squared vertices and the other five faces 20: 309 for 16 cells.
    // Vertices already in the mesh are not counted here.
    assert(cells >= 1 && (cells + 1) * (cells + 1) + 20 < 65535);
    {
        // The box without its top, then the top as a grid: one Builder, so the outline normals
        // at the top edge still average over both faces.
        Builder b(mesh, mat4(1.0f), vec4(1.0f));
        const vec3 h = size * 0.5f;
        for (int axis = 0; axis < 3; ++axis)
            for (float sign : {-1.0f, 1.0f}) {
                if (axis == 1 && sign > 0) continue;
                vec3 n(0.0f), u(0.0f), v(0.0f);
                n[axis] = sign;
                u[(axis + 1) % 3] = 1.0f;
                v[(axis + 2) % 3] = 1.0f;
                auto corner = [&](float su, float sv) { return (n + u * su + v * sv) * h; };
                // The order in which these four arguments are evaluated is unspecified. That
                // changes only how the vertices are numbered, since each index still reaches its
                // own place in the quad.
                b.quad(b.vert(corner(-1, -1), n), b.vert(corner(1, -1), n), b.vert(corner(1, 1), n),
                       b.vert(corner(-1, 1), n));
            }
        const vec3 up(0, 1, 0);
        // The first grid corner is made on its own to learn its index; the loops below therefore
        // skip x = z = 0.
        const uint16_t first = b.vert({-h.x, h.y, -h.z}, up);
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x)
                if (x || z)
                    b.vert({-h.x + size.x * float(x) / float(cells), h.y, -h.z + size.z * float(z) / float(cells)}, up);
        // Relies on the grid's vertices being added row by row with nothing in between: with 2
        // cells, at(1, 2) is first + 2 * 3 + 1 = first + 7.
        auto at = [&](int x, int z) { return uint16_t(first + z * (cells + 1) + x); };
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x) b.quad(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
    }
}

// Turns the profile around the y axis. Points must run with the solid on their left in the (r, y)
// plane: from the bottom centre outwards, up the side and back in. Running the other way turns the
// surface inside out, which is how a hole is made. A `crease` point keeps a hard edge; other
// points blend the bands on both sides. Fewer than two points add nothing.
void add_lathe(MeshData& mesh, std::span<const ProfilePoint> profile, int segments, const mat4& xf,
               vec4 tint) {
    assert(segments >= 3);
    // Sizes are unsigned, so an empty profile is handled before subtracting 1.
    const size_t bands = profile.size() < 2 ? 0 : profile.size() - 1;
    // Outward normal of each band in the (r, y) half-plane; zero for an empty band.
    std::vector<vec2> band_n(bands, vec2(0.0f));
    for (size_t i = 0; i < bands; ++i) {
        vec2 t(profile[i + 1].r - profile[i].r, profile[i + 1].y - profile[i].y);
        // The direction turned a quarter clockwise: going up a wall, (0, 1), gives (1, 0), away
        // from the axis; going outwards along a base, (1, 0), gives (0, -1), down.
        if (glm::length(t) > 1e-7f) band_n[i] = glm::normalize(vec2(t.y, -t.x));
    }
    // Normal at one end of a band. `point` is either `band` (its start) or `band + 1` (its end).
    auto point_normal = [&](size_t point, size_t band) {
        const ProfilePoint& p = profile[point];
        if (p.crease) return band_n[band];
        // For the first point of band 0 this wraps to a huge number; `has_other` is then false and
        // is tested before `other` is used as an index.
        size_t other = point == band ? band - 1 : band + 1;  // the band on the point's other side
        bool has_other = point == band ? band > 0 : band + 1 < bands;
        // On the axis a blended normal would lean a different way in each segment, so it points
        // straight up or down. The crease test comes first, so a creased tip keeps the slope's
        // normal instead.
        if (p.r < 1e-6f) return vec2(0.0f, band_n[band].y >= 0 ? 1.0f : -1.0f);
        if (!has_other || glm::length(band_n[other]) == 0.0f) return band_n[band];
        // Opposite normals would add up to zero and cannot be normalised, so a profile that
        // doubles straight back needs a crease at the turn.
        return glm::normalize(band_n[band] + band_n[other]);
    };

    Builder b(mesh, xf, tint);
    for (size_t i = 0; i < bands; ++i) {
        // Two equal points in a row make a band without a direction; it is skipped.
        if (glm::length(band_n[i]) == 0.0f) continue;
        vec2 n0 = point_normal(i, i), n1 = point_normal(i + 1, i);
        // Each band gets its own two circles of vertices, so a crease can have a different normal
        // on either side. A 16-sided cylinder has 3 bands of 34, or 102 vertices.
        std::vector<uint16_t> lo, hi;
        for (int j = 0; j <= segments; ++j) {
            // The remainder brings the last column back to angle 0 exactly, as cos and sin of a
            // float 2 pi would be slightly off. The seam's positions then match and its outline
            // normals average.
            float th = 2.0f * pi * float(j % segments) / float(segments);
            float c = std::cos(th), s = std::sin(th);
            lo.push_back(b.vert({profile[i].r * c, profile[i].y, profile[i].r * s},
                                {n0.x * c, n0.y, n0.x * s}));
            hi.push_back(b.vert({profile[i + 1].r * c, profile[i + 1].y, profile[i + 1].r * s},
                                {n1.x * c, n1.y, n1.x * s}));
        }
        for (int j = 0; j < segments; ++j) b.quad(lo[j], lo[j + 1], hi[j + 1], hi[j]);
    }
}

// A unit square at y = 0 with only an upper face, so it can be culled when seen from below.
void add_plane(MeshData& mesh, const mat4& xf, vec4 tint) {
    Builder b(mesh, xf, tint);
    vec3 up(0, 1, 0);
    uint16_t i0 = b.vert({-0.5f, 0, -0.5f}, up), i1 = b.vert({0.5f, 0, -0.5f}, up),
             i2 = b.vert({0.5f, 0, 0.5f}, up), i3 = b.vert({-0.5f, 0, 0.5f}, up);
    b.quad(i0, i1, i2, i3);
}

// Sizes are mostly within a unit cube around the origin; the capsule (2 tall) and the ring (radius
// 1) are larger.
MeshData build_mesh(MeshKind kind) {
    MeshData m;
    switch (kind) {
    case MeshKind::cube:
        add_box(m, vec3(1.0f));
        break;
    case MeshKind::sphere:
        add_sphere(m, 9, 14);
        break;
    case MeshKind::capsule:
        add_capsule(m, 4, 14);
        break;
    case MeshKind::cylinder: {
        // Base, wall and top. The creased rims keep the caps flat and the wall round; without them
        // the light would blend across the edges.
        ProfilePoint p[] = {{0, -0.5f}, {0.5f, -0.5f, true}, {0.5f, 0.5f, true}, {0, 0.5f}};
        add_lathe(m, p, 16);
        break;
    }
    case MeshKind::cone: {
        // The tip is creased too. Otherwise the rule for points on the axis would make its normals
        // point straight up and spoil the shading of the slope.
        ProfilePoint p[] = {{0, -0.5f}, {0.5f, -0.5f, true}, {0, 0.5f, true}};
        add_lathe(m, p, 16);
        break;
    }
    case MeshKind::plane:
        add_plane(m);
        break;
    case MeshKind::bottle: {
        // Glass body (tint w = 0 lets glass show through); the cap and label stay opaque.
        ProfilePoint body[] = {{0, -0.5f},      {0.16f, -0.5f, true}, {0.18f, -0.47f},
                               {0.18f, 0.08f},  {0.165f, 0.17f},      {0.11f, 0.25f},
                               {0.072f, 0.30f}, {0.066f, 0.36f},      {0.066f, 0.39f, true},
                               {0, 0.39f}};
        add_lathe(m, body, 14, mat4(1.0f), vec4(1, 1, 1, 0));
        ProfilePoint cap[] = {{0, 0.38f},           {0.078f, 0.38f, true}, {0.078f, 0.48f},
                              {0.07f, 0.5f, true},  {0, 0.5f}};
        // The cap starts at 0.38, just below the neck's end at 0.39, so no gap shows between them.
        add_lathe(m, cap, 14, mat4(1.0f), vec4(0.42f, 0.42f, 0.45f, 1));
        ProfilePoint label[] = {{0.186f, -0.24f, true}, {0.186f, 0.02f, true}};
        // An open band without ends. Its radius of 0.186 clears the body's 0.18, so the two
        // surfaces do not coincide.
        add_lathe(m, label, 14, mat4(1.0f), vec4(1.45f, 1.4f, 1.25f, 1));
        break;
    }
    case MeshKind::gun: {
        const vec4 metal(1.0f), dark(0.7f, 0.7f, 0.75f, 1), grip(1.35f, 0.9f, 0.55f, 1);
        add_box(m, {0.16f, 0.2f, 0.7f}, at({0, 0.08f, -0.15f}), metal);
        // Takes +y to +z. The scale applied before it still has the length in y: 0.32 there makes
        // a barrel from z = 0.18 to 0.5.
        mat4 along_z = glm::rotate(mat4(1.0f), pi / 2, vec3(1, 0, 0));
        ProfilePoint barrel[] = {{0, -0.5f}, {0.5f, -0.5f, true}, {0.5f, 0.5f, true}, {0, 0.5f}};
        add_lathe(m, barrel, 10,
                  at({0, 0.11f, 0.34f}) * along_z * glm::scale(mat4(1.0f), {0.11f, 0.32f, 0.11f}),
                  dark);
        add_lathe(m, barrel, 10,
                  at({0, 0.11f, 0.47f}) * along_z * glm::scale(mat4(1.0f), {0.14f, 0.06f, 0.14f}),
                  dark);
        add_box(m, {0.14f, 0.38f, 0.18f},
                at({0, -0.16f, -0.25f}) * glm::rotate(mat4(1.0f), -0.3f, vec3(1, 0, 0)), grip);
        add_box(m, {0.04f, 0.12f, 0.16f}, at({0, -0.07f, -0.04f}), dark);
        add_box(m, {0.05f, 0.05f, 0.05f}, at({0, 0.2f, -0.38f}), dark);
        add_box(m, {0.03f, 0.05f, 0.03f}, at({0, 0.19f, 0.44f}), dark);
        break;
    }
    case MeshKind::crate: {
        // Planks inside a proud frame along every edge.
        const vec4 frame(0.72f, 0.72f, 0.72f, 1);
        // The core reaches 0.47 from the centre, while the frame bars reach 0.44 + 0.065 = 0.505,
        // so they stand out by 0.035.
        add_box(m, vec3(0.94f));
        for (int axis = 0; axis < 3; ++axis)
            for (int i = 0; i < 4; ++i) {
                vec3 size(0.13f), pos(0.0f);
                size[axis] = 1.0f;
                // The two bits of i choose the signs on the other axes, so the four values cover
                // the four edges parallel to `axis`. Axis 0 with i = 1 gives a bar along x at (0,
                // 0.44, -0.44).
                pos[(axis + 1) % 3] = (i & 1) ? 0.44f : -0.44f;
                pos[(axis + 2) % 3] = (i & 2) ? 0.44f : -0.44f;
                add_box(m, size, at(pos), frame);
            }
        // A diagonal brace on the front and back.
        for (float z : {-0.48f, 0.48f})
            add_box(m, {1.18f, 0.11f, 0.04f}, at({0, 0, z}) * glm::rotate(mat4(1.0f), pi / 4, vec3(0, 0, 1)), frame);
        break;
    }
    case MeshKind::hide_box: {
        const vec4 flap(0.9f, 0.9f, 0.9f, 1), tape(1.25f, 1.22f, 1.1f, 1);
        // Spans y from -0.5 to 0.36, leaving room above for the flaps, which are hinged at that
        // height.
        add_box(m, {1.0f, 0.86f, 1.0f}, at({0, -0.07f, 0}));
        add_box(m, {0.18f, 0.02f, 1.02f}, at({0, 0.365f, 0}), tape);
        add_box(m, {0.18f, 0.5f, 0.02f}, at({0, 0.12f, -0.505f}), tape);
        // Four flaps hinged at the rim, leaning out.
        for (int side = 0; side < 4; ++side) {
            // The flap's matrices read from the right: slide the slab out so its inner edge lies
            // by the hinge, tilt it there so the outer edge rises, move the hinge to the rim, then
            // turn it to its side of the box. Tilting before sliding would swing it about its own
            // middle.
            mat4 turn = glm::rotate(mat4(1.0f), float(side) * pi / 2, vec3(0, 1, 0));
            add_box(m, {0.98f, 0.03f, 0.36f},
                    turn * at({0, 0.36f, 0.5f}) * glm::rotate(mat4(1.0f), -0.5f, vec3(1, 0, 0)) * at({0, 0, 0.17f}),
                    flap);
        }
        break;
    }
    case MeshKind::target: {
        const vec4 slot(0.22f, 0.22f, 0.25f, 1), rim(1.15f, 1.15f, 1.15f, 1);
        ProfilePoint pad[] = {{0, -0.05f}, {0.5f, -0.05f, true}, {0.5f, 0.03f, true}, {0.44f, 0.05f, true}, {0.3f, 0.05f, true}};
        add_lathe(m, pad, 24, mat4(1.0f), rim);
        // The slot is sunk into the pad: its dark floor reads as the shadow of what belongs there.
        ProfilePoint hole[] = {{0.3f, 0.05f, true}, {0.3f, 0.0f, true}, {0, 0.0f}};
        // Runs down and then inwards, so its wall faces the axis and its floor faces up. It starts
        // at the very point where the pad's profile stops, (0.3, 0.05), and goes 0.05 deep.
        add_lathe(m, hole, 24, mat4(1.0f), slot);
        break;
    }
    case MeshKind::goal: {
        const vec4 pole(0.8f, 0.8f, 0.82f, 1), glow(1.3f, 1.3f, 1.3f, 1);
        ProfilePoint pad[] = {{0, -0.5f}, {0.5f, -0.5f, true}, {0.5f, -0.46f, true}, {0.36f, -0.45f, true}, {0, -0.45f}};
        add_lathe(m, pad, 24, mat4(1.0f), glow);
        ProfilePoint stick[] = {{0, -0.5f}, {0.5f, -0.5f, true}, {0.5f, 0.5f, true}, {0, 0.5f}};
        add_lathe(m, stick, 8, at({0, 0.0f, 0}) * glm::scale(mat4(1.0f), {0.05f, 0.98f, 0.05f}), pole);
        // The flag spans z from 0.01 to 0.41, starting inside the pole's radius of 0.025 so that
        // it looks attached.
        add_box(m, {0.02f, 0.26f, 0.4f}, at({0, 0.34f, 0.21f}));
        break;
    }
    case MeshKind::shelf: {
        // Uprights and boards in the colour, goods in cardboard, pale and dark tints.
        const vec4 upright(0.7f, 0.7f, 0.75f, 1), goods[] = {{1.3f, 1.0f, 0.75f, 1}, {0.55f, 0.75f, 1.2f, 1},
                                                             {1.5f, 1.45f, 1.35f, 1}, {1.2f, 0.6f, 0.5f, 1}};
        for (float x : {-0.48f, 0.48f})
            for (float z : {-0.46f, 0.46f}) add_box(m, {0.04f, 1.0f, 0.08f}, at({x, 0, z}), upright);
        for (float y : {-0.44f, -0.12f, 0.2f, 0.48f}) add_box(m, {1.0f, 0.04f, 1.0f}, at({0, y, 0}));
        // The same few goods on each board, shifted board by board so the rows do not line up.
        const vec3 sizes[] = {{0.22f, 0.2f, 0.8f}, {0.16f, 0.26f, 0.7f}, {0.26f, 0.16f, 0.84f}};
        const float xs[] = {-0.3f, 0.02f, 0.3f};
        for (int board = 0; board < 3; ++board) {
            // Upper surface of the board the goods stand on: the lowest one is centred at -0.44
            // and 0.04 thick, hence -0.42. The next board's underside is 0.28 higher, so goods
            // must stay below that; the tallest is 0.26.
            float top = -0.42f + 0.32f * float(board);
            for (int i = 0; i < 3; ++i) {
                vec3 s = sizes[(i + board) % 3];
                // Leaves out the last item on board 1 and the middle one on board 2, so seven
                // goods are placed.
                if ((i + board) % 4 == 3) continue;  // a gap here and there
                add_box(m, s, at({xs[i] + 0.05f * float(board - 1), top + s.y * 0.5f, 0}), goods[(i + 2 * board) % 4]);
            }
        }
        break;
    }
    case MeshKind::pillar: {
        const vec4 trim(0.88f, 0.88f, 0.88f, 1);
        add_box(m, {1.0f, 0.08f, 1.0f}, at({0, -0.46f, 0}), trim);
        add_box(m, {1.0f, 0.08f, 1.0f}, at({0, 0.46f, 0}), trim);
        // Open at both ends, which meet the inner faces of the slabs at -0.42 and 0.42 and so stay
        // hidden.
        ProfilePoint shaft[] = {{0.42f, -0.42f, true}, {0.38f, -0.39f}, {0.36f, -0.3f},
                                {0.33f, 0.36f},        {0.38f, 0.4f},   {0.42f, 0.42f, true}};
        add_lathe(m, shaft, 16);
        break;
    }
    case MeshKind::barrel: {
        const vec4 hoop(0.45f, 0.45f, 0.5f, 1), lid(0.8f, 0.8f, 0.8f, 1);
        ProfilePoint staves[] = {{0.42f, -0.5f, true}, {0.47f, -0.25f}, {0.5f, 0.0f}, {0.47f, 0.25f},
                                 {0.42f, 0.5f, true}};
        add_lathe(m, staves, 16);
        for (float y : {-0.3f, 0.3f}) {
            // At this height the staves have a radius of 0.46, and the hoop comes to 0.49 * 1.02,
            // about 0.5, so it stands out around them.
            ProfilePoint band[] = {{0.475f, y - 0.04f, true}, {0.49f, y - 0.03f}, {0.49f, y + 0.03f},
                                   {0.475f, y + 0.04f, true}};
            add_lathe(m, band, 16, at({0, 0, 0}) * glm::scale(mat4(1.0f), vec3(1.02f, 1, 1.02f)), hoop);
        }
        // The lid lies 0.02 below the rim; the short creased slope forms the inside of the edge.
        ProfilePoint top[] = {{0.42f, 0.5f, true}, {0.38f, 0.48f, true}, {0, 0.48f}};
        add_lathe(m, top, 16, mat4(1.0f), lid);
        ProfilePoint bottom[] = {{0, -0.5f}, {0.42f, -0.5f, true}};
        add_lathe(m, bottom, 16, mat4(1.0f), lid);
        break;
    }
    case MeshKind::carton: {
        // Two boxes side by side and a smaller one across them, each with its tape.
        const vec4 tape(1.3f, 1.25f, 1.15f, 1), shade(0.88f, 0.86f, 0.84f, 1);
        struct Box {
            vec3 pos, size;
            float turn;
            vec4 tint;
        };
        // The small box spans y from 0.06 up, which is exactly the top of the first box, so moving
        // or resizing one means adjusting the other.
        const Box boxes[] = {{{-0.24f, -0.22f, -0.05f}, {0.5f, 0.56f, 0.86f}, 0.0f, vec4(1.0f)},
                             {{0.26f, -0.26f, 0.12f}, {0.46f, 0.48f, 0.74f}, 0.0f, shade},
                             {{0.0f, 0.28f, 0.0f}, {0.62f, 0.44f, 0.5f}, 0.35f, vec4(1.0f)}};
        for (const Box& b : boxes) {
            mat4 xf = at(b.pos) * glm::rotate(mat4(1.0f), b.turn, vec3(0, 1, 0));
            add_box(m, b.size, xf, b.tint);
            // Placed with the box's own matrix, so it turns with the box. It is centred on the top
            // face, so 0.006 of it shows above, and it overhangs by 0.005 at either end.
            add_box(m, {b.size.x + 0.01f, 0.012f, 0.08f}, xf * at({0, b.size.y * 0.5f, 0}), tape);
        }
        break;
    }
    case MeshKind::desk: {
        const vec4 leg(0.5f, 0.5f, 0.55f, 1), screen(0.18f, 0.2f, 0.26f, 1), glass(0.5f, 0.75f, 1.0f, 1),
            paper(1.6f, 1.6f, 1.6f, 1);
        add_box(m, {1.0f, 0.06f, 1.0f}, at({0, 0.19f, 0}));
        // The legs run from -0.5 to 0.16, the underside of the desk top.
        for (float x : {-0.46f, 0.46f}) add_box(m, {0.05f, 0.66f, 0.9f}, at({x, -0.17f, 0}), leg);
        add_box(m, {0.9f, 0.3f, 0.03f}, at({0, 0.0f, 0.4f}), leg);  // the modesty panel
        add_box(m, {0.5f, 0.26f, 0.04f}, at({0.1f, 0.36f, 0.2f}), screen);
        // Touches the screen's -z face at 0.18, so the desk is used from the -z side and the panel
        // closes off the far one.
        add_box(m, {0.44f, 0.2f, 0.01f}, at({0.1f, 0.37f, 0.175f}), glass);
        add_box(m, {0.2f, 0.01f, 0.28f}, at({-0.3f, 0.225f, -0.15f}) * glm::rotate(mat4(1.0f), 0.3f, vec3(0, 1, 0)), paper);
        break;
    }
    case MeshKind::plant: {
        const vec4 pot(2.2f, 0.72f, 1.0f, 1), soil(0.55f, 0.3f, 0.3f, 1), dark(0.75f, 0.8f, 0.75f, 1);
        ProfilePoint body[] = {{0.0f, -0.5f}, {0.26f, -0.5f, true}, {0.34f, -0.1f, true}, {0.38f, -0.08f, true},
                               {0.38f, -0.04f, true}, {0.32f, -0.05f, true}};
        add_lathe(m, body, 12, mat4(1.0f), pot);
        ProfilePoint earth[] = {{0.32f, -0.06f, true}, {0, -0.06f}};
        add_lathe(m, earth, 12, mat4(1.0f), soil);
        // Foliage: overlapping rounded clumps, the lower ones a shade darker.
        struct Clump {
            vec3 pos;
            float r;
            vec4 tint;
        };
        const Clump clumps[] = {{{0.0f, 0.2f, 0.0f}, 0.4f, vec4(1.0f)},
                                {{-0.22f, 0.05f, 0.12f}, 0.28f, dark},
                                {{0.22f, 0.08f, -0.1f}, 0.28f, dark},
                                {{0.06f, 0.3f, 0.16f}, 0.22f, vec4(1.1f, 1.1f, 1.05f, 1)}};
        for (const Clump& c : clumps) {
            auto p = sphere_profile(0.5f, 0.0f, -pi / 2, pi / 2, 5);
            // Flattened to three quarters of its width: r = 0.4 gives a clump 0.8 wide and 0.6
            // tall.
            add_lathe(m, p, 9, at(c.pos) * glm::scale(mat4(1.0f), vec3(c.r * 2.0f, c.r * 1.5f, c.r * 2.0f)), c.tint);
        }
        break;
    }
    case MeshKind::lamp: {
        const vec4 metal(0.55f, 0.55f, 0.6f, 1), shade(1.35f, 1.3f, 1.15f, 1);
        ProfilePoint base[] = {{0, -0.5f}, {0.5f, -0.5f, true}, {0.45f, -0.47f, true}, {0, -0.47f}};
        add_lathe(m, base, 12, mat4(1.0f), metal);
        // Reaches from the top of the base at -0.47 to 0.31, just inside the head, which starts at
        // 0.3.
        add_box(m, {0.12f, 0.78f, 0.12f}, at({0, -0.08f, 0}), metal);
        ProfilePoint head[] = {{0.0f, 0.3f}, {0.5f, 0.3f, true}, {0.3f, 0.5f, true}, {0.0f, 0.5f}};
        add_lathe(m, head, 12, mat4(1.0f), shade);
        break;
    }
    case MeshKind::wall_lamp: {
        const vec4 metal(0.55f, 0.55f, 0.6f, 1), shade(1.35f, 1.3f, 1.15f, 1);
        // The plate ends at z = 0.5, so the wall belongs on the +z side. The arm runs from z =
        // 0.45, inside the plate, to -0.05, the middle of the cup.
        add_box(m, {0.4f, 0.6f, 0.06f}, at({0, -0.2f, 0.47f}), metal);
        add_box(m, {0.08f, 0.08f, 0.5f}, at({0, -0.12f, 0.2f}), metal);
        ProfilePoint cup[] = {{0.0f, -0.1f}, {0.26f, -0.1f, true}, {0.5f, 0.4f, true}, {0.0f, 0.4f}};
        add_lathe(m, cup, 12, at({0, 0, -0.05f}) * glm::scale(mat4(1.0f), vec3(0.9f, 1.0f, 0.9f)), shade);
        break;
    }
    case MeshKind::painting: {
        // A frame round a small landscape: sky, hills, a sun.
        const vec4 sky(0.6f, 0.95f, 1.6f, 1), hill(0.45f, 1.0f, 0.5f, 1), far_hill(0.55f, 0.8f, 0.9f, 1),
            sun(1.9f, 1.6f, 0.8f, 1);
        for (float y : {-0.44f, 0.44f}) add_box(m, {1.0f, 0.12f, 1.0f}, at({0, y, 0}));
        for (float x : {-0.46f, 0.46f}) add_box(m, {0.08f, 1.0f, 1.0f}, at({x, 0, 0}));
        // The front is -z. The sky's face is at z = 0, the far hills' at -0.02 and the near hills'
        // at -0.04, so where they overlap the nearer layer hides the one behind it. All lie well
        // inside the frame's front at -0.5.
        add_box(m, {0.86f, 0.4f, 0.4f}, at({0, 0.18f, 0.2f}), sky);
        add_box(m, {0.86f, 0.22f, 0.4f}, at({0, -0.06f, 0.18f}), far_hill);
        add_box(m, {0.86f, 0.22f, 0.4f}, at({0, -0.27f, 0.16f}), hill);
        add_box(m, {0.12f, 0.16f, 0.1f}, at({0.22f, 0.22f, -0.02f}), sun);
        break;
    }
    case MeshKind::rug: {
        const vec4 border(0.55f, 0.5f, 0.5f, 1), field(1.2f, 1.15f, 1.05f, 1);
        // The layers share the bottom at -0.5 but end at 0.3, 0.4 and 0.5, so from above the
        // stripes cover the middle and the middle covers the border. Equal heights would make the
        // surfaces fight.
        add_box(m, {1.0f, 0.8f, 1.0f}, at({0, -0.1f, 0}), border);
        add_box(m, {0.8f, 0.9f, 0.8f}, at({0, -0.05f, 0}));
        for (float s : {-0.22f, 0.0f, 0.22f}) add_box(m, {0.6f, 1.0f, 0.06f}, at({0, 0, s}), field);
        break;
    }
    case MeshKind::beacon:
        add_beacon(m);
        break;
    case MeshKind::fan:
        add_fan(m);
        break;
    case MeshKind::ring:
        add_ring(m);
        break;
    // These have no single mesh: they are assembled from primitive parts, so the result stays
    // empty.
    case MeshKind::character:
    case MeshKind::pet:
        break;
    }
    return m;
}

// Numbers below shape_sphere_low are MeshKind values; the extra shapes have numbers of their own,
// and an unknown one gives an empty mesh. The low sphere has 6 bands of 22 vertices, 132 against
// the full one's 270.
MeshData build_shape(size_t shape) {
    MeshData m;
    if (shape == shape_sphere_low) add_sphere(m, 6, 10);
    else if (shape == shape_capsule_low) add_capsule(m, 3, 10);
    else if (shape == shape_cube_fine) add_fine_top_box(m, vec3(1.0f), cube_fine_cells);
    else if (shape < shape_sphere_low) m = build_mesh(MeshKind(shape));
    return m;
}

void mesh_bounds(const MeshData& mesh, vec3& lo, vec3& hi) {
    lo = vec3(0.0f);
    hi = vec3(0.0f);
    if (mesh.vertices.empty()) return;
    // Starts from a real vertex, not from zero, which would pull the origin into the box: x from
    // 0.2 to 0.5 would come out as 0 to 0.5. An empty mesh returns zero for both corners.
    lo = hi = mesh.vertices[0].pos;
    for (const auto& v : mesh.vertices) {
        lo = glm::min(lo, v.pos);
        hi = glm::max(hi, v.pos);
    }
}

}  // namespace plat::gl

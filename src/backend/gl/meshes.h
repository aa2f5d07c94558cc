// Procedural low-poly meshes for the GL renderer, built on the CPU once at init. No GL here, so
// the shapes can be checked without a context. Every primitive is centred on the origin, y up,
// +z forward; sizes follow the comments on plat::MeshKind.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"

namespace plat::gl {

struct Vertex {
    vec3 pos;
    vec3 normal;    // shading normal (flat or smooth)
    vec3 smooth;    // averaged over every vertex at this position: the outline pushes along it
    vec4 tint;      // multiplies the material colour; w = how opaque the part stays in glass
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

// One point of a surface of revolution, listed bottom to top. A crease keeps the bands on either
// side with their own normals (a hard edge, as around a cylinder's cap).
struct ProfilePoint {
    float r;
    float y;
    bool crease = false;
};

// --- Builders: each appends to `mesh`, transformed by `xf`, and fills its outline normals.
void add_box(MeshData& mesh, vec3 size, const mat4& xf = mat4(1.0f), vec4 tint = vec4(1.0f));
void add_lathe(MeshData& mesh, std::span<const ProfilePoint> profile, int segments,
               const mat4& xf = mat4(1.0f), vec4 tint = vec4(1.0f));
void add_plane(MeshData& mesh, const mat4& xf = mat4(1.0f), vec4 tint = vec4(1.0f));
// A box whose +y face is `cells` x `cells` quads (the other faces one quad each).
void add_fine_top_box(MeshData& mesh, vec3 size, int cells);

// The mesh drawn for a MeshKind. `character` and `pet` are assembled from other kinds per frame
// (see figures.h) and give an empty mesh here.
MeshData build_mesh(MeshKind kind);

// What the renderer keeps on the GPU: one shape per MeshKind (same numbers), then coarser spheres
// and capsules for the small parts of figures, where the vertex work would show and detail not.
constexpr size_t shape_sphere_low = mesh_kind_count;
constexpr size_t shape_capsule_low = shape_sphere_low + 1;
// A unit cube whose top face is a grid of cells, for lamp light shaded per vertex on a floor.
constexpr size_t shape_cube_fine = shape_capsule_low + 1;
constexpr int cube_fine_cells = 48;
constexpr size_t shape_count = shape_cube_fine + 1;
MeshData build_shape(size_t shape);

// The smallest box around the mesh (for checks and shadow sizes).
void mesh_bounds(const MeshData& mesh, vec3& lo, vec3& hi);

}  // namespace plat::gl

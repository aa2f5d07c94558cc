// The primitive meshes without a GL context: every triangle is wound the way its normals face
// (the renderer culls by winding, so a flipped triangle vanishes), and sizes match their kinds.
#include <gtest/gtest.h>

#include "backend/gl/meshes.h"

using plat::MeshKind;
using plat::vec3;

TEST(Meshes, TrianglesAreWoundTowardsTheirNormals) {
    for (size_t shape = 0; shape < plat::gl::shape_count; ++shape) {
        const plat::gl::MeshData m = plat::gl::build_shape(shape);
        const bool figure = shape == size_t(MeshKind::character) || shape == size_t(MeshKind::pet);
        EXPECT_EQ(m.indices.empty(), figure) << "shape " << shape;
        int wrong = 0;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const auto &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
            const vec3 face = glm::cross(b.pos - a.pos, c.pos - a.pos);
            if (glm::length(face) < 1e-9f) continue;  // a degenerate sliver at a pole
            wrong += glm::dot(face, a.normal + b.normal + c.normal) <= 0.0f;
        }
        EXPECT_EQ(wrong, 0) << "shape " << shape << " has triangles facing away from their normals";
    }
}

TEST(Meshes, KindsFillTheirDocumentedBoxes) {
    struct Case {
        MeshKind kind;
        vec3 lo, hi;
    };
    const Case cases[] = {
        {MeshKind::cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {MeshKind::crate, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {MeshKind::capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {MeshKind::target, {-0.5f, -0.05f, -0.5f}, {0.5f, 0.05f, 0.5f}},
        {MeshKind::goal, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {MeshKind::bottle, {-0.19f, -0.5f, -0.19f}, {0.19f, 0.5f, 0.19f}},
        {MeshKind::beacon, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {MeshKind::fan, {-0.5f, 0, 0}, {0.5f, 0, 1}},
        {MeshKind::ring, {-1, 0, -1}, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        vec3 lo, hi;
        plat::gl::mesh_bounds(plat::gl::build_mesh(c.kind), lo, hi);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], c.lo[axis], 0.03f) << "kind " << int(c.kind) << " axis " << axis;
            EXPECT_NEAR(hi[axis], c.hi[axis], 0.03f) << "kind " << int(c.kind) << " axis " << axis;
        }
    }
}

// Furniture is scaled to the box it stands in (its collider): it keeps inside and fills most of it.
TEST(Meshes, FurnitureFillsItsUnitBox) {
    for (size_t k = size_t(MeshKind::shelf); k <= size_t(MeshKind::rug); ++k) {
        vec3 lo, hi;
        plat::gl::mesh_bounds(plat::gl::build_mesh(MeshKind(k)), lo, hi);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(lo[axis], -0.52f) << "kind " << k << " axis " << axis;
            EXPECT_LE(hi[axis], 0.52f) << "kind " << k << " axis " << axis;
            EXPECT_GE(hi[axis] - lo[axis], 0.75f) << "kind " << k << " axis " << axis;
        }
    }
}

// The floor grid stands in for a cube: the same box, its top covered once by the grid's cells.
TEST(Meshes, FineCubeIsTheCubeWithAGridOnTop) {
    using namespace plat::gl;
    const MeshData fine = build_shape(shape_cube_fine), cube = build_shape(size_t(MeshKind::cube));
    vec3 lo, hi, cube_lo, cube_hi;
    mesh_bounds(fine, lo, hi);
    mesh_bounds(cube, cube_lo, cube_hi);
    EXPECT_EQ(lo, cube_lo);
    EXPECT_EQ(hi, cube_hi);
    float top_area = 0.0f;
    int top_triangles = 0;
    for (size_t t = 0; t + 2 < fine.indices.size(); t += 3) {
        const Vertex &a = fine.vertices[fine.indices[t]], &b = fine.vertices[fine.indices[t + 1]],
                     &c = fine.vertices[fine.indices[t + 2]];
        if (a.normal.y < 0.5f) continue;
        EXPECT_FLOAT_EQ(a.pos.y, 0.5f);
        top_area += 0.5f * glm::length(glm::cross(b.pos - a.pos, c.pos - a.pos));
        ++top_triangles;
    }
    EXPECT_NEAR(top_area, 1.0f, 1e-4f);
    EXPECT_EQ(top_triangles, 2 * cube_fine_cells * cube_fine_cells);
}

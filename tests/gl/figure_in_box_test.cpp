// A player in the box, as the renderer poses and draws him in a real level, shows nothing of
// himself above its lid or out of its sides, whichever character he plays; no guard stands in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backend/gl/figures.h"
#include "engine_fixture.h"
#include "levels/PlayerController.h"
#include "platform/render.h"
#include "scenes/scene_list.h"

using namespace plat;

namespace {

struct Bounds {
    vec3 lo{1e9f}, hi{-1e9f};
    // A unit primitive under m: a sphere reaches 0.5 from its centre, anything else at most its
    // unit cube's corners.
    void add(const mat4& m, MeshKind kind = MeshKind::cube) {
        if (kind == MeshKind::sphere) {
            const vec3 c = vec3(m[3]);
            const glm::mat3 l(m);
            for (int a = 0; a < 3; ++a) {
                const float r = 0.5f * glm::length(vec3(l[0][a], l[1][a], l[2][a]));
                lo[a] = std::min(lo[a], c[a] - r);
                hi[a] = std::max(hi[a], c[a] + r);
            }
            return;
        }
        for (int i = 0; i < 8; ++i) {
            const vec3 p = vec3(m * vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
};

class FigureInBox : public EngineTest {
protected:
    FigureInBox() { scenes::install(); }
};

TEST_F(FigureInBox, TheBoxCoversEveryCharacterHidingInIt) {
    RenderList last;
    eng.set_renderer([&](const RenderList& l) { last = l; });
    eng.load_scene_now(eng.scene_index("03_level01"));
    step(2);
    auto* pc = eng.find("Player")->get_component<PlayerController>();
    ASSERT_TRUE(pc);
    pc->ToHideAction();
    step(90);
    SceneObject* box = eng.find("Player/Box");
    ASSERT_TRUE(box && box->active_in_hierarchy());
    Bounds lid;
    lid.add(box->world_matrix());
    SceneObject* body = eng.find("Player/Body");
    for (SceneObject* model : body->children()) {
        SCOPED_TRACE(model->name);
        for (SceneObject* other : body->children()) other->set_active(other == model);
        step(2);
        const auto drawn = std::find_if(last.meshes.begin(), last.meshes.end(),
                                        [](const MeshItem& m) { return m.kind == MeshKind::character; });
        ASSERT_NE(drawn, last.meshes.end());
        EXPECT_GT(drawn->pose.crouch, 0.99f);
        std::vector<gl::FigurePart> parts;
        gl::build_character(drawn->pose, drawn->material, parts);
        Bounds figure;
        for (const auto& p : parts) figure.add(drawn->model * p.local, p.mesh);
        EXPECT_LE(figure.hi.y, lid.hi.y) << "the head is " << figure.hi.y - lid.hi.y << " m above the lid";
        EXPECT_GE(figure.lo.x, lid.lo.x);
        EXPECT_LE(figure.hi.x, lid.hi.x);
        EXPECT_GE(figure.lo.z, lid.lo.z);
        EXPECT_LE(figure.hi.z, lid.hi.z);
    }
    // A guard that stood where the box now is stands clear of it, outside its sides.
    SceneObject* guard = eng.find("Guard1");
    ASSERT_TRUE(guard);
    const vec3 player = eng.find("Player")->position();
    guard->set_position(player + vec3(0.3f, 0, 0.2f));
    step(2);
    const vec3 d = guard->position() - player;
    const float half = std::max(lid.hi.x - lid.lo.x, lid.hi.z - lid.lo.z) * 0.5f;
    EXPECT_GT(glm::length(vec2(d.x, d.z)), half) << "the guard stands in the box";
}

}  // namespace

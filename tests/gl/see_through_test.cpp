// The line of sight to the player: a wall between the camera and him is drawn see-through so he
// shows through it; walls beside that line, and the box he stands in, stay solid.
#include "gl_fixture.h"
#include "platform/render.h"

using plat::MeshKind;
using plat::vec3;
using plat::vec4;

TEST_F(GlTest, AWallBetweenTheCameraAndThePlayerIsSeenThrough) {
    const vec3 eye{0, 2, -6}, at{0, 1, 4};
    const vec4 wall_grey{0.5f, 0.5f, 0.52f, 1};
    auto draw = [&](bool keep) {
        scene([&] {
            mesh(MeshKind::plane, {0, 0, 2}, {0.6f, 0.6f, 0.6f, 1}, {30, 1, 30});
            plat::SceneObject* player = &mesh(MeshKind::cube, at, {0.9f, 0.1f, 0.1f, 1}, {0.8f, 2, 0.8f})->object();
            mesh(MeshKind::cube, {0, 1.5f, 1}, wall_grey, {6, 3, 0.4f});        // in the way
            mesh(MeshKind::cube, {5, 1.5f, 3}, wall_grey, {0.4f, 3, 6});        // off to the side
            mesh(MeshKind::cube, at, {0.8f, 0.6f, 0.3f, 0.999f}, {1.1f, 1.2f, 1.1f});  // his box, round his middle
            if (keep) plat::main_camera()->keep_in_sight = player;
        }, eye, 5);
        return render();
    };
    const Picture solid = draw(false);
    const Picture through = draw(true);
    EXPECT_EQ(renderer_->last_stats().see_through, 1) << "the wall in the way, and nothing else";
    keep(through, "wall_seen_through");
    const glm::ivec2 him = screen_of(at + vec3(0, 0.8f, 0)), side = screen_of({4.8f, 1.5f, 3});
    EXPECT_FALSE(reddish(solid.at_px(him.x, him.y))) << "the wall does not stand in front of him";
    EXPECT_TRUE(reddish(through.at_px(him.x, him.y))) << "he does not show through the wall";
    EXPECT_TRUE(near_colour(solid.at_px(side.x, side.y), through.at_px(side.x, side.y), 3))
        << "a wall beside the line of sight went see-through";
}

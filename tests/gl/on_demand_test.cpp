// A renderer that compiles each program where a frame first draws with it (the game's window, so
// its first frame waits only for the splash's) must draw every frame as one that compiled them all
// up front: a program needed before it was built is built at once, never skipped or drawn wrong.
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "scenes/game_setup.h"

namespace {

// Three frames of the scene from its load, drawn by `renderer` into the fixture's target.
std::vector<uint8_t> frames_of(const std::string& scene, plat::GlRenderer& renderer, plat::gl::Offscreen& target) {
    plat::Engine engine;
    scenes::install_game(engine);
    engine.load_scene_now(engine.scene_index(scene));
    app::PlayLoop loop(engine, &renderer);
    app::WindowInput in;
    in.width = target.width();
    in.height = target.height();
    in.pointer = {-1.0f, -1.0f};
    for (int i = 0; i < 3; ++i) {
        target.bind();
        loop.frame(1.0 / 60.0, in);
    }
    return target.read_rgba();
}

TEST_F(GlTest, ProgramsBuiltOnFirstUseDrawTheSamePixelsAsThoseBuiltUpFront) {
    plat::GlRenderer on_demand;
    ASSERT_TRUE(on_demand.init_on_demand(plat::gl::baked_font()));
    const size_t all = on_demand.left_to_build();
    EXPECT_GT(all, 5u);
    EXPECT_EQ(renderer_->left_to_build(), 0u);

    // The splash needs the interface alone: the scene's programs are still to build after it.
    EXPECT_EQ(frames_of("00_Splash", on_demand, *target_), frames_of("00_Splash", *renderer_, *target_));
    EXPECT_LT(on_demand.left_to_build(), all);
    EXPECT_GE(on_demand.left_to_build(), all - 2);
    // Scenes that need the rest, with no warm-up between: each program built as it is first drawn.
    for (const char* scene : {"01_Start_Menu", "03_level01", "09_level07", "019_Pet_House"})
        EXPECT_EQ(frames_of(scene, on_demand, *target_), frames_of(scene, *renderer_, *target_)) << scene;

    for (size_t i = 0; i <= all && on_demand.warm_up(); ++i) {
    }
    EXPECT_EQ(on_demand.left_to_build(), 0u);
    EXPECT_FALSE(on_demand.warm_up());
    EXPECT_EQ(frames_of("03_level01", on_demand, *target_), frames_of("03_level01", *renderer_, *target_));
    EXPECT_EQ(plat::log().count("[gl]"), 0);
}

}  // namespace

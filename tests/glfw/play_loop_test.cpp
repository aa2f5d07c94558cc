// The shared play loop, without a window: real time is clamped, the first finger is the pointer on
// a phone and the mouse on a computer, keys and the screen size reach the engine's input.
#include <gtest/gtest.h>

#include "app/play_loop.h"
#include "engine_fixture.h"

namespace {

class PlayLoopTest : public EngineTest {
protected:
    void SetUp() override { scene([] {}); }
};

TEST_F(PlayLoopTest, RealFrameTimeIsClampedSoAStallIsNotAJump) {
    app::PlayLoop loop(eng, nullptr);
    app::WindowInput in;
    const std::pair<double, float> cases[] = {{1.0 / 60.0, 1.0f / 60.0f}, {0.1, 0.1f}, {2.5, 0.1f}, {-1.0, 0.0f}};
    for (auto [given, used] : cases) {
        loop.frame(given, in);
        EXPECT_FLOAT_EQ(eng.time().unscaled_delta, used) << given;
    }
    EXPECT_EQ(loop.frames(), 4u);
}

TEST_F(PlayLoopTest, WindowInputReachesTheEngine) {
    app::PlayLoop loop(eng, nullptr);
    app::WindowInput in;
    in.width = 800;
    in.height = 600;
    in.pointer = {100, 50};
    in.pointer_down = true;
    in.keys[size_t(plat::Key::w)] = true;
    loop.frame(0.01, in);
    const plat::Input& got = eng.input();
    EXPECT_EQ(got.screen_size(), plat::vec2(800, 600));
    EXPECT_EQ(got.pointer().position, plat::vec2(100, 50));
    EXPECT_TRUE(got.pointer().pressed);
    EXPECT_TRUE(got.key_pressed(plat::Key::w));

    // A phone: the first finger drives the pointer, whatever the mouse says; lifting it releases.
    in.touches = {{7, {300, 200}, {0, 0}, plat::TouchPhase::moved}, {8, {10, 10}, {0, 0}, plat::TouchPhase::began}};
    in.pointer_down = false;
    loop.frame(0.01, in);
    EXPECT_EQ(got.pointer().position, plat::vec2(300, 200));
    EXPECT_TRUE(got.pointer().down);
    in.touches = {{7, {300, 200}, {0, 0}, plat::TouchPhase::ended}};
    loop.frame(0.01, in);
    EXPECT_TRUE(got.pointer().released);
    EXPECT_FALSE(got.key_pressed(plat::Key::w)) << "held, not pressed again";
}

}  // namespace

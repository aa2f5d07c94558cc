// A game frozen because its window lost the focus says so: the frame is dimmed and "Paused" stands
// in the middle; with the focus back the picture is the game's own again.
#include <gtest/gtest.h>

#include "gl_fixture.h"

namespace {

class PausedSign : public GlTest {};

TEST_F(PausedSign, AnUnfocusedGameIsDimmedWithPausedInTheMiddle) {
    scene([&] { mesh(plat::MeshKind::cube, {0, 1, 2}, {0.9f, 0.9f, 0.9f, 1}, {4, 4, 1}); });
    const Picture playing = render();
    eng.set_focused(false);
    const Picture paused = render();
    keep(paused, "paused_sign");
    // The corners are dimmed ...
    const glm::ivec3 was = playing.at(5, 5), now = paused.at(5, 5);
    EXPECT_LT(now.x + now.y + now.z, (was.x + was.y + was.z) * 3 / 4) << "the frame is not dimmed";
    // ... and the middle row holds the sign's bright letters on its dark box.
    int bright = 0, dark = 0;
    for (int x = W / 3; x < 2 * W / 3; ++x) {
        const glm::ivec3 c = paused.at(x, H / 2);
        bright += c.x + c.y + c.z > 600;
        dark += c.x + c.y + c.z < 150;
    }
    EXPECT_GT(bright, 5) << "no text in the middle";
    EXPECT_GT(dark, 20) << "no box behind it";
    eng.set_focused(true);
    EXPECT_LT(render().difference(playing), 0.01) << "the sign stays after the focus came back";
}

}  // namespace

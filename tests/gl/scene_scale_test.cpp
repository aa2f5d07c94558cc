// The scene below full size on a software rasteriser: which scale a window gets, and that only the
// 3D scene is drawn at it while the interface keeps the framebuffer's own pixels.
#include <GLES3/gl3.h>

#include <cstdlib>

#include "gl_fixture.h"
#include "platform/ui/ui.h"

namespace {

struct ScaleEnv {
    const char* value;  // TIPTOE_GL_SCENE_SCALE, or null for unset
    bool software;
    float want;
};

class SceneScaleChoice : public ::testing::TestWithParam<ScaleEnv> {
protected:
    void TearDown() override { unsetenv("TIPTOE_GL_SCENE_SCALE"); }
};

TEST_P(SceneScaleChoice, SoftwareScalesAGpuDrawsFullSizeTheSettingWins) {
    plat::log().set_echo(nullptr);
    const ScaleEnv& c = GetParam();
    if (c.value) setenv("TIPTOE_GL_SCENE_SCALE", c.value, 1);
    else unsetenv("TIPTOE_GL_SCENE_SCALE");
    EXPECT_FLOAT_EQ(plat::GlRenderer::scene_scale_for(c.software), c.want);
}

constexpr float sw = plat::GlRenderer::software_scene_scale;
INSTANTIATE_TEST_SUITE_P(Cases, SceneScaleChoice,
                         ::testing::Values(ScaleEnv{nullptr, true, sw}, ScaleEnv{nullptr, false, 1.0f},
                                           ScaleEnv{"0.5", false, 0.5f}, ScaleEnv{"1", true, 1.0f},
                                           ScaleEnv{"0.25", true, 0.25f},
                                           // Out of range or not a number: the machine's own choice.
                                           ScaleEnv{"0.1", true, sw}, ScaleEnv{"2", false, 1.0f},
                                           ScaleEnv{"half", true, sw}, ScaleEnv{"0.5x", false, 1.0f},
                                           ScaleEnv{"nan", true, sw}));

TEST(SceneScale, TheChoiceIsBelowFullSizeAndTheSizeRounds) {
    EXPECT_GT(sw, 0.25f);
    EXPECT_LT(sw, 1.0f);
    EXPECT_EQ(plat::GlRenderer::scene_size(1280, 720, 0.6f), std::make_pair(768, 432));
    EXPECT_EQ(plat::GlRenderer::scene_size(1281, 721, 0.5f), std::make_pair(641, 361));
    EXPECT_EQ(plat::GlRenderer::scene_size(1, 1, 0.25f), std::make_pair(1, 1));
}

// A window's frame: single-sampled (a software window has no samples), the scene behind a label
// on an opaque panel, drawn at full size and at half.
class SceneScaleDraw : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_TRUE(plain_.create(W, H, 0));
        scene([&] {
            // Fine detail for the scale to show in: a row of thin posts before a wall.
            mesh(plat::MeshKind::cube, {0, 1, 4}, {0.3f, 0.5f, 0.8f, 1}, {12, 4, 0.2f});
            for (int i = -10; i <= 10; ++i)
                mesh(plat::MeshKind::cube, {i * 0.35f, 1, 2}, {0.95f, 0.85f, 0.2f, 1}, {0.06f, 3, 0.06f});
            plat::SceneObject* canvas = plat::make_canvas("Canvas", {480, 270});
            plat::SceneObject* panel = eng.create_object("Panel", canvas);
            plat::add_rect(panel, {0.5f, 0.2f}, {0, 0}, {260, 50});
            panel->add_component<plat::Image>()->color = {0.1f, 0.1f, 0.12f, 1};
            plat::SceneObject* label = eng.create_object("Label", panel);
            label->add_component<plat::RectWidget>()->stretch();
            auto* text = label->add_component<plat::Text>();
            text->text = "Hide 12 Seen";
            text->font_size = 28;
            text->color = {1, 1, 1, 1};
        });
    }
    void TearDown() override {
        renderer_->set_scene_scale(1.0f);
        target_->bind();
    }
    Picture draw_at(float scale) {
        renderer_->set_scene_scale(scale);
        app::PlayLoop loop(eng, renderer_);
        app::WindowInput in;
        in.width = W;
        in.height = H;
        for (int i = 0; i < 2; ++i) {
            plain_.bind();
            loop.frame(1.0 / 60.0, in);
        }
        Picture p{W, H, {}};
        std::vector<uint8_t> up = plain_.read_rgba();
        p.rgba.resize(up.size());
        for (int y = 0; y < H; ++y)
            std::copy_n(&up[size_t(H - 1 - y) * W * 4], size_t(W) * 4, &p.rgba[size_t(y) * W * 4]);
        return p;
    }
    plat::gl::Offscreen plain_;
};

TEST_F(SceneScaleDraw, TheSceneIsScaledTheInterfaceIsNot) {
    const Picture full = draw_at(1.0f), half = draw_at(0.5f);
    keep(full, "scene_scale_full");
    keep(half, "scene_scale_half");
    EXPECT_FLOAT_EQ(renderer_->scene_scale(), 0.5f);
    // The panel with its label (centred 20 % up the screen, 260x50): every pixel as at full size,
    // the text's edges as sharp.
    const int x0 = W / 2 - 130 + 2, x1 = W / 2 + 130 - 2, y0 = int(0.2f * H) - 25 + 2, y1 = int(0.2f * H) + 25 - 2;
    int ui_diff = 0, ink = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (full.at_px(x, y) != half.at_px(x, y)) ++ui_diff;
            if (full.at_px(x, y).x > 200) ++ink;
        }
    EXPECT_GT(ink, 100) << "no label drawn on the panel";
    EXPECT_EQ(ui_diff, 0) << "the interface changed with the scene's scale";
    // The scene above the panel: the same picture (the posts where they were), its edges softer.
    size_t changed = 0, posts_full = 0, posts_half = 0;
    for (int y = 0; y < H / 2; ++y)
        for (int x = 0; x < W; ++x) {
            if (full.at(x, y) != half.at(x, y)) ++changed;
            if (full.at(x, y).x > full.at(x, y).z + 40) ++posts_full;  // yellow over the blue wall
            if (half.at(x, y).x > half.at(x, y).z + 40) ++posts_half;
        }
    EXPECT_GT(changed, size_t(200)) << "the scene was not drawn below full size";
    EXPECT_GT(posts_full, size_t(300));
    EXPECT_NEAR(double(posts_half), double(posts_full), 0.5 * double(posts_full));
    EXPECT_LT(full.difference(half), 0.15);
}

// A multisampled framebuffer takes no scaling blit: the scene is then drawn at full size, whole.
TEST_F(SceneScaleDraw, AMultisampledTargetGetsTheFullSizeScene) {
    renderer_->set_scene_scale(0.5f);
    const Picture p = render();
    renderer_->set_scene_scale(1.0f);
    const Picture q = render();
    EXPECT_EQ(p.rgba, q.rgba);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace

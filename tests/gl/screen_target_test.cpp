// What the renderer makes of the machine it runs on: which GL renderer strings are software
// rasterisers, and the window's frame target on each (samples on a GPU, resolved into the window;
// none on a software rasteriser).
#include <GLES3/gl3.h>

#include "backend/gl/screen_target.h"
#include "gl_fixture.h"

TEST(SoftwareRasteriser, IsKnownByTheRendererString) {
    struct Case {
        const char* renderer;
        bool software;
    };
    for (const Case& c : {Case{"llvmpipe (LLVM 15.0.7, 256 bits)", true}, Case{"softpipe", true},
                          Case{"Google SwiftShader", true},
                          Case{"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
                          Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                          Case{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false}, Case{"AMD Radeon RX 6600 (radeonsi, navi23)", false},
                          Case{"", false}}) {
        EXPECT_EQ(plat::GlRenderer::is_software_rasteriser(c.renderer), c.software) << c.renderer;
    }
}

using ScreenTargetTest = GlTest;

TEST_F(ScreenTargetTest, ASoftwareRasteriserGetsNoSamplesAndAGpuItsOwn) {
    EXPECT_EQ(plat::gl::ScreenTarget(4, true).samples(), 0);
    EXPECT_EQ(plat::gl::ScreenTarget(4, false).samples(), 4);
    EXPECT_EQ(plat::gl::ScreenTarget(0, false).samples(), 0);
}

// Whatever the target, the frame ends up in the window's own framebuffer, whole.
TEST_F(ScreenTargetTest, TheFrameReachesTheWindow) {
    for (bool software : {false, true}) {
        SCOPED_TRACE(software ? "software" : "gpu");
        plat::gl::ScreenTarget screen(4, software);
        const int w = 64, h = 64;  // the hidden window's
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        screen.begin(w, h);
        glClearColor(0.2f, 0.6f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        screen.end();
        std::vector<uint8_t> px(size_t(w) * h * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        for (size_t i : {size_t(0), size_t(w * h / 2 + w / 2), size_t(w * h - 1)})
            EXPECT_TRUE(near_colour({px[i * 4], px[i * 4 + 1], px[i * 4 + 2]}, {51, 153, 255}, 2)) << "pixel " << i;
    }
    target_->bind();
}

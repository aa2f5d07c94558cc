// A hidden GL ES 3.0 window (the suite runs under xvfb-run), the renderer with the embedded font and
// an offscreen target, and an engine scene drawn through the play loop; pixels come back top-down.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/play_loop.h"
#include "backend/gl/font_data.h"
#include "backend/gl/offscreen.h"
#include "backend/gl/renderer.h"
#include "backend/gl/screenshot.h"
#include "backend/glfw/window.h"
#include "platform/anim/animator.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/anim/outline.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top-down
    glm::ivec3 at(int x, int y) const {  // y from the top
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // From the bottom, as the pointer and the UI count.
    glm::ivec3 at_px(int x, int y_up) const { return at(x, height - 1 - y_up); }
    size_t distinct_colours() const {
        std::set<uint32_t> c;
        for (size_t i = 0; i < rgba.size(); i += 4) c.insert(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
        return c.size();
    }
    // Share of pixels whose right or lower neighbour differs clearly (sum of channel steps > 48).
    double edge_share() const {
        size_t edges = 0;
        for (int y = 0; y + 1 < height; ++y)
            for (int x = 0; x + 1 < width; ++x) {
                glm::ivec3 a = at(x, y), r = at(x + 1, y), d = at(x, y + 1);
                glm::ivec3 dr = glm::abs(a - r), dd = glm::abs(a - d);
                if (dr.x + dr.y + dr.z > 48 || dd.x + dd.y + dd.z > 48) ++edges;
            }
        return double(edges) / double(size_t(width) * size_t(height));
    }
    // Share of pixels that differ clearly from `other` (same size).
    double difference(const Picture& other) const {
        size_t n = 0;
        for (size_t i = 0; i + 3 < rgba.size() && i + 3 < other.rgba.size(); i += 4) {
            int d = std::abs(rgba[i] - other.rgba[i]) + std::abs(rgba[i + 1] - other.rgba[i + 1]) +
                    std::abs(rgba[i + 2] - other.rgba[i + 2]);
            if (d > 30) ++n;
        }
        return double(n) / double(rgba.size() / 4);
    }
};

// Writes the picture where TIPTOE_GL_PICTURES points (to look at what a test saw).
inline void keep(const Picture& p, const std::string& name) {
    if (const char* dir = std::getenv("TIPTOE_GL_PICTURES")) {
        std::vector<uint8_t> up(p.rgba.size());
        for (int y = 0; y < p.height; ++y)
            std::copy_n(&p.rgba[size_t(p.height - 1 - y) * p.width * 4], size_t(p.width) * 4, &up[size_t(y) * p.width * 4]);
        plat::write_png(std::string(dir) + "/" + name + ".png", up, p.width, p.height);
    }
}

class GlTest : public ::testing::Test {
protected:
    static constexpr int W = 480, H = 270;

    static void SetUpTestSuite() {
        // One window for the whole run: starting GLFW again after the last window closed now and then
        // fails under a loaded virtual X server, and the suites need nothing of a fresh one.
        if (!window_) {
            window_ = new plat::GlfwWindow();
            ASSERT_TRUE(window_->open(64, 64, "test", false, 0)) << "needs a display: run under xvfb-run";
        }
        renderer_ = new plat::GlRenderer();
        ASSERT_TRUE(renderer_->init(plat::gl::baked_font()));
        target_ = new plat::gl::Offscreen();
        ASSERT_TRUE(target_->create(W, H, 4));
    }
    static void TearDownTestSuite() {
        delete target_;
        delete renderer_;
        target_ = nullptr;
        renderer_ = nullptr;
    }

    GlTest() {
        plat::log().clear();
        plat::log().set_echo(nullptr);
    }
    void SetUp() override {
        ASSERT_TRUE(renderer_ && renderer_->ready() && target_->width() == W) << "no GL ES 3.0 context";
    }

    // A scene with a main camera at `eye` facing +z, pitched down by `pitch_deg`, and what `fn` adds.
    void scene(const std::function<void()>& fn, plat::vec3 eye = {0, 2, -6}, float pitch_deg = 15) {
        eng.open_empty_scene("GlTest");
        eng.build([&] {
            plat::SceneObject* cam = eng.create_object("Main Camera");
            cam->add_component<plat::Camera>()->is_main = true;
            cam->set_position(eye);
            cam->set_rotation(glm::angleAxis(glm::radians(pitch_deg), plat::vec3(1, 0, 0)));
            fn();
        });
    }
    plat::MeshRenderer* mesh(plat::MeshKind kind, plat::vec3 pos, plat::vec4 colour, plat::vec3 scale = {1, 1, 1},
                             plat::SceneObject* parent = nullptr) {
        plat::SceneObject* o = eng.create_object("mesh", parent);
        o->set_position(pos);
        o->transform.local_scale = scale;
        auto* m = o->add_component<plat::MeshRenderer>();
        m->kind = kind;
        m->material.color = colour;
        return m;
    }
    Picture render(int frames = 2) {
        app::PlayLoop loop(eng, renderer_);
        app::WindowInput in;
        in.width = W;
        in.height = H;
        for (int i = 0; i < frames; ++i) {
            target_->bind();
            loop.frame(1.0 / 60.0, in);
        }
        Picture p{W, H, {}};
        std::vector<uint8_t> up = target_->read_rgba();
        p.rgba.resize(up.size());
        for (int y = 0; y < H; ++y)
            std::copy_n(&up[size_t(H - 1 - y) * W * 4], size_t(W) * 4, &p.rgba[size_t(y) * W * 4]);
        return p;
    }
    // Where the main camera sees a world point, in UI pixels (bottom-left origin).
    glm::ivec2 screen_of(plat::vec3 world) {
        eng.input().set_screen_size(W, H);
        eng.frame(0.0);
        plat::vec3 s = plat::main_camera()->world_to_screen_point(world);
        return {int(s.x), int(s.y)};
    }

    plat::Engine eng;
    static inline plat::GlfwWindow* window_ = nullptr;
    static inline plat::GlRenderer* renderer_ = nullptr;
    static inline plat::gl::Offscreen* target_ = nullptr;

    // Closes the shared window once every suite has run.
    struct WindowCloser : ::testing::Environment {
        void TearDown() override {
            delete window_;
            window_ = nullptr;
        }
    };
    static inline ::testing::Environment* const closer_ = ::testing::AddGlobalTestEnvironment(new WindowCloser);
};

inline bool near_colour(glm::ivec3 got, glm::ivec3 want, int tolerance) {
    glm::ivec3 d = glm::abs(got - want);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

inline bool reddish(glm::ivec3 c) { return c.x > 90 && c.x > 2 * c.y && c.x > 2 * c.z; }

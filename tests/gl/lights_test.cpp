// Lamps and the background: a point light brightens the floor near it in its own colour and fades
// out at its range, the renderer shades the lamps in view (handing over slots without a pop), and
// neither outlasts its scene.
#include "gl_fixture.h"
#include "platform/anim/scene_lighting.h"

using plat::MeshKind;
using plat::vec3;
using plat::vec4;

class LightsTest : public GlTest {
protected:
    // A grey floor seen from above, with what `fn` adds; the picture and where floor points land.
    Picture floor_scene(const std::function<void()>& fn) {
        scene([&] {
            mesh(MeshKind::cube, {0, -0.5f, 6}, vec4(0.5f, 0.5f, 0.5f, 1), {40, 1, 40});
            fn();
        }, {0, 7, 0}, 50);
        return render();
    }
    plat::PointLight* lamp(vec3 pos, vec3 colour, float range = 4.0f, float intensity = 1.5f) {
        auto* l = eng.create_object("Lamp")->add_component<plat::PointLight>();
        l->object().set_position(pos);
        l->color = colour;
        l->range = range;
        l->intensity = intensity;
        return l;
    }
    glm::ivec3 floor_at(const Picture& p, vec3 world) {
        glm::ivec2 s = screen_of(world);
        return p.at_px(s.x, s.y);
    }
};

// The lamps on both of the renderer's paths: per pixel (a GPU's) and per vertex over a grid floor
// (a software rasteriser's), whichever this machine has.
class LampPaths : public LightsTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        LightsTest::SetUp();
        detected_ = renderer_->software();
        renderer_->set_software(GetParam());
    }
    void TearDown() override { renderer_->set_software(detected_); }
    bool detected_ = false;
};
INSTANTIATE_TEST_SUITE_P(Paths, LampPaths, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PerVertex" : "PerPixel"; });

TEST_P(LampPaths, ALampLightsTheFloorNearItInItsColourAndFadesOutAtItsRange) {
    const vec3 under{0, 0, 6}, nearby{2, 0, 6}, beyond{5, 0, 6};
    const Picture dark = floor_scene([] {});
    const glm::ivec3 base_under = floor_at(dark, under), base_beyond = floor_at(dark, beyond);
    struct Case {
        const char* name;
        vec3 colour;
        int channel;  // the one that must gain most
    };
    for (const Case& c : {Case{"red", {1, 0.25f, 0.1f}, 0}, Case{"green", {0.2f, 1, 0.2f}, 1}, Case{"blue", {0.1f, 0.3f, 1}, 2}}) {
        SCOPED_TRACE(c.name);
        const Picture lit = floor_scene([&] { lamp({0, 1, 6}, c.colour); });
        keep(lit, std::string("lamp_") + c.name + (GetParam() ? "_per_vertex" : "_per_pixel"));
        const glm::ivec3 gain_under = floor_at(lit, under) - base_under;
        const glm::ivec3 gain_near = floor_at(lit, nearby) - floor_at(dark, nearby);
        EXPECT_GT(gain_under[c.channel], 60) << "the floor under the lamp is not lit";
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(k == c.channel || gain_under[c.channel] > 2 * gain_under[k]) << "not the lamp's colour";
        EXPECT_GT(gain_near[c.channel], 5) << "nothing reaches two units away";
        EXPECT_LT(gain_near[c.channel], gain_under[c.channel] - 20) << "no falloff with distance";
        EXPECT_TRUE(near_colour(floor_at(lit, beyond), base_beyond, 2)) << "light beyond the lamp's range";
        EXPECT_EQ(renderer_->last_stats().point_lights, 1);
    }

    // The next scene without a lamp is back to the plain floor.
    const Picture after = floor_scene([] {});
    EXPECT_TRUE(near_colour(floor_at(after, under), base_under, 1));
    EXPECT_EQ(renderer_->last_stats().point_lights, 0);
}

TEST_P(LampPaths, TheLampsShadedAreTheOnesInViewNearestFirst) {
    // Out of view (behind the camera) or switched off: nothing is shaded.
    floor_scene([&] {
        lamp({0, 1, -12}, vec3(1));
        lamp({0, 1, 6}, vec3(1))->intensity = 0.0f;
    });
    EXPECT_EQ(renderer_->last_stats().point_lights, 0);

    // More lamps than a frame shades: the one under the eye is among them, the far row drops out.
    const Picture dark = floor_scene([] {});
    const Picture lit = floor_scene([&] {
        for (int i = 0; i < int(plat::max_point_lights) + 4; ++i) lamp({-14.0f + 2.5f * float(i), 1, 24}, vec3(1));
        lamp({0, 1, 6}, {1, 0.2f, 0.2f});
    });
    EXPECT_EQ(size_t(renderer_->last_stats().point_lights), plat::max_point_lights);
    EXPECT_GT(floor_at(lit, {0, 0, 6}).x - floor_at(dark, {0, 0, 6}).x, 60) << "the nearest lamp was dropped";

    // The last slot fades as the first lamp left out draws level, so a lamp hands over its slot
    // without popping: with one lamp more than the slots, all alike, the last kept gives nothing.
    auto dim_lamps = [&](size_t n) {
        return floor_scene([&] {
            for (size_t i = 0; i < n; ++i) lamp({0, 1, 6}, vec3(1), 4.0f, 0.15f);
        });
    };
    const glm::ivec3 one_more = floor_at(dim_lamps(plat::max_point_lights + 1), {0, 0, 6});
    EXPECT_TRUE(near_colour(one_more, floor_at(dim_lamps(plat::max_point_lights - 1), {0, 0, 6}), 2));
    EXPECT_FALSE(near_colour(one_more, floor_at(dim_lamps(plat::max_point_lights), {0, 0, 6}), 4));
}

TEST_F(LightsTest, TheBackgroundShadesIntoTheHorizonColourAsTheViewRises) {
    plat::SceneLight light;
    light.clear_color = vec4(0.1f, 0.1f, 0.3f, 1);
    light.horizon = vec4(0.9f, 0.5f, 0.2f, 1);
    scene([&] { eng.create_object("Light")->add_component<plat::SceneLighting>()->light = light; }, {0, 2, 0}, 30);
    const Picture sky = render();
    keep(sky, "horizon");
    const glm::ivec3 top = sky.at(W / 2, 2), bottom = sky.at(W / 2, H - 3);
    EXPECT_GT(top.x, bottom.x + 40) << "no band towards the horizon";
    EXPECT_LT(top.z, bottom.z);
    EXPECT_NEAR(bottom.z, 255 * 0.3f, 40) << "looking down should show the clear colour";

    // Without a horizon colour the background is the clear colour alone.
    light.horizon.w = 0.0f;
    scene([&] { eng.create_object("Light")->add_component<plat::SceneLighting>()->light = light; }, {0, 2, 0}, 30);
    const Picture clear = render();
    EXPECT_TRUE(near_colour(clear.at(W / 2, 2), {26, 26, 77}, 2));
    EXPECT_TRUE(near_colour(clear.at(W / 2, H - 3), {26, 26, 77}, 2));
}

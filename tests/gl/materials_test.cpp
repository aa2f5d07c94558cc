// Surface patterns and scene light: each pattern draws a texture of its own on floors and walls,
// each level theme looks unlike the others, and a scene's light lasts only as long as the scene.
#include <array>
#include <cmath>

#include "gl_fixture.h"
#include "platform/anim/scene_lighting.h"
#include "platform/render.h"
#include "scenes/level_themes.h"

using plat::MeshKind;
using plat::Pattern;
using plat::vec3;
using plat::vec4;

namespace {

// The mean colour and the spread of brightness over a box of the picture (y from the top).
struct Patch {
    vec3 mean{0};
    float spread = 0;
};

Patch patch(const Picture& p, int x0, int y0, int x1, int y1) {
    double n = 0, sum_l = 0, sum_l2 = 0;
    glm::dvec3 sum{0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            glm::dvec3 c = glm::dvec3(p.at(x, y));
            double l = (c.x + c.y + c.z) / 3.0;
            sum += c, sum_l += l, sum_l2 += l * l, ++n;
        }
    Patch out;
    out.mean = vec3(sum / n);
    out.spread = float(std::sqrt(std::max(0.0, sum_l2 / n - (sum_l / n) * (sum_l / n))));
    return out;
}

// Share of pixels of a box that differ clearly between two pictures.
double box_difference(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    size_t n = 0, differ = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            glm::ivec3 d = glm::abs(a.at(x, y) - b.at(x, y));
            differ += d.x + d.y + d.z > 30;
        }
    return double(differ) / double(n);
}

constexpr std::array<Pattern, 7> kPatterns = {Pattern::planks, Pattern::tiles,  Pattern::concrete, Pattern::grass,
                                              Pattern::bricks, Pattern::panels, Pattern::hedge};

}  // namespace

class MaterialsTest : public GlTest {
protected:
    // A floor seen from above and a wall seen face on, both with `m`; the light of `light` if given.
    Picture floor_and_wall(const plat::Material& floor, const plat::Material& wall,
                           const plat::SceneLight* light = nullptr) {
        scene([&] {
            mesh(MeshKind::cube, {0, -0.5f, 4}, vec4(1), {40, 1, 40})->material = floor;
            mesh(MeshKind::cube, {0, 1.5f, 7}, vec4(1), {40, 3, 1})->material = wall;
            if (light) eng.create_object("Light")->add_component<plat::SceneLighting>()->light = *light;
        }, {0, 5, 0}, 35);
        return render();
    }
    // The floor fills the lower part of the picture, the wall the band above it, sky the top.
    static constexpr int kFloor[4] = {W / 4, H * 3 / 4, W * 3 / 4, H - 4};
    static constexpr int kWall[4] = {W / 4, H / 3, W * 3 / 4, H / 2};
    Patch floor_patch(const Picture& p) { return patch(p, kFloor[0], kFloor[1], kFloor[2], kFloor[3]); }
    Patch wall_patch(const Picture& p) { return patch(p, kWall[0], kWall[1], kWall[2], kWall[3]); }
};

TEST_F(MaterialsTest, EachPatternDrawsATextureOfItsOwn) {
    auto material = [](Pattern pattern) {
        plat::Material m;
        m.color = vec4(0.8f, 0.78f, 0.7f, 1);
        m.accent = vec3(0.25f, 0.3f, 0.55f);
        m.pattern = pattern;
        return m;
    };
    const Picture plain = floor_and_wall(material(Pattern::none), material(Pattern::none));
    ASSERT_LT(floor_patch(plain).spread, 4.0f) << "the plain floor should be even";
    ASSERT_LT(wall_patch(plain).spread, 4.0f) << "the plain wall should be even";
    std::vector<Picture> drawn;
    for (Pattern pattern : kPatterns) {
        SCOPED_TRACE(int(pattern));
        drawn.push_back(floor_and_wall(material(pattern), material(pattern)));
        keep(drawn.back(), "pattern_" + std::to_string(int(pattern)));
        const bool floor_kind = pattern <= Pattern::grass || pattern == Pattern::hedge;
        const Patch f = floor_patch(drawn.back()), w = wall_patch(drawn.back());
        EXPECT_GT(floor_kind ? f.spread : w.spread, 8.0f) << "no visible pattern";
    }
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            double d = box_difference(drawn[i], drawn[j], kFloor[0], kWall[1], kFloor[2], kFloor[3]);
            EXPECT_GT(d, 0.05) << "patterns " << int(kPatterns[i]) << " and " << int(kPatterns[j]) << " look alike";
        }
}

TEST_F(MaterialsTest, EveryThemeLooksUnlikeTheOthersAndItsLightEndsWithItsScene) {
    using scenes::Theme;
    std::vector<Picture> drawn;
    for (size_t t = 0; t < std::size(scenes::kThemeNames); ++t) {
        SCOPED_TRACE(scenes::kThemeNames[t]);
        const scenes::LevelLook& look = scenes::level_look(Theme(t));
        drawn.push_back(floor_and_wall(look.floor, look.wall, &look.light));
        keep(drawn.back(), std::string("theme_") + scenes::kThemeNames[t]);
        const Patch f = floor_patch(drawn.back()), w = wall_patch(drawn.back());
        // Not blank: lit, and neither black nor washed out.
        EXPECT_GT(f.mean.x + f.mean.y + f.mean.z, 90.0f);
        EXPECT_LT(f.mean.x + f.mean.y + f.mean.z, 600.0f);
        EXPECT_GT(w.mean.x + w.mean.y + w.mean.z, 90.0f);
        if (Theme(t) != Theme::plain) {
            EXPECT_GT(f.spread, 3.0f) << "the floor has no pattern";
            EXPECT_GT(w.spread, 3.0f) << "the wall has no pattern";
        }
        // The sky is the theme's: its clear colour shading towards its horizon colour.
        const glm::ivec3 sky = drawn.back().at(W / 2, 3);
        const vec3 lo = glm::min(vec3(look.light.clear_color), vec3(look.light.horizon)) * 255.0f - 3.0f;
        const vec3 hi = glm::max(vec3(look.light.clear_color), vec3(look.light.horizon)) * 255.0f + 3.0f;
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(float(sky[k]), look.light.horizon.w > 0 ? lo[k] : look.light.clear_color[k] * 255 - 3);
            EXPECT_LE(float(sky[k]), look.light.horizon.w > 0 ? hi[k] : look.light.clear_color[k] * 255 + 3);
        }
    }
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_GT(box_difference(drawn[i], drawn[j], 0, 0, W, H), 0.5)
                << scenes::kThemeNames[i] << " and " << scenes::kThemeNames[j] << " look alike";

    // The next scene without a light of its own is back to the defaults.
    scene([&] {});
    const Picture after = render();
    const vec4 sky = plat::SceneLight{}.clear_color;
    EXPECT_NEAR(after.at(W / 2, H / 2).x, sky.x * 255, 3);
    EXPECT_NEAR(after.at(W / 2, H / 2).z, sky.z * 255, 3);
}

// Glows: unlit light blended over the scene. A beacon shows over a wall that hides its foot (and a
// plain glow does not); a fan on the floor tints the floor it points at and nothing behind it.
#include <cmath>
#include <optional>

#include "gl_fixture.h"
#include "platform/render.h"

using plat::Blend;
using plat::MeshKind;
using plat::vec3;
using plat::vec4;

namespace {
const vec4 floor_grey{0.6f, 0.6f, 0.6f, 1};
int brightness(glm::ivec3 c) { return c.x + c.y + c.z; }
}  // namespace

TEST_F(GlTest, ABeaconShowsOverTheWallThatHidesItsFoot) {
    const vec3 eye{0, 3, -6}, low{0, 0.8f, 6}, high{0, 4, 6};
    auto draw = [&](std::optional<Blend> blend) {
        scene([&] {
            mesh(MeshKind::plane, {0, 0, 4}, floor_grey, {30, 1, 30});
            mesh(MeshKind::cube, {0, 1.1f, 2}, vec4(0.35f, 0.3f, 0.3f, 1), {10, 2.2f, 0.5f});
            if (blend) mesh(MeshKind::beacon, {0, 4, 6}, vec4(1, 0.9f, 0.5f, 0.8f), {2, 8, 2})->material.blend = *blend;
        }, eye, 15);
        return render();
    };
    const Picture none = draw(std::nullopt), glow = draw(Blend::glow), over = draw(Blend::glow_over);
    keep(over, "beacon_over_wall");
    glm::ivec2 foot = screen_of(low), top = screen_of(high);
    // The foot is behind the wall: the wall's colour is there without a beacon.
    ASSERT_TRUE(near_colour(none.at_px(foot.x, foot.y), glow.at_px(foot.x, foot.y), 4))
        << "a glow that stands behind the wall shows through it";
    EXPECT_GT(brightness(over.at_px(foot.x, foot.y)), brightness(none.at_px(foot.x, foot.y)) + 40)
        << "the beacon's foot does not show over the wall";
    EXPECT_FALSE(near_colour(over.at_px(top.x, top.y), none.at_px(top.x, top.y), 30))
        << "the column above the wall is missing";
}

// Turned three ways: the floor two units ahead of the fan's apex is tinted, two units behind is not,
// and where the fan reaches past the floor's end the background stays as it was.
TEST_F(GlTest, AFanTintsTheFloorItFacesNotBehindIt) {
    const vec3 apex{0, 0.03f, 4};
    auto draw = [&](std::optional<float> yaw_deg) {
        scene([&] {
            mesh(MeshKind::plane, {0, 0, 3}, floor_grey, {12, 1, 8});
            if (yaw_deg) {
                auto* fan = mesh(MeshKind::fan, apex, vec4(1, 0.15f, 0.1f, 0.6f), {6, 1, 6});
                fan->material.blend = Blend::glow;
                fan->object().set_rotation(glm::angleAxis(glm::radians(*yaw_deg), vec3(0, 1, 0)));
            }
        }, {0, 12, -4}, 60);
        return render();
    };
    const Picture none = draw(std::nullopt);
    for (float yaw : {0.0f, 90.0f, 200.0f}) {
        SCOPED_TRACE("yaw " + std::to_string(yaw));
        const Picture p = draw(yaw);
        const vec3 forward{std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw))};
        glm::ivec2 ahead = screen_of(apex + 2.0f * forward), behind = screen_of(apex - 2.0f * forward);
        glm::ivec3 a = p.at_px(ahead.x, ahead.y), a0 = none.at_px(ahead.x, ahead.y);
        EXPECT_GT((a.x - a.y) - (a0.x - a0.y), 30) << "the floor ahead is not tinted";
        EXPECT_TRUE(near_colour(p.at_px(behind.x, behind.y), none.at_px(behind.x, behind.y), 4))
            << "the floor behind is tinted";
        if (yaw == 0.0f) {
            glm::ivec2 past = screen_of(apex + 4.5f * forward);
            EXPECT_TRUE(near_colour(p.at_px(past.x, past.y), none.at_px(past.x, past.y), 4))
                << "the fan shows past the floor's end";
        }
    }
}

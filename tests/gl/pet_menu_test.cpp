// The pet menu is the pet's room with the pet in it, not a flat page: the pet shows in the frame,
// clear of the menu's controls, in front of a room that is more than one colour.
#include <algorithm>
#include <map>

#include "gl_fixture.h"
#include "platform/anim/mesh_renderer.h"
#include "scenes/scene_list.h"

TEST_F(GlTest, ThePetMenuShowsThePetInItsRoom) {
    scenes::install();
    eng.load_scene_now(eng.scene_index("018_Pet_Menu"));
    plat::SceneObject* pet = eng.find("Pet");
    ASSERT_TRUE(pet);
    auto* body = pet->get_component<plat::MeshRenderer>();
    ASSERT_TRUE(body && body->kind == plat::MeshKind::pet);
    const Picture with = render(3);
    keep(with, "pet_menu");
    body->set_enabled(false);
    const Picture without = render(1);
    keep(without, "pet_menu_without_pet");
    // The pet covers a good part of the frame that no control or banner hides.
    EXPECT_GT(with.difference(without), 0.04);
    // A flat page is most of the frame in one colour; a lit room is not.
    std::map<uint32_t, size_t> counts;
    for (size_t i = 0; i < without.rgba.size(); i += 4)
        ++counts[uint32_t(without.rgba[i]) << 16 | uint32_t(without.rgba[i + 1]) << 8 | without.rgba[i + 2]];
    size_t most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    EXPECT_LT(double(most) / (W * H), 0.4) << "the menu is a plain page";
}

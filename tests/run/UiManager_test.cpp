// The carried-bottle icon and its one-per-scene instance.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "run/UiManager.h"

using namespace plat;

namespace {

// Builds a manager and an icon object that starts hidden, so a test can see the manager turn it
// on. `icon_out` may be left null when the icon is of no interest.
UiManager* make_manager(const std::string& name, Image** icon_out = nullptr) {
    SceneObject* o = engine().create_object(name);
    auto* icon = engine().create_object(name + "Icon")->add_component<Image>();
    icon->object().set_active(false);
    auto* m = o->add_component<UiManager>();
    m->set_butelImage(icon);
    if (icon_out) *icon_out = icon;
    return m;
}

TEST_F(EngineTest, TheIconShowsThePictureAndHides) {
    Image* icon = nullptr;
    UiManager* m = nullptr;
    scene([&] { m = make_manager("UiManager", &icon); });
    m->ShowButelImage("bottle_red");
    EXPECT_EQ(icon->picture, "bottle_red");
    EXPECT_TRUE(icon->object().active_self());
    m->hideButelImage();
    EXPECT_FALSE(icon->object().active_self());
    // Hiding switches the object off and keeps its picture.
    EXPECT_EQ(icon->picture, "bottle_red");
}

TEST_F(EngineTest, ASecondManagerRemovesItselfAndTheNextSceneTakesOver) {
    UiManager* first = nullptr;
    SceneObject* second_object = nullptr;
    scene([&] {
        first = make_manager("first");
        second_object = &make_manager("second")->object();
    });
    EXPECT_EQ(UiManager::instance.get(), first);
    // A `Ref` turns false once its object is gone. The raw pointer would dangle after the step in
    // which the second manager's object is removed.
    Ref<SceneObject> second(second_object);
    step();
    EXPECT_FALSE(second);
    first->set_enabled(false);  // enabling again keeps it
    first->set_enabled(true);
    EXPECT_EQ(UiManager::instance.get(), first);

    UiManager* next = nullptr;
    // The earlier scene's manager no longer holds the instance, so this one claims it instead of
    // removing itself.
    scene([&] { next = make_manager("next"); });
    EXPECT_EQ(UiManager::instance.get(), next);
}

}  // namespace

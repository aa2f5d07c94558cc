// Keys tap on-screen buttons exactly as a finger would: once per press, only when the button is
// visible, usable and on top where it sits.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/ui/shortcuts.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace {

class Shortcuts : public EngineTest {
public:
    // A button at the canvas centre with `key`, and one elsewhere sharing the key when `twin`.
    void build(Key key) {
        scene([&] {
            canvas = make_canvas("Canvas");
            button = make_button("Hide", {0, 0}, key, &clicks);
            twin = make_button("Other", {500, 300}, key, &twin_clicks);
        });
    }
    SceneObject* make_button(const char* name, vec2 at, Key key, int* counter) {
        SceneObject* b = engine().create_object(name, canvas);
        add_rect(b, {0.5f, 0.5f}, at, {200, 100});
        b->add_component<Image>();
        b->add_component<Button>()->on_click.add_scene_listener([counter] { ++*counter; });
        add_key_shortcut(b, key);
        return b;
    }
    void press(Key key, int hold_frames = 1) {
        eng.input().set_key(key, true);
        step(hold_frames);
        eng.input().set_key(key, false);
        step();
    }

    SceneObject* canvas = nullptr;
    SceneObject* button = nullptr;
    SceneObject* twin = nullptr;
    int clicks = 0, twin_clicks = 0;
};

TEST_F(Shortcuts, APressTapsTheVisibleButtonOnceEvenWhenHeld) {
    build(Key::space);
    twin->set_active(false);
    press(Key::space, 5);
    EXPECT_EQ(clicks, 1);
    press(Key::e);
    EXPECT_EQ(clicks, 1) << "another key";
    press(Key::space);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(twin_clicks, 0);
}

TEST_F(Shortcuts, NoTapWhereAFingerCouldNotTap) {
    struct Case {
        const char* why;
        std::function<void(Shortcuts&)> setup;
    };
    const Case cases[] = {
        {"hidden", [](Shortcuts& t) { t.button->set_active(false); }},
        {"panel hidden", [](Shortcuts& t) { t.canvas->set_active(false); }},
        {"not usable", [](Shortcuts& t) { t.button->get_component<Button>()->interactable = false; }},
        {"button disabled", [](Shortcuts& t) { t.button->get_component<Button>()->set_enabled(false); }},
        {"covered by a panel",
         [](Shortcuts& t) {
             SceneObject* cover = engine().create_object("Cover", t.canvas);
             cover->add_component<RectWidget>()->stretch();
             cover->add_component<Image>();
         }},
    };
    for (const Case& c : cases) {
        clicks = twin_clicks = 0;
        build(Key::escape);
        twin->set_active(false);
        eng.build([&] { c.setup(*this); });
        press(Key::escape);
        EXPECT_EQ(clicks, 0) << c.why;
    }
}

// Two panels may each carry a pause button: the key reaches the one a player can see.
TEST_F(Shortcuts, SharedKeyReachesTheVisibleOne) {
    build(Key::escape);
    button->set_active(false);
    press(Key::escape);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(twin_clicks, 1);
}

// An icon on the button is still the button's: taps bubble up to it.
TEST_F(Shortcuts, AnIconOnTheButtonStillTapsIt) {
    build(Key::e);
    twin->set_active(false);
    eng.build([&] {
        SceneObject* icon = engine().create_object("Icon", button);
        icon->add_component<RectWidget>()->stretch();
        icon->add_component<Image>()->picture = "hand";
    });
    press(Key::e);
    EXPECT_EQ(clicks, 1);
}

}  // namespace

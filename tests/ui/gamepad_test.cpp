// A gamepad plays the on-screen controls as a finger would: buttons through their shortcuts, the
// left stick through a finger on the on-screen stick, the right stick through a finger dragged on
// the look area, and a focus ring over the buttons a finger could tap where no stick can be reached.
#include <gtest/gtest.h>

#include <functional>

#include "engine_fixture.h"
#include "platform/character/on_screen_stick.h"
#include "platform/render.h"
#include "platform/ui/gamepad_controls.h"
#include "platform/ui/shortcuts.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace {

// Sums the drags it gets, as the look area's handler sees them.
class DragRecorder : public Component, public PointerHandler {
public:
    void on_pointer_down(const PointerEvent&) override { ++downs; }
    void on_drag(const PointerEvent& e) override { moved += e.delta; }
    void on_pointer_up(const PointerEvent&) override { ++ups; }
    vec2 moved{0, 0};
    int downs = 0, ups = 0;
};

class Gamepad : public EngineTest {
public:
    Gamepad() {
        eng.input().set_screen_size(1920, 1080);
        pad.connected = true;
    }
    SceneObject* make_button(const char* name, vec2 at, int* counter) {
        SceneObject* b = engine().create_object(name, canvas);
        add_rect(b, {0.5f, 0.5f}, at, {200, 100});
        b->add_component<Image>();
        b->add_component<Button>()->on_click.add_scene_listener([counter] { ++*counter; });
        return b;
    }
    SceneObject* cover() {
        SceneObject* c = engine().create_object("Cover", canvas);
        c->add_component<RectWidget>()->stretch();
        c->add_component<Image>();
        return c;
    }
    void send(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            eng.input().set_pad(pad);
            step();
        }
    }
    void press(PadButton b) {
        pad.button(b) = true;
        send();
        pad.button(b) = false;
        send();
    }

    PadState pad;
    SceneObject* canvas = nullptr;
};

TEST_F(Gamepad, ButtonsTapTheirShortcutsOncePerPressAndOnlyWhereAFingerCould) {
    struct Case {
        const char* why;
        PadButton pad;
        std::function<void(SceneObject*)> shortcut;
        std::function<void(Gamepad&, SceneObject*)> setup;
        int clicks;
    };
    auto key = [](Key k) { return [k](SceneObject* o) { add_key_shortcut(o, k); }; };
    auto pad_only = [](PadButton p) { return [p](SceneObject* o) { add_pad_shortcut(o, p); }; };
    auto nothing = [](Gamepad&, SceneObject*) {};
    const Case cases[] = {
        {"A is Hide's (space)", PadButton::a, key(Key::space), nothing, 1},
        {"X is Use's (e)", PadButton::x, key(Key::e), nothing, 1},
        {"Start is pause's (escape)", PadButton::start, key(Key::escape), nothing, 1},
        {"B presses a back button", PadButton::b, pad_only(PadButton::b), nothing, 1},
        {"another button", PadButton::y, key(Key::space), nothing, 0},
        {"hidden", PadButton::a, key(Key::space), [](Gamepad&, SceneObject* b) { b->set_active(false); }, 0},
        {"not usable", PadButton::a, key(Key::space),
         [](Gamepad&, SceneObject* b) { b->get_component<Button>()->interactable = false; }, 0},
        {"covered", PadButton::a, key(Key::space), [](Gamepad& t, SceneObject*) { t.cover(); }, 0},
    };
    for (const Case& c : cases) {
        int clicks = 0;
        SceneObject* b = nullptr;
        scene([&] {
            canvas = make_canvas("Canvas");
            b = make_button("Button", {0, 0}, &clicks);
            c.shortcut(b);
            c.setup(*this, b);
        });
        pad.button(c.pad) = true;
        send(5);  // held: one tap
        pad.button(c.pad) = false;
        send();
        EXPECT_EQ(clicks, c.clicks) << c.why;
    }
}

// A trigger is a press past half way; it must come nearly all the way back before it presses again.
TEST_F(Gamepad, TriggersPressOnceEachPull) {
    int clicks = 0;
    scene([&] {
        canvas = make_canvas("Canvas");
        add_pad_shortcut(make_button("Fire", {0, 0}, &clicks), PadButton::right_trigger);
    });
    for (float v : {0.45f, 0.6f, 0.4f, 0.7f, 0.2f, 0.8f}) {
        pad.right_trigger = v;
        send();
    }
    EXPECT_EQ(clicks, 2);
}

// With two back buttons showing, B closes the panel over the screen, not the screen.
TEST_F(Gamepad, BClosesThePanelOnTopFirst) {
    int back = 0, close = 0;
    scene([&] {
        canvas = make_canvas("Canvas");
        add_pad_shortcut(make_button("Back", {-600, 400}, &back), PadButton::b);
        add_pad_shortcut(make_button("Close", {0, 0}, &close), PadButton::b);
    });
    press(PadButton::b);
    EXPECT_EQ(close, 1);
    EXPECT_EQ(back, 0);
}

class PadSticks : public Gamepad {
public:
    void build(bool covered) {
        scene([&] {
            canvas = make_canvas("Canvas");
            SceneObject* area = engine().create_object("LookArea", canvas);
            area->add_component<RectWidget>()->stretch();
            area->add_component<Image>();
            look = area->add_component<DragRecorder>();
            area->add_component<PadLook>()->pixels_per_second = 640;
            SceneObject* s = engine().create_object("Stick", canvas);
            add_rect(s, {0.25f, 0.25f}, {0, 0}, {300, 300});
            s->add_component<Image>();
            SceneObject* knob = engine().create_object("Handle", s);
            add_rect(knob, {0.5f, 0.5f}, {0, 0}, {100, 100});
            knob->add_component<Image>()->raycast_target = false;
            stick = s->add_component<OnScreenStick>();
            stick->handle = knob->get_component<RectWidget>();
            if (covered) cover();
        });
        plat::log().clear();  // the stick finds no character to move here
    }
    OnScreenStick* stick = nullptr;
    DragRecorder* look = nullptr;
};

TEST_F(PadSticks, TheLeftStickHoldsTheOnScreenStickAsAFinger) {
    build(false);
    pad.left_stick = {0.6f, 0.0f};  // (0.6 - 0.2) / 0.8 past the dead zone
    send(3);
    EXPECT_TRUE(stick->held());
    EXPECT_NEAR(stick->horizontal(), 0.5f, 1e-3f);
    EXPECT_NEAR(stick->vertical(), 0.0f, 1e-3f);
    EXPECT_GT(stick->handle->anchored_position.x, 0.0f) << "the knob shows the push";
    EXPECT_EQ(look->downs, 0) << "the look area is not touched";
    pad.left_stick = {0.1f, 0.0f};  // inside the dead zone: let go
    send(2);
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->horizontal(), 0.0f);
    EXPECT_EQ(stick->handle->anchored_position, vec2(0, 0));
}

TEST_F(PadSticks, TheRightStickDragsAFingerAcrossTheLookArea) {
    build(false);
    pad.right_stick = {1.0f, 0.0f};
    send(2 + 16);  // a frame to see the stick, one to put the finger down, 16 of 1/64 s at 640 px/s
    EXPECT_EQ(look->downs, 1);
    EXPECT_NEAR(look->moved.x, 160.0f, 1.0f);
    EXPECT_NEAR(look->moved.y, 0.0f, 1e-3f);
    EXPECT_FALSE(stick->held()) << "the on-screen stick is not touched";
    pad.right_stick = {0.0f, 0.0f};
    send(3);
    EXPECT_EQ(look->ups, 1);
    EXPECT_TRUE(eng.input().touches().empty()) << "no finger is left on the screen";
    // Held long enough to reach the edge, the finger comes down again at the centre.
    pad.right_stick = {1.0f, 0.0f};
    send(200);
    EXPECT_GT(look->downs, 2);
    EXPECT_GT(look->moved.x, 1500.0f);
}

// Without focus the pad presses nothing; what was held when it went counts again once let go.
TEST_F(PadSticks, LosingFocusLetsGoOfThePad) {
    build(false);
    int clicks = 0;
    eng.build([&] { add_key_shortcut(make_button("Hide", {500, -300}, &clicks), Key::space); });
    pad.left_stick = {1, 0};
    send(3);
    ASSERT_TRUE(stick->held());
    eng.set_focused(false);
    pad.button(PadButton::a) = true;
    send(3);
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(clicks, 0);
    eng.set_focused(true);
    send(3);
    EXPECT_EQ(clicks, 0) << "A was held through the pause";
    EXPECT_TRUE(stick->held()) << "the stick, still pushed, is taken again";
    pad.button(PadButton::a) = false;
    send();
    press(PadButton::a);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PadSticks, ACoveredStickAndLookAreaAreNotTouched) {
    build(true);
    pad.left_stick = {1, 0};
    pad.right_stick = {1, 0};
    send(5);
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(look->downs, 0);
}

class FocusRing : public Gamepad {
public:
    // A row of three buttons; the middle one sits at the screen's centre.
    void build() {
        scene([&] {
            canvas = make_canvas("Canvas");
            left = make_button("Left", {-400, 0}, &clicks[0]);
            middle = make_button("Middle", {0, 0}, &clicks[1]);
            right = make_button("Right", {400, 0}, &clicks[2]);
            below = make_button("Below", {400, -300}, &clicks[3]);
        });
    }
    Component* focused() { return eng.system<PadSystem>().focused(); }
    bool showing() { return eng.system<PadSystem>().focus_showing(); }
    int ring_items() {
        RenderList list;
        eng.system<PadSystem>().collect(list);
        return int(list.ui.size());
    }

    SceneObject *left = nullptr, *middle = nullptr, *right = nullptr, *below = nullptr;
    int clicks[4] = {};
};

TEST_F(FocusRing, MovesBetweenTappableButtonsAndAPressesTheFocusedOne) {
    build();
    send();
    EXPECT_FALSE(showing()) << "no ring before the pad is used";
    press(PadButton::dpad_up);  // shows the ring on the first of the row; nothing is above it
    ASSERT_TRUE(showing());
    EXPECT_EQ(focused(), left->get_component<Button>());
    EXPECT_EQ(ring_items(), 4);
    press(PadButton::dpad_right);
    EXPECT_EQ(focused(), middle->get_component<Button>());
    press(PadButton::dpad_left);
    press(PadButton::dpad_left);
    EXPECT_EQ(focused(), left->get_component<Button>()) << "nothing further that way";

    right->set_active(false);
    middle->get_component<Button>()->interactable = false;
    pad.left_stick = {1, 0};  // the left stick moves it too, past what cannot be tapped
    send();
    pad.left_stick = {0, 0};
    send();
    EXPECT_EQ(focused(), below->get_component<Button>());
    press(PadButton::a);
    EXPECT_EQ(clicks[3], 1);
    EXPECT_EQ(clicks[0] + clicks[1] + clicks[2], 0);
}

// A screen's main button (its largest) takes the ring first.
TEST_F(FocusRing, StartsOnTheLargestButton) {
    build();
    below->get_component<RectWidget>()->size_delta = {300, 120};
    press(PadButton::guide);
    EXPECT_EQ(focused(), below->get_component<Button>());
}

TEST_F(FocusRing, AHeldDirectionRepeatsAfterAPause) {
    build();
    below->set_active(false);
    pad.button(PadButton::dpad_right) = true;
    send();  // Left → Middle at once
    EXPECT_EQ(focused(), middle->get_component<Button>());
    send(20);  // 0.31 s: not yet
    EXPECT_EQ(focused(), middle->get_component<Button>());
    send(10);
    EXPECT_EQ(focused(), right->get_component<Button>());
}

TEST_F(FocusRing, GoesWhenAFingerTapsOrAStickCanBeReached) {
    build();
    press(PadButton::dpad_up);
    ASSERT_TRUE(showing());
    eng.input().set_pointer({10, 10}, true);
    send();
    eng.input().set_pointer({10, 10}, false);
    send();
    EXPECT_FALSE(showing()) << "a finger put the pad aside";
    EXPECT_EQ(ring_items(), 0);

    press(PadButton::dpad_up);
    ASSERT_TRUE(showing());
    eng.build([&] {
        SceneObject* s = engine().create_object("Stick", canvas);
        add_rect(s, {0.1f, 0.1f}, {0, 0}, {200, 200});
        s->add_component<Image>();
        s->add_component<OnScreenStick>();
    });
    press(PadButton::a);
    EXPECT_FALSE(showing()) << "in play the left stick walks and A is Hide";
    EXPECT_EQ(clicks[0] + clicks[1] + clicks[2] + clicks[3], 0);
}

// A slider takes the ring like a button; left and right then move it a step, up and down leave it.
// One that is only a display (a loading bar) is passed over.
TEST_F(FocusRing, LeftAndRightMoveAFocusedSliderUpAndDownLeaveIt) {
    build();
    Slider* slider = nullptr;
    Slider* display = nullptr;
    eng.build([&] {
        auto make = [&](const char* name, vec2 at) {
            SceneObject* o = engine().create_object(name, canvas);
            add_rect(o, {0.5f, 0.5f}, at, {600, 100});
            o->add_component<Image>();
            auto* s = o->add_component<Slider>();
            s->min_value = 1;
            s->max_value = 3;
            s->set_value(2);
            return s;
        };
        slider = make("Slider", {-400, 300});
        display = make("Loading", {400, 300});
        display->interactable = false;
    });
    press(PadButton::guide);
    EXPECT_EQ(focused(), left->get_component<Button>()) << "a screen starts on a button, not a larger slider";
    press(PadButton::dpad_up);
    ASSERT_EQ(focused(), slider);
    EXPECT_EQ(ring_items(), 4);
    press(PadButton::dpad_right);
    EXPECT_FLOAT_EQ(slider->value(), 2.1f);
    press(PadButton::dpad_left);
    press(PadButton::dpad_left);
    EXPECT_FLOAT_EQ(slider->value(), 1.9f);
    EXPECT_EQ(focused(), slider) << "left and right stay on the slider";
    slider->whole_numbers = true;
    press(PadButton::dpad_right);
    EXPECT_FLOAT_EQ(slider->value(), 3) << "a whole-number slider moves by one";
    press(PadButton::a);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    EXPECT_EQ(clicks[0] + clicks[1] + clicks[2] + clicks[3], 0);
    press(PadButton::dpad_down);
    EXPECT_EQ(focused(), left->get_component<Button>());

    press(PadButton::dpad_right);
    press(PadButton::dpad_right);
    press(PadButton::dpad_up);
    EXPECT_EQ(focused(), right->get_component<Button>()) << "the display slider takes no ring";
    EXPECT_FLOAT_EQ(display->value(), 2);
}

TEST_F(FocusRing, NothingWithoutAPad) {
    build();
    pad.connected = false;
    pad.button(PadButton::a) = true;
    pad.left_stick = {1, 0};
    send(3);
    EXPECT_FALSE(showing());
    EXPECT_TRUE(eng.input().touches().empty());
    EXPECT_EQ(clicks[1], 0);
}

}  // namespace

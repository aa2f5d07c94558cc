// The runner's fingers: `stick` holds the scene's on-screen stick through its widget, `drag` drags
// on a touch area in one frame, and both share the screen with the pointer as phones do.
#include <gtest/gtest.h>

#include <sstream>

#include "backend/headless/sim.h"
#include "engine_fixture.h"
#include "platform/character/on_screen_stick.h"
#include "platform/ui/ui.h"
#include "scenes/ui_kit.h"

using namespace plat;

namespace {

// Passes the stick on each frame, as the game's stick does.
class PassingStick : public OnScreenStick {
public:
    void on_frame() override {
        if (character_input) character_input->set_move({horizontal(), vertical()});
    }
};

// Looks by drag as the game's touch area does: the finger's touch (by id as an index into the
// list) or the mouse, measured against the last frame.
class DragArea : public Component, public PointerHandler {
public:
    void on_pointer_down(const PointerEvent& e) override {
        pressed = true;
        id = e.pointer_id;
        old = e.position;
        ++downs;
    }
    void on_pointer_up(const PointerEvent&) override {
        pressed = false;
        ++ups;
    }
    void on_frame() override {
        vec2 dist{0, 0};
        if (pressed) {
            const auto& t = engine().input().touches();
            vec2 p = id >= 0 && id < int(t.size()) ? t[size_t(id)].position : engine().input().mouse_position();
            dist = p - old;
            old = p;
        }
        if (input) input->set_look(dist);
        looks.push_back(input ? input->look : dist);
    }
    CharacterInput* input = nullptr;
    bool pressed = false;
    int id = -1;
    vec2 old{0, 0};
    int downs = 0, ups = 0;
    std::vector<vec2> looks;
};

class SimFingers : public EngineTest {
protected:
    // Screen 1920x1080 at scale 1: the stick's base is 200 px wide around (400, 300); the touch
    // area is the right half of the screen.
    SimFingers() {
        eng.input().set_screen_size(1920, 1080);
        scene([&] {
            SceneObject* player = eng.create_object("Player");
            state = player->add_component<CharacterInput>();
            SceneObject* canvas = make_canvas("Canvas");
            rotation = canvas->add_component<Slider>();
            rotation->set_value(0.5f);
            state->RotationSlider = rotation;
            SceneObject* look = eng.create_object("Look", canvas);
            add_rect(look, {0.75f, 0.5f}, {0, 0}, {960, 1080});
            look->add_component<Image>();
            area = look->add_component<DragArea>();
            area->input = state;
            SceneObject* base = eng.create_object("Stick", canvas);
            add_rect(base, {0, 0}, {400, 300}, {200, 200});
            base->add_component<Image>();
            stick = base->add_component<PassingStick>();
            scenes::button(canvas, "Ok", "Ok", {0, 1}, {400, -200}, {200, 100}, [&] { ++clicks; });
            cover = scenes::panel(canvas, "Cover");
        });
        cover->set_active(false);
    }
    sim::Result run(const std::string& script) {
        sim::ParseError error;
        auto parsed = sim::parse(script, "t.sim", error);
        EXPECT_TRUE(parsed) << error.message();
        out.str("");
        return parsed ? runner.run(*parsed) : sim::Result{0, 0, true};
    }
    bool said(const std::string& text) const { return out.str().find(text) != std::string::npos; }

    CharacterInput* state = nullptr;
    Slider* rotation = nullptr;
    DragArea* area = nullptr;
    PassingStick* stick = nullptr;
    SceneObject* cover = nullptr;
    int clicks = 0;
    std::ostringstream out;
    sim::Runner runner{eng, out, "t.sim"};  // one player: fingers stay down between scripts
};

TEST_F(SimFingers, StickHoldsTheStickUntilChangedAndLetsGoAtZero) {
    struct Case {
        const char* command;
        vec2 value;
    } cases[] = {
        {"stick 0.5 0", {0.5f, 0}},
        {"stick -0.3 0.4", {-0.3f, 0.4f}},
        {"stick 1 0", {1, 0}},    // the rim: the finger slides out from inside
        {"stick 0 -1", {0, -1}},
        {"stick 0.6 0.8", {0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(run(c.command).error) << out.str();
        EXPECT_TRUE(stick->held()) << c.command;
        EXPECT_NEAR(stick->horizontal(), c.value.x, 1e-4f) << c.command;
        EXPECT_NEAR(stick->vertical(), c.value.y, 1e-4f) << c.command;
        run("frames 10");
        EXPECT_NEAR(state->move.x, c.value.x, 1e-4f) << c.command << ", still held";
        EXPECT_NEAR(state->move.y, c.value.y, 1e-4f) << c.command << ", still held";
    }
    run("stick 0 0\nframes 1");
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(state->move, vec2(0, 0));
}

TEST_F(SimFingers, StickFailsClearlyWhenThereIsNoStickOrItCannotBeTouched) {
    cover->set_active(true);
    EXPECT_TRUE(run("stick 0.5 0").error);
    EXPECT_TRUE(said("covered by 'Canvas/Cover'")) << out.str();
    EXPECT_FALSE(stick->held());
    cover->set_active(false);
    stick->object().set_active(false);
    EXPECT_TRUE(run("stick 0.5 0").error);
    EXPECT_TRUE(said("the scene shows no on-screen stick")) << out.str();
    sim::ParseError error;
    EXPECT_FALSE(sim::parse("stick 1.5 0\n", "t.sim", error));
    EXPECT_NE(error.what.find("-1..1"), std::string::npos);
}

TEST_F(SimFingers, AStickThatLetGoIsTouchedAgainNotReportedAsHeld) {
    run("stick 0.5 0");
    stick->object().set_active(false);  // a panel over it came and went: it let go
    stick->object().set_active(true);
    ASSERT_FALSE(stick->held());
    EXPECT_FALSE(run("stick 0 0.5").error) << out.str();
    EXPECT_TRUE(stick->held());
    EXPECT_NEAR(stick->vertical(), 0.5f, 1e-4f);
    // Held by the pointer's finger, it does not take a second one.
    run("stick 0 0\npointer down 400 300");
    EXPECT_TRUE(run("stick 0.5 0").error);
    EXPECT_TRUE(said("did not take the finger")) << out.str();
}

TEST_F(SimFingers, DragMovesTheFingerByItsAmountInOneFrame) {
    ASSERT_FALSE(run("drag Canvas/Look 10 4").error) << out.str();
    EXPECT_EQ(area->downs, 1);
    EXPECT_EQ(area->ups, 1);
    // Down (nothing yet), 10 px right and 4 up in one frame, lifted.
    ASSERT_GE(area->looks.size(), 3u);
    std::vector<vec2> last3(area->looks.end() - 3, area->looks.end());
    EXPECT_EQ(last3, (std::vector<vec2>{{0, 0}, {5, -2}, {0, 0}}));
}

TEST_F(SimFingers, FingersShareTheScreenWithTheirOwnIds) {
    run("stick 0.5 0\ndrag Canvas/Look -20 0\n");
    EXPECT_EQ(area->id, 1) << "the stick's finger came first";
    EXPECT_EQ(area->looks[area->looks.size() - 2], vec2(-10, 0));
    EXPECT_TRUE(stick->held());
    EXPECT_NEAR(stick->horizontal(), 0.5f, 1e-4f) << "a drag elsewhere leaves the stick alone";
    // A tap is one more finger: it still clicks, and the stick stays held.
    run("tap 400 880\n");
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(stick->held());
    // With the stick let go the next drag is the first finger again.
    run("stick 0 0\ndrag Canvas/Look 6 0\n");
    EXPECT_EQ(area->id, 0);
    EXPECT_EQ(area->looks[area->looks.size() - 2], vec2(3, 0));
}

TEST_F(SimFingers, DragRefusesWhatAFingerCouldNotDragOn) {
    struct Case {
        const char* script;
        const char* what;
    } cases[] = {
        {"drag Canvas/Missing 5 5", "no object at 'Canvas/Missing'"},
        {"drag Canvas/Stick/Nothing 5 5", "no object at"},
        {"drag Player 5 5", "not a touch area"},
        {"drag Canvas/Ok/Label 5 5", "covered by"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(run(c.script).error) << c.script;
        EXPECT_TRUE(said(c.what)) << out.str();
    }
    area->object().set_active(false);
    EXPECT_TRUE(run("drag Canvas/Look 5 5").error);
    EXPECT_TRUE(said("'Canvas/Look' is hidden"));
    area->object().set_active(true);
    cover->set_active(true);
    EXPECT_TRUE(run("drag Canvas/Look 5 5").error);
    EXPECT_TRUE(said("covered by 'Canvas/Cover'"));
    EXPECT_EQ(area->downs, 0);
}

TEST_F(SimFingers, ThePointerIsTheFirstFingerAndTheMouse) {
    run("pointer down 100 100\npointer move 130 90\n");
    EXPECT_TRUE(eng.input().pointer().down);
    EXPECT_EQ(eng.input().pointer().position, vec2(130, 90));
    EXPECT_EQ(eng.input().mouse_position(), vec2(130, 90));
    ASSERT_EQ(eng.input().touches().size(), 1u);
    EXPECT_EQ(eng.input().touches()[0].phase, TouchPhase::moved);
    run("pointer up 130 90\n");
    EXPECT_TRUE(eng.input().pointer().released);
    run("frames 1");
    EXPECT_TRUE(eng.input().touches().empty());
}

}  // namespace

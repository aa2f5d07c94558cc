/*
 * Runs the engine frame by frame and checks what components can rely on: the order of their calls,
 * when waits and delayed calls fire, how many physics steps a frame takes, and when loads,
 * destruction and pauses take effect. Small components either append to one shared call log or
 * count in their own fields. A test builds a scene, advances it with step() or frame(), and
 * compares the record with the expected one. Many clear the log halfway, so that a comparison
 * covers only the frames after that point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine_fixture.h"
#include "platform/ads/ads.h"
#include "platform/audio/recording_audio.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace {

// One list for all recorders, so the order of calls between different objects can be compared, not
// just the order within each.
std::vector<std::string> g_calls;

// Logs every call it receives as "name.call".
struct Recorder : Component {
    // A plain field, so a copied component goes on logging under the name of its original.
    std::string id;
    explicit Recorder(std::string n = "r") : id(std::move(n)) {}
    void rec(const char* what) { g_calls.push_back(id + "." + what); }
    void on_create() override { rec("create"); }
    void on_enable() override { rec("enable"); }
    void on_start() override { rec("start"); }
    void on_frame() override { rec("frame"); }
    void on_physics_step() override { rec("physics"); }
    void on_disable() override { rec("disable"); }
    void on_destroy() override { rec("destroy"); }
};

// Marks the frame's phases from the outside of the components.
struct Phases : Component {
    // Both are set up during the first frame's start. The sequence reaches its first end of frame
    // in that same frame, while the call with zero delay comes only in the next one.
    void on_start() override {
        call_after(0, [] { g_calls.push_back("delayed"); });
        start_sequence(eof());
    }
    // Never returns: each end of frame adds one entry and the sequence waits again, until its
    // object goes.
    Sequence eof() {
        for (;;) {
            co_await end_of_frame();
            g_calls.push_back("end_of_frame");
        }
    }
};

class EngineContract : public EngineTest {
protected:
    // The log is global and would otherwise carry over the entries of the test before.
    void SetUp() override { g_calls.clear(); }
};

TEST_F(EngineContract, OneFrameRunsItsStepsInOrder) {
    scene([] {
        engine().create_object("a")->add_component<Recorder>("a");
        engine().create_object("b")->add_component<Recorder>("b");
        engine().create_object("phases")->add_component<Phases>();
    });
    // Scene data: create and enable for all before any start.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
    g_calls.clear();
    step(1, 0.02);  // exactly one physics step
    // The delayed call is absent although its delay is 0, because it was requested during this
    // very frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.start", "b.start", "a.physics", "b.physics", "a.frame",
                                                 "b.frame", "end_of_frame"}));
    g_calls.clear();
    step(1, 0.02);
    // Starts don't repeat, and the delayed call falls between the frame calls and the end of the
    // frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.physics", "b.physics", "a.frame", "b.frame", "delayed",
                                                 "end_of_frame"}));
}

TEST_F(EngineContract, SceneLoadTearsDownTheOldSceneBeforeBuildingTheNew) {
    eng.set_scene_list({
        {"one", [] {
             engine().create_object("a")->add_component<Recorder>("a");
             engine().create_object("b")->add_component<Recorder>("b");
         }},
        {"two", [] { engine().create_object("c")->add_component<Recorder>("c"); }},
    });
    // Unlike load_scene(), this switches at once, so the next step already runs scene "one".
    eng.load_scene_now(0);
    step();
    Ref<Recorder> a = eng.find_first<Recorder>();
    ASSERT_TRUE(a);
    g_calls.clear();
    eng.load_scene("two");
    EXPECT_EQ(eng.active_scene().name, "one");  // a request, carried out after the frame
    step();
    // The old scene gets its full last frame. Then everything is disabled before anything is
    // destroyed, and all of that comes before the new scene's first create. The recorder "c" has
    // no start yet, since that belongs to the next frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.physics", "b.physics", "a.frame", "b.frame", "a.disable",
                                                 "b.disable", "a.destroy",
                                                 "b.destroy", "c.create", "c.enable"}));
    EXPECT_FALSE(a);
    EXPECT_EQ(eng.active_scene().name, "two");
    EXPECT_EQ(eng.active_scene().build_index, 1);
}

TEST_F(EngineContract, LoadRequestLetsTheRestOfTheOperationRunInTheOldScene) {
    struct Loader : Component {
        std::string seen;
        void go() {
            // Only a request: the lines after it still see the old scene and still take effect.
            engine().load_scene("next");
            seen = engine().active_scene().name;
            engine().set_time_scale(1);
        }
    };
    eng.set_scene_list({{"first", [] { engine().create_object("l")->add_component<Loader>(); }},
                           {"next", [] {}}});
    eng.load_scene_now(0);
    // Starting from 0 makes the last check mean something, as a scale of 1 can't be left over from
    // before go().
    eng.set_time_scale(0);
    auto* loader = eng.find_first<Loader>();
    loader->go();
    EXPECT_EQ(loader->seen, "first");
    step();
    EXPECT_EQ(eng.active_scene().name, "next");
    EXPECT_EQ(eng.time().scale, 1.0f);  // what the new scene starts with
}

TEST_F(EngineContract, UnknownSceneLoadsNothingAndLogsAnError) {
    eng.set_scene_list({{"only", [] {}}});
    eng.load_scene_now(0);
    // Neither a wrong name nor an index past the end throws or unloads anything. Each leaves one
    // error in the log, and the running scene stays.
    eng.load_scene("missing");
    eng.load_scene(7);
    step();
    EXPECT_EQ(eng.active_scene().name, "only");
    EXPECT_EQ(log().count("no scene named 'missing'"), 1);
    EXPECT_EQ(log().count("no scene at build index 7"), 1);
}

TEST_F(EngineContract, BackgroundLoadKeepsTheOldSceneRunningForAFewFrames) {
    eng.set_scene_list({{"splash", [] { engine().create_object("a")->add_component<Recorder>("a"); }},
                           {"menu", [] {}}});
    eng.load_scene_now(0);
    eng.load_scene_in_background("menu");
    // One frame short of the full count the old scene must still be active, and the very next
    // frame makes the switch.
    step(Engine::background_load_frames - 1);
    EXPECT_EQ(eng.active_scene().name, "splash");
    step();
    EXPECT_EQ(eng.active_scene().name, "menu");
}

struct Waiting : Component {
    float length = 0;
    // Zero means still waiting, which works as a marker because frames are counted from 1.
    uint64_t resumed_at = 0;
    void on_start() override { start_sequence(run()); }
    Sequence run() {
        co_await wait_seconds(length);
        resumed_at = engine().time().frame;
    }
};

struct WaitCase {
    float scale;
    double dt;
    float wait;
    uint64_t frame;  // the frame on which the wait resumes
};

// EngineTest already brings in the test base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class WaitTiming : public EngineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTiming, ResumesOnTheFirstFrameWhoseClockReachesTheEnd) {
    const WaitCase& c = GetParam();
    Waiting* w = nullptr;
    scene([&] { w = engine().create_object("w")->add_component<Waiting>(); });
    // Set after the scene is built but before the first step, because on_start() reads it in frame
    // 1.
    w->length = c.wait;
    eng.set_time_scale(c.scale);
    step(1, c.dt);  // frame 1: starts, waiting from this frame's clock
    // The limit turns a wait that never ends into a failed comparison with 0 instead of a hang.
    for (int i = 0; i < 400 && !w->resumed_at; ++i) step(1, c.dt);
    EXPECT_EQ(w->resumed_at, c.frame);
}

// Frame times and scales are binary fractions, so the clocks add up exactly and reaching the end
// can be tested on the exact frame. At half speed a frame adds 0.125: the wait begins at 0.125,
// ends at 0.625 and resumes on frame 5. At double speed 0.25 takes 8 frames of 1/32 after frame 1,
// so frame 9.
INSTANTIATE_TEST_SUITE_P(Table, WaitTiming,
                         ::testing::Values(WaitCase{1, 0.25, 0.5, 3},      // exact: 0.25 + 0.5 = 0.75 at frame 3
                                           WaitCase{1, 0.25, 0.6, 4},      // past the end: next frame
                                           WaitCase{0.5, 0.25, 0.5, 5},    // half speed: twice the frames
                                           WaitCase{2, 1.0 / 64, 0.25, 9}, // 2/64 per frame
                                           WaitCase{1, 0.25, 0.0, 2}));     // zero: never the frame it began

TEST_F(EngineContract, DelayedCallIsFrozenAtScaleZero) {
    struct Caller : Component {
        int calls = 0;
    };
    Caller* c = nullptr;
    scene([&] { c = engine().create_object("c")->add_component<Caller>(); });
    c->call_after(0.5f, [c] { ++c->calls; });
    eng.set_time_scale(0);
    // That is 25 seconds of real time but none of game time, so the call stays half a second away.
    step(100, 0.25);
    EXPECT_EQ(c->calls, 0);
    eng.set_time_scale(1);
    step(1, 0.25);
    EXPECT_EQ(c->calls, 0);
    // The clock has now moved 0.25 + 0.25 = 0.5, and reaching the time exactly is enough.
    step(1, 0.25);
    EXPECT_EQ(c->calls, 1);
    step(10, 0.25);
    EXPECT_EQ(c->calls, 1);  // once
}

TEST_F(EngineContract, AScaleChangeDuringAFrameAppliesFromTheNextFrame) {
    struct Pauser : Component {
        std::vector<float> deltas;
        void on_frame() override {
            deltas.push_back(time().delta);
            engine().set_time_scale(0);
        }
    };
    Pauser* p = nullptr;
    scene([&] { p = engine().create_object("p")->add_component<Pauser>(); });
    step(2, 0.25);
    // The first frame keeps its delta of 0.25 although the scale was set to 0 within it. The
    // second still calls on_frame(), but with a delta of 0.
    EXPECT_EQ(p->deltas, (std::vector<float>{0.25f, 0.0f}));
}

TEST_F(EngineContract, PhysicsStepsStopOnceTheScaleIsZero) {
    struct Freezer : Component {
        int steps = 0;
        void on_physics_step() override {
            // Set from inside a physics step, so the engine has to look at the scale between steps
            // and not only once per frame.
            if (++steps == 2) engine().set_time_scale(0);
        }
    };
    Freezer* f = nullptr;
    scene([&] { f = engine().create_object("f")->add_component<Freezer>(); });
    step(1, 0.1);  // five steps due; the second freezes the game
    EXPECT_EQ(f->steps, 2);
    eng.set_time_scale(1);
    step(1, 0.02);  // the dropped remainder does not come back
    // Had the three dropped steps been kept, the count would be 6 by now.
    EXPECT_EQ(f->steps, 3);
}

TEST_F(EngineContract, AFrameOfAnyLengthEndsWithBoundedPhysicsAndFiniteClocks) {
    struct Counter : Component {
        int steps = 0;
        void on_physics_step() override { ++steps; }
    };
    Counter* c = nullptr;
    scene([&] { c = engine().create_object("c")->add_component<Counter>(); });
    const int cap = Engine::max_physics_steps;
    struct Case {
        const char* name;
        double dt;
        float scale;
        int steps;  // physics steps the frame runs
    };
    // Too much time is cut to the cap, while a negative or undefined amount runs no step. The half
    // second needs 0.5 / 0.02 = 25 steps and must get them all, so the cap can't be below 25.
    const Case cases[] = {
        {"a huge frame", 1e300, 1, cap},
        {"an infinite frame", HUGE_VAL, 1, cap},
        {"not a number", std::nan(""), 1, 0},
        {"a negative frame", -5, 1, 0},
        {"a huge scale", 1.0 / 60.0, 1e30f, cap},
        {"an infinite scale", 1.0 / 60.0, HUGE_VALF, cap},
        {"a scale that is not a number", 1.0 / 60.0, std::nanf(""), 0},
        {"an ordinary long frame keeps all its steps", 0.5, 1, 25},
    };
    // All cases run on the same engine, so a clock or leftover spoiled by one case also shows up
    // in those after it.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        eng.set_time_scale(k.scale);
        c->steps = 0;
        // Calls frame() directly, so the extreme value is passed to the engine as it is.
        eng.frame(k.dt);
        EXPECT_EQ(c->steps, k.steps);
        // Clocks are running sums: one infinity or NaN added to them would stay for good.
        EXPECT_TRUE(std::isfinite(eng.time().clock));
        EXPECT_TRUE(std::isfinite(eng.time().real_clock));
        EXPECT_TRUE(std::isfinite(eng.time().delta));
        // Any comparison with NaN is false, so this also rejects a scale that is not a number.
        EXPECT_GE(eng.time().scale, 0.0f);
    }
    // What a frame dropped does not come back.
    eng.set_time_scale(1);
    c->steps = 0;
    step(1, 0.02);
    EXPECT_EQ(c->steps, 1);
}

TEST_F(EngineContract, StoppedSequenceNeverResumes) {
    struct Seq : Component {
        int steps = 0;
        SequenceHandle h;
        Sequence run() {
            for (;;) {
                ++steps;
                co_await next_frame();
            }
        }
    };
    Seq* s = nullptr;
    scene([&] { s = engine().create_object("s")->add_component<Seq>(); });
    s->h = s->start_sequence(s->run(), "Loop");
    EXPECT_EQ(s->steps, 1);  // ran at once up to its first wait
    step(2);
    // One count from the start and one from each of the two frames.
    EXPECT_EQ(s->steps, 3);
    s->stop_sequence(s->h);
    step(5);
    EXPECT_EQ(s->steps, 3);
    // By name, too.
    s->start_sequence(s->run(), "Loop");
    // The restarted sequence has already counted once, from 3 to 4, before the stop reaches it.
    // The next three frames add nothing.
    s->stop_sequence("Loop");
    step(3);
    EXPECT_EQ(s->steps, 4);
    EXPECT_EQ(eng.running_sequences(), 0u);
}

TEST_F(EngineContract, SequencesEndWithTheirObject) {
    struct Seq : Component {
        int steps = 0;
        Sequence run() {
            for (;;) {
                co_await next_frame();
                // Counts after the wait, so a sequence that is started but never resumed leaves 0.
                ++steps;
            }
        }
    };
    Seq* s = nullptr;
    scene([&] { s = engine().create_object("s")->add_component<Seq>(); });
    s->start_sequence(s->run());
    step();
    // Switching the object off ends its sequences, and switching it back on doesn't revive them.
    // The count stays at the 1 from the step before.
    s->object().set_active(false);
    s->object().set_active(true);
    step(3);
    EXPECT_EQ(s->steps, 1);
    EXPECT_EQ(eng.running_sequences(), 0u);
}

TEST_F(EngineContract, APassWorksOnASnapshot) {
    // A sequence that waits a frame again while being resumed is not resumed twice in one pass.
    struct Seq : Component {
        std::vector<uint64_t> frames;
        Sequence run() {
            for (int i = 0; i < 3; ++i) {
                // Asking for the next frame while being resumed puts the sequence back in line
                // during the pass. It must wait for the pass of the following frame.
                co_await next_frame();
                frames.push_back(engine().time().frame);
            }
        }
    };
    Seq* s = nullptr;
    scene([&] { s = engine().create_object("s")->add_component<Seq>(); });
    s->start_sequence(s->run());
    step(4);
    // Resuming it again within one pass would repeat a frame number, as in 1, 1, 1. The fourth
    // step adds nothing because the loop has ended.
    EXPECT_EQ(s->frames, (std::vector<uint64_t>{1, 2, 3}));
}

TEST_F(EngineContract, WeakReferenceTestsFalseAfterTheEndOfFrameDestruction) {
    struct Killer : Component {
        Ref<SceneObject> target;
        bool alive_in_frame = false;
        void on_frame() override {
            // The reference turns false once the object is gone, so later frames don't ask for its
            // destruction again.
            if (!target) return;
            engine().destroy(target.get());
            alive_in_frame = bool(target);
        }
    };
    Killer* k = nullptr;
    Ref<Recorder> victim;
    scene([&] {
        k = engine().create_object("k")->add_component<Killer>();
        auto* v = engine().create_object("v");
        victim = v->add_component<Recorder>("v");
        k->target = v;
    });
    step();
    EXPECT_TRUE(k->alive_in_frame);  // requested at once, carried out at the end of the frame
    // The reference to the component goes false along with the one to its object.
    EXPECT_FALSE(victim);
    EXPECT_FALSE(k->target);
    EXPECT_EQ(g_calls.back(), "v.destroy");
    g_calls.clear();
    step();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(EngineContract, RunTimeComponentGetsCreateAndEnableAtOnceAndStartsNextFrame) {
    scene([] {});
    // Gets the empty scene running first, so the object below is added at run time and not as
    // scene data.
    step();
    auto* o = eng.create_object("late");
    o->add_component<Recorder>("late");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.create", "late.enable"}));
    step(1, 0.001);  // too short for a physics step
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.create", "late.enable", "late.start", "late.frame"}));
}

TEST_F(EngineContract, DeactivatingAParentDisablesItsChildrenAndInactiveObjectsWaitForCreate) {
    SceneObject* parent = nullptr;
    scene([&] {
        parent = engine().create_object("p");
        engine().create_object("child", parent)->add_component<Recorder>("child");
        auto* hidden = engine().create_object("hidden");
        // Must come before the component is added, since a component on an active object gets its
        // create and enable calls.
        hidden->set_active(false);
        hidden->add_component<Recorder>("hidden");
    });
    EXPECT_EQ(g_calls, (std::vector<std::string>{"child.create", "child.enable"}));
    g_calls.clear();
    parent->set_active(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"child.disable"}));
    // The lookup by name also finds inactive objects. This first activation delivers the create
    // that was held back.
    eng.find("hidden")->set_active(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"child.disable", "hidden.create", "hidden.enable"}));
}

TEST_F(EngineContract, ObjectsKeptAcrossLoadsSurvive) {
    eng.set_scene_list({{"a", [] {
                                auto* o = engine().create_object("kept");
                                o->add_component<Recorder>("kept");
                                engine().keep_across_loads(o);
                                engine().create_object("gone")->add_component<Recorder>("gone");
                            }},
                           {"b", [] {}}});
    eng.load_scene_now(0);
    Ref<SceneObject> kept = eng.find("kept");
    eng.load_scene("b");
    step();
    EXPECT_TRUE(kept);
    // The very same object is still there, not a new one under the same name.
    EXPECT_EQ(eng.find("kept"), kept.get());
    EXPECT_EQ(eng.find("gone"), nullptr);
    // Survival means it is not even switched off during the load, so its component sees no break.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "kept.disable"), 0);
    g_calls.clear();
    step();
    EXPECT_EQ(g_calls.back(), "kept.frame");
}

TEST_F(EngineContract, InstantiateCopiesFieldsAndDeliversCallsAtOnce) {
    SceneObject* original = nullptr;
    scene([&] {
        original = engine().create_object("template");
        // The inactive original serves as a pattern: its child is never created or enabled in the
        // call sense, and the log stays empty.
        original->set_active(false);
        engine().create_object("child", original)->add_component<Recorder>("copy");
    });
    EXPECT_TRUE(g_calls.empty());
    SceneObject* copy = eng.instantiate(*original);
    copy->set_active(true);
    ASSERT_NE(copy, original);
    ASSERT_NE(copy->find("child"), nullptr);
    // The default name is "r", so finding "copy" shows that the field's value was carried over.
    EXPECT_EQ(copy->find("child")->get_component<Recorder>()->id, "copy");
    // Original and copy would log under the same name, so exactly two entries also prove that the
    // original stayed silent.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"copy.create", "copy.enable"}));
}

// ---- The pause (an ad card up, or the focus gone)

// An ad service whose card the test puts up and takes down.
struct CardAds : ScriptedAds {
    bool card = false;
    bool card_showing() const override { return card; }
};

enum class PauseCause { ad_card, lost_focus };

class Pause : public EngineContract, public ::testing::WithParamInterface<PauseCause> {
protected:
    // Starts or ends the pause by the cause under test, so each test below runs once per cause and
    // expects the same behaviour.
    void pause(bool on) {
        // Only a flag changes and the engine isn't told, so it has to ask card_showing() to
        // notice.
        if (GetParam() == PauseCause::ad_card) ads->card = on;
        else eng.set_focused(!on);
    }
    // The cast is valid only while the engine under test runs on a RecordingAudio.
    RecordingAudio& audio() { return static_cast<RecordingAudio&>(eng.audio()); }
    std::shared_ptr<CardAds> ads = std::make_shared<CardAds>();
};

TEST_P(Pause, TheGameStandsStillAndHeldInputIsLetGoWithoutAClick) {
    eng.set_ads(ads);
    eng.set_ad_network(ads);
    eng.set_scene_list({{"one", [] {}}, {"two", [] {}}});
    eng.load_scene_now(0);
    std::vector<PointerEvent> ups;
    int clicks = 0, delayed = 0;
    eng.build([&] {
        engine().create_object("a")->add_component<Recorder>("a");
        SceneObject* canvas = make_canvas("Canvas");
        SceneObject* area = engine().create_object("Area", canvas);
        area->add_component<RectWidget>()->stretch();
        area->add_component<Image>();
        area->add_component<PointerArea>()->up.push_back([&](const PointerEvent& e) { ups.push_back(e); });
        SceneObject* b = engine().create_object("Button", canvas);
        add_rect(b, {0, 0}, {50, 50}, {100, 100});
        b->add_component<Image>();
        b->add_component<Button>()->on_click.add_scene_listener([&] { ++clicks; });
    });
    Recorder* a = eng.find_first<Recorder>();
    // The first frame brings 0.25 * 0.5 = 0.125 of game time, so this call is still pending when
    // the pause begins.
    a->call_after(0.5f, [&] { ++delayed; });
    auto voice = eng.audio().play(std::make_shared<ClipData>(ClipData{"tune", 64, std::vector<float>(64)}), {});
    // A scale other than 1 lets the test tell game time from real time, and shows whether the
    // pause changes the scale.
    eng.set_time_scale(0.5f);
    eng.input().set_pointer({640, 360}, true);  // a finger held on the area
    eng.input().set_key(Key::w, true);          // and a key
    step(1, 0.25);
    ASSERT_TRUE(ups.empty());
    const double clock = eng.time().clock;
    g_calls.clear();

    pause(true);
    step(1, 0.25);
    EXPECT_TRUE(eng.paused());
    // The area gets its up event without the finger being lifted, marked as canceled so that it
    // can be told from a real release.
    ASSERT_EQ(ups.size(), 1u) << "the area lets go at once";
    EXPECT_TRUE(ups[0].canceled);
    EXPECT_FALSE(eng.input().pointer().down);
    EXPECT_FALSE(eng.input().key(Key::w)) << "a held key reads up";
    // Requested under the pause, this load has to stay pending through all the paused frames that
    // follow.
    eng.load_scene("two");
    eng.input().set_pointer({100, 100}, false);  // lifted under the pause...
    step(1, 0.25);
    eng.input().set_pointer({100, 100}, true);  // ...and a tap where the game's button is
    step(1, 0.25);
    eng.input().set_pointer({100, 100}, false);
    // Ten seconds of real time, far more than the delayed call would need if the game clock were
    // running.
    step(40, 0.25);
    EXPECT_TRUE(g_calls.empty()) << "no start, physics or frame call";
    EXPECT_EQ(eng.time().clock, clock) << "no game time";
    EXPECT_EQ(eng.time().delta, 0.0f);
    // The unscaled delta still reports the real frame length, while the scaled one above is 0.
    EXPECT_EQ(eng.time().unscaled_delta, 0.25f);
    EXPECT_EQ(eng.time().scale, 0.5f) << "the scale is left alone";
    EXPECT_EQ(delayed, 0);
    EXPECT_EQ(clicks, 0) << "nothing of the game is pressed";
    EXPECT_EQ(ups.size(), 1u);
    EXPECT_EQ(eng.active_scene().name, "one") << "a load waits";
    // The audio is told once when the pause begins, not again on every paused frame.
    EXPECT_EQ(audio().pauses, (std::vector<bool>{true}));
    EXPECT_TRUE(eng.audio().is_playing(voice)) << "a paused voice does not run out";

    pause(false);
    eng.input().set_pointer({640, 360}, true);
    step(1, 0.25);
    EXPECT_FALSE(eng.paused());
    EXPECT_EQ(audio().pauses, (std::vector<bool>{true, false}));
    // Just one frame's worth, 0.25 * 0.5, is added. The time spent paused is not caught up.
    EXPECT_EQ(eng.time().clock, clock + 0.125);
    // The waiting load is carried out in the first frame after the pause.
    EXPECT_EQ(eng.active_scene().name, "two");
    EXPECT_FALSE(eng.input().key(Key::w)) << "still held since the pause";
    // The key has to be seen up for a frame before a press counts as new.
    eng.input().set_key(Key::w, false);
    step(1, 0.25);
    eng.input().set_key(Key::w, true);
    step(1, 0.25);
    EXPECT_TRUE(eng.input().key(Key::w)) << "a new press counts";
}

TEST_P(Pause, ThePollingGameHearsOfItsTakenFingerInTheFirstFrameAfter) {
    eng.set_ads(ads);
    struct Poller : Component {
        std::vector<std::pair<bool, bool>> seen;  // (down, canceled)
        void on_frame() override { seen.push_back({input().pointer().down, input().pointer().canceled}); }
    };
    Poller* p = nullptr;
    scene([&] { p = engine().create_object("p")->add_component<Poller>(); });
    eng.input().set_pointer({10, 10}, true);
    step();
    pause(true);
    step(3);
    pause(false);
    step(2);
    // Three entries for six frames, as the three paused ones never reach on_frame(). The test
    // never lifts the finger, yet the game reads it as up: the cancel shows for one frame and then
    // clears.
    EXPECT_EQ(p->seen, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {false, false}}));
}

INSTANTIATE_TEST_SUITE_P(Causes, Pause, ::testing::Values(PauseCause::ad_card, PauseCause::lost_focus),
                         [](const auto& info) { return info.param == PauseCause::ad_card ? "AdCard" : "LostFocus"; });

TEST_F(EngineContract, LosingTheFocusWritesTheProgressAtOnce) {
    struct CountingStore : MemoryStore {
        int flushes = 0;
        // Counts the call and reports success, since the count is above 0 after the increment.
        bool write_out() override { return ++flushes > 0; }
    };
    auto store = std::make_unique<CountingStore>();
    // Taken before the engine becomes the owner. Moving the unique_ptr doesn't move the store
    // itself, so the reference stays good as long as the engine keeps it.
    CountingStore& s = *store;
    eng.set_store(std::move(store));
    s.set("Level", 3);
    eng.set_focused(false);
    // No frame is stepped in between, so the write happens inside set_focused() itself.
    EXPECT_EQ(s.flushes, 1);
    EXPECT_FALSE(s.dirty());
}

}  // namespace

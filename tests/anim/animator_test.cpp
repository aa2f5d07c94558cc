// Animator parameters, the pose the renderer reads from them, and the meshes handed to it.
#include <gtest/gtest.h>

#include <functional>

#include "engine_fixture.h"
#include "platform/anim/animator.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/anim/outline.h"

using namespace plat;

namespace {

// Checks an animator from its setters to the picture. The plain tests put triggers, bools, floats,
// integers and layer weights into an Animator and read them back; a table of cases then sends one
// setting at a time through pose_of and looks at the matching Pose field. The frame tests run an
// engine, where game time moves the phase and ends a trigger's pose, and where the render list
// given to the renderer callback carries the pose of a parent's animator or of a chosen
// pose_source.
TEST(AnimatorParams, TriggerStaysSetUntilConsumedOnce) {
    Animator a;
    EXPECT_FALSE(a.consume_trigger("Shoot"));
    a.set_trigger("Shoot");
    a.set_trigger("Shoot");
    EXPECT_TRUE(a.get_trigger("Shoot")) << "reading does not consume";
    EXPECT_TRUE(a.get_trigger("Shoot"));
    EXPECT_TRUE(a.consume_trigger("Shoot"));
    EXPECT_FALSE(a.consume_trigger("Shoot")) << "setting twice is still one trigger";
    EXPECT_FALSE(a.get_trigger("Shoot"));
    a.set_trigger("Shoot");
    a.reset_trigger("Shoot");
    EXPECT_FALSE(a.consume_trigger("Shoot"));
}

// Names are matched by case, and a value is found under the kind it was set as. Speed read as a
// bool is false although the float is 0.25, and Run read as a float is 0 although the bool is
// true, so a wrong name or kind reads as a zero value, not as an error.
TEST(AnimatorParams, KindsAndNamesAreKeptApart) {
    Animator a;
    a.set_bool("Run", true);
    a.set_float("Speed", 0.25f);
    a.set_integer("Level", 3);
    EXPECT_TRUE(a.get_bool("Run"));
    EXPECT_FALSE(a.get_bool("run"));
    EXPECT_FALSE(a.get_bool("Speed"));
    EXPECT_FLOAT_EQ(a.get_float("Speed"), 0.25f);
    EXPECT_FLOAT_EQ(a.get_float("Run"), 0);
    EXPECT_EQ(a.get_integer("Level"), 3);
    a.set_bool("Run", false);
    EXPECT_FALSE(a.get_bool("Run"));
}

// A state's entry fires on each false-to-true turn of its bool, not while it stays on.
TEST(AnimatorParams, TurningABoolOnFiresItsEntryOncePerTurn) {
    Engine eng;
    eng.open_empty_scene();
    Animator* a = nullptr;
    eng.build([&] { a = eng.create_object("A")->add_component<Animator>(); });
    int runs = 0, hides = 0;
    a->on_turned_on("Run").add([&] { ++runs; });
    a->on_turned_on("ToHide").add([&] { ++hides; });
    // False turns to true at the first and the fifth value, hence two runs; the repeated trues and
    // the falses add nothing. The handlers are added before this loop so that the first turn is
    // counted.
    for (bool v : {true, true, false, false, true, true}) a->set_bool("Run", v);
    EXPECT_EQ(runs, 2);
    // Another bool turning on must not reach the ToHide handler, and neither must setting ToHide
    // to false when it was not on.
    a->set_bool("Other", true);
    a->set_bool("ToHide", false);
    EXPECT_EQ(hides, 0);
    EXPECT_TRUE(a->get_bool("Run"));
}

TEST(AnimatorParams, LayerWeights) {
    // The log is shared, so it is emptied first; otherwise messages from earlier tests would spoil
    // the count at the end.
    log().clear();
    Animator a;
    EXPECT_FLOAT_EQ(a.get_layer_weight(0), 1);
    EXPECT_FLOAT_EQ(a.get_layer_weight(1), 0);
    a.set_layer_weight(1, 0.7f);
    EXPECT_FLOAT_EQ(a.get_layer_weight(1), 0.7f);
    EXPECT_FLOAT_EQ(a.get_layer_weight(0), 1) << "other layers untouched";
    // Setting layer 3 while layer 2 was not set leaves a gap, and the gap reads as 0. The weight
    // 2.0 is held at 1.
    a.set_layer_weight(3, 2.0f);
    EXPECT_FLOAT_EQ(a.get_layer_weight(3), 1) << "kept in 0..1";
    EXPECT_FLOAT_EQ(a.get_layer_weight(2), 0);
    // A negative layer is refused without a crash: its weight still reads 0. Exactly one message
    // is expected for the whole test.
    a.set_layer_weight(-1, 0.5f);
    EXPECT_FLOAT_EQ(a.get_layer_weight(-1), 0);
    EXPECT_EQ(log().count("[anim] Animator::set_layer_weight"), 1u);
}

// ---- Pose mapping

struct PoseCase {
    const char* name;
    // Applies the one setting under test to a fresh animator.
    std::function<void(Animator&)> set;
    // Tells whether the pose shows that setting. It must be false for an idle animator, or the
    // case would prove nothing.
    std::function<bool(const Pose&)> shows;
};

class PoseMapping : public ::testing::TestWithParam<PoseCase> {};

// The idle check comes first and stops the test if it fails, since a predicate that already holds
// without the setting could not show that the setting arrived. With avatar 3, for example, it also
// proves that 3 is not the default variant.
TEST_P(PoseMapping, ParameterReachesItsPoseField) {
    Animator idle;
    ASSERT_FALSE(GetParam().shows(pose_of(idle))) << "idle shows nothing";
    Animator a;
    GetParam().set(a);
    EXPECT_TRUE(GetParam().shows(pose_of(a)));
}

INSTANTIATE_TEST_SUITE_P(
    Names, PoseMapping,
    ::testing::Values(PoseCase{"RunBool", [](Animator& a) { a.set_bool("Run", true); },
                               [](const Pose& p) { return p.run == 1; }},
                      PoseCase{"RunFloat", [](Animator& a) { a.set_float("Run", 0.4f); },
                               [](const Pose& p) { return p.run == 0.4f; }},
                      PoseCase{"RunFloatClamped", [](Animator& a) { a.set_float("Run", 3); },
                               [](const Pose& p) { return p.run == 1; }},
                      PoseCase{"ToHide", [](Animator& a) { a.set_bool("ToHide", true); },
                               [](const Pose& p) { return p.crouch == 1 && p.run == 0; }},
                      PoseCase{"AimLayer", [](Animator& a) { a.set_layer_weight(1, 0.6f); },
                               [](const Pose& p) { return p.aim == 0.6f; }},
                      PoseCase{"OpenMouth", [](Animator& a) { a.set_bool("OpenMouth", true); },
                               [](const Pose& p) { return p.mouth_open == 1; }},
                      PoseCase{"Eat", [](Animator& a) { a.set_bool("Eat", true); },
                               [](const Pose& p) { return p.eating && !p.sleeping; }},
                      PoseCase{"Sleep", [](Animator& a) { a.set_bool("Sleep", true); },
                               [](const Pose& p) { return p.sleeping && !p.eating; }},
                      PoseCase{"Listening", [](Animator& a) { a.set_bool("Listening", true); },
                               [](const Pose& p) { return p.listening && !p.talking; }},
                      PoseCase{"Talking", [](Animator& a) { a.set_bool("Talking", true); },
                               [](const Pose& p) { return p.talking && !p.listening; }},
                      PoseCase{"Avatar", [](Animator& a) { a.avatar = 3; },
                               [](const Pose& p) { return p.variant == 3; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- In the frame

class AnimFrame : public EngineTest {};

TEST_F(AnimFrame, PhaseRunsOnGameTimeWhileLive) {
    Animator* a = nullptr;
    Animator* off = nullptr;
    scene([&] {
        a = eng.create_object("Guard")->add_component<Animator>();
        off = eng.create_object("Off")->add_component<Animator>();
        off->object().set_active(false);
    });
    // Four frames of 0.25 s give a phase of 1.0. At half speed the next four add 0.5, and at scale
    // 0 four more add nothing, which leaves 1.5.
    step(4, 0.25);
    EXPECT_DOUBLE_EQ(a->phase(), 1.0);
    EXPECT_DOUBLE_EQ(off->phase(), 0.0);
    eng.set_time_scale(0.5f);
    step(4, 0.25);
    EXPECT_DOUBLE_EQ(a->phase(), 1.5);
    eng.set_time_scale(0);
    step(4, 0.25);
    EXPECT_DOUBLE_EQ(a->phase(), 1.5);
    EXPECT_FLOAT_EQ(pose_of(*a).phase, 1.5f);
}

TEST_F(AnimFrame, ATriggerShowsItsPoseForASecondOfGameTimeEachTimeItIsSet) {
    Animator* pet = nullptr;
    scene([&] { pet = eng.create_object("Pet")->add_component<Animator>(); });
    pet->set_trigger("Eat");
    // Three steps reach 0.75 s, short of the one second the pose lasts.
    step(3, 0.25);
    EXPECT_TRUE(pose_of(*pet).eating);
    eng.set_time_scale(0);
    // Two seconds pass on the real clock here, enough to end the pose if it were timed by that
    // clock.
    step(8, 0.25);
    EXPECT_TRUE(pose_of(*pet).eating) << "frozen time holds the pose";
    eng.set_time_scale(1);
    // Game time goes from 0.75 s to 1.25 s. The checks stay off the exact one-second mark, so they
    // don't depend on which side of it the pose ends.
    step(2, 0.25);
    EXPECT_FALSE(pose_of(*pet).eating);
    EXPECT_TRUE(pet->get_trigger("Eat")) << "the pose ends, the trigger stays until consumed";
    // The trigger is still set from the first time, so the pose restarts on the call itself and
    // not on a false-to-true turn as with bools.
    pet->set_trigger("Eat");  // the next meal shows again
    step(1, 0.25);
    EXPECT_TRUE(pose_of(*pet).eating);
}

TEST_F(AnimFrame, MeshesCarryTheirPoseOutlineAndTransform) {
    SceneObject *body = nullptr, *hidden = nullptr;
    Animator* anim = nullptr;
    Outline* outline = nullptr;
    scene([&] {
        SceneObject* guard = eng.create_object("Guard");
        guard->set_position({2, 0, 3});
        anim = guard->add_component<Animator>();
        body = eng.create_object("Body", guard);
        body->transform.local_position = {0, 1, 0};
        auto* mr = body->add_component<MeshRenderer>();
        mr->kind = MeshKind::character;
        mr->blob_shadow = true;
        outline = body->add_component<Outline>();
        outline->color = {1, 0, 0, 1};
        outline->set_enabled(false);
        hidden = eng.create_object("Hidden");
        // Two ways to drop out of the list are covered: a visible flag turned off on the renderer,
        // and an inactive object below.
        hidden->add_component<MeshRenderer>()->visible = false;
        eng.create_object("Inactive")->add_component<MeshRenderer>()->object().set_active(false);
    });
    RenderList seen;
    // The list is copied so that it can be examined after the frame has ended.
    eng.set_renderer([&](const RenderList& l) { seen = l; });
    anim->set_bool("Run", true);
    step();
    ASSERT_EQ(seen.meshes.size(), 1u) << "invisible and inactive meshes are left out";
    const MeshItem& m = seen.meshes[0];
    EXPECT_EQ(m.kind, MeshKind::character);
    EXPECT_EQ(m.model, body->world_matrix());
    // Column 3 of the matrix holds the translation: the guard's (2, 0, 3) plus the body's local
    // (0, 1, 0) gives (2, 1, 3).
    EXPECT_EQ(vec3(m.model[3]), vec3(2, 1, 3));
    EXPECT_FLOAT_EQ(m.pose.run, 1) << "pose from the parent's animator";
    EXPECT_TRUE(m.blob_shadow);
    EXPECT_FALSE(m.outline) << "a disabled outline is not drawn";

    outline->set_enabled(true);
    step();
    ASSERT_EQ(seen.meshes.size(), 1u);
    EXPECT_TRUE(seen.meshes[0].outline);
    EXPECT_EQ(seen.meshes[0].outline_color, vec4(1, 0, 0, 1));
}

// A carried character model keeps a look-only animator of its own; the carrier's animator moves it.
TEST_F(AnimFrame, AMeshWithAPoseSourceTakesThatAnimatorsPose) {
    Animator *carrier = nullptr, *look = nullptr;
    scene([&] {
        SceneObject* player = eng.create_object("Player");
        carrier = player->add_component<Animator>();
        SceneObject* model = eng.create_object("Model", player);
        look = model->add_component<Animator>();
        auto* mr = model->add_component<MeshRenderer>();
        mr->kind = MeshKind::character;
        mr->pose_source = carrier;
    });
    RenderList seen;
    eng.set_renderer([&](const RenderList& l) { seen = l; });
    // The two animators get different avatars so the result tells them apart: variant 2 can come
    // from the carrier but not from the model's own animator, and crouch was set on the carrier
    // alone.
    carrier->avatar = 2;
    carrier->set_bool("ToHide", true);
    look->avatar = 1;
    step();
    ASSERT_EQ(seen.meshes.size(), 1u);
    EXPECT_FLOAT_EQ(seen.meshes[0].pose.crouch, 1);
    EXPECT_EQ(seen.meshes[0].pose.variant, 2);
}

}  // namespace

// The main camera's projections, and the brain's choice, blends and shake.
#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"
#include "platform/camera/camera.h"
#include "platform/render.h"

using namespace plat;

namespace {

// Each component is compared on its own with an absolute tolerance, and a tolerance of 0 demands
// exactly equal values. A failure reports a line inside this helper rather than the caller's, so
// `what` has to tell the checks apart.
void expect_near(vec3 a, vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// ---- Projections

class CameraProjection : public EngineTest {
protected:
    // The screen size is set along with the pose because pixel results depend on both. The tag
    // alone makes this the main camera here, since is_main is left untouched.
    Camera* make_camera(vec3 pos, quat rot, float fov, vec2 screen) {
        eng.input().set_screen_size(int(screen.x), int(screen.y));
        Camera* cam = nullptr;
        scene([&] {
            SceneObject* o = eng.create_object("Main Camera");
            o->tag = "MainCamera";
            o->set_position(pos);
            o->set_rotation(rot);
            cam = o->add_component<Camera>();
            cam->field_of_view = fov;
        });
        return cam;
    }
};

// Known answers that do not go through the camera's own inverse: a 90-degree camera at the
// origin looking along +z on a 200x100 screen sees x in -2d..2d and y in -d..d at depth d.
TEST_F(CameraProjection, KnownPointsLandOnKnownPixels) {
    // The field of view is vertical: tan(45°) = 1 gives a half-height of d at depth d, and the 2:1
    // screen doubles that for the half-width. So x = 20 at depth 10 is the right edge, pixel 200.
    // quat(1, 0, 0, 0) is the identity, as glm takes w first.
    Camera* cam = make_camera({0, 0, 0}, quat(1, 0, 0, 0), 90, {200, 100});
    ASSERT_EQ(main_camera(), cam);
    struct Case {
        vec3 world;
        vec3 screen;
    } cases[] = {
        {{0, 0, 10}, {100, 50, 10}},     // centre
        {{-20, -10, 10}, {0, 0, 10}},    // bottom-left
        {{20, 10, 10}, {200, 100, 10}},  // top-right: the object's right is screen right
        {{20, -10, 10}, {200, 0, 10}},   // bottom-right
        {{-2, 1, 1}, {0, 100, 1}},       // top-left, near
    };
    for (const Case& c : cases) {
        // Both directions are held against the table separately, so an error shared by the two
        // functions cannot cancel out as it could in a round trip.
        expect_near(cam->world_to_screen_point(c.world), c.screen, 1e-3f, "world_to_screen");
        expect_near(cam->screen_to_world_point(c.screen), c.world, 1e-3f, "screen_to_world");
    }
}

// A turned, moved camera: pixel -> world -> pixel comes back, and the matrices the renderer gets
// put the point on the same pixel as the picking maths.
TEST_F(CameraProjection, RoundTripAgreesWithTheRenderMatrices) {
    Camera* cam = make_camera({1, 2, -5}, euler_degrees(10, 30, 5), 60, {1280, 720});
    // With column vectors the view matrix applies first, then the projection, so it must stand on
    // the right.
    mat4 view_proj = cam->projection_matrix(cam->aspect()) * cam->view_matrix();
    const vec3 pixels[] = {{0, 0, 3},      {1280, 0, 7},   {0, 720, 12},
                           {1280, 720, 1}, {640, 360, 25}, {100, 600, 0.5f}};
    for (vec3 px : pixels) {
        vec3 world = cam->screen_to_world_point(px);
        expect_near(cam->world_to_screen_point(world), px, 2e-2f, "round trip");
        vec4 clip = view_proj * vec4(world, 1);
        // The perspective divide gives -1..1 across the screen. Adding 1 and scaling by half the
        // size gives pixels, so ndc.x = 1 becomes 2 * 640 = 1280. Pixel y grows upwards, so no
        // flip is needed.
        vec2 ndc = vec2(clip) / clip.w;
        EXPECT_NEAR((ndc.x + 1) * 640, px.x, 2e-2f);
        EXPECT_NEAR((ndc.y + 1) * 360, px.y, 2e-2f);
        EXPECT_NEAR(clip.w, px.z, 1e-3f) << "depth is distance along the view direction";
    }
}

TEST_F(CameraProjection, RayThroughAPixelHitsThePointSeenThere) {
    // A portrait screen, so the aspect ratio is below 1 here, unlike in the other projection
    // tests.
    Camera* cam = make_camera({3, 4, 2}, euler_degrees(25, -40, 0), 50, {1080, 1920});
    const vec3 points[] = {{0, 0, 9}, {-4, 1, 12}, {2, -3, 7}, {-6, 2, 8}};
    for (vec3 p : points) {
        vec3 px = cam->world_to_screen_point(p);
        ASSERT_GT(px.z, 0) << "test point must be in front";
        Ray ray = cam->screen_point_to_ray(vec2(px));
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // This projection gives the distance along the ray only because the direction has unit
        // length, which is checked just above.
        float t = glm::dot(p - ray.origin, ray.direction);
        EXPECT_GT(t, 0);
        expect_near(ray.point_at(t), p, 2e-3f, "ray passes through the point");
        // The distance is measured along the camera's forward axis, not along the ray. For a pixel
        // off the centre the ray's origin is further than near_clip from the eye, yet still on the
        // plane.
        EXPECT_NEAR(glm::dot(ray.origin - cam->object().position(), cam->object().forward()), cam->near_clip,
                    1e-4f)
            << "ray starts on the near plane";
    }
}

TEST_F(CameraProjection, MainCameraNeedsTheFlagOrTheTagAndALiveCamera) {
    Camera* plain = nullptr;
    Camera* flagged = nullptr;
    scene([&] {
        plain = eng.create_object("Plain")->add_component<Camera>();
        flagged = eng.create_object("Flagged")->add_component<Camera>();
        flagged->is_main = true;
    });
    // The plain camera was created first but has neither flag nor tag, so creation order does not
    // make a camera the main one.
    EXPECT_EQ(main_camera(), flagged);
    flagged->set_enabled(false);
    // An enabled camera still exists at this point, but it is not used as a fallback.
    EXPECT_EQ(main_camera(), nullptr);
    // No frame runs between the retagging and the lookup, so the new tag has to count at once.
    plain->object().tag = "MainCamera";
    EXPECT_EQ(main_camera(), plain);
}

TEST_F(CameraProjection, RenderListGetsTheMainCamerasView) {
    Camera* cam = make_camera({0, 5, -10}, euler_degrees(20, 0, 0), 60, {1280, 720});
    // The renderer copies the list into this local by reference capture, so frames may run only
    // while the local is in scope.
    RenderList seen;
    eng.set_renderer([&](const RenderList& l) { seen = l; });
    step();
    // The matrices are compared exactly, not within a tolerance: the renderer must get the very
    // values the camera computes for the 1280x720 screen.
    EXPECT_EQ(seen.camera.view, cam->view_matrix());
    EXPECT_EQ(seen.camera.projection, cam->projection_matrix(1280.0f / 720.0f));
    expect_near(seen.camera.position, {0, 5, -10}, 1e-5f, "eye");
}

// ---- The brain

class Brain : public EngineTest {
protected:
    // A has the lower priority but B starts inactive, so A is the only candidate until a test
    // activates B.
    void SetUp() override {
        scene([&] {
            SceneObject* main = eng.create_object("Main Camera");
            main->tag = "MainCamera";
            cam = main->add_component<Camera>();
            brain = main->add_component<CameraBrain>();
            brain->default_blend_seconds = 2.0f;
            a = vcam("A", {0, 0, 0}, 10);
            b = vcam("B", {10, 0, 0}, 20);
            b->object().set_active(false);
        });
        // This frame uses up the initial cut to A. Without it, a test that activates B first would
        // see B arrive by a cut instead of a blend.
        step();
    }
    // Used inside a scene or build callback, as it creates objects.
    VirtualCamera* vcam(const char* name, vec3 pos, int priority) {
        SceneObject* o = eng.create_object(name);
        o->set_position(pos);
        auto* v = o->add_component<VirtualCamera>();
        v->priority = priority;
        return v;
    }
    // A stands at x = 0 and B at x = 10, so during a blend from A to B this reads as ten times the
    // eased weight.
    float x() const { return cam->object().position().x; }
    // Runs n frames of 0.25 s each, not one long frame. A quarter is exact in binary, and a
    // two-second blend takes eight such frames after the one that starts it.
    void quarter_seconds(int n) { step(n, 0.25); }

    Camera* cam = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera* a = nullptr;
    VirtualCamera* b = nullptr;
};

TEST_F(Brain, FirstLiveCameraIsACut) {
    EXPECT_EQ(brain->live_camera(), a);
    EXPECT_FALSE(brain->is_blending());
    EXPECT_FLOAT_EQ(x(), 0);
}

TEST_F(Brain, HigherPriorityTakesOverWithAnEasedBlendAndDeactivatingBlendsBack) {
    b->field_of_view = 40;
    b->object().set_active(true);
    // The frame that switches cameras only starts the blend, at progress 0. Each later frame adds
    // 0.25 / 2 = 0.125.
    quarter_seconds(1);
    EXPECT_EQ(brain->live_camera(), b);
    EXPECT_TRUE(brain->is_blending());
    EXPECT_FLOAT_EQ(brain->blend_progress(), 0);
    quarter_seconds(2);  // a quarter of the way: eased, so short of a quarter of the distance
    EXPECT_FLOAT_EQ(brain->blend_progress(), 0.25f);
    // The easing is 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(x(), 10 * 0.15625f, 1e-4f);
    quarter_seconds(2);  // halfway
    EXPECT_FLOAT_EQ(brain->blend_progress(), 0.5f);
    EXPECT_NEAR(x(), 5, 1e-4f);
    // The field of view blends along with the position: halfway to B's 40 it reads 50, so A's is
    // 60.
    EXPECT_NEAR(cam->field_of_view, 50, 1e-4f);
    quarter_seconds(4);
    EXPECT_FALSE(brain->is_blending());
    EXPECT_FLOAT_EQ(x(), 10);
    EXPECT_FLOAT_EQ(cam->field_of_view, 40);

    b->object().set_active(false);
    quarter_seconds(1);
    EXPECT_EQ(brain->live_camera(), a);
    EXPECT_TRUE(brain->is_blending());
    // One frame has started the way back at progress 0, so four more make one of its two seconds.
    quarter_seconds(4);
    EXPECT_NEAR(x(), 5, 1e-4f);
    quarter_seconds(4);
    EXPECT_FLOAT_EQ(x(), 0);
}

// A camera's own blend-in time wins over the brain's: 0 cuts to it, a positive time blends that long;
// leaving it for a camera without one blends at the brain's default again.
TEST_F(Brain, ACamerasOwnBlendInTimeWins) {
    b->blend_in_seconds = 0;
    b->object().set_active(true);
    quarter_seconds(1);
    EXPECT_FALSE(brain->is_blending());
    EXPECT_FLOAT_EQ(x(), 10);
    b->object().set_active(false);
    // One frame starts the blend and four advance it by a second, half of the default two.
    quarter_seconds(5);
    EXPECT_NEAR(x(), 5, 1e-4f) << "back to A at the brain's two seconds";
    quarter_seconds(4);
    b->blend_in_seconds = 0.5f;
    b->object().set_active(true);
    // The first frame starts the blend and the second adds 0.25 s of 0.5 s, which is halfway.
    quarter_seconds(2);
    EXPECT_NEAR(x(), 5, 1e-4f) << "halfway through its half second";
    quarter_seconds(1);
    EXPECT_FLOAT_EQ(x(), 10);
}

// What the renderer keeps in sight: the live virtual camera's keep_in_sight (B's while it is live,
// none while A, which keeps nothing, is), and nothing once that object is inactive.
TEST_F(Brain, TheLiveCamerasKeepInSightIsTheRenderersFocus) {
    SceneObject* player = eng.create_object("Player");
    player->set_position({3, 1, 4});
    b->keep_in_sight = player;
    // Set as a decoy: were the camera's own value used, the first check below would find a focus
    // while A is live.
    cam->keep_in_sight = player;  // with a brain, the live camera decides
    RenderList seen;
    eng.set_renderer([&](const RenderList& l) { seen = l; });
    quarter_seconds(1);
    EXPECT_FALSE(seen.camera.has_focus) << "A keeps nothing in sight";
    b->object().set_active(true);
    // B counts as live from the first frame of its blend, so the focus switches before the view
    // has moved.
    quarter_seconds(1);
    ASSERT_TRUE(seen.camera.has_focus);
    expect_near(seen.camera.focus, {3, 1, 4}, 0, "the player");
    player->set_active(false);
    quarter_seconds(1);
    EXPECT_FALSE(seen.camera.has_focus) << "an inactive object is kept in sight";
}

TEST_F(Brain, SwitchingMidBlendStartsFromWhereTheViewIs) {
    b->object().set_active(true);
    // One starting frame and four of progress bring the view to the middle, x = 5.
    quarter_seconds(5);
    ASSERT_NEAR(x(), 5, 1e-4f);
    // Disabling the component takes B out of the choice just as deactivating its object does in
    // the other tests.
    b->set_enabled(false);
    quarter_seconds(1);
    EXPECT_NEAR(x(), 5, 1e-4f) << "no jump back to either camera";
    // The new blend runs its full two seconds from x = 5 towards A at 0, so one second in it is at
    // 2.5.
    quarter_seconds(4);
    EXPECT_NEAR(x(), 2.5f, 1e-4f);
}

TEST_F(Brain, BlendHoldsWhileTheGameIsFrozen) {
    b->object().set_active(true);
    quarter_seconds(3);
    eng.set_time_scale(0);
    // Eight frames would add two seconds and finish the blend if it ran on unscaled time.
    quarter_seconds(8);
    EXPECT_FLOAT_EQ(brain->blend_progress(), 0.25f);
    EXPECT_TRUE(brain->is_blending());
}

TEST_F(Brain, ReduceMotionCutsBlendsShortAndStillsTheShake) {
    b->noise_amplitude_gain = 3;
    eng.options().reduce_motion = true;
    b->object().set_active(true);
    quarter_seconds(1);
    EXPECT_TRUE(brain->is_blending());
    quarter_seconds(1);  // the blend is a quarter second, not the brain's two
    EXPECT_FALSE(brain->is_blending());
    quarter_seconds(3);
    // The tolerance of 0 means that even a tiny leftover shake fails, although the gain is still
    // 3.
    expect_near(cam->object().position(), {10, 0, 0}, 0, "no shake");
    eng.options().reduce_motion = false;
    // The option is read while running: the shake returns without a new blend or a change of
    // camera.
    quarter_seconds(1);
    EXPECT_GT(glm::distance(cam->object().position(), vec3(10, 0, 0)), 1e-3f) << "the shake is back";
}

TEST_F(Brain, EqualPrioritiesGoToTheLatestActivated) {
    VirtualCamera* c = nullptr;
    // C shares A's priority of 10 and was activated later, so it should win the tie.
    eng.build([&] { c = vcam("C", {-4, 0, 0}, 10); });
    brain->default_blend_seconds = 0;  // cuts, to read the choice directly
    step();
    EXPECT_EQ(brain->live_camera(), c);
    // Off and on again with no frame in between: the activation itself must renew A's place in the
    // order, as no frame ever sees A inactive.
    a->object().set_active(false);
    a->object().set_active(true);
    step();
    EXPECT_EQ(brain->live_camera(), a);
    EXPECT_FLOAT_EQ(x(), 0);
}

TEST_F(Brain, FollowAndLookAtPutTheTargetInTheMiddleOfTheScreen) {
    SceneObject* player = nullptr;
    eng.build([&] {
        player = eng.create_object("Player");
        player->set_position({3, 0, 7});
        b->follow = player;
        b->follow_offset = {0, 6, -8};
        b->look_at = player;
    });
    brain->default_blend_seconds = 0;
    b->object().set_active(true);
    step();
    // Moved just before the frame, so the camera must use the target's current position, not the
    // previous frame's. The expected place is (-2, 1, 12) + (0, 6, -8) = (-2, 7, 4).
    player->set_position({-2, 1, 12});
    step();
    expect_near(cam->object().position(), {-2, 7, 4}, 1e-4f, "follows");
    vec3 px = cam->world_to_screen_point(player->position());
    vec2 half = eng.input().screen_size() * 0.5f;
    EXPECT_NEAR(px.x, half.x, 1e-2f);
    EXPECT_NEAR(px.y, half.y, 1e-2f);
    // The offset's length is sqrt(6² + 8²) = 10, and the camera looks straight at the target, so
    // the depth equals that distance.
    EXPECT_NEAR(px.z, 10.0f, 1e-3f);
}

// ---- Shake

struct ShakeRun {
    // One entry per frame in both vectors, so the same index means the same frame.
    std::vector<vec3> positions;
    std::vector<quat> rotations;
};

// Each run builds its own engine, so no clock or noise state carries over from one run to the
// next. The results are copied out, as the scene's objects do not outlive the engine.
ShakeRun run_shake(float gain) {
    Engine e;
    e.open_empty_scene();
    SceneObject* main = nullptr;
    e.build([&] {
        main = e.create_object("Main Camera");
        main->tag = "MainCamera";
        main->add_component<Camera>();
        main->add_component<CameraBrain>();
        SceneObject* o = e.create_object("Shaky");
        o->set_position({1, 2, 3});
        o->set_rotation(euler_degrees(0, 45, 0));
        auto* v = o->add_component<VirtualCamera>();
        v->noise_amplitude_gain = gain;
        v->noise_frequency_gain = 1.5f;
    });
    ShakeRun run;
    for (int i = 0; i < 20; ++i) {
        e.frame(1.0 / 64);
        run.positions.push_back(main->position());
        run.rotations.push_back(main->rotation());
    }
    return run;
}

TEST(CameraShake, NoGainNoShake) {
    ShakeRun run = run_shake(0);
    quat base = euler_degrees(0, 45, 0);
    for (size_t i = 0; i < run.positions.size(); ++i) {
        EXPECT_EQ(run.positions[i], vec3(1, 2, 3));
        // q and -q are the same rotation, so the absolute value of the dot product is compared
        // with 1.
        EXPECT_NEAR(std::abs(glm::dot(run.rotations[i], base)), 1.0f, 1e-6f);
    }
}

TEST(CameraShake, GainShakesTheSameWayEveryRunAndScalesWithTheGain) {
    ShakeRun one = run_shake(1), again = run_shake(1), twice = run_shake(2);
    float moved = 0, moved_twice = 0;
    for (size_t i = 0; i < one.positions.size(); ++i) {
        // Exact equality: shake that drew on real time or on an unseeded random source would
        // differ between runs.
        EXPECT_EQ(one.positions[i], again.positions[i]);
        EXPECT_EQ(one.rotations[i], again.rotations[i]);
        float off = glm::length(one.positions[i] - vec3(1, 2, 3));
        EXPECT_LT(off, 0.2f) << "a shake, not a jump";
        moved = std::max(moved, off);
        moved_twice = std::max(moved_twice, glm::length(twice.positions[i] - vec3(1, 2, 3)));
    }
    EXPECT_GT(moved, 1e-3f);
    // Offsets that grow linearly with the gain peak in the same frame in both runs, so the two
    // maxima can be compared directly.
    EXPECT_NEAR(moved_twice, 2 * moved, 1e-4f);
    // A constant offset would pass all the checks above, so two separate frames must differ.
    EXPECT_NE(one.positions[3], one.positions[10]) << "it moves over time";
}

}  // namespace

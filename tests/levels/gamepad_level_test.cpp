// The gamepad in the real levels: the right stick turns the camera and the left stick walks, both
// through the on-screen controls; in a gun level the triggers aim and fire.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "backend/headless/sim.h"
#include "levels/ThirdPersonShooterController.h"
#include "platform/camera/camera.h"
#include "platform/character/third_person_controller.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "scenes/scene_list.h"

using namespace plat;

namespace {

// Drives whole scenes through the headless script runner, so gamepad input takes the same way
// through the on-screen controls as in play, and the tests read the resulting components.
class PadInLevel : public ::testing::Test {
protected:
    PadInLevel() : runner(eng, out, "pad") {
        plat::log().clear();
        plat::log().set_echo(nullptr);
        // The scenes have to be registered before a script can open one by name.
        scenes::install();
    }
    void run(const std::string& lines) {
        sim::ParseError error;
        auto cmds = sim::parse(lines, "pad", error);
        ASSERT_TRUE(cmds) << error.message();
        // Emptied for each script, so a failure message shows only the output of the run that
        // failed.
        out.str("");
        sim::Result r = runner.run(*cmds);
        EXPECT_EQ(r.failed, 0) << out.str();
        EXPECT_FALSE(r.error) << out.str();
    }
    // Into the level past its tour, the controls showing.
    void play(const std::string& scene) {
        // Waits 2.5 s in the tour before pressing Skip, then checks that the gameplay controls are
        // up. Without them the sticks and triggers would have nothing on screen to act on.
        run("scene " + scene +
            "\nframes 2\nseconds 2.5\npress Canvas/Intro/Text/Skip\nframes 2\n"
            "expect active Canvas/Gameplay true");
    }

    // The engine and the stream come before the runner because members are built in this order and
    // the runner is constructed from both.
    Engine eng;
    std::ostringstream out;
    sim::Runner runner;
};

TEST_F(PadInLevel, TheSticksTurnTheCameraAndWalk) {
    play("03_level01");
    auto* tpc = eng.find_first<ThirdPersonController>();
    ASSERT_TRUE(tpc);
    const float yaw = tpc->camera_yaw;
    const vec3 at = tpc->object().position();
    // The stick is let go at the end of each script, so that a turn still going on cannot leak
    // into the next measurement.
    run("pad stick right 1 0\nseconds 0.5\npad stick right 0 0\nframes 2");
    EXPECT_GT(std::abs(tpc->camera_yaw - yaw), 10.0f) << "the look area was dragged";
    EXPECT_LT(glm::length(tpc->object().position() - at), 0.05f) << "looking is not walking";
    const float pitch = tpc->camera_pitch;
    run("pad stick right 0 1\nseconds 0.2\npad stick right 0 0\nframes 2");
    EXPECT_LT(tpc->camera_pitch, pitch) << "pushed up, the view turns up";
    // Read after the pitch run, so the exact comparison below covers the walk alone: the left
    // stick must not turn the camera at all.
    const float turned = tpc->camera_yaw;
    run("pad stick left 0 1\nseconds 0.5\npad stick left 0 0\nframes 2");
    EXPECT_GT(glm::length(tpc->object().position() - at), 0.5f) << "the on-screen stick was held";
    EXPECT_EQ(tpc->camera_yaw, turned);
    EXPECT_EQ(eng.find("Canvas/Gameplay/Stick/Handle")->get_component<RectWidget>()->anchored_position,
              vec2(0, 0))
        << "the knob is back once the stick is let go";
}

TEST_F(PadInLevel, TriggersAimAndFireOnceTheGunIsHeld) {
    play("06_level04");
    auto* shooter = eng.find_first<ThirdPersonShooterController>();
    ASSERT_TRUE(shooter);
    // The trigger works through the Aim button, which is hidden at this point, so pulling it must
    // do nothing.
    run("pad lt");
    EXPECT_FALSE(shooter->shootingPos) << "no Aim button before the gun is taken";
    eng.find("Canvas/Gameplay/Aim")->set_active(true);  // as taking the gun does
    run("pad lt\nframes 2");
    EXPECT_TRUE(shooter->shootingPos);
    ASSERT_TRUE(shooter->aimCamera);
    // The camera is still before the shot, so any shake found after the right trigger comes from
    // firing.
    EXPECT_EQ(shooter->aimCamera->noise_amplitude_gain, 0.0f);
    run("expect active Canvas/Gameplay/Shoot true\npad rt");
    EXPECT_GT(shooter->aimCamera->noise_amplitude_gain, 0.0f) << "a shot shakes the aim camera";
    // The left trigger toggles: the same pull that started aiming now ends it.
    run("pad lt\nframes 2");
    EXPECT_FALSE(shooter->shootingPos);
}

}  // namespace

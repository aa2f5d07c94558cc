// The fail panel names the clock when a countdown ends exactly at zero, for both kinds of
// countdown a level can have: the level run's own clock and the event hub's whole-second Timer.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "run/Timer.h"
#include "run/canvasmanager.h"
#include "scenes/scene_list.h"

using namespace plat;

namespace {

class FailCause : public EngineTest {
protected:
    void open(const char* scene) {
        scenes::install();
        eng.load_scene_now(eng.scene_index(scene));
        step();
    }
    std::string title() { return eng.find("Canvas/FailPanel/Title")->get_component<Text>()->text; }
};

TEST_F(FailCause, TheLevelRunsClockReachingExactlyZeroIsTimesUp) {
    open("03_level01");
    auto* run = eng.find_first<canvasmanager>();
    ASSERT_NE(run, nullptr);
    run->TotalAvailableTime = 0.25f;  // sixteen frames of 1/64 s make exactly 0
    run->StartTimer();
    step(16);
    ASSERT_EQ(run->TotalAvailableTime, 0.0f);
    step(2);
    ASSERT_TRUE(eng.find("Canvas/FailPanel")->active_in_hierarchy());
    EXPECT_EQ(title(), "Time's up!");
}

TEST_F(FailCause, TheHubsTimerReachingZeroIsTimesUp) {
    open("07_level05");
    auto* timer = eng.find_first<Timer>();
    ASSERT_NE(timer, nullptr);
    timer->set_enabled(true);  // as the close of the level's goal page does
    step();
    timer->timeInSeconds = 1;
    step(64 * 3);
    ASSERT_EQ(timer->timeInSeconds, 0);
    ASSERT_TRUE(eng.find("Canvas/FailPanel")->active_in_hierarchy());
    EXPECT_EQ(title(), "Time's up!");
}

}  // namespace

// Level 1 from the player's seat with the real house ads: the tour's last Next brings the
// interstitial, and under it (or with the window's focus gone) the level stands still — its
// countdown and its guard are where they were when the card closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/ads/house_ads.h"
#include "platform/audio/recording_audio.h"
#include "platform/ui/ui.h"
#include "scenes/scene_list.h"

using namespace plat;

namespace {

constexpr double dt = 1.0 / 64.0;

class LevelPause : public EngineTest {
protected:
    LevelPause() {
        eng.set_ads(ads);
        eng.set_ad_network(ads);
        scenes::install();
        eng.load_scene_now(eng.scene_index("03_level01"));
    }
    void seconds(double s) {
        for (double t = 0; t < s; t += dt) eng.frame(dt);
    }
    // A finger's tap on the button at `path`, as a player gives it.
    void press(const std::string& path) {
        SceneObject* o = eng.find(path);
        ASSERT_TRUE(o && o->active_in_hierarchy()) << path;
        vec2 at = o->get_component<RectWidget>()->screen_rect().center();
        eng.input().set_pointer(at, true);
        eng.frame(dt);
        eng.input().set_pointer(at, false);
        eng.frame(dt);
    }
    std::string countdown() const { return eng.find("Canvas/Gameplay/Timer")->get_component<Text>()->text; }
    std::vector<vec3> guards() const {
        std::vector<vec3> out;
        for (auto& o : eng.active_scene().objects())
            if (o->tag == "Enemy" && o->active_in_hierarchy()) out.push_back(o->position());
        return out;
    }
    // Plays the tour to its end, which opens the interstitial; by then the player stands well
    // inside the guard's reach, so he would be running if any game time passed.
    void tour() {
        while (true) {
            seconds(2.5);
            SceneObject* next = eng.find("Canvas/Intro/Text/Next");
            if (!next || !next->active_in_hierarchy()) break;
            if (eng.find("Canvas/Intro/Text/View7")->active_self()) near_the_guard();
            press("Canvas/Intro/Text/Next");
        }
    }
    void near_the_guard() {
        SceneObject* player = eng.find("Player");
        const vec3 guard = eng.find("Guard1")->position();
        player->set_position({guard.x - 12, player->position().y, guard.z});
    }
    void expect_where_they_were(const std::string& count, const std::vector<vec3>& at, const char* when) {
        EXPECT_EQ(countdown(), count) << when;
        std::vector<vec3> now = guards();
        ASSERT_EQ(now.size(), at.size());
        for (size_t i = 0; i < at.size(); ++i) EXPECT_LT(glm::distance(now[i], at[i]), 0.05f) << when;
    }
    RecordingAudio& audio() { return static_cast<RecordingAudio&>(eng.audio()); }

    std::shared_ptr<HouseAds> ads = std::make_shared<HouseAds>();
};

TEST_F(LevelPause, TheInterstitialAfterTheTourFreezesTheLevelUntilItCloses) {
    tour();
    ASSERT_TRUE(ads->card_showing()) << "the tour's last Next brings the interstitial";
    seconds(0.5);  // the countdown's first line is written
    const std::string count = countdown();
    const std::vector<vec3> at = guards();
    ASSERT_FALSE(at.empty());
    const double clock = eng.time().clock;

    seconds(12);  // the player looks at the card for a while, then closes it
    press("AdCard/Close");
    EXPECT_FALSE(ads->card_showing());
    EXPECT_EQ(eng.time().clock, clock) << "no game time under the card";
    expect_where_they_were(count, at, "when the card closes");
    eng.frame(dt);
    EXPECT_EQ(audio().pauses, (std::vector<bool>{true, false})) << "the sounds come back with the game";
    EXPECT_EQ(eng.time().scale, 1.0f);

    seconds(1.5);
    EXPECT_NE(countdown(), count) << "the countdown runs on after the close";
}

TEST_F(LevelPause, ALostFocusFreezesTheLevelInPlay) {
    tour();
    seconds(2.5);
    press("AdCard/Close");
    seconds(3);
    near_the_guard();
    seconds(1);  // he sets off
    const std::string count = countdown();
    const std::vector<vec3> at = guards();

    eng.set_focused(false);
    seconds(20);
    expect_where_they_were(count, at, "while the window has no focus");
    eng.set_focused(true);
    eng.frame(dt);
    expect_where_they_were(count, at, "when it comes back");
}

}  // namespace

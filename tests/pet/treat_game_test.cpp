// The treat game in the real pet house, played as a person would: the finger follows the lowest
// treat on the screen.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "pet/GameManagerku.h"
#include "pet/PlayerManager.h"
#include "pet/ScreenPosition.h"
#include "pet/TreatGame.h"
#include "platform/ads/ads.h"
#include "scenes/scene_list.h"

using namespace plat;

namespace {

class TreatGameTest : public EngineTest {
protected:
    void SetUp() override {
        eng.input().set_screen_size(1280, 720);
        scenes::install();
        eng.load_scene_now(eng.scene_index("019_Pet_House"));
        step();
        pm = eng.find_first<PlayerManager>();
        game = eng.find("Canvas/TreatGame")->get_component<TreatGame>();
        coins = eng.find_first<GameManagerku>();
        ASSERT_TRUE(pm && game && coins);
    }
    void tap(const char* path) {
        const vec2 p = eng.find(path)->get_component<RectWidget>()->screen_rect().center();
        eng.input().set_pointer(p, true);
        step();
        eng.input().set_pointer(p, false);
        step();
    }
    // Plays the whole game with the finger under the lowest treat (or still, when `chase` is off),
    // chasing only until `chase_until` are caught; then the finger parks at the field's left edge.
    void play(bool chase, int chase_until = 1 << 30) {
        tap("Canvas/MiniGame");
        ASSERT_TRUE(game->playing());
        vec2 finger = eng.find("Canvas/TreatGame/Field")->get_component<RectWidget>()->screen_rect().center();
        for (int i = 0; i < 64 * 32 && game->playing(); ++i) {
            if (chase && game->caught() >= chase_until) {
                finger.x = eng.find("Canvas/TreatGame/Field")->get_component<RectWidget>()->screen_rect().min.x + 1;
            } else if (chase) {
                // The next to come down: the lowest still above the pet's mouth.
                const float mouth = pet::world_to_screen(pm->playerMouth->position()).y;
                float lowest = 1e9f;
                for (const auto& t : game->treats)
                    if (t && t->object().active_in_hierarchy() && t->screen_rect().center().y > mouth &&
                        t->screen_rect().center().y < lowest) {
                        lowest = t->screen_rect().center().y;
                        finger.x = t->screen_rect().center().x;
                    }
            }
            eng.input().set_pointer(finger, true);
            step();
        }
        eng.input().set_pointer(finger, false);
        step();
        ASSERT_FALSE(game->playing());
    }
    std::string text(const char* path) { return eng.find(path)->get_component<Text>()->text; }
    // Taps Double and lets the video play to its end.
    void double_with_video() {
        auto& ads = static_cast<ScriptedAds&>(eng.ads());
        ads.pending_rewards.clear();
        tap("Canvas/TreatGame/Result/Double");
        ASSERT_EQ(ads.pending_rewards.size(), 1u);
        auto done = ads.pending_rewards.back();
        ads.pending_rewards.clear();
        done(true, "test");
        step();
    }

    PlayerManager* pm = nullptr;
    TreatGame* game = nullptr;
    GameManagerku* coins = nullptr;
};

TEST_F(TreatGameTest, AQuickPlayerCatchesNearlyEveryTreatAndIsPaidACoinForEveryThree) {
    const vec3 pet_at = pm->player->position();
    const int before = coins->currentCoins;
    play(true);
    const int caught = game->caught();
    EXPECT_GE(game->dropped(), 35) << "a treat every 0.8 s for 30 s";
    EXPECT_GE(caught, game->dropped() - 1) << "each one falls where the pet can reach it";
    EXPECT_TRUE(eng.find("Canvas/TreatGame/Result")->active_in_hierarchy());
    EXPECT_EQ(text("Canvas/TreatGame/Result/Coins"), "+" + std::to_string(caught / 3) + " coins");
    EXPECT_EQ(text("Canvas/TreatGame/Result/Best"), "New best!");
    EXPECT_EQ(eng.store().get(TreatGame::bestKey), caught);
    tap("Canvas/TreatGame/Result/Collect");
    EXPECT_EQ(coins->currentCoins, before + caught / 3);
    EXPECT_FALSE(eng.find("Canvas/TreatGame")->active_in_hierarchy());
    EXPECT_TRUE(eng.find("Canvas/MiniGame")->active_in_hierarchy()) << "the office's controls are back";
    EXPECT_LT(glm::length(pm->player->position() - pet_at), 1e-4f) << "the pet is where it stood";
    EXPECT_NE(pm->player->parent(), pm->myCamera.get()) << "still off the camera";
    pm->SwitchRight();
    EXPECT_EQ(pm->player->parent(), pm->myCamera.get()) << "a room switch takes it along again";

    // A worse game keeps the best; a video that plays to its end doubles the coins.
    pm->SwitchLeft();
    play(false);
    ASSERT_LT(game->caught(), caught);
    EXPECT_EQ(text("Canvas/TreatGame/Result/Best"), "Best: " + std::to_string(caught));
    EXPECT_EQ(eng.store().get(TreatGame::bestKey), caught);
    const int now = coins->currentCoins, earned = game->caught() / 3;
    if (earned > 0) {
        double_with_video();
        EXPECT_EQ(coins->currentCoins, now + 2 * earned);
        EXPECT_FALSE(eng.find("Canvas/TreatGame")->active_in_hierarchy());
    }
}

// A game that only equals the best keeps it ("Best: N", no record), coins round down, and a video
// that plays to its end pays twice the coins. The game is the same each time it is played from a
// fresh scene with the same hands, so the tie is exact.
TEST_F(TreatGameTest, ATieKeepsTheBestCoinsRoundDownAndAVideoDoublesThem) {
    play(true, 7);
    const int caught = game->caught();
    ASSERT_GE(caught, 7);
    ASSERT_NE(caught % 3, 0) << "pick a count that tells rounding down from up";
    tap("Canvas/TreatGame/Result/Collect");

    eng.store().set(TreatGame::bestKey, caught);
    SetUp();
    const int before = coins->currentCoins;
    play(true, 7);
    ASSERT_EQ(game->caught(), caught) << "the same hands play the same game";
    EXPECT_EQ(text("Canvas/TreatGame/Result/Best"), "Best: " + std::to_string(caught));
    EXPECT_EQ(text("Canvas/TreatGame/Result/Coins"), "+" + std::to_string(caught / 3) + " coins");
    double_with_video();
    EXPECT_EQ(coins->currentCoins, before + 2 * (caught / 3));
    EXPECT_EQ(eng.store().get(TreatGame::bestKey), caught);
}

}  // namespace

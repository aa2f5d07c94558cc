// Butels and their targets: pickup, the refused second pickup, the slot shadow, and the placement
// that wins the level, played through the interact button.
#include "levels/PlayerController_fixture.h"

#include "levels/ButelTargets.h"
#include "levels/Butels.h"
#include "shell/PlayerPrefHelper.h"

using namespace plat;

namespace {

// A level with two butels to carry and one target with two slots. Each slot has a placed butel and
// a shadow, which start inactive, so that finding one active proves the target switched it on.
class ButelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The counter is static and outlives a level. It is set before start_level so that the
        // reset done by the new level's target can be seen; without the reset, the next placement
        // would look for slot 4 of 2.
        ButelTargets::collectedButels = 4;  // left over from another level
        start_level([&] {
            bottle = add_volume<Butels>("Bottle", blue);
            spare = add_volume<Butels>("Spare", {0, 1, 0, 1});
            target = add_volume<ButelTargets>("Target");
            for (int i = 0; i < 2; ++i) {
                SceneObject* placed = engine().create_object("Placed" + std::to_string(i), &target->object());
                placed->add_component<MeshRenderer>();
                placed->set_active(false);
                // Slot i is made of Butels[i] and shadows[i], so both lists have to be filled in
                // the same order.
                target->Butels.push_back(placed);
                SceneObject* shadow = engine().create_object("Shadow" + std::to_string(i), &target->object());
                shadow->set_active(false);
                target->shadows.push_back(shadow);
            }
        });
    }
    // There is no bounds check here or in shadow(), so neither may be called once a test has
    // cleared the lists.
    SceneObject* placed(int i) const { return target->Butels[size_t(i)].get(); }
    SceneObject* shadow(int i) const { return target->shadows[size_t(i)].get(); }

    const vec4 blue{0.1f, 0.2f, 0.9f, 1};
    Butels* bottle = nullptr;
    Butels* spare = nullptr;
    ButelTargets* target = nullptr;
};

TEST_F(ButelTest, ATargetResetsTheSlotAndTheButelKeepsItsMaterial) {
    EXPECT_EQ(ButelTargets::collectedButels, 0);
    // The colour was given to the mesh by add_volume; the butel has to hold it itself so that it
    // can be passed on to the pocket and the slot.
    EXPECT_EQ(bottle->material.color, blue);
    EXPECT_EQ(bottle->player.get(), player);
    EXPECT_EQ(target->outline.get(), target->get_component<Outline>());
}

TEST_F(ButelTest, PickingUpThroughTheButtonCarriesItAndTheTakenVolumeGreysTheButtonOut) {
    touch(&bottle->object());
    ASSERT_TRUE(button().interactable);
    EXPECT_EQ(bottle->outline->color, Interactable::kGreen);
    tap(&button());
    EXPECT_EQ(player->Butel(), bottle);
    EXPECT_FALSE(bottle->object().active_self());
    EXPECT_TRUE(pocket->active_self());
    // The pocket's mesh takes the colour of the butel that was picked up.
    EXPECT_EQ(pocket->get_component<MeshRenderer>()->material.color, blue);
    // The taken butel is inactive now, and these frames let the player notice that its volume is
    // gone.
    step(2);
    EXPECT_TRUE(logged("Bottle exit"));  // a taken butel leaves its volume
    EXPECT_FALSE(player->interactable);
    EXPECT_FALSE(button().interactable);
}

TEST_F(ButelTest, ASecondPickupIsRefusedAndTheCarriedButelStays) {
    // Puts the bottle in the player's hands directly, without the button, so the test has to hide
    // the bottle itself.
    player->Butel(bottle);
    bottle->object().set_active(false);
    touch(&spare->object());
    tap(&button());
    EXPECT_TRUE(logged("You already holding a butel !"));
    EXPECT_EQ(player->Butel(), bottle);
    EXPECT_TRUE(spare->object().active_self());
    // The spare is green, so a blue pocket shows that the refused pickup did not repaint it.
    EXPECT_EQ(pocket->get_component<MeshRenderer>()->material.color, blue);
}

TEST_F(ButelTest, TheShadowPreviewsTheSlotOnlyWhileAButelIsHeld) {
    touch(&target->object());
    EXPECT_EQ(target->outline->color, Interactable::kGreen);
    EXPECT_FALSE(shadow(0)->active_self());
    part(&target->object());
    EXPECT_EQ(target->outline->color, Interactable::kRed);

    player->Butel(bottle);
    touch(&target->object());
    // No butel has been placed yet, so slot 0 is next and only its shadow shows.
    EXPECT_TRUE(shadow(0)->active_self());
    EXPECT_FALSE(shadow(1)->active_self());
    part(&target->object());
    EXPECT_FALSE(shadow(0)->active_self());
    EXPECT_EQ(target->outline->color, Interactable::kRed);
}

TEST_F(ButelTest, UsingTheTargetWithoutAButelChangesNothing) {
    touch(&target->object());
    tap(&button());
    EXPECT_FALSE(placed(0)->active_self());
    EXPECT_EQ(error_lines("Win Method!"), 0);
    // Time still running and the gameplay panel still active mean that the level has not ended.
    EXPECT_EQ(eng.time().scale, 1.0f);
    EXPECT_TRUE(run.gameplay->active_self());
}

TEST_F(ButelTest, CarryingAButelToItsTargetWinsTheLevelThroughTheLevelRun) {
    // Each entry records what the player holds at the moment of the event. OnTaken must come after
    // the hands are filled and OnPlaced after they are emptied; a listener that asks
    // holdingButel() would otherwise get the old answer.
    std::vector<std::string> events;  // what the HUD's carried-bottle icon follows
    bottle->OnTaken.add([&] { events.push_back(player->holdingButel() ? "taken, carried" : "taken, not carried"); });
    target->OnPlaced.add([&] { events.push_back(player->holdingButel() ? "placed, carried" : "placed"); });
    touch(&bottle->object());
    tap(&button());
    EXPECT_EQ(events, (std::vector<std::string>{"taken, carried"}));
    part(&bottle->object());
    touch(&target->object());
    ASSERT_TRUE(shadow(0)->active_self());
    tap(&button());

    EXPECT_TRUE(placed(0)->active_self());
    // One placement wins although the second slot is still empty.
    EXPECT_FALSE(placed(1)->active_self());
    EXPECT_EQ(placed(0)->get_component<MeshRenderer>()->material.color, blue);
    EXPECT_FALSE(shadow(0)->active_self());
    EXPECT_FALSE(pocket->active_self());
    EXPECT_FALSE(player->holdingButel());
    EXPECT_EQ(events, (std::vector<std::string>{"taken, carried", "placed"}));

    EXPECT_EQ(error_lines("Win Method!"), 1);
    EXPECT_EQ(PlayerPrefHelper::GetCash(), 150);
    // The level run was built as level 1 in a scene with build index 3. "Level" stores the first
    // number, while the unlock key is made from the second: 3 + 1 gives "Level4".
    EXPECT_EQ(eng.store().get("Level"), 1);
    EXPECT_EQ(eng.store().get("Level4"), 0);  // only Win unlocks by build index
    EXPECT_EQ(eng.time().scale, 0.0f);
    EXPECT_EQ(scripted_ads().counts.interstitial, 1);
    EXPECT_TRUE(run.winPanel->active_self());
    EXPECT_FALSE(run.gameplay->active_self());

    step(30);  // frozen: the countdown, the physics and the button are gone
    EXPECT_EQ(error_lines("Win Method!"), 1);
    EXPECT_EQ(PlayerPrefHelper::GetCash(), 150);
}

TEST_F(ButelTest, AWinPanelThatAlsoCallsWinPaysTheStarPrizeAndUnlocksTheNextLevel) {
    canvasmanager* level_run = run.run;
    // Win runs inside the win panel's event, so both prizes are paid during the one tap. The
    // pointer is captured by value and stays usable after this local is gone.
    level_run->levelWinPanel.add([level_run] { level_run->Win(1); });
    player->Butel(bottle);
    touch(&target->object());
    tap(&button());
    // Win at once after Winmethod: 150 + (3 stars: 150 + 150).
    EXPECT_EQ(PlayerPrefHelper::GetCash(), 450);
    EXPECT_EQ(eng.store().get("Level4"), 1);
    // Stars are stored under the level's own build index, 3, while the unlock above goes to the
    // next one, 4.
    EXPECT_EQ(eng.store().get("LevelStars3"), 3);
    step(200);  // its own delayed Winmethod never comes: time stays frozen
    EXPECT_EQ(PlayerPrefHelper::GetCash(), 450);
}

TEST_F(ButelTest, ShortSlotListsAreReportedNotOverrun) {
    // The lists are emptied after the level has started, so the touch finds no shadow and the tap
    // finds no placed butel. Both must be reported and skipped without stopping the placement.
    target->shadows.clear();
    target->Butels.clear();
    player->Butel(bottle);
    touch(&target->object());
    tap(&button());
    EXPECT_GE(error_lines("[ButelTargets] Target: no shadow for slot 0"), 1);
    EXPECT_GE(error_lines("[ButelTargets] Target: no placed butel for slot 0"), 1);
    EXPECT_EQ(error_lines("Win Method!"), 1);  // the placement still counts
    EXPECT_FALSE(player->holdingButel());
}

}  // namespace

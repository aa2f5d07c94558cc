// Hint objects: the hint chosen by canInterct, hidden on leaving, and the win on use.
#include "levels/PlayerController_fixture.h"

#include "levels/interact_script.h"
#include "shell/PlayerPrefHelper.h"

using namespace plat;

namespace {

TEST_F(LevelTest, AHintObjectShowsItsHintWhileCurrentAndWinsWhenUsed) {
    // canInterct only picks the line, Text_1 when true and Text_2 when false; both rows go on to
    // win when used.
    const std::pair<bool, const char*> table[] = {{true, "Open the gate"}, {false, "Find the key first"}};
    for (auto [can, shown] : table) {
        plat::log().clear();
        // The win at the end of the first row stops the clock, so it has to be set going again for
        // the second.
        eng.set_time_scale(1);
        interact_script* gate = nullptr;
        start_level([&] {
            gate = add_volume<interact_script>("Gate");
            gate->Text_1 = "Open the gate";
            gate->Text_2 = "Find the key first";
            gate->canInterct = can;
        });
        EXPECT_FALSE(gate->outline);  // it looks nothing up
        EXPECT_FALSE(gate->player);
        touch(&gate->object());
        EXPECT_TRUE(hint_text->object().active_self()) << can;
        EXPECT_EQ(hint_text->text, shown);
        // Blanked by hand, so finding the text again after one step proves that it is written anew
        // each frame.
        hint_text->text = "";
        step();
        EXPECT_EQ(hint_text->text, shown);  // shown again each frame while current

        part(&gate->object());
        EXPECT_FALSE(hint_text->object().active_self());
        EXPECT_FALSE(hint->Panel_BG->active_self());

        // Leaving cleared the current object, so it must be entered again before the button can
        // act on it.
        touch(&gate->object());
        // Invoked directly, with no frame in between that could show the hint again before the
        // checks that it is hidden.
        button().on_click.invoke();  // the press, between two frames
        EXPECT_EQ(error_lines("Win Method!"), 1) << can;
        EXPECT_FALSE(hint_text->object().active_self());
        EXPECT_FALSE(hint->Panel_BG->active_self());
        EXPECT_TRUE(logged("chdid"));
        EXPECT_EQ(eng.time().scale, 0.0f);
    }
}

TEST_F(LevelTest, AHintObjectWithoutAHintLineStillWins) {
    interact_script* gate = nullptr;
    start_level([&] { gate = add_volume<interact_script>("Gate"); });
    // Destroyed after the level has started, so the object has to cope with a hint line that is
    // missing only at the moment of use.
    eng.destroy(hint);
    step();
    gate->OnInteracting();
    EXPECT_EQ(error_lines("Win Method!"), 1);
    EXPECT_TRUE(logged("[interact_script] the level has no GuidelineUi"));
}

}  // namespace

// The start menu's camera move between the main menu and the character selection, and the help toggle.
#include <gtest/gtest.h>

#include "menus/Menu_Cinema.h"
#include "menus_fixture.h"
#include "platform/camera/camera.h"

using namespace plat;

namespace {

// Two virtual cameras and two canvas panels are wired to one Menu_Cinema, with a button in each
// panel that starts the move to the other. Nothing here switches a panel or a camera off, so
// whatever the first test finds hidden was hidden by the components during the constructor's one
// frame.
class MenuCinemaTest : public MenusTest {
protected:
    MenuCinemaTest() {
        scene([&] {
            SceneObject* cam = main_camera_object();
            brain = cam->add_component<CameraBrain>();
            cinema = engine().create_object("Cinema")->add_component<Menu_Cinema>();
            // Cams is indexed by view: 0, at x = 0, is the main menu's and 1, at x = 6, the
            // selection's. The push order here decides which is which.
            for (int i = 0; i < 2; ++i) {
                SceneObject* v = engine().create_object("Cam" + std::to_string(i));
                v->set_position({float(i) * 6, 2, -8});
                cinema->Cams.push_back(v->add_component<VirtualCamera>());
            }
            SceneObject* canvas = make_canvas("Canvas");
            cinema->MainMenu = engine().create_object("MainMenu", canvas);
            cinema->MainMenu->add_component<RectWidget>()->stretch();
            button(cinema->MainMenu.get(), "Players", [this] { cinema->GoTo_playerSelection(); });
            cinema->TimerSelection = engine().create_object("Selection", canvas);
            cinema->TimerSelection->add_component<RectWidget>()->stretch();
            button(cinema->TimerSelection.get(), "Back", [this] { cinema->Go_back_toMenu(); });
        });
        step();
    }
    // Both buttons get the same centred rectangle in panels stretched alike, so which one a tap
    // reaches depends on which panel is active.
    static void button(SceneObject* parent, const char* name, std::function<void()> fn) {
        SceneObject* o = engine().create_object(name, parent);
        add_rect(o, {0.5f, 0.5f}, {0, 0}, {300, 120});
        o->add_component<Image>();
        o->add_component<Button>()->on_click.add_scene_listener(std::move(fn));
    }
    bool main_shown() const { return shown("Canvas/MainMenu"); }
    bool selection_shown() const { return shown("Canvas/Selection"); }

    CameraBrain* brain = nullptr;
    Menu_Cinema* cinema = nullptr;
};

// 2.4 s at 1/64 s a frame is 153.6 frames: the wait ends in the 154th frame after the tap's.
constexpr int frames_before = 153;

TEST_F(MenuCinemaTest, StartsOnTheMainMenuView) {
    EXPECT_TRUE(main_shown());
    EXPECT_FALSE(selection_shown());
    EXPECT_TRUE(shown("Cam0"));
    EXPECT_FALSE(shown("Cam1"));
    EXPECT_EQ(brain->live_camera(), cinema->Cams[0].get());
}

TEST_F(MenuCinemaTest, TheSelectionShowsTwoPointFourSecondsAfterTheTap) {
    tap("Canvas/MainMenu/Players");
    EXPECT_FALSE(main_shown()) << "gone in the tap's frame";
    EXPECT_EQ(brain->live_camera(), cinema->Cams[1].get());
    EXPECT_TRUE(brain->is_blending());
    EXPECT_EQ(log().count("Going To Player Selection"), 1);
    EXPECT_EQ(device().vibrations, 1);
    // 153 frames are 2.390625 s, just short of 2.4; the next one makes 2.40625 s and ends the
    // wait.
    step(frames_before);
    EXPECT_FALSE(selection_shown());
    step();
    EXPECT_TRUE(selection_shown());
    EXPECT_FALSE(main_shown());

    tap("Canvas/Selection/Back");
    EXPECT_FALSE(selection_shown());
    EXPECT_EQ(brain->live_camera(), cinema->Cams[0].get());
    EXPECT_EQ(log().count("Going To Menu"), 1);
    EXPECT_EQ(device().vibrations, 2);
    step(frames_before);
    EXPECT_FALSE(main_shown());
    step();
    EXPECT_TRUE(main_shown());
    // The way back must log its own line and leave the count of the first one alone.
    EXPECT_EQ(log().count("Going To Player Selection"), 1);
}

TEST_F(MenuCinemaTest, AFrozenGameNeverShowsTheNextPanel) {
    eng.set_time_scale(0);
    step();
    tap("Canvas/MainMenu/Players");
    // A thousand frames are over 15 s of unscaled time, far past 2.4 s, so the wait must be
    // counting scaled time.
    step(1000);
    EXPECT_FALSE(main_shown());
    EXPECT_FALSE(selection_shown());
    EXPECT_EQ(brain->blend_progress(), 0.0f) << "the blend holds too";
    eng.set_time_scale(1);
    // The whole wait is still due: none of the frozen frames counted towards it.
    step(frames_before + 1);
    EXPECT_TRUE(selection_shown());
}

TEST_F(MenuCinemaTest, AnEarlyReturnDoesNotCancelTheMoveBeforeIt) {
    tap("Canvas/MainMenu/Players");
    step(64);                         // one second after the tap
    // Called directly, because both panels are hidden in mid-move and no button could take a tap.
    cinema->Go_back_toMenu();
    step(frames_before - 64);
    EXPECT_FALSE(selection_shown());
    step();
    EXPECT_TRUE(selection_shown()) << "the first move's wait still ends";
    EXPECT_FALSE(main_shown());
    // The return's wait began 64 frames after the tap, so it ends at frame 64 + 154 = 218, which
    // is 64 after the first wait's end at 154. Both panels are then up, while the cameras follow
    // the later call.
    step(64);
    EXPECT_TRUE(main_shown());
    EXPECT_TRUE(selection_shown());
    EXPECT_TRUE(shown("Cam0"));
    EXPECT_FALSE(shown("Cam1"));
}

TEST_F(MenusTest, HelpPanelTogglesAndDoesNothingWithoutAPanel) {
    HowtoPanel* help = nullptr;
    HowtoPanel* bare = nullptr;
    scene([&] {
        help = engine().create_object("Help")->add_component<HowtoPanel>();
        help->Panel = engine().create_object("Panel");
        help->Panel->set_active(false);
        bare = engine().create_object("Bare")->add_component<HowtoPanel>();
    });
    help->OpenPanel();
    EXPECT_TRUE(help->Panel->active_self());
    help->OpenPanel();
    EXPECT_FALSE(help->Panel->active_self());
    // This component's Panel was never set, so the call has nothing to toggle and must not log
    // either.
    bare->OpenPanel();
    EXPECT_TRUE(log().lines().empty());
}

}  // namespace

/*
 * Presses the buttons of a camera tour and checks what the player is left with: the live camera,
 * the controls, the page texts and the number of ads shown. The fixture's tour() builds a scene
 * with camera 0 as the play camera and the rest as views, then runs one frame, after which the
 * tour stands at view 1. live() and shown_texts() turn the engine's state back into indices, which
 * the table compares after one frame per press. The later tests press with no frame between, or
 * empty the lists in mid-tour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/NetworkAdsScript.h"
#include "engine_fixture.h"
#include "platform/ads/ads.h"
#include "platform/camera/camera.h"
#include "platform/ui/ui.h"
#include "run/IntroManager.h"

using namespace plat;

namespace {

constexpr double dt = 0.25;

class IntroTest : public EngineTest {
protected:
    // The cast is unchecked, so the engine's ads must really be a ScriptedAds.
    ScriptedAds& ads() { return static_cast<ScriptedAds&>(eng.ads()); }

    // The play camera outranks every intro view, and each view outranks the next.
    template <class T = IntroManager>
    T* tour(int cameras) {
        ads().loads_finish_at_once = true;
        T* made = nullptr;
        scene([&] {
            engine().create_object("Ads")->add_component<NetworkAdsScript>();
            inputs = engine().create_object("CanvasInputs");
            text_panel = engine().create_object("IntroText");
            // Off at first, so a panel found on later was switched on by the tour.
            text_panel->set_active(false);
            made = engine().create_object("Intro")->add_component<T>();
            made->CanvasInputs = inputs;
            made->IntroText = text_panel;
            // One test builds two tours; the first scene's pointers must go, or the indices would
            // mix both scenes.
            cams.clear();
            texts.clear();
            for (int i = 0; i < cameras; ++i) {
                auto* cam = engine().create_object("Cam" + std::to_string(i))->add_component<VirtualCamera>();
                // Four cameras get 100, 49, 48 and 47, so a view can be live only once the play
                // camera is out of the running.
                cam->priority = i == 0 ? 100 : 50 - i;
                cams.push_back(cam);
                made->Cams.push_back(cam);
                auto* text = engine().create_object("Text" + std::to_string(i), text_panel)->add_component<Text>();
                texts.push_back(text);
                made->textField.push_back(text);
            }
        });
        step(1, dt);
        return made;
    }
    int live() const {
        VirtualCamera* c = pick_live_camera();
        for (size_t i = 0; i < cams.size(); ++i)
            if (cams[i] == c) return int(i);
        return -1;
    }
    std::vector<int> shown_texts() const {
        std::vector<int> out;
        // Reads each text's own switch, so a text counts even while the panel above it is off.
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i]->object().active_self()) out.push_back(int(i));
        return out;
    }

    SceneObject* inputs = nullptr;
    SceneObject* text_panel = nullptr;
    std::vector<VirtualCamera*> cams;
    std::vector<Text*> texts;
};

struct TourCase {
    int cameras;
    std::string presses;  // N = Next, S = Skip_button
    // An index into cams, where 0 is the play camera.
    int live;
    int step;
    bool inputs;
    std::vector<int> texts;  // texts switched on
    int interstitials;
};

class IntroTour : public IntroTest, public ::testing::WithParamInterface<TourCase> {};

TEST_P(IntroTour, NextAndSkipMoveTheCamerasControlsAndAds) {
    const TourCase& c = GetParam();
    IntroManager* intro = tour(c.cameras);
    for (char p : c.presses) {
        if (p == 'N') intro->Next();
        else intro->Skip_button();
        step(1, dt);
    }
    EXPECT_EQ(live(), c.live);
    EXPECT_EQ(intro->step, c.step);
    EXPECT_EQ(inputs->active_self(), c.inputs);
    EXPECT_EQ(shown_texts(), c.texts);
    EXPECT_EQ(ads().counts.network_shows, c.interstitials);
}

// With three cameras, the first Next moves from view 1 to view 2 and leaves only text 1 on. The
// second finds no view 3: the play camera and the controls come on, an ad is shown, and step stays
// at 2. A skip ends the same way but without the ad. Texts are all still on until a first page
// switch, hence {0, 1, 2} after a lone skip.
INSTANTIATE_TEST_SUITE_P(
    Presses, IntroTour,
    ::testing::Values(TourCase{3, "", 1, 1, false, {0, 1, 2}, 0},
                      TourCase{3, "N", 2, 2, false, {1}, 0},
                      TourCase{3, "NN", 0, 2, true, {1}, 1},
                      TourCase{3, "NNN", 0, 2, true, {1}, 2},  // every Next past the end asks again
                      TourCase{2, "N", 0, 1, true, {0, 1}, 1},
                      TourCase{4, "NNN", 0, 3, true, {2}, 1},
                      TourCase{3, "S", 0, 1, true, {0, 1, 2}, 0},
                      TourCase{3, "NS", 0, 2, true, {1}, 0}));

// Each page is up with its switch, while the camera still moves; the end and a skip take the panel
// away for good, however soon they follow a page.
TEST_F(IntroTest, EveryPageIsUpWithItsSwitchAndTheEndOrASkipTakesThePanelAwayForGood) {
    IntroManager* intro = tour(4);
    EXPECT_TRUE(text_panel->active_self());
    intro->Next();
    EXPECT_TRUE(text_panel->active_self()) << "no blank page while the camera moves";
    EXPECT_EQ(shown_texts(), std::vector<int>{1});
    intro->Next();
    EXPECT_TRUE(text_panel->active_self());
    EXPECT_EQ(shown_texts(), std::vector<int>{2});
    intro->Skip_button();
    // Five seconds of frames, so that anything a page left waiting would have come due.
    step(20, dt);
    EXPECT_FALSE(text_panel->active_self()) << "nothing of the tour comes back over play";

    IntroManager* again = tour(3);
    again->Next();
    again->Next();  // the end, a moment after a page
    step(20, dt);
    EXPECT_FALSE(text_panel->active_self());
    EXPECT_TRUE(logged("xx"));
    EXPECT_TRUE(logged("skiped"));
}

TEST_F(IntroTest, MissingPiecesAreReported) {
    IntroManager* intro = tour(4);
    intro->Next();
    // Texts 0 and 1 remain. The next page is step 3, which wants text 2; the gap is logged and the
    // step still advances.
    intro->textField.resize(2);  // no text for the third view
    intro->Next();
    EXPECT_TRUE(logged("[IntroManager] Intro: no text at 2"));
    EXPECT_EQ(intro->step, 3);
    // With no cameras, step 3 is past the end, so the one asked for is the play camera at 0.
    intro->Cams.clear();
    intro->Next();
    EXPECT_TRUE(logged("[IntroManager] Intro: no camera at 0"));
}

}  // namespace

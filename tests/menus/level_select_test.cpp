// The level menu's buttons: locks and stars from the store, and what a tap opens.
#include <gtest/gtest.h>

#include "menus/LevelSelectButton.h"
#include "menus_fixture.h"
#include "shell/PlayerPrefHelper.h"

using namespace plat;

namespace {

// Puts one menu button at a time into a small scene, lets a frame pass and checks what the player
// would see and what a tap does. Stored values have to be written before make(), because a level
// button takes them in when it loads and does not look again. The checks then read the scene
// through fixed paths such as Canvas/Level/Lock. A LevelSelectButton goes by the build index it
// opens, so level 4 reads Level6, whereas ButtonLevel compares its own number with the single key
// Level.
class LevelSelectTest : public MenusTest {
protected:
    // One button as the level menu lays it out: number, stars (hidden) under a parent, a lock.
    LevelSelectButton* make(int level, int scene_to_load, bool second_star_shown = false) {
        LevelSelectButton* made = nullptr;
        scene([&] {
            SceneObject* canvas = make_canvas("Canvas");
            SceneObject* o = engine().create_object("Level", canvas);
            add_rect(o, {0.5f, 0.5f}, {0, 0}, {200, 200});
            o->add_component<Image>();
            // Counts taps the way a listener set in the scene would, so a test can tell whether it
            // still runs beside the one the component adds.
            o->add_component<Button>()->on_click.add_scene_listener([this] { ++scene_clicks; });
            made = o->add_component<LevelSelectButton>();
            made->Level = level;
            made->SceneToLoad = scene_to_load;
            SceneObject* number = engine().create_object("Number", o);
            made->LevelNameText = number->add_component<Text>();
            made->StarsParent = engine().create_object("Stars", o);
            for (int k = 0; k < 3; ++k) {
                SceneObject* star = engine().create_object("Star" + std::to_string(k), made->StarsParent.get());
                // Only element 1 can start out shown. Stored values of 1 and 2 leave it as the
                // scene had it, so the star test needs it both ways.
                star->set_active(k == 1 && second_star_shown);
                made->Stars.push_back(star);
            }
            made->LockImage = engine().create_object("Lock", o);
        });
        // Runs a frame before handing the button back, so that the checks see what the component
        // made of the scene.
        step();
        return made;
    }
    // Not the opposite of open(): a button with lock and stars both showing fails both checks,
    // which is why the "as built" cases are spelled out separately.
    bool locked(LevelSelectButton* b) const {
        return shown("Canvas/Level/Lock") && !shown("Canvas/Level/Stars") && !b->button_widget()->interactable;
    }
    bool open(LevelSelectButton* b) const {
        return !shown("Canvas/Level/Lock") && shown("Canvas/Level/Stars") && b->button_widget()->interactable;
    }
    // Reads each star's own flag, not whether it can be seen, so the result holds even when the
    // parent is hidden by the lock.
    std::string stars() const {
        std::string s;
        for (int k = 0; k < 3; ++k) s += eng.find("Canvas/Level/Stars/Star" + std::to_string(k))->active_self() ? '*' : '.';
        return s;
    }
    int scene_clicks = 0;
};

// With an empty store, level 1 opens although Level3 is missing, and levels 2, 9 and 15 stay
// locked. Their build indices are 4, 11 and 17, two above the level number.
TEST_F(LevelSelectTest, FreshInstallOpensOnlyTheFirstLevelAndShowsNoStars) {
    auto* first = make(1, 3);
    EXPECT_TRUE(open(first));
    EXPECT_EQ(stars(), "...");
    EXPECT_EQ(eng.find("Canvas/Level/Number")->get_component<Text>()->text, "1");
    for (int level : {2, 9, 15}) {
        auto* b = make(level, level + 2);
        EXPECT_TRUE(locked(b)) << level;
        EXPECT_EQ(stars(), "...") << level;
        EXPECT_EQ(eng.find("Canvas/Level/Number")->get_component<Text>()->text, std::to_string(level));
    }
}

TEST_F(LevelSelectTest, UnlocksFollowTheBuildIndexKeyAndIgnoreUnknownValues) {
    struct Case {
        int level, scene_to_load;
        const char* key;
        int value;
        const char* expected;  // "open", "locked" or "as built" (lock and stars both shown, tappable)
    } cases[] = {
        {4, 6, "Level6", 1, "open"},     // the win at build index 5 wrote "Level6"
        {4, 6, "Level5", 1, "locked"},   // a neighbour's key opens nothing here
        {4, 6, "Level6", 0, "locked"},
        {4, 6, "Level6", 2, "as built"}, // never written by the game
        {4, 6, "Level6", -1, "as built"},
        {1, 3, "Level3", 0, "open"},     // the first level is always open
        {1, 3, "Level3", 2, "open"},
    };
    for (const Case& c : cases) {
        // Keys left by the case before would otherwise decide this one too, for example Level6 in
        // the Level5 case.
        eng.store().clear();
        eng.store().set(c.key, c.value);
        auto* b = make(c.level, c.scene_to_load);
        std::string what = std::string(c.key) + "=" + std::to_string(c.value);
        if (std::string(c.expected) == "open") EXPECT_TRUE(open(b)) << what;
        else if (std::string(c.expected) == "locked") EXPECT_TRUE(locked(b)) << what;
        else EXPECT_TRUE(shown("Canvas/Level/Lock") && shown("Canvas/Level/Stars") && b->button_widget()->interactable) << what;
    }
}

// Three or more lights all the stars, and zero or less clears them all, element 1 included. In
// between, element 1 is not touched: a value of 2 gives "*.*" or "***", depending on how the scene
// left it.
TEST_F(LevelSelectTest, StarsFromTheStoreUseElementsZeroAndTwoForTwo) {
    struct Case {
        int value;
        bool second_star_shown;  // how the scene data left element 1
        const char* expected;
    } cases[] = {
        {7, false, "***"}, {3, false, "***"}, {2, false, "*.*"}, {2, true, "***"}, {1, false, "*.."},
        {1, true, "**."},  {0, true, "..."},  {-1, true, "..."},
    };
    for (const Case& c : cases) {
        eng.store().clear();
        eng.store().set("LevelStars8", c.value);
        eng.store().set("Level8", 1);
        // The message has to come from this case's button, not from an earlier one with the same
        // value.
        log().clear();
        make(6, 8, c.second_star_shown);
        EXPECT_EQ(stars(), c.expected) << c.value;
        EXPECT_TRUE(logged("SetStars : " + std::to_string(c.value)));
    }
    // A locked level keeps its stars under the hidden parent.
    eng.store().clear();
    // No Level8 is stored this time, so the level is locked, yet its three stars are still set.
    eng.store().set("LevelStars8", 3);
    auto* b = make(6, 8);
    EXPECT_TRUE(locked(b));
    EXPECT_EQ(stars(), "***");
}

// Both keys are written after the button's first frame, and three more frames change neither the
// lock nor the stars.
TEST_F(LevelSelectTest, StoreChangesShowOnlyWhenTheMenuLoadsAgain) {
    auto* b = make(5, 7);
    eng.store().set("Level7", 1);
    eng.store().set("LevelStars7", 3);
    step(3);
    EXPECT_TRUE(locked(b));
    EXPECT_EQ(stars(), "...");
}

TEST_F(LevelSelectTest, ATapOpensTheBuildIndexWithoutVibrationOrTimeChange) {
    eng.store().set("Level6", 1);
    make(4, 6);
    // Half speed is neither running nor frozen, so a tap that set the scale to 1 or to 0 would be
    // noticed.
    eng.set_time_scale(0.5f);
    tap("Canvas/Level");
    step();
    EXPECT_EQ(eng.active_scene().name, "06_level04");
    EXPECT_EQ(scene_clicks, 1) << "the scene's own listener stays beside the code's";
    EXPECT_EQ(device().vibrations, 0);
    EXPECT_EQ(eng.time().scale, 0.5f);
}

// Level6 is missing, so the button is not interactable. The tap must then skip the scene's own
// listener as well as the scene load.
TEST_F(LevelSelectTest, ALockedButtonIgnoresTaps) {
    make(4, 6);
    tap("Canvas/Level");
    step();
    EXPECT_EQ(eng.active_scene().name, "Test");
    EXPECT_EQ(scene_clicks, 0);
}

TEST_F(LevelSelectTest, WithoutAButtonTheLockAndStarsStillShowAndTheFaultIsLogged) {
    LevelSelectButton* b = nullptr;
    scene([&] {
        b = engine().create_object("Bare")->add_component<LevelSelectButton>();
        b->Level = 2;
        b->SceneToLoad = 4;
        b->LockImage = engine().create_object("Lock");
        // Starts hidden, so finding it active afterwards proves that the component turned it on
        // despite having no button.
        b->LockImage->set_active(false);
    });
    step();
    EXPECT_TRUE(b->LockImage->active_self());
    EXPECT_EQ(log().count("no button on 'Bare'"), 1);
}

// ---- ButtonLevel

class ButtonLevelTest : public MenusTest {
protected:
    ButtonLevel* make(int number) {
        ButtonLevel* made = nullptr;
        scene([&] {
            SceneObject* o = engine().create_object("B");
            img = o->add_component<Image>();
            button = o->add_component<Button>();
            made = o->add_component<ButtonLevel>();
            made->levelNumber = number;
            made->img = "level_open";
            made->lockedImg = "level_locked";
        });
        step();
        return made;
    }
    // Point at the widgets of the latest make(), which replaces them on each call.
    Image* img = nullptr;
    Button* button = nullptr;
};

// The level is open when the stored value is at least its number: 3 opens at 3 and 9 but not at 2.
// A missing key counts as 0, so number 0 opens and number 1 does not.
TEST_F(ButtonLevelTest, OpensWhenThePlainLevelKeyReachesItsNumber) {
    struct Case {
        int number;
        int level;  // -1: key missing
        bool open;
    } cases[] = {{3, 3, true}, {3, 9, true}, {3, 2, false}, {1, -1, false}, {0, -1, true}};
    for (const Case& c : cases) {
        eng.store().clear();
        if (c.level >= 0) eng.store().set("Level", c.level);
        make(c.number);
        EXPECT_EQ(img->picture, c.open ? "level_open" : "level_locked") << c.number << " at " << c.level;
        EXPECT_EQ(button->interactable, c.open) << c.number << " at " << c.level;
    }
}

// The scene to load comes from the number itself, 2 + 4 = 6, and not from a field as in
// LevelSelectButton. Unlike that button's tap, this one vibrates.
TEST_F(ButtonLevelTest, ActionLogsTheNumberLoadsFourPlacesOnAndVibrates) {
    auto* b = make(2);
    b->Action();
    step();
    EXPECT_EQ(eng.active_scene().build_index, 6);
    EXPECT_EQ(device().vibrations, 1);
    // Stops the test here if nothing was logged, since front() on an empty list is undefined.
    ASSERT_FALSE(log().lines().empty());
    EXPECT_EQ(log().lines().front().text, "2");
}

}  // namespace

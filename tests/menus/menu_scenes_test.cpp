// The two menu scenes as built: the roster the levels must follow, the level buttons' build indices,
// and a full start-menu move driven by real taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "menus/Implementation.h"
#include "menus/LevelSelectButton.h"
#include "menus/MainMenuController.h"
#include "menus/Menu_Cinema.h"
#include "menus_fixture.h"
#include "platform/anim/animator.h"
#include "run/canvasmanager.h"
#include "scenes/roster.h"
#include "scenes/scene_list.h"
#include "scenes/MenuChanger.h"
#include "shell/Notice.h"
#include "platform/audio/mixer.h"
#include "platform/audio/recording_audio.h"

using namespace plat;

namespace {

// MenusTest lists the scenes with empty builders; install() puts the game's own in place, so these
// tests look at the real menus. open() loads a scene by name at once and runs one frame, so tests
// see it after its first update. Anything a scene reads while it loads, such as stored values or
// the device's abilities, has to be set before open().
class MenuScenesTest : public MenusTest {
protected:
    MenuScenesTest() { scenes::install(); }
    void open(const char* name) {
        eng.load_scene_now(eng.scene_index(name));
        step();
    }
};

TEST_F(MenuScenesTest, TheRosterScreenListsTheSharedRosterWithItsModels) {
    open("01_Start_Menu");
    auto* roster = eng.find_first<MainMenuController>();
    ASSERT_NE(roster, nullptr);
    // The loop below indexes both lists with the same i, so a difference in size has to end the
    // test here.
    ASSERT_EQ(roster->PlayerInfo.size(), scenes::kRoster.size());
    ASSERT_GE(roster->PlayerInfo.size(), 4u);
    std::set<int> looks;
    int free = 0;
    for (size_t i = 0; i < scenes::kRoster.size(); ++i) {
        const playersInfo& p = roster->PlayerInfo[i];
        const scenes::RosterCharacter& r = scenes::kRoster[i];
        EXPECT_EQ(p.Name, r.name);
        EXPECT_EQ(p.Price, r.price);
        EXPECT_EQ(p.isFree, r.free);
        ASSERT_TRUE(p.Character) << i;
        EXPECT_EQ(p.Character->name, r.model);
        auto* anim = p.Character->get_component<Animator>();
        ASSERT_NE(anim, nullptr) << r.model;
        EXPECT_EQ(anim->avatar, r.look);
        EXPECT_LT(r.look, plat::figure::roster_count) << r.model << " must not look like a guard or the pursuer";
        // The set drops duplicates, so its size equals the roster's only if no two characters
        // share a look.
        looks.insert(r.look);
        free += r.free;
    }
    EXPECT_EQ(looks.size(), scenes::kRoster.size()) << "every character looks different";
    EXPECT_EQ(free, 1);
    EXPECT_TRUE(scenes::kRoster[0].free) << "the default character needs no purchase";
    EXPECT_EQ(Implementation::instance->main.get(), roster);
}

TEST_F(MenuScenesTest, LevelButtonsOpenTheirLevelsByBuildIndex) {
    open("02_Levels_Menu");
    auto buttons = eng.find_all<LevelSelectButton>();
    ASSERT_EQ(buttons.size(), 15u);
    // Each button is checked against its own Level, so the order in which find_all returns them
    // does not matter.
    for (auto* b : buttons) {
        EXPECT_EQ(b->object().name, "Level" + std::to_string(b->Level));
        EXPECT_EQ(b->SceneToLoad, eng.scene_index(MenuChanger::LevelSceneName(b->Level))) << b->Level;
        EXPECT_EQ(b->Stars.size(), 3u);
    }
}

TEST_F(MenuScenesTest, AnUnlockValueTheGameNeverWritesLeavesTheButtonLockedAndClosed) {
    // None of these is 0 or 1. A check for "not zero" would open the level on all three, and one
    // for "above zero" on 2 and 7.
    for (int value : {2, -1, 7}) {
        SCOPED_TRACE(value);
        // Each pass starts from an empty store, so nothing carries over from the value before.
        eng.store().clear();
        // The 6 is the number that starts level 4's scene name, 06_level04, and not the level's
        // own number.
        eng.store().set("Level6", value);  // level 4's key
        // Three stars are stored as well, so the hidden star row below shows that the lock wins
        // over a stored result.
        eng.store().set("LevelStars6", 3);
        open("02_Levels_Menu");
        EXPECT_TRUE(shown("Canvas/Level4/Lock"));
        EXPECT_FALSE(shown("Canvas/Level4/Stars"));
        EXPECT_FALSE(eng.find("Canvas/Level4")->get_component<Button>()->interactable);
        tap("Canvas/Level4");
        // A scene asked for by a tap is active one frame after it, as in the start menu's Play
        // test below. Without this step the check could pass simply by looking too early.
        step();
        EXPECT_EQ(eng.active_scene().name, "02_Levels_Menu") << "the lock shows, so a tap opens nothing";
        // The first level opens whatever its key holds; the values the game writes still work.
        EXPECT_FALSE(shown("Canvas/Level1/Lock"));
        EXPECT_TRUE(eng.find("Canvas/Level1")->get_component<Button>()->interactable);
    }
    // The store is not cleared this time: LevelStars6 is still 3 from the last pass, and only the
    // unlock value changes.
    eng.store().set("Level6", 1);
    open("02_Levels_Menu");
    EXPECT_FALSE(shown("Canvas/Level4/Lock"));
    EXPECT_TRUE(shown("Canvas/Level4/Stars"));
    EXPECT_TRUE(eng.find("Canvas/Level4")->get_component<Button>()->interactable);
}

TEST_F(MenuScenesTest, TappingThroughTheStartMenuReachesTheRosterAndBack) {
    open("01_Start_Menu");
    tap("Canvas/MainMenu/Characters");
    EXPECT_FALSE(shown("Canvas/MainMenu"));
    step(153);  // 2.4 s at 1/64 s ends in the 154th frame after the tap's
    EXPECT_FALSE(shown("Canvas/CharacterSelection"));
    step();
    EXPECT_TRUE(shown("Canvas/CharacterSelection"));
    tap("Canvas/CharacterSelection/Next");
    // The selection starts at index 0, so one Next lands on kRoster[1]. That character is not free
    // and the store holds no purchase, hence the Buy button.
    EXPECT_EQ(eng.find("Canvas/CharacterSelection/Name")->get_component<Text>()->text, scenes::kRoster[1].name);
    EXPECT_TRUE(shown("Canvas/CharacterSelection/Buy"));
    tap("Canvas/CharacterSelection/Back");
    // 153 frames plus the one that ends the wait, this time for the move back.
    step(154);
    EXPECT_TRUE(shown("Canvas/MainMenu"));
    tap("Canvas/MainMenu/Play");
    step();
    EXPECT_EQ(eng.active_scene().name, "02_Levels_Menu");
}


// The tune starts with the first start menu, loops, goes on through the level menu, stops for the
// pet game and starts again when the player comes back.
TEST_F(MenuScenesTest, TheMenuTuneLoopsAcrossMenusAndRestartsAfterThePetGame) {
    // The engine takes ownership in the next line; the raw pointer is kept to read the recording
    // and stays good while the engine holds this backend.
    auto* audio = new RecordingAudio();
    eng.set_audio(std::unique_ptr<AudioBackend>(audio));
    open("00_Splash");
    open("01_Start_Menu");
    step();
    ASSERT_EQ(audio->count("menu"), 1);
    for (auto& p : audio->played)
        if (p.clip == "menu") {
            EXPECT_TRUE(p.params.loop);
        }
    open("02_Levels_Menu");
    open("01_Start_Menu");
    step();
    EXPECT_EQ(audio->count("menu"), 1) << "coming back from the level menu keeps the tune running";
    // The change of scene is requested here and lands in a later frame, so the steps must run
    // before the stop can be checked.
    eng.find_first<ScriptManagerku>()->pindah("018_Pet_Menu");
    step(2);
    // The whole list is compared, so this also proves that neither the level menu nor the return
    // from it stopped the tune.
    EXPECT_EQ(audio->stopped, (std::vector<std::string>{"menu"}));
    open("01_Start_Menu");
    step();
    EXPECT_EQ(audio->count("menu"), 2);
}

// The settings panel's music switch silences the menu tune at once and at the next start, and the
// sounds switch the clicks, each on its own.
TEST_F(MenuScenesTest, TheMusicAndSoundSwitchesMuteTheirOwnKindAtOnceAndAtTheNextStart) {
    auto* audio = new RecordingAudio();
    eng.set_audio(std::unique_ptr<AudioBackend>(audio));
    open("00_Splash");
    open("01_Start_Menu");
    step();
    ASSERT_NE(audio->playing("menu"), nullptr);
    EXPECT_GT(audio->playing("menu")->volume, 0);
    tap("Canvas/MainMenu/Settings");
    tap("Canvas/SettingsPanel/Music");
    // The fallback is 1, so a 0 can only be a value that the switch wrote.
    EXPECT_EQ(eng.store().get("SettingsMusic", 1), 0);
    EXPECT_EQ(audio->playing("menu")->volume, 0) << "muted at once, still running";
    ASSERT_NE(audio->playing("click"), nullptr);
    EXPECT_GT(audio->playing("click")->volume, 0) << "sounds are not music";
    tap("Canvas/SettingsPanel/Sound");
    EXPECT_EQ(audio->playing("click")->volume, 0) << "the switch's own click is already muted";

    // Only the mixer is changed; the store still holds 0. The music check below therefore passes
    // only if loading the start menu applies the stored setting again.
    eng.mixer().set_muted(AudioCategory::music, false);  // as a fresh start would be
    open("01_Start_Menu");
    step();
    EXPECT_TRUE(eng.mixer().muted(AudioCategory::music)) << "the stored setting holds at the next start";
    EXPECT_TRUE(eng.mixer().muted(AudioCategory::sound));
}

// The banner stands in the menus, clear of every button a player may press there, at every supported
// shape of screen; play and the pet's rooms hide it.
class BannerPlaces : public MenuScenesTest, public ::testing::WithParamInterface<plat::vec2> {};

TEST_P(BannerPlaces, TheBannerShowsInTheMenusClearOfTheirButtonsAndNeverInPlay) {
    // The size is set before any scene is opened, so each one is laid out for the screen under
    // test.
    eng.input().set_screen_size(GetParam().x, GetParam().y);
    const struct {
        const char* scene;
        bool banner;
    } table[] = {{"01_Start_Menu", true}, {"02_Levels_Menu", true}, {"018_Pet_Menu", true},
                 {"03_level01", false},   {"06_level04", false},    {"019_Pet_House", false}};
    // The banner is 110 units of a canvas that fits 1920 x 1080 units whole.
    const float top = 110 * std::min(GetParam().x / 1920, GetParam().y / 1080);
    // Screen y grows upwards, so a bottom banner covers 0 to top and a button is clear when its
    // lower edge is at or above that. On 1024 x 768 the scale is min(0.533, 0.711), which puts top
    // at about 58.7 pixels. Buttons that are inactive or unusable are passed over, since nobody
    // can press them.
    auto clear_of_banner = [&](const std::string& where) {
        for (auto* b : eng.find_all<Button>()) {
            if (!b->usable() || !b->object().active_in_hierarchy()) continue;
            EXPECT_GE(b->get_component<RectWidget>()->screen_rect().min.y, top)
                << where << ": " << b->object().path() << " is under the banner";
        }
    };
    for (auto [name, banner] : table) {
        // The counters run on through the whole test, so each scene is judged by the difference
        // from this copy.
        const ScriptedAds::Counts before = ads().counts;
        open(name);
        // Calls are counted, not changes on the screen: the level menu shows the banner again
        // although the start menu left it up, and level 4 hides it again after level 1 did.
        EXPECT_EQ(ads().counts.banner_shown - before.banner_shown, banner ? 1 : 0) << name;
        EXPECT_EQ(ads().counts.banner_hidden - before.banner_hidden, banner ? 0 : 1) << name;
        if (!banner) continue;
        EXPECT_EQ(ads().banners.back().first, BannerPosition::bottom);
        clear_of_banner(name);
    }
    // How to play and the settings open over the start menu, the banner still up.
    for (const char* opens : {"Canvas/MainMenu/Help", "Canvas/MainMenu/Settings"}) {
        // Opened afresh each time, so the panel from the pass before is not lying over the button
        // to be tapped.
        open("01_Start_Menu");
        tap(opens);
        ASSERT_TRUE(shown(std::string(opens) == "Canvas/MainMenu/Help" ? "Canvas/HelpPanel" : "Canvas/SettingsPanel"));
        clear_of_banner(opens);
    }
    // The character selection's buttons stand where the banner would: it goes while they show.
    open("01_Start_Menu");
    const int hidden = ads().counts.banner_hidden;
    tap("Canvas/MainMenu/Characters");
    // The banner goes with the tap itself, not when the selection appears 2.4 s later.
    EXPECT_EQ(ads().counts.banner_hidden, hidden + 1);
    // 160 frames are a few more than the 154 the move takes, so Back is there to be tapped.
    step(160);
    const int shown_before = ads().counts.banner_shown;
    tap("Canvas/CharacterSelection/Back");
    // On the way back, too, the banner is asked for with the tap, before the main menu is up
    // again.
    EXPECT_EQ(ads().counts.banner_shown, shown_before + 1);
}

// "Not enough cash!" leaves the character's name and price readable and the arrows pressable.
TEST_P(BannerPlaces, TheNotEnoughCashNoteCoversNeitherNameNorPriceNorArrows) {
    eng.input().set_screen_size(GetParam().x, GetParam().y);
    open("01_Start_Menu");
    // The selection is never opened in this test: the rectangles come from the layout while the
    // panel is hidden.
    auto rect = [&](const char* part) {
        return eng.find(std::string("Canvas/CharacterSelection/") + part)->get_component<RectWidget>()->screen_rect();
    };
    const Rect note = rect("NotEnoughCash");
    for (const char* part : {"Name", "Price", "PriceIcon", "Previous", "Next", "CashBox", "Buy"}) {
        const Rect r = rect(part);
        // Two rectangles are apart when one ends before the other begins on either axis, so one
        // true comparison of the four is enough. Edges that merely touch count as apart: a note
        // ending at x = 300 does not cover a part that starts at 300.
        EXPECT_TRUE(note.max.x <= r.min.x || r.max.x <= note.min.x || note.max.y <= r.min.y || r.max.y <= note.min.y)
            << "the note lies over " << part;
    }
}

// The shapes run from 4:3 through 16:9 and 19.5:9 to 21:9, plus a 9:16 portrait. On the first and
// the last the width limits the canvas scale (0.533 and 0.5625); on the other three the height
// does, and the scale is 1.
INSTANTIATE_TEST_SUITE_P(Screens, BannerPlaces,
                         ::testing::Values(plat::vec2{1024, 768}, plat::vec2{1920, 1080}, plat::vec2{2340, 1080},
                                           plat::vec2{2520, 1080}, plat::vec2{1080, 1920}));

}  // namespace

namespace {

// How to play names the controls of what the player holds: the on-screen controls after a finger,
// keys after the mouse or a key, a pad's buttons once the pad is used; never the keys to a phone.
TEST_F(MenuScenesTest, HowToPlayNamesTheControlsOfTheDeviceInHand) {
    // Strings in says must all occur somewhere in the joined help texts and those in never must
    // not. The pad row also has finger set: its panel is opened by touch, and the texts must then
    // change while it is open.
    const struct {
        const char* device;
        bool touch_screen, finger, pad;
        std::vector<std::string> says, never;
    } table[] = {
        {"touch", true, true, false, {"stick", "II", "Aim, then Fire"}, {"W A S D", "Space", "(E)", "Escape", "mouse", "Q aims"}},
        {"keys", false, false, false, {"W A S D", "(Space)", "(E)", "Escape", "mouse", "Q aims, F fires"}, {"thumb", "II"}},
        {"pad", true, true, true, {"left stick", "(A)", "(X)", "Start", "LT aims, RT fires"}, {"W A S D", "Space", "thumb", "Q aims"}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.device);
        eng.input().set_touch_screen(c.touch_screen);
        open("01_Start_Menu");
        // The press is spelled out instead of using tap(), because a finger has to report a touch
        // along with the pointer. Without the touch the same press counts as the mouse.
        const vec2 at = eng.find("Canvas/MainMenu/Help")->get_component<RectWidget>()->screen_rect().center();
        if (c.finger) eng.input().set_touches({Touch{0, at, {0, 0}, TouchPhase::began}});
        eng.input().set_pointer(at, true);
        step();
        if (c.finger) eng.input().set_touches({Touch{0, at, {0, 0}, TouchPhase::ended}});
        eng.input().set_pointer(at, false);
        step();
        eng.input().set_touches({});
        ASSERT_TRUE(shown("Canvas/HelpPanel"));
        if (c.pad) {
            // One frame of a pushed stick is all the pad does. It is cleared again before the
            // texts are read, so its names must outlast the input that brought them up.
            PadState pad;
            pad.connected = true;
            pad.left_stick = {0, 0.8f};
            eng.input().set_pad(pad);
            step();
            eng.input().set_pad({});
            step();
        }
        std::string all;
        // The line break after each text keeps a searched phrase from matching across the end of
        // one and the start of the next.
        for (const char* t : {"StickText", "UseText", "HideText", "PauseText"})
            all += eng.find(std::string("Canvas/HelpPanel/") + t)->get_component<Text>()->text + "\n";
        for (const auto& s : c.says) EXPECT_NE(all.find(s), std::string::npos) << "no '" << s << "' in\n" << all;
        for (const auto& s : c.never) EXPECT_EQ(all.find(s), std::string::npos) << "'" << s << "' in\n" << all;
    }
}

// Two stars (`SetStars(2)`) on a level button and on the win panel: the lit ones are the first two
// places, read left to right.
TEST_F(MenuScenesTest, TwoStarsReadAsTheFirstTwoLit) {
    // The order in the Stars list need not be the order on the screen, so the stars are sorted by
    // the x of their centres, and the lit flags are then read from left to right. The size is
    // asserted first because row[2] is read below; a failed assertion leaves the lambda, not the
    // test.
    auto lit_first = [](const std::vector<Ref<SceneObject>>& stars, const std::string& where) {
        ASSERT_EQ(stars.size(), 3u) << where;
        std::vector<std::pair<float, bool>> row;
        for (const auto& s : stars) row.push_back({s->get_component<RectWidget>()->screen_rect().center().x, s->active_self()});
        std::sort(row.begin(), row.end());
        EXPECT_TRUE(row[0].second && row[1].second && !row[2].second) << where;
    };
    open("02_Levels_Menu");
    auto* button = eng.find("Canvas/Level1")->get_component<LevelSelectButton>();
    button->SetStars(2);
    lit_first(button->Stars, "level button");
    open("03_level01");
    ASSERT_TRUE(canvasmanager::Instance);
    // Elapsed time cannot be as low as -1, so three stars are out of reach, while 1000 is easily
    // met.
    canvasmanager::Instance->TimeFor3star = -1;  // a win at once earns two
    canvasmanager::Instance->TimeFor2star = 1000;
    canvasmanager::Instance->Win(1);
    lit_first(canvasmanager::Instance->Stars, "win panel");
}

}  // namespace

namespace {

// A store another running game holds: what this window plays is not kept.
class HeldElsewhere : public MemoryStore {
public:
    std::string notice() const override { return "Tiptoe is already open: progress from this window is not saved"; }
};

// The start menu takes the warning from the store's notice(). With an ordinary store the object is
// not there at all, and after the swap the scene has to be opened again for it to appear.
TEST_F(MenuScenesTest, TheStartMenuSaysSoWhenProgressFromThisWindowIsNotSaved) {
    open("01_Start_Menu");
    EXPECT_EQ(eng.find("Canvas/MainMenu/NotSaved"), nullptr) << "a writing game shows no warning";
    eng.set_store(std::make_unique<HeldElsewhere>());
    open("01_Start_Menu");
    ASSERT_TRUE(shown("Canvas/MainMenu/NotSaved"));
    // The notice is broken after its colon into two text objects, and the space at the break
    // belongs to neither.
    EXPECT_EQ(eng.find("Canvas/MainMenu/NotSaved/Line1")->get_component<Text>()->text, "Tiptoe is already open:");
    EXPECT_EQ(eng.find("Canvas/MainMenu/NotSaved/Line2")->get_component<Text>()->text,
              "progress from this window is not saved");
}

}  // namespace

// ---- Every tap is answered

namespace {

// The scene must hold a Notice, as neither pointer is checked. The tests assert that the strip is
// shown before they call this.
std::string notice_line() {
    return plat::engine().find_first<Notice>()->line->text;
}

TEST_F(MenuScenesTest, ALockedLevelSaysWhichLevelOpensIt) {
    open("02_Levels_Menu");
    ASSERT_FALSE(shown("Canvas/Notice/Strip"));
    tap("Canvas/Level4");
    EXPECT_EQ(eng.active_scene().name, "02_Levels_Menu");
    ASSERT_TRUE(shown("Canvas/Notice/Strip"));
    EXPECT_EQ(notice_line(), "Win level 3 to open level 4");
    // 196 frames are 3.0625 s, four frames past the three seconds the strip stays up.
    step(64 * 3 + 4);  // three seconds on
    EXPECT_FALSE(shown("Canvas/Notice/Strip"));
    tap("Canvas/Level1");  // an open level says nothing and opens
    EXPECT_FALSE(shown("Canvas/Notice/Strip"));
    step();
    EXPECT_EQ(eng.active_scene().name, "03_level01");
}

TEST_F(MenuScenesTest, TheRosterArrowAtEitherEndIsUnusableAndLooksIt) {
    open("01_Start_Menu");
    tap("Canvas/MainMenu/Characters");
    step(160);  // the camera's move to the roster
    auto* roster = eng.find_first<MainMenuController>();
    // Looked up by path at every call, so the checks after the taps read the arrows as they are
    // then.
    auto arrow = [&](const char* which) { return eng.find(std::string("Canvas/CharacterSelection/") + which); };
    auto usable = [&](const char* which) { return arrow(which)->get_component<Button>()->interactable; };
    auto faded = [&](const char* which) {
        // The w component is the colour's alpha: under one half counts as faded.
        return arrow(which)->find("Arrow")->get_component<Image>()->color.w < 0.5f;
    };
    ASSERT_EQ(roster->Selected, 0);
    EXPECT_FALSE(usable("Previous"));
    EXPECT_TRUE(faded("Previous"));
    EXPECT_TRUE(usable("Next"));
    EXPECT_FALSE(faded("Next"));
    // A tap on the unusable arrow must change nothing; in particular it must not wrap round to the
    // last character.
    tap("Canvas/CharacterSelection/Previous");
    EXPECT_EQ(roster->Selected, 0);
    const int last = int(roster->PlayerInfo.size()) - 1;
    // From index 0 it takes one tap fewer than there are characters: four characters would need
    // three taps.
    for (int i = 0; i < last; ++i) tap("Canvas/CharacterSelection/Next");
    EXPECT_EQ(roster->Selected, last);
    EXPECT_FALSE(usable("Next"));
    EXPECT_TRUE(faded("Next"));
    EXPECT_TRUE(usable("Previous"));
    EXPECT_FALSE(faded("Previous"));
}

// Where no browser opens, each link's button says so on the screen it was tapped on.
struct LinkTap {
    const char* scene;
    const char* button;
    Link link;
    const char* says;
};
// Each case names the scene, the button, the link it must ask for and the words shown when that
// link fails.
class LinkTaps : public MenuScenesTest, public ::testing::WithParamInterface<LinkTap> {};

TEST_P(LinkTaps, ALinkThatCannotOpenSaysSo) {
    const LinkTap& c = GetParam();
    open(c.scene);
    device().links_fail = true;
    tap(c.button);
    // The whole list is compared, so the tap must have asked for exactly one link, and the right
    // one. The request is recorded even though it fails.
    ASSERT_EQ(device().opened, std::vector<Link>{c.link});
    ASSERT_TRUE(shown("Canvas/Notice/Strip"));
    EXPECT_EQ(notice_line(), c.says);
    device().links_fail = false;  // it opens: nothing more is said
    // Four seconds outlast the three the strip stays up. Otherwise the first failure's strip would
    // still be showing after the second tap.
    step(64 * 4);
    tap(c.button);
    EXPECT_FALSE(shown("Canvas/Notice/Strip"));
}
INSTANTIATE_TEST_SUITE_P(
    Links, LinkTaps,
    ::testing::Values(LinkTap{"01_Start_Menu", "Canvas/MainMenu/Rate", Link::store_page,
                              "Could not open the store page in a web browser"},
                      LinkTap{"01_Start_Menu", "Canvas/MainMenu/Privacy", Link::privacy_menus,
                              "Could not open the privacy page in a web browser"},
                      LinkTap{"018_Pet_Menu", "Canvas/Privacy", Link::privacy_pet,
                              "Could not open the privacy page in a web browser"}));

TEST_F(MenuScenesTest, QuitAsksFirstAndWhereAPageCannotQuitIsNotOffered) {
    open("018_Pet_Menu");
    tap("Canvas/Quit");
    EXPECT_FALSE(device().quit_requested);
    ASSERT_TRUE(shown("Canvas/QuitConfirm"));
    tap("Canvas/QuitConfirm/No");
    EXPECT_FALSE(shown("Canvas/QuitConfirm"));
    EXPECT_FALSE(device().quit_requested);
    tap("Canvas/Quit");
    tap("Canvas/QuitConfirm/Yes");
    EXPECT_TRUE(device().quit_requested);

    device().quit_requested = false;
    // This must come before the scene is opened again, because the button and its question are
    // left out as the menu is built: find returns null, not a hidden object.
    device().quit_allowed = false;
    open("018_Pet_Menu");
    EXPECT_EQ(eng.find("Canvas/Quit"), nullptr);
    EXPECT_EQ(eng.find("Canvas/QuitConfirm"), nullptr);
    // Privacy stands alone under Play, in the menu's column.
    const Rect privacy = eng.find("Canvas/Privacy")->get_component<RectWidget>()->screen_rect();
    const Rect play = eng.find("Canvas/Play")->get_component<RectWidget>()->screen_rect();
    EXPECT_NEAR(privacy.center().x, play.center().x, 1);
}

TEST_F(MenuScenesTest, ResetNamesAllItDeletesAndItsDefaultsHoldAtOnce) {
    open("01_Start_Menu");
    tap("Canvas/MainMenu/Settings");
    // One tap on each switch moves all four settings off their defaults, and the three assertions
    // below confirm it for most of them. Without that, the checks after the reset would prove
    // nothing.
    for (const char* s : {"Music", "Sound", "ReduceMotion", "LargeText"}) tap(std::string("Canvas/SettingsPanel/") + s);
    // The panel is closed so that the tap on Reset reaches the main menu.
    tap("Canvas/SettingsPanel/Close");
    ASSERT_TRUE(eng.mixer().muted(AudioCategory::music));
    ASSERT_TRUE(eng.options().reduce_motion);
    ASSERT_GT(eng.options().text_scale, 1.0f);
    // Values from other parts of the game are stored as well, so the empty store at the end covers
    // more than the settings.
    eng.store().set("currentCoins", 91);
    eng.store().set("PetFoodCount", 1);
    eng.store().set("TreatGameBest", 36);

    tap("Canvas/MainMenu/Reset");
    // The question's text is read before Yes is tapped: it must tell the player what will be lost
    // while No is still possible.
    const std::string detail = eng.find("Canvas/ResetConfirm/Detail")->get_component<Text>()->text;
    for (const char* named : {"Cash", "characters", "levels", "stars", "coins", "food", "treat score", "settings"})
        EXPECT_NE(detail.find(named), std::string::npos) << named;
    tap("Canvas/ResetConfirm/Yes");
    EXPECT_TRUE(eng.store().values().empty());
    // No scene is opened after the tap, so emptying the store is not enough: the reset must also
    // put the running mixer and options back.
    EXPECT_FALSE(eng.mixer().muted(AudioCategory::music)) << "before any new scene";
    EXPECT_FALSE(eng.mixer().muted(AudioCategory::sound));
    EXPECT_FALSE(eng.options().reduce_motion);
    EXPECT_EQ(eng.options().text_scale, 1.0f);
}

}  // namespace

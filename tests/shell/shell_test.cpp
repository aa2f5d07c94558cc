/*
 * Drives the menus, splash, sounds and settings through their public calls and reads the results
 * from the engine's store, scene, clock, mixer and recording backends. The static helpers for
 * progress and settings work on the store of the running engine, so each test can compare stored
 * keys directly. ShellTest supplies a scene list for the loaders, and SoundTest adds a recording
 * audio backend and one manager on top. A scene load takes effect in a later frame, so tests step
 * before they look at the active scene, and build their scripts anew after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"
#include "platform/ads/ads.h"
#include "platform/audio/mixer.h"
#include "platform/audio/mixer.h"
#include "platform/audio/recording_audio.h"
#include "platform/device/device.h"
#include "platform/ui/ui.h"
#include "scenes/sound_cues.h"
#include "shell/GameSettings.h"
#include "scenes/MenuChanger.h"
#include "shell/PlayerPrefHelper.h"
#include "shell/SoundManager.h"
#include "shell/Splash.h"

using namespace plat;

namespace {

// ---- Progress keys

TEST_F(EngineTest, NumberedKeysAreThePrefixAndTheNumberWithNothingAdded) {
    PlayerPrefHelper::SetIsLevelLocked(5);
    // Compares the whole store, so a stray extra key fails here as well as a wrong name.
    EXPECT_EQ(eng.store().values(), (std::map<std::string, int32_t>{{"Level5", 1}}));
    // Level 6 and player 3 have no key yet, and a missing key reads as 0.
    EXPECT_EQ(PlayerPrefHelper::GetIsLevelLocked(6), 0);
    EXPECT_EQ(PlayerPrefHelper::GetIsPlayerBought(3), 0);
    PlayerPrefHelper::SetIsPlayerBought(3);
    EXPECT_EQ(eng.store().get("Player3"), 1);
    PlayerPrefHelper::SetLevelStars(12, 3);
    PlayerPrefHelper::SetLevelStars(12, 1);  // the latest win, not the best
    EXPECT_EQ(eng.store().get("LevelStars12"), 1);
    PlayerPrefHelper::SetCash(40);
    PlayerPrefHelper::SetCurrentSelectedPlayer(2);
    EXPECT_EQ(eng.store().get("cash"), 40);
    EXPECT_EQ(eng.store().get("SelectedPlayer"), 2);
    eng.store().set("LevelStars4", 7);  // unexpected values pass through unchanged
    EXPECT_EQ(PlayerPrefHelper::GetLevelStars(4), 7);
}

class ShellTest : public EngineTest {
protected:
    // Order matters, since scenes can also be loaded by index. Level n lands at index n + 2, after
    // the three menus: level 1 at 3 and level 15 at 17, which leaves 18 for the pet menu. These
    // indices match the numbers at the front of the scene names.
    void SetUp() override {
        eng.set_scene_list({{"00_Splash", {}}, {"01_Start_Menu", {}}, {"02_Levels_Menu", {}}});
        auto list = eng.scene_list();
        for (int n = 1; n <= 15; ++n) list.push_back({MenuChanger::LevelSceneName(n), {}});
        list.push_back({"018_Pet_Menu", {}});
        eng.set_scene_list(list);
    }
    RecordingDevice& device() { return static_cast<RecordingDevice&>(eng.device()); }
    ScriptedAds& ads() { return static_cast<ScriptedAds&>(eng.ads()); }
    // Each call builds a new scene holding just this one script; the pointer is good until the
    // next scene replaces it.
    template <class T>
    T* make(const std::string& scene_name = "Test") {
        T* made = nullptr;
        scene([&] { made = engine().create_object("o")->add_component<T>(); }, scene_name);
        return made;
    }
};

TEST_F(ShellTest, DeletingLevelsKeepsEverythingButThePlainLevelKey) {
    auto* menu = make<MenuChanger>();
    for (auto* k : {"Level", "Level4", "LevelStars4", "cash", "Player1", "SelectedPlayer"}) eng.store().set(k, 3);
    menu->Delete_All_levels();
    EXPECT_FALSE(eng.store().has("Level"));
    // Six keys went in and only the bare "Level" is gone; "Level4" must survive although it starts
    // the same.
    EXPECT_EQ(eng.store().values().size(), 5u);
    EXPECT_TRUE(logged("All Levels Are Deleted !"));
    menu->Delete_All();
    EXPECT_TRUE(eng.store().values().empty());
    EXPECT_TRUE(logged("All Prefs Deleted"));
}

TEST_F(ShellTest, LevelLoadersOpenTheirScenesVibrateAndRestartTime) {
    // Both numbers in a name carry a plain leading zero, not padding to a fixed width: level 8 is
    // "010_level08" and level 15 is "017_level015". Levels 7 and 8 sit on either side of the point
    // where the first number reaches two digits.
    const std::pair<int, const char*> table[] = {{1, "03_level01"}, {7, "09_level07"}, {8, "010_level08"},
                                                 {15, "017_level015"}};
    for (auto [n, name] : table) {
        auto* menu = make<MenuChanger>();
        // The device counts over the whole test, so each round compares with the count before its
        // own press.
        int vibrations = device().vibrations;
        eng.set_time_scale(0);  // as on a win panel
        menu->ToLevel(n);
        step();
        EXPECT_EQ(eng.active_scene().name, name) << n;
        EXPECT_EQ(eng.time().scale, 1.0f);
        EXPECT_EQ(device().vibrations, vibrations + 1);
    }
    auto* menu = make<MenuChanger>();
    menu->ToLevel_8_GAMEPlay();
    step();
    EXPECT_EQ(eng.active_scene().name, "010_level08");
}

TEST_F(ShellTest, MenuNavigationInitialisesAdsAndRestartsTime) {
    auto* menu = make<MenuChanger>();
    // Making the menu already initialises the ads once, so the press below brings the count to 2.
    EXPECT_EQ(ads().counts.initialize, 1);  // on creation
    eng.set_time_scale(0);
    menu->To_Level_Menu();
    EXPECT_EQ(ads().counts.initialize, 2);
    step();
    EXPECT_EQ(eng.active_scene().name, "02_Levels_Menu");
    EXPECT_EQ(eng.time().scale, 1.0f);
    // The load took the old menu with its scene, so a new one is needed before pressing on.
    menu = make<MenuChanger>();
    menu->RateUs();
    menu->PrivacyButton2();
    EXPECT_EQ(device().opened, (std::vector<Link>{Link::store_page, Link::privacy_menus}));
    eng.set_time_scale(0);
    menu->HOME_Button();
    step();
    EXPECT_EQ(eng.active_scene().name, "01_Start_Menu");
    EXPECT_EQ(eng.time().scale, 1.0f);
}

// Unlike the MenuChanger loaders, these leave a frozen game frozen: the scale is 0 before each
// load and must still be 0 after it.
TEST_F(ShellTest, ScenesManagementKeepsTheTimeScale) {
    eng.load_scene_now(2);
    ScenesManagement* sm = nullptr;
    // Added to the scene already open, because reloadScene must bring back "02_Levels_Menu" and
    // not a test scene.
    eng.build([&] { sm = engine().create_object("sm")->add_component<ScenesManagement>(); });
    eng.set_time_scale(0);
    sm->reloadScene();
    // The load completes on this frame even though game time stands still.
    eng.frame(0.1);
    EXPECT_EQ(eng.active_scene().name, "02_Levels_Menu");
    EXPECT_EQ(eng.time().scale, 0.0f);
    // The reload removed the first script along with the old scene contents.
    eng.build([&] { sm = engine().create_object("sm")->add_component<ScenesManagement>(); });
    sm->set_next_scene_name("018_Pet_Menu");
    sm->NextScene();
    eng.frame(0.1);
    EXPECT_EQ(eng.active_scene().name, "018_Pet_Menu");
    EXPECT_EQ(eng.time().scale, 0.0f);
}

// ---- Splash

struct SplashCase {
    double dt;
    int request_frame;  // the first frame whose summed time reaches 1.5 s
};

class SplashTiming : public ShellTest, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(SplashTiming, RequestsTheStartMenuOnceWhenTheBarReachesThreeQuarters) {
    Splash* splash = nullptr;
    scene([&] {
        auto* bar = engine().create_object("bar");
        auto* slider = bar->add_component<Slider>();
        splash = engine().create_object("splash")->add_component<Splash>();
        splash->slide = slider;
        // At half a bar per second, three quarters are reached after 1.5 s.
        splash->speed = 0.5f;
    });
    int frame = 0;
    // The bound turns a splash that makes no request into a failed comparison instead of an
    // endless loop.
    while (!logged("Load") && frame < 1000) {
        ++frame;
        eng.frame(GetParam().dt);
    }
    EXPECT_EQ(frame, GetParam().request_frame);
    EXPECT_TRUE(eng.load_pending());
    // The menu loads in the background, so the splash goes on running for these frames. The bar is
    // past three quarters all that time, and the log count below shows that the request is not
    // repeated.
    for (int i = 0; i < Engine::background_load_frames; ++i) eng.frame(GetParam().dt);
    EXPECT_EQ(eng.active_scene().name, "01_Start_Menu");
    EXPECT_EQ(log().count("Load"), 1);
}

// All three reach the same 1.5 s: 6 × 0.25, 96 / 64 and 3 × 0.5. The steps are exact in binary, so
// no rounding error can push the request to a neighbouring frame.
INSTANTIATE_TEST_SUITE_P(Table, SplashTiming,
                         ::testing::Values(SplashCase{0.25, 6}, SplashCase{1.0 / 64, 96}, SplashCase{0.5, 3}));

TEST_F(ShellTest, SplashKeepsFillingAndCountingWhileTheMenuLoads) {
    Splash* splash = nullptr;
    Slider* slider = nullptr;
    scene([&] {
        slider = engine().create_object("bar")->add_component<Slider>();
        splash = engine().create_object("splash")->add_component<Splash>();
        splash->slide = slider;
        splash->speed = 0.5f;
    });
    eng.set_scene_list({});  // no start menu to switch to: the splash keeps running
    // Three seconds at speed 0.5 would fill the bar to 1.5 without a cap. Counting starts in the
    // frame that reaches 1.5 s, the sixth, and includes it, which gives 7.
    for (int i = 0; i < 12; ++i) eng.frame(0.25);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);  // capped at the maximum
    EXPECT_EQ(splash->frames_counted(), 7);   // frames 6..12
}

// ---- Sound manager

class SoundTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The instance is static and outlives a test, so it is cleared before this test's manager
        // is made; a manager that finds another one in place removes itself.
        SoundManager::instance = nullptr;
        // The engine takes ownership on the next line; this raw pointer is for reading the record
        // and holds only while that backend stays in place.
        audio = new RecordingAudio;
        eng.set_audio(std::unique_ptr<AudioBackend>(audio));
        scene([&] { manager = make_manager("SoundManager"); });
    }
    // Static and built on engine(), so it can also run inside a scene's build function, as the
    // copy in the load test does.
    static SoundManager* make_manager(const std::string& name) {
        auto* sm = engine().create_object(name)->add_component<SoundManager>();
        for (auto* n : {"collect_cube", "menu", "click"}) {
            auto clip = std::make_shared<ClipData>();
            clip->name = n;
            clip->samples.assign(4410, 0.1f);
            sm->sounds.push_back({n, 0.8f, clip, 1.0f, nullptr});
        }
        return sm;
    }
    // Pitches come back in the order of play, so an index is the nth time this clip was played.
    std::vector<float> pitches(const std::string& clip) const {
        std::vector<float> out;
        for (auto& p : audio->played)
            if (p.clip == clip) out.push_back(p.params.pitch);
        return out;
    }
    RecordingAudio* audio = nullptr;
    SoundManager* manager = nullptr;
};

// The gaps are 0.5 s, 0.5 s and 1.5 s. Each short gap adds 0.01 to the pitch, and the long one
// brings it back to 1.
TEST_F(SoundTest, CollectPitchClimbsWhilePlayedInQuickSuccessionAndResetsAfterAPause) {
    manager->Play("collect_cube");
    step(2, 0.25);
    manager->Play("collect_cube");
    step(2, 0.25);
    manager->Play("collect_cube");
    step(6, 0.25);
    manager->Play("collect_cube");
    auto p = pitches("collect_cube");
    ASSERT_EQ(p.size(), 4u);
    EXPECT_FLOAT_EQ(p[0], 1.0f);
    EXPECT_FLOAT_EQ(p[1], 1.01f);
    EXPECT_FLOAT_EQ(p[2], 1.02f);
    EXPECT_FLOAT_EQ(p[3], 1.0f);
}

TEST_F(SoundTest, OtherSoundsLeaveTheRisingPitchAlone) {
    manager->Play("collect_cube");
    step(3, 0.25);
    // Read in the middle of a run of collects: a click must neither restart this timer nor borrow
    // the raised pitch.
    float timer = manager->timer;
    manager->Play("click");
    EXPECT_EQ(manager->timer, timer);
    EXPECT_FLOAT_EQ(pitches("click").back(), 1.0f);
    manager->sPlay("click", 1.5f);
    EXPECT_FLOAT_EQ(pitches("click").back(), 1.5f);
    // An unknown name must not reach the audio backend at all, so both records keep their length.
    size_t plays = audio->played.size(), stops = audio->stopped.size();
    manager->Play("nothing");
    manager->stop("nothing");
    manager->sPlay("nothing", 2);
    EXPECT_EQ(audio->played.size(), plays);
    EXPECT_EQ(audio->stopped.size(), stops);
}

TEST_F(SoundTest, TheFirstManagerSurvivesLoadsAndLaterCopiesRemoveThemselves) {
    EXPECT_EQ(SoundManager::instance.get(), manager);
    manager->Play("menu");
    ScriptManagerku* scripts = nullptr;
    // Scene "a" brings a second manager of its own, as a scene does when it is opened again.
    eng.set_scene_list({{"a", [&] {
                             make_manager("Copy");
                             scripts = engine().create_object("s")->add_component<ScriptManagerku>();
                         }},
                        {"b", [] {}}});
    eng.load_scene("a");
    step();
    EXPECT_EQ(SoundManager::instance.get(), manager);
    // The copy is looked for one frame later; what must hold right after the load is that the
    // instance is still the first manager.
    step();
    EXPECT_EQ(eng.find("Copy"), nullptr);
    scripts->pindah("no such scene");  // still stops the adopted manager's music
    EXPECT_EQ(audio->stopped, (std::vector<std::string>{"menu"}));
    EXPECT_EQ(log().count("no scene named 'no such scene'"), 1);
}

// A win pays several times in one frozen frame; each pay-out chimes a moment apart in real time,
// climbing as a quick run of "collect_cube" does. A balance that falls, or the coins' first write
// (their starting amount), does not chime.
TEST_F(SoundTest, EachPayOutChimesAMomentApartAndTheChimesClimb) {
    eng.build([&] { manager->object().add_component<scenes::PayoutChimes>(); });
    // Lets the chimes component run once before any money moves.
    step();
    // With the scale at 0 game time stands still, so the spacing of the chimes has to come from
    // real time.
    eng.set_time_scale(0);
    PlayerPrefHelper::AddCash(50);
    PlayerPrefHelper::AddCash(150);
    PlayerPrefHelper::AddCash(50);
    // The coins have no value yet, so this write is their starting amount: three chimes are
    // expected from four writes.
    store().set("currentCoins", 100);
    step(40);  // 0.6 s of real time
    EXPECT_EQ(pitches("collect_cube"), (std::vector<float>{1.0f, 1.01f, 1.02f}));
    ASSERT_EQ(audio->played.size(), 3u);
    // The small allowance is for rounding in the time stamps.
    EXPECT_GE(audio->played[1].at - audio->played[0].at, 0.15 - 1e-9);
    // Coins rise from 100 to 150 and chime; cash falls from 250 to 150 and does not. That makes
    // four in all.
    store().set("currentCoins", 150);
    PlayerPrefHelper::AddCash(-100);
    step(20);
    EXPECT_EQ(audio->count("collect_cube"), 4);
}

// The settings panel's switches reach the mixer: music and sounds each fall silent on their own.
TEST_F(ShellTest, TheMusicAndSoundSwitchesMuteTheirOwnCategory) {
    GameSettings::SetMusic(false);
    EXPECT_TRUE(eng.mixer().muted(AudioCategory::music));
    EXPECT_FALSE(eng.mixer().muted(AudioCategory::sound));
    // The states are now swapped, which shows that music comes back while sounds are off and that
    // neither switch drags the other along.
    GameSettings::SetSound(false);
    GameSettings::SetMusic(true);
    EXPECT_FALSE(eng.mixer().muted(AudioCategory::music));
    EXPECT_TRUE(eng.mixer().muted(AudioCategory::sound));
}

TEST_F(ShellTest, PetScriptsOpenThePetLinkAndQuit) {
    auto* s = make<ScriptManagerku>();
    s->Privacyku();
    s->keluar();
    EXPECT_EQ(device().opened, (std::vector<Link>{Link::privacy_pet}));
    EXPECT_TRUE(device().quit_requested);
    // Restarting from this script keeps the time scale, as ScenesManagement does.
    eng.set_time_scale(0);
    s->restart();
    step();
    EXPECT_EQ(eng.time().scale, 0.0f);
}

// ---- The player's settings

TEST_F(ShellTest, SettingsDefaultWhenMissingAndKeepTheirOwnKeys) {
    EXPECT_TRUE(GameSettings::Music());
    EXPECT_TRUE(GameSettings::Sound());
    EXPECT_TRUE(GameSettings::Vibration());
    EXPECT_FALSE(GameSettings::ReduceMotion());
    EXPECT_FALSE(GameSettings::LargeText());
    EXPECT_FLOAT_EQ(GameSettings::LookSpeed(), 0.3f);
    // Nothing is stored yet and 0.3 is what a missing key reads as, so there is no need for a key.
    GameSettings::SetLookSpeed(0.3f);
    EXPECT_TRUE(eng.store().values().empty()) << "the default look speed writes nothing";

    GameSettings::SetMusic(false);
    GameSettings::SetSound(false);
    GameSettings::SetVibration(false);
    GameSettings::SetReduceMotion(true);
    GameSettings::SetLargeText(true);
    GameSettings::SetLookSpeed(0.55f);
    // The store holds integers: switches become 0 or 1, and the look speed is kept in thousandths,
    // so 0.55 becomes 550. The whole map is compared, so each setting must have exactly its own
    // key.
    EXPECT_EQ(eng.store().values(), (std::map<std::string, int32_t>{{"SettingsLargeText", 1},
                                                                    {"SettingsLookSpeed", 550},
                                                                    {"SettingsMusic", 0},
                                                                    {"SettingsReduceMotion", 1},
                                                                    {"SettingsSound", 0},
                                                                    {"SettingsVibration", 0}}));
    EXPECT_TRUE(eng.options().reduce_motion) << "applied at once";
    EXPECT_TRUE(eng.mixer().muted(AudioCategory::music));
    EXPECT_TRUE(eng.mixer().muted(AudioCategory::sound));
    EXPECT_FLOAT_EQ(eng.options().text_scale, GameSettings::LargeTextScale);

    make<MenuChanger>()->Delete_All();
    // After the wipe every setting reads as its default again; Apply carries those defaults to the
    // mixer and the engine's options.
    GameSettings::Apply();
    EXPECT_TRUE(GameSettings::Music());
    EXPECT_FALSE(eng.mixer().muted(AudioCategory::music));
    EXPECT_FALSE(eng.options().reduce_motion);
    EXPECT_FLOAT_EQ(eng.options().text_scale, 1.0f);
}

// The range is 0.05 to 1, or 50 to 1000 as stored. A stored 0 or -7 reads as 0.05, and 999999 as
// 1, while 420 is inside and reads as 0.42.
TEST_F(ShellTest, AStoredLookSpeedOutsideTheSliderIsBroughtInside) {
    const std::pair<int, float> table[] = {{0, 0.05f}, {-7, 0.05f}, {1000, 1.0f}, {999999, 1.0f}, {420, 0.42f}};
    for (auto [stored, read] : table) {
        eng.store().set(GameSettings::LookSpeedKey, stored);
        EXPECT_FLOAT_EQ(GameSettings::LookSpeed(), read) << stored;
    }
    // And what the slider (or anything else) writes is inside too.
    const std::pair<float, int> writes[] = {{5.0f, 1000}, {-2.0f, 50}, {1e9f, 1000}, {-INFINITY, 50}, {0.42f, 420}};
    // The limit has to come before the conversion to an integer: 1e9 in thousandths is 1e12, too
    // large for the 32-bit store, and minus infinity has no integer value.
    for (auto [speed, stored] : writes) {
        // Starts each round from a valid value that none of the rows expects, so a write that did
        // not happen would show as 300.
        eng.store().set(GameSettings::LookSpeedKey, 300);
        GameSettings::SetLookSpeed(speed);
        EXPECT_EQ(eng.store().get(GameSettings::LookSpeedKey), stored) << speed;
    }
}

TEST_F(ShellTest, VibrationOffKeepsThePhoneStill) {
    auto* menu = make<MenuChanger>();
    menu->HOME_Button();
    EXPECT_EQ(device().vibrations, 1);
    GameSettings::SetVibration(false);
    // No frame has run since the first press, so the menu is still there to be pressed. The count
    // stays at the 1 from before the switch, for both buttons.
    menu->HOME_Button();
    menu->To_Level_Menu();
    EXPECT_EQ(device().vibrations, 1);
}

}  // namespace

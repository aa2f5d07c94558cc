/*
 * Gives menu controls their actions: changing scene, opening links, wiping saved data, asking for
 * a rewarded video and quitting. The classes keep no state of their own here; they pass each
 * request to the engine's services or to a scene's shared instance, which is tested before use.
 * MenuChanger's scene changes also set the time scale to 1, while those of the other two classes
 * leave it alone.
 */
#include "scenes/MenuChanger.h"

#include "menus/Implementation.h"
#include "platform/ads/ads.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "shell/GameSettings.h"
#include "shell/SoundManager.h"

using plat::engine;

namespace {
// Level n sits at index n - 1. The numbers have a plain "0" in front and are not padded to a
// width: level 8 is "010_level08", level 10 "012_level010".
const char* const kLevelScenes[15] = {
    "03_level01", "04_level02", "05_level03", "06_level04", "07_level05", "08_level06",
    "09_level07", "010_level08", "011_level09", "012_level010", "013_level011", "014_level012",
    "015_level013", "016_level014", "017_level015",
};
}

// Any number outside 1..15 gives "".
const char* MenuChanger::LevelSceneName(int n) { return n >= 1 && n <= 15 ? kLevelScenes[n - 1] : ""; }

// To_Level_Menu asks for this again, so initialize has to bear repeated calls.
void MenuChanger::on_create() { engine().ads().initialize(); }

void MenuChanger::HOME_Button() {
    GameSettings::Vibrate();
    engine().load_scene("01_Start_Menu");
    // A panel may have stopped game time before the player leaves.
    engine().set_time_scale(1);
}

void MenuChanger::To_Level_Menu() {
    engine().load_scene("02_Levels_Menu");
    engine().ads().initialize();
    GameSettings::Vibrate();
    engine().set_time_scale(1);
}

void MenuChanger::ToLevel(int n) {
    GameSettings::Vibrate();
    engine().load_scene(LevelSceneName(n));
    engine().set_time_scale(1);
}

// A further level needs a row in kLevelScenes, a wider range in LevelSceneName and a method like
// these.
void MenuChanger::ToLevel_1_GAMEPlay() { ToLevel(1); }
void MenuChanger::ToLevel_2_GAMEPlay() { ToLevel(2); }
void MenuChanger::ToLevel_3_GAMEPlay() { ToLevel(3); }
void MenuChanger::ToLevel_4_GAMEPlay() { ToLevel(4); }
void MenuChanger::ToLevel_5_GAMEPlay() { ToLevel(5); }
void MenuChanger::ToLevel_6_GAMEPlay() { ToLevel(6); }
void MenuChanger::ToLevel_7_GAMEPlay() { ToLevel(7); }
void MenuChanger::ToLevel_8_GAMEPlay() { ToLevel(8); }
void MenuChanger::ToLevel_9_GAMEPlay() { ToLevel(9); }
void MenuChanger::ToLevel_10_GAMEPlay() { ToLevel(10); }
void MenuChanger::ToLevel_11_GAMEPlay() { ToLevel(11); }
void MenuChanger::ToLevel_12_GAMEPlay() { ToLevel(12); }
void MenuChanger::ToLevel_13_GAMEPlay() { ToLevel(13); }
void MenuChanger::ToLevel_14_GAMEPlay() { ToLevel(14); }
void MenuChanger::ToLevel_15_GAMEPlay() { ToLevel(15); }

void MenuChanger::RateUs() { engine().device().open_link(plat::Link::store_page); }
void MenuChanger::PrivacyButton2() { engine().device().open_link(plat::Link::privacy_menus); }

void MenuChanger::Delete_All() {
    engine().store().clear();
    plat::log_info("All Prefs Deleted");
    GameSettings::Apply();  // the defaults hold from now on, not from the next scene
}

void MenuChanger::Delete_All_levels() {
    // Only this key goes; the other saved values stay, unlike in Delete_All.
    engine().store().remove("Level");
    plat::log_info("All Levels Are Deleted !");
}

void MenuChanger::watchAds10Coins() {
    if (Implementation::instance) Implementation::instance->ShowRewardedVideo();
    else plat::log_error("[shell] MenuChanger.watchAds10Coins: no Implementation in this scene");
}

void ScenesManagement::reloadScene() { engine().load_scene(engine().active_scene().build_index); }
void ScenesManagement::NextScene() { engine().load_scene(nextSceneName); }

void ScriptManagerku::restart() { engine().load_scene(engine().active_scene().name); }

void ScriptManagerku::pindah(const std::string& kemana) {
    engine().load_scene(kemana);
    if (SoundManager::instance) SoundManager::instance->stop("menu");
}

void ScriptManagerku::Privacyku() { engine().device().open_link(plat::Link::privacy_pet); }
void ScriptManagerku::keluar() { engine().device().quit(); }

// Button targets for moving between the menus and the levels. Every navigation here leaves the game
// time scale at 1, so leaving a frozen (won, lost, paused) level restarts time.
#pragma once

#include "platform/object.h"

class MenuChanger : public plat::Component {
public:
    void on_create() override;

    void HOME_Button();
    void To_Level_Menu();
    void ToLevel_1_GAMEPlay();
    void ToLevel_2_GAMEPlay();
    void ToLevel_3_GAMEPlay();
    void ToLevel_4_GAMEPlay();
    void ToLevel_5_GAMEPlay();
    void ToLevel_6_GAMEPlay();
    void ToLevel_7_GAMEPlay();
    void ToLevel_8_GAMEPlay();
    void ToLevel_9_GAMEPlay();
    void ToLevel_10_GAMEPlay();
    void ToLevel_11_GAMEPlay();
    void ToLevel_12_GAMEPlay();
    void ToLevel_13_GAMEPlay();
    void ToLevel_14_GAMEPlay();
    void ToLevel_15_GAMEPlay();
    void RateUs();
    void PrivacyButton2();
    void Delete_All();
    void Delete_All_levels();
    // The start menu's rewarded video (it pays 150 cash, whatever the name says).
    void watchAds10Coins();

    // Level n's loader (1..15), for scene data that binds loaders by number.
    void ToLevel(int n);
    // The scene name of level n (1..15): "03_level01" … "09_level07", "010_level08" … "017_level015".
    static const char* LevelSceneName(int n);
};

// Reloads or opens a named scene; keeps the time scale.
class ScenesManagement : public plat::Component {
public:
    void reloadScene();
    void NextScene();
    void set_next_scene_name(std::string name) { nextSceneName = std::move(name); }

private:
    std::string nextSceneName;
};

// The pet game's button targets.
class ScriptManagerku : public plat::Component {
public:
    void restart();
    void pindah(const std::string& kemana);
    void Privacyku();
    void keluar();
};

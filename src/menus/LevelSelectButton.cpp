/*
 * Sets up two kinds of level button from saved progress and loads the chosen scene.
 * LevelSelectButton::on_start finds its button first, since SetItemLock also switches that
 * button's interactable flag, then applies the lock and the stars. ButtonLevel keeps no lock flag:
 * its state lives in the picture and its button.
 */
#include "menus/LevelSelectButton.h"

#include "platform/engine.h"
#include "shell/GameSettings.h"
#include "shell/PlayerPrefHelper.h"

using plat::engine;

namespace {
void set_shown(const plat::Ref<plat::SceneObject>& o, bool shown) {
    if (o) o->set_active(shown);
}
}  // namespace

void LevelSelectButton::on_start() {
    if (LevelNameText) LevelNameText->text = std::to_string(Level);
    button = get_component<plat::Button>();
    if (button) {
        plat::Ref<LevelSelectButton> self = this;
        button->on_click.add_listener([self] {
            if (self) self->OnClickButton();
        });
    } else {
        plat::log_error("[menus] LevelSelectButton " + std::to_string(Level) + ": no button on '" +
                        object().path() + "'");
    }
    if (Level == 1) {
        SetItemLock(false);  // the first level is always open
    } else {
        // Any other value was never written by the game: leave the scene's look alone.
        int unlocked = PlayerPrefHelper::GetIsLevelLocked(SceneToLoad);
        if (unlocked == 0) SetItemLock(true);
        else if (unlocked == 1) SetItemLock(false);
    }
    SetStars(PlayerPrefHelper::GetLevelStars(SceneToLoad));
}

void LevelSelectButton::SetItemLock(bool val) {
    locked_ = val;
    set_shown(StarsParent, !val);
    set_shown(LockImage, val);
    if (button) button->interactable = !val;
}

void LevelSelectButton::SetStars(int i) {
    plat::log_info("SetStars : " + std::to_string(i));
    // Indexes past the end of Stars are ignored, so a scene may list fewer than three.
    auto star = [this](size_t k, bool shown) {
        if (k < Stars.size()) set_shown(Stars[k], shown);
    };
    if (i >= 3) {
        for (size_t k = 0; k < Stars.size(); ++k) star(k, true);
    } else if (i == 2) {
        star(0, true);
        star(2, true);
    } else if (i == 1) {
        star(0, true);
    } else {
        for (size_t k = 0; k < Stars.size(); ++k) star(k, false);
    }
}

void LevelSelectButton::OnClickButton() { engine().load_scene(SceneToLoad); }

// Says nothing once the level is open or when there is no notice to show it on. For level 3 the
// text is "Win level 2 to open level 3".
void LevelSelectButton::OnLockedTap() {
    if (!locked_ || !LockedNotice) return;
    LockedNotice->Show("Win level " + std::to_string(Level - 1) + " to open level " + std::to_string(Level));
}

void ButtonLevel::on_start() {
    image = get_component<plat::Image>();
    if (!image) {
        plat::log_error("[menus] ButtonLevel " + std::to_string(levelNumber) + ": no image on '" +
                        object().path() + "'");
        // Leaves before the lock is worked out, so a button here keeps its scene setting.
        return;
    }
    // A counter of 3 opens levels 1 to 3 and locks 4; a missing key counts as 0.
    bool locked = levelNumber > plat::store().get("Level", 0);
    image->picture = locked ? lockedImg : img;
    if (auto* b = image->object().get_component<plat::Button>()) b->interactable = !locked;
}

void ButtonLevel::Action() {
    plat::log_info(std::to_string(levelNumber));
    engine().load_scene(levelNumber + 4);
    GameSettings::Vibrate();
}

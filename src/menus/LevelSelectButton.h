// The level menu's buttons. LevelSelectButton follows the per-level keys ("Level" + N unlocks,
// "LevelStars" + N stars) and opens its level by build index; ButtonLevel follows the single "Level"
// counter. Both read the store once, when they start.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui/ui.h"
#include "shell/Notice.h"

class LevelSelectButton : public plat::Component {
public:
    int Level = 0;        // the number the player sees
    int SceneToLoad = 0;  // build index of the level, also the N of its keys
    plat::Ref<plat::Text> LevelNameText;
    plat::Ref<plat::SceneObject> StarsParent;
    std::vector<plat::Ref<plat::SceneObject>> Stars;  // elements 0, 1, 2; start hidden
    plat::Ref<plat::SceneObject> LockImage;
    plat::Ref<Notice> LockedNotice;  // says which level opens this one when it is tapped locked

    void on_start() override;

    // 3 or more: all; 2: elements 0 and 2; 1: element 0; less: none. 1 and 2 only switch stars on.
    void SetStars(int i);
    void OnClickButton();
    // A tap on the locked button: the level before opens it.
    void OnLockedTap();
    bool locked() const { return locked_; }

    plat::Button* button_widget() const { return button.get(); }

private:
    void SetItemLock(bool val);

    plat::Ref<plat::Button> button;
    bool locked_ = true;
};

class ButtonLevel : public plat::Component {
public:
    int levelNumber = 0;
    std::string img;        // picture of an open level
    std::string lockedImg;  // picture of a locked level

    void on_start() override;
    // Opens build index levelNumber + 4.
    void Action();

private:
    plat::Ref<plat::Image> image;
};

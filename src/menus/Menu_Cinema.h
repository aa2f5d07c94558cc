// The start menu's two views, main menu and character selection, joined by a camera move: the
// virtual cameras swap at once so the brain blends, and the new view's panel shows a fixed 2.4 s of
// game time later. A later move never cancels an earlier one's wait.
#pragma once

#include <vector>

#include "platform/camera/camera.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/sequence.h"

class Menu_Cinema : public plat::Component {
public:
    // Scene data. Cams[0]: the main-menu view; Cams[1]: the character-selection view.
    std::vector<plat::Ref<plat::VirtualCamera>> Cams;
    plat::Ref<plat::SceneObject> MainMenu;
    plat::Ref<plat::SceneObject> TimerSelection;  // holds the roster screen

    static constexpr float transition_seconds = 2.4f;

    void on_start() override;
    void GoTo_playerSelection();
    void Go_back_toMenu();

private:
    void set_camera(size_t i, bool live);
    plat::Sequence WaitTansaction();
    plat::Sequence WaitTansaction_menu();
};

// Flips a help panel between shown and hidden.
class HowtoPanel : public plat::Component {
public:
    plat::Ref<plat::SceneObject> Panel;
    void OpenPanel();
};

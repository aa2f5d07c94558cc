// The office's mini-game: treats fall for 30 seconds and the player drags the pet left and right
// under them; every few treats caught make a coin, and a rewarded video can double the coins.
// The pet is moved only in the office, detached from the camera as the mini-game button leaves it,
// and put back where it stood when the game closes.
#pragma once

#include <cstdint>
#include <vector>

#include "pet/GameManagerku.h"
#include "platform/anim/animator.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui/ui.h"

class TreatGame : public plat::Component {
public:
    static constexpr const char* bestKey = "TreatGameBest";  // the most treats caught in one game

    // ---- Scene data
    plat::Ref<plat::SceneObject> player;       // the pet
    plat::Ref<plat::SceneObject> playerMouth;  // where a treat is caught
    plat::Ref<plat::Animator> playerAnimator;
    plat::Ref<GameManagerku> gameManager;             // takes the coins
    plat::Ref<plat::SceneObject> panel;               // the game's overlay, over the room's buttons
    plat::Ref<plat::RectWidget> field;                // where treats fall, in its canvas's units
    std::vector<plat::Ref<plat::RectWidget>> treats;  // the treat pictures, shown while falling
    plat::Ref<plat::Text> scoreText, timeText;
    plat::Ref<plat::SceneObject> resultPanel;
    plat::Ref<plat::Text> resultText, coinsText, bestText;
    plat::Ref<plat::SceneObject> doubleButton;
    // The room's own controls, out of the way while the game is open and as they were after.
    std::vector<plat::Ref<plat::SceneObject>> hideWhileOpen;
    float duration = 30;         // seconds of game time
    float spawnEvery = 0.8f;     // seconds between treats
    float fallSpeed = 480;       // canvas units a second
    float catchHalfWidth = 120;  // canvas units either side of the mouth
    float reach = 2.4f;          // world units the pet may go either side of where it stood
    int treatsPerCoin = 3;

    // ---- Buttons and the drag area
    void Open();
    void Collect();
    void DoubleWithVideo();
    // The pet goes under the finger (only sideways, within its reach).
    void FollowFinger(plat::vec2 pixel);

    bool playing() const { return playing_; }
    bool isOpen() const { return open_; }  // from Open to the result's close
    int caught() const { return caught_; }
    int dropped() const { return dropped_; }
    void on_frame() override;

private:
    struct Falling {
        bool on = false;
        plat::vec2 at{0, 0};  // canvas units from the field's bottom-left
    };
    void spawn();
    void finish();
    void pay(int coins);
    void close();
    plat::vec2 mouth_in_field() const;
    void show_score();
    void sound(const char* name);

    bool playing_ = false, open_ = false, paid_ = false;
    float timeLeft_ = 0, untilNext_ = 0;
    int caught_ = 0, coins_ = 0, dropped_ = 0;
    uint32_t seed_ = 1;
    plat::vec3 petStart_{0, 0, 0}, mouthOffset_{0, 0, 0};
    std::vector<Falling> falling_;
    std::vector<bool> wereShown_;
};

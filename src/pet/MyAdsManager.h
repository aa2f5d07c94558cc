// The pet scene's ads: an interstitial every `interstitialTime` seconds of game time (the overshoot
// counts towards the next one), and a rewarded video that pays `reward` coins when watched to the
// end. A rewarded video restarts the interstitial interval. One that falls due while the player is
// busy waits for a pause: no card over a held finger, key or drag, within `quietBefore` seconds of
// the last tap, or while the treat game is open (its round and its result), since each would be lost.
#pragma once

#include "pet/GameManagerku.h"
#include "pet/TreatGame.h"
#include "platform/object.h"
#include "platform/ref.h"

class MyAdsManager : public plat::Component {
public:
    plat::Ref<GameManagerku> gameManager;
    bool activateInterstitial = false;
    float interstitialTime = 60;
    int reward = 0;
    plat::Ref<plat::SceneObject> getCoinsUI;  // hidden when a rewarded video ends
    plat::Ref<TreatGame> treatGame;           // no interstitial while it is open
    float quietBefore = 2;                    // real seconds without input before a timed card

    void on_create() override;
    void on_frame() override;

    // ---- Button targets
    void ShowInterstitial();
    void ShowRewardedVideo();

    float elapsed() const { return _elapsed; }

private:
    void CompleteMethod(bool completed);
    bool playerBusy() const;

    float _elapsed = 0;
    float _quiet = 1e9f;  // real seconds since a finger, key or pad button was last down
    bool reportedBadInterval = false;
};

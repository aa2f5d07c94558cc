// The pet scene's ads: an interstitial every `interstitialTime` seconds of game time (the overshoot
// counts towards the next one), and a rewarded video that pays `reward` coins when watched to the
// end. A rewarded video restarts the interstitial interval. One that falls due during the treat
// game waits for the game's end (a card mid-game would cost the player the round).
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
    plat::Ref<TreatGame> treatGame;           // no interstitial while it is being played

    void on_create() override;
    void on_frame() override;

    // ---- Button targets
    void ShowInterstitial();
    void ShowRewardedVideo();

    float elapsed() const { return _elapsed; }

private:
    void CompleteMethod(bool completed);

    float _elapsed = 0;
    bool reportedBadInterval = false;
};

#include "pet/MyAdsManager.h"

#include <cmath>
#include <string>

#include "platform/ads/ads.h"
#include "platform/engine.h"

void MyAdsManager::on_create() { plat::engine().ads().initialize(); }

void MyAdsManager::on_frame() {
    if (!activateInterstitial) return;
    // An interval of zero or less would show a card every frame and lock the player out.
    if (!(interstitialTime > 0)) {
        if (!reportedBadInterval)
            plat::log_error("[MyAdsManager] timer: interstitialTime must be above 0, not " +
                            std::to_string(interstitialTime));
        reportedBadInterval = true;
        return;
    }
    _elapsed += plat::time().delta;
    if (_elapsed >= interstitialTime) {
        if (treatGame && treatGame->playing()) {
            _elapsed = interstitialTime;  // shown as the game ends; the next a whole interval later
            return;
        }
        _elapsed = std::fmod(_elapsed, interstitialTime);
        ShowInterstitial();
    }
}

void MyAdsManager::ShowInterstitial() { plat::engine().ads().show_interstitial(); }

void MyAdsManager::ShowRewardedVideo() {
    _elapsed = 0;
    // The video may end after this scene is gone: the weak handle then drops the reward quietly.
    plat::Ref<MyAdsManager> self(this);
    plat::engine().ads().show_rewarded_video([self](bool completed, const std::string&) {
        if (self) self->CompleteMethod(completed);
    });
}

void MyAdsManager::CompleteMethod(bool completed) {
    if (completed) {
        plat::log_info("compleed");
        if (gameManager) gameManager->AddCoins(reward);
    } else {
        plat::log_info("nooon");
    }
    if (getCoinsUI) getCoinsUI->set_active(false);
}

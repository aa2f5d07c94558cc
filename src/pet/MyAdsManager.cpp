#include "pet/MyAdsManager.h"

#include <algorithm>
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
    const plat::Input& in = plat::engine().input();
    bool held = in.pointer().down || !in.touches().empty();
    for (size_t k = 0; k < size_t(plat::Key::count) && !held; ++k) held = in.key(plat::Key(k));
    for (size_t b = 0; b < size_t(plat::PadButton::count) && !held; ++b)
        held = in.pad_button(plat::PadButton(b));
    _quiet = held ? 0.0f : std::min(_quiet + plat::time().unscaled_delta, 1e9f);

    _elapsed += plat::time().delta;
    if (_elapsed >= interstitialTime) {
        if (playerBusy()) {
            _elapsed = interstitialTime;  // shown at the first pause; the next a whole interval later
            return;
        }
        _elapsed = std::fmod(_elapsed, interstitialTime);
        ShowInterstitial();
    }
}

bool MyAdsManager::playerBusy() const {
    return _quiet < quietBefore || (treatGame && treatGame->isOpen());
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

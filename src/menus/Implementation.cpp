/*
 * Passes the start menu's ad requests to the engine's ad service; of the four, only the rewarded
 * video reports back, through CompleteMethod while this object exists.
 */
#include "menus/Implementation.h"

#include "menus/MainMenuController.h"
#include "platform/ads/ads.h"
#include "platform/engine.h"
#include "shell/PlayerPrefHelper.h"

plat::Ref<Implementation> Implementation::instance;

void Implementation::on_create() { instance = this; }

void Implementation::ShawBanner() {
    plat::engine().ads().show_banner(plat::BannerPosition::bottom, plat::BannerType::smart_banner);
}

void Implementation::HideBanner() { plat::engine().ads().hide_banner(); }

void Implementation::ShowInterstitial() { plat::engine().ads().show_interstitial(); }

void Implementation::ShowRewardedVideo() {
    // The video may end after this menu is gone; the player watched it, so it still pays.
    plat::Ref<Implementation> self = this;
    plat::engine().ads().show_rewarded_video([self](bool completed, const std::string& advertiser) {
        if (self) self->CompleteMethod(completed, advertiser);
        else if (completed) pay_reward();
    });
    plat::log_info("checking");
}

// A video left early pays nothing. The cash is added before the menu's text is refreshed, so the
// refresh comes after the balance has changed; main may be unset.
void Implementation::CompleteMethod(bool completed, const std::string& advertiser) {
    if (!completed) return;
    pay_reward();
    if (main) main->SetAvailablePriceText();
    plat::log_info("checking");
}

void Implementation::pay_reward() {
    PlayerPrefHelper::AddCash(reward_cash);
}

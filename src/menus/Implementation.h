// The start menu's ads: banner, interstitial and the rewarded video that pays 150 cash when watched
// to the end. The latest one created is the class-wide instance that MenuChanger.watchAds10Coins uses.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/ref.h"

class MainMenuController;

class Implementation : public plat::Component {
public:
    static plat::Ref<Implementation> instance;

    plat::Ref<MainMenuController> main;  // its cash text is refreshed after a reward

    static constexpr int reward_cash = 150;

    void on_create() override;

    void ShawBanner();
    void HideBanner();
    void ShowInterstitial();
    void ShowRewardedVideo();

private:
    void CompleteMethod(bool completed, const std::string& advertiser);
    static void pay_reward();
};

// General ad buttons and scene changes for the pet game: banner, interstitial and a rewarded video
// that pays nothing.
#pragma once

#include <string>

#include "platform/object.h"

class Iklanku : public plat::Component {
public:
    void on_create() override;
    void on_frame() override;

    void ShawBanner();
    void HideBanner();
    void Pindah(const std::string& kemana);
    void ShowInterstitial();
    void ShowRewardedVideo();

private:
    void CompleteMethod(bool completed);
};

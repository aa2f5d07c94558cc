// Interstitials from the ad network: the first component made is adopted and kept across loads, and
// always has one interstitial loading or loaded after its first frame. Later copies are never adopted
// and go with their scene; like every copy they start a load before their first frame.
#pragma once

#include <memory>

#include "platform/ads/ads.h"
#include "platform/object.h"

class NetworkAdsScript : public plat::Component {
public:
    // The interstitial that is loading or loaded; replaced by each request.
    static std::unique_ptr<plat::Interstitial> interstitial;
    static plat::Ref<NetworkAdsScript> _instance;
    static NetworkAdsScript* Instance() { return _instance.get(); }

    void on_create() override;
    void on_start() override;
    void on_destroy() override;

    // Shows the loaded interstitial, if any, and loads the next.
    void ShowInterstitial();
    void RequestInterstitial();
    plat::AdRequest CreateAdRequest() const;
};

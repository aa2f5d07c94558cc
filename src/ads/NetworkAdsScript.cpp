/*
 * Keeps one interstitial in a static slot that every copy of the component shares. Each request
 * replaces what the slot holds, and showing a loaded one requests its successor at once. The
 * adopted copy alone empties the slot when destroyed, so a later copy leaving with its scene does
 * not disturb it.
 */
#include "ads/NetworkAdsScript.h"

#include "platform/engine.h"
#include "platform/settings.h"

std::unique_ptr<plat::Interstitial> NetworkAdsScript::interstitial;
plat::Ref<NetworkAdsScript> NetworkAdsScript::_instance;

void NetworkAdsScript::on_create() {
    if (_instance) return;  // a later copy stays in its scene, unadopted
    _instance = this;
    plat::engine().keep_across_loads(&object());
}

void NetworkAdsScript::on_start() { RequestInterstitial(); }

void NetworkAdsScript::on_destroy() {
    // The interstitial belongs to this engine's ad client; it must not outlive the adopted script.
    if (_instance == this) {
        interstitial.reset();
        _instance = nullptr;
    }
}

void NetworkAdsScript::RequestInterstitial() {
    interstitial = plat::engine().ad_network().create_interstitial(plat::engine().settings().ad_unit_id);
    // A null interstitial is tolerated: ShowInterstitial then takes its not-ready branch and
    // requests again.
    if (interstitial) interstitial->load(CreateAdRequest());
}

plat::AdRequest NetworkAdsScript::CreateAdRequest() const {
    plat::AdRequest request;
    request.keywords.push_back("game");
    request.extras["color_bg"] = "9B30FF";
    return request;
}

void NetworkAdsScript::ShowInterstitial() {
    if (interstitial && interstitial->is_loaded()) {
        interstitial->show();
        RequestInterstitial();
        plat::log_info("show ads");
    } else {
        RequestInterstitial();
        plat::log_info("Interstitial is not ready yet");
    }
}

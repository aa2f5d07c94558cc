#include "ads/Iklanku.h"

#include "platform/ads/ads.h"
#include "platform/engine.h"

using plat::engine;

void Iklanku::on_create() { engine().ads().initialize(); }

// The answer is not used; asking keeps the service's availability fresh.
void Iklanku::on_frame() { engine().ads().is_rewarded_video_available(); }

void Iklanku::ShawBanner() {
    engine().ads().show_banner(plat::BannerPosition::bottom, plat::BannerType::smart_banner);
}

void Iklanku::HideBanner() { engine().ads().hide_banner(); }

void Iklanku::Pindah(const std::string& kemana) { engine().load_scene(kemana); }

void Iklanku::ShowInterstitial() { engine().ads().show_interstitial(); }

void Iklanku::ShowRewardedVideo() {
    // The video may end after this scene is gone.
    plat::Ref<Iklanku> self(this);
    engine().ads().show_rewarded_video([self](bool completed, const std::string&) {
        if (self) self->CompleteMethod(completed);
    });
}

void Iklanku::CompleteMethod(bool) {}

/*
 * Implements the scripted ad double's network interstitials and the calls by which a test ends
 * videos and loads; each interstitial enters itself in live_ and uses its owner unchecked, so the
 * ScriptedAds must outlive it.
 */
#include <algorithm>

#include "platform/ads/ads.h"

namespace plat {

struct ScriptedAds::ScriptedInterstitial : Interstitial {
    ScriptedAds* owner;
    bool loading = false;
    bool loaded = false;
    explicit ScriptedInterstitial(ScriptedAds* o) : owner(o) { owner->live_.push_back(this); }
    ~ScriptedInterstitial() override { std::erase(owner->live_, this); }
    void load(const AdRequest& request) override {
        ++owner->counts.network_loads;
        owner->requests.push_back(request);
        loading = true;
        loaded = owner->loads_finish_at_once;
    }
    bool is_loaded() const override { return loaded; }
    void show() override {
        if (!loaded) return;
        ++owner->counts.network_shows;
        loaded = false;
    }
};

void ScriptedAds::finish_reward(bool completed, const std::string& advertiser) {
    if (pending_rewards.empty()) return;
    // Taken off the queue before it runs, so a callback that requests another video can append to
    // pending_rewards.
    auto done = std::move(pending_rewards.front());
    pending_rewards.erase(pending_rewards.begin());
    if (done) done(completed, advertiser);
}

std::unique_ptr<Interstitial> ScriptedAds::create_interstitial(const std::string& ad_unit_id) {
    ++counts.network_created;
    ad_unit_ids.push_back(ad_unit_id);
    return std::make_unique<ScriptedInterstitial>(this);
}

void ScriptedAds::finish_loads() {
    // Clearing loading keeps a second call from reviving an interstitial shown in between.
    for (auto* i : live_)
        if (i->loading) i->loaded = true, i->loading = false;
}

}  // namespace plat

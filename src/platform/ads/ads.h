// Advertising: the service (initialise, interstitial, rewarded video, banner, availability) and the
// ad-network client (interstitials by ad-unit id). The house-ads implementation draws its own cards;
// tests use the scripted double below.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

enum class BannerPosition { top, bottom };
enum class BannerType { banner, smart_banner };

using RewardCallback = std::function<void(bool completed, const std::string& advertiser)>;

class AdService {
public:
    virtual ~AdService() = default;
    virtual void initialize() = 0;
    virtual void show_interstitial(std::function<void()> closed = {}) = 0;
    virtual void show_rewarded_video(RewardCallback done) = 0;
    virtual void show_banner(BannerPosition position, BannerType type) = 0;
    virtual void hide_banner() = 0;
    virtual bool is_rewarded_video_available() = 0;
    // True while a card covers the screen and takes all pointer input.
    virtual bool card_showing() const { return false; }
    // True in the frame a card came up: whatever is pressed then was pressed before the player
    // could see the card, so it is no tap on it.
    virtual bool card_opened_this_frame() const { return false; }
    // Stepped once a frame with real (unscaled) time.
    virtual void update(float real_dt) {}
};

struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

class Interstitial {
public:
    virtual ~Interstitial() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual bool is_loaded() const = 0;
    virtual void show() = 0;
};

class AdNetworkClient {
public:
    virtual ~AdNetworkClient() = default;
    virtual std::unique_ptr<Interstitial> create_interstitial(const std::string& ad_unit_id) = 0;
    virtual void update(float real_dt) {}
};

// Test double: records every call; rewarded videos and loads finish when the test says so.
class ScriptedAds : public AdService, public AdNetworkClient {
public:
    struct Counts {
        int initialize = 0, interstitial = 0, rewarded = 0, banner_shown = 0, banner_hidden = 0,
            availability = 0, network_created = 0, network_loads = 0, network_shows = 0;
    };
    Counts counts;
    bool reward_available = true;
    bool loads_finish_at_once = false;       // network interstitials load instantly when true
    std::vector<RewardCallback> pending_rewards;
    std::vector<AdRequest> requests;
    std::vector<std::string> ad_unit_ids;
    std::vector<std::pair<BannerPosition, BannerType>> banners;  // where each shown banner went

    void initialize() override { ++counts.initialize; }
    void show_interstitial(std::function<void()> closed) override {
        ++counts.interstitial;
        if (closed) closed();
    }
    void show_rewarded_video(RewardCallback done) override {
        ++counts.rewarded;
        pending_rewards.push_back(std::move(done));
    }
    void show_banner(BannerPosition position, BannerType type) override {
        ++counts.banner_shown;
        banners.emplace_back(position, type);
    }
    void hide_banner() override { ++counts.banner_hidden; }
    bool is_rewarded_video_available() override {
        ++counts.availability;
        return reward_available;
    }
    // Ends the oldest pending video.
    void finish_reward(bool completed, const std::string& advertiser = "scripted");

    std::unique_ptr<Interstitial> create_interstitial(const std::string& ad_unit_id) override;
    // Finishes every network load started so far.
    void finish_loads();

private:
    struct ScriptedInterstitial;
    std::vector<ScriptedInterstitial*> live_;
    friend struct ScriptedInterstitial;
};

}  // namespace plat

// House ads: the engine's own advertising, drawn as ordinary widgets. Interstitials are full-screen
// cards closable after a countdown, rewarded videos are cards with a progress bar; loads finish after
// short delays. Everything counts real time, so it all runs while the game is frozen at scale 0 —
// but no card counts down or plays while the game has no focus. Like a real network it caps how
// often interstitials come (the engine's settings `interstitial_min_gap` and
// `interstitial_first_after`) and answers a capped request as it answers "no fill".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace plat {

class Button;
class Image;
class Text;

class HouseAds : public AdService, public AdNetworkClient {
public:
    // Real-time lengths, in seconds.
    struct Timings {
        float close_countdown = 2.0f;  // before an interstitial's Close is usable
        float video_length = 5.0f;     // a rewarded video's run to completion
        float video_load = 0.5f;       // after initialise, and after each video
        float network_load = 1.0f;     // an ad-network interstitial's load
    };
    static constexpr const char* advertiser = "house";
    static constexpr int card_sort_order = 10000;
    static constexpr int banner_sort_order = 9000;

    HouseAds() = default;
    explicit HouseAds(Timings timings) : timings_(timings) {}
    ~HouseAds() override;
    HouseAds(const HouseAds&) = delete;
    HouseAds& operator=(const HouseAds&) = delete;

    // ---- AdService
    // Idempotent; starts the first video load.
    void initialize() override;
    // Opens the interstitial card; `closed` runs when the player closes it. While a card is up, or
    // while the frequency caps decline one (logged with the reason), the request is refused and
    // `closed` runs at once, so a caller waiting on it never hangs and the game goes on.
    void show_interstitial(std::function<void()> closed = {}) override;
    // Opens the video card when a video is loaded; `done` runs exactly once: (true, "house") when
    // watched to the end, (false, "house") when closed early, refused or nothing is loaded.
    void show_rewarded_video(RewardCallback done) override;
    void show_banner(BannerPosition position, BannerType type) override;
    void hide_banner() override;
    bool is_rewarded_video_available() override { return initialized_ && video_loaded_; }
    bool card_showing() const override { return card_ != CardKind::none; }
    bool card_opened_this_frame() const override;
    // Both interfaces call this; it steps once per engine frame however often it is called. A card
    // closed in an earlier frame has its callback run here: the game is paused while a card is up,
    // so the callback comes in the first frame after the close.
    void update(float real_dt) override;

    // ---- AdNetworkClient
    // An interstitial whose load finishes `network_load` seconds after `load`; `show` opens the
    // interstitial card and consumes the load. While the frequency caps decline an interstitial a
    // finished load reads as not loaded (no fill), and each such answer is logged with the reason.
    std::unique_ptr<Interstitial> create_interstitial(const std::string& ad_unit_id) override;

    // ---- Read by tests and tools
    bool banner_showing() const { return banner_shown_; }
    float close_countdown_left() const { return countdown_; }
    float video_progress() const;  // 0..1 while a video card is up
    // Why an interstitial would be declined now, or "" when one may show.
    std::string interstitial_cap() const;
    double play_seconds() const { return play_seconds_; }  // real time stepped with the focus, no card up

private:
    enum class CardKind { none, interstitial, video };
    struct Network;
    friend struct Network;

    void step(float dt);
    bool decline_interstitial() const;  // logs the reason when it declines
    bool run_after_close();             // false when a callback ended the service
    void open_card(CardKind kind);
    void close_card(bool completed);
    void refresh_card();
    bool card_intact() const;
    void build_card();
    bool banner_intact() const;
    void build_banner();
    void place_banner();

    Timings timings_;
    bool initialized_ = false;
    bool video_loaded_ = false;
    float video_load_left_ = -1;  // < 0: no load running
    uint64_t last_frame_ = 0;
    bool stepped_once_ = false;

    CardKind card_ = CardKind::none;
    float countdown_ = 0;
    float progress_ = 0;
    std::function<void()> on_closed_;
    RewardCallback on_reward_;
    std::vector<std::function<void()>> after_close_;  // callbacks of closed cards, not yet run
    uint64_t closed_frame_ = 0;
    uint64_t opened_frame_ = 0;
    bool paused_look_ = false;  // the card shows that it waits for the focus

    // Frequency caps: real seconds of play this session, and since the last card closed.
    double play_seconds_ = 0;
    double since_close_ = -1;  // < 0: no card has closed yet

    bool banner_shown_ = false;
    BannerPosition banner_position_ = BannerPosition::bottom;
    BannerType banner_type_ = BannerType::banner;

    // The card tree (root "AdCard"), made at first use and kept across loads.
    Ref<SceneObject> card_root_;
    Ref<Text> card_title_;
    Ref<Text> card_body_;
    Ref<Text> card_countdown_;
    Ref<SceneObject> card_bar_;
    Ref<Image> card_fill_;
    Ref<Button> card_close_;
    // The banner tree (root "AdBanner").
    Ref<SceneObject> banner_root_;
    Ref<SceneObject> banner_strip_;

    std::vector<Network*> network_;  // live ad-network interstitials
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // seen by the Close listener
};

}  // namespace plat

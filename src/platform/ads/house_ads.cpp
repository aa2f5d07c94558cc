/*
 * Draws full-screen ad cards and a banner as widget trees, and moves them along with real time
 * handed in once a frame. The show calls check whether a card may open, store the caller's
 * callback and open a card tree built at first need; update() then advances the loads, the cap
 * clocks and the open card. Both kinds of card end in close_card(), which parks the callback in
 * after_close_ for a later update() to run. card_ alone says whether a card is up, and the widgets
 * are only redrawn from the service's own state, so a lost tree can be rebuilt in the middle of a
 * card.
 */
#include "platform/ads/house_ads.h"

#include <algorithm>
#include <cmath>

#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/ui/shortcuts.h"
#include "platform/ui/ui.h"

namespace plat {

namespace {

constexpr vec4 backdrop_color{0.04f, 0.05f, 0.09f, 0.97f};
constexpr vec4 bar_color{0.2f, 0.22f, 0.3f, 1};
constexpr vec4 accent_color{0.98f, 0.72f, 0.2f, 1};
constexpr vec4 text_color{1, 1, 1, 1};
constexpr vec4 dark_text_color{0.1f, 0.1f, 0.12f, 1};

constexpr const char* title_text = "Tiptoe";
constexpr const char* interstitial_text = "Tiptoe \xE2\x80\x94 play the next level!";
constexpr const char* video_text = "Watch to the end for your reward";

SceneObject* widget(SceneObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size) {
    SceneObject* o = engine().create_object(name, parent);
    // Copied from the parent, so a whole tree stays on the layer of its root.
    o->layer = parent->layer;
    add_rect(o, anchor, pos, size);
    return o;
}

Image* add_image(SceneObject* o, vec4 color, bool hit = true) {
    auto* img = o->add_component<Image>();
    img->color = color;
    img->raycast_target = hit;
    return img;
}

Text* add_text(SceneObject* parent, const std::string& name, vec2 pos, vec2 size, float font, vec4 color) {
    auto* t = widget(parent, name, {0.5f, 0.5f}, pos, size)->add_component<Text>();
    t->font_size = font;
    t->color = color;
    return t;
}

// Seconds shown as whole seconds still to wait ("2", "1"), never "0" while some time is left.
std::string whole_seconds(float s) { return std::to_string(std::max(1, int(std::ceil(s - 1e-4f)))); }

// A NaN, infinite or negative step counts as no time. One NaN added to play_seconds_ or progress_
// would otherwise stay there for good.
float sane(float dt) { return std::isfinite(dt) && dt > 0 ? dt : 0.0f; }

// "12", or "2.5" for a figure with a fraction.
std::string seconds_text(double s) {
    char buf[32];
    // Cuts to tenths instead of rounding, so 29.96 reads "29.9" and does not look like a limit of
    // 30 already reached. The small addition absorbs float error: a float 0.7 times ten is
    // 6.9999999 and would otherwise be cut to 0.6.
    const double tenths = std::floor(s * 10 + 1e-6) / 10;
    std::snprintf(buf, sizeof buf, tenths == std::floor(tenths) ? "%.0f" : "%.1f", tenths);
    return buf;
}

// Objects of the current engine only: a tree left from another engine is never touched.
bool ours(const SceneObject* o) {
    if (!Engine::has_current() || !o) return false;
    const Engine& e = Engine::current();
    return o->scene() == &e.persistent_scene() || o->scene() == &e.active_scene();
}

// An object already asked to be destroyed counts as gone even while its reference still tests
// true, so callers neither reuse it nor destroy it again.
bool intact(const Ref<SceneObject>& o) { return o && !o->destroy_requested() && ours(o.get()); }
template <class T>
bool intact(const Ref<T>& c) {
    return c && !c->destroy_requested() && ours(&c->object());
}

}  // namespace

// ---- Ad-network interstitials

struct HouseAds::Network : Interstitial {
    // Null once the service has been destroyed, because the caller owns this object and may keep
    // it longer. The calls open to the caller check it first.
    HouseAds* owner;
    std::string ad_unit_id;
    float load_left = -1;  // < 0: no load running
    bool loaded = false;

    // Joins the owner's list so that HouseAds::step() reaches it. The list holds bare pointers, so
    // the destructor has to take this one out again.
    Network(HouseAds* o, std::string id) : owner(o), ad_unit_id(std::move(id)) { owner->network_.push_back(this); }
    ~Network() override {
        if (owner) std::erase(owner->network_, this);
    }
    // A second load while one runs, or while loaded, changes nothing.
    void load(const AdRequest&) override {
        if (!owner) {
            log_error("[ads] interstitial load: its ad service is gone");
            return;
        }
        if (loaded || load_left >= 0) return;
        // Clamped because a value below 0 means that no load is running. A length of 0 still
        // finishes only at the next step, not inside this call.
        load_left = std::max(0.0f, owner->timings_.network_load);
    }
    // A capped network has no fill to give, however long ago the load finished.
    bool is_loaded() const override { return loaded && owner && !owner->decline_interstitial(); }
    // Consumes the load; refused (and kept) while another card is up or the caps decline one.
    void show() override {
        if (!loaded || !owner) return;
        if (owner->card_showing()) {
            log_error("[ads] interstitial show: a card is already up");
            return;
        }
        // show_interstitial() makes the same two checks, but by then the load would be spent.
        // Making them here first keeps it for a later try.
        if (owner->decline_interstitial()) return;
        loaded = false;
        owner->show_interstitial({});
    }
    void step(float dt) {
        if (load_left < 0) return;
        // With a load of 1.0 s and steps of 0.4 s, 0.6 and then 0.2 are left, and the third step
        // goes below 0 and marks it loaded.
        load_left -= dt;
        if (load_left <= 0) {
            load_left = -1;
            loaded = true;
        }
    }
};

std::unique_ptr<Interstitial> HouseAds::create_interstitial(const std::string& ad_unit_id) {
    if (ad_unit_id.empty()) log_error("[ads] create_interstitial: empty ad-unit id");
    // An empty id is logged but still gets a working interstitial. The caller owns the result;
    // network_ only points at it.
    return std::make_unique<Network>(this, ad_unit_id);
}

HouseAds::~HouseAds() {
    // Cuts the back pointers, so an interstitial that outlives the service refuses to load or
    // show, and its destructor leaves network_ alone.
    for (auto* n : network_) n->owner = nullptr;
    // The Close listener points at us: the tree goes with us.
    if (intact(card_root_)) engine().destroy(card_root_.get());
    if (intact(banner_root_)) engine().destroy(banner_root_.get());
}

// ---- The service

void HouseAds::initialize() {
    if (initialized_) return;
    initialized_ = true;
    video_loaded_ = false;
    video_load_left_ = std::max(0.0f, timings_.video_load);
}

// A refusal runs `closed` before this call returns, while a card that did open has it run from a
// later update(). Callers have to cope with both.
void HouseAds::show_interstitial(std::function<void()> closed) {
    if (card_showing() || !Engine::has_current()) {
        log_error(card_showing() ? "[ads] show_interstitial: a card is already up"
                                 : "[ads] show_interstitial: no engine");
        if (closed) closed();
        return;
    }
    if (decline_interstitial()) {
        if (closed) closed();
        return;
    }
    // Stored only after every refusal has returned: until then on_closed_ may still belong to the
    // card that is up.
    on_closed_ = std::move(closed);
    open_card(CardKind::interstitial);
}

void HouseAds::show_rewarded_video(RewardCallback done) {
    const char* refusal = card_showing()                   ? "a card is already up"
                          : !is_rewarded_video_available() ? "no video loaded"
                          : !Engine::has_current()         ? "no engine"
                                                           : nullptr;
    if (refusal) {
        log_error(std::string("[ads] show_rewarded_video: ") + refusal);
        if (done) done(false, advertiser);
        return;
    }
    // The video is spent on opening, not on completion, so closing it early uses it up too. The
    // next load starts in close_card().
    video_loaded_ = false;
    on_reward_ = std::move(done);
    open_card(CardKind::video);
}

void HouseAds::show_banner(BannerPosition position, BannerType type) {
    if (!Engine::has_current()) {
        log_error("[ads] show_banner: no engine");
        return;
    }
    // Recorded before the tree is built: build_banner() hides a new tree while this flag is off,
    // and step() needs all three values to restore a lost banner.
    banner_shown_ = true;
    banner_position_ = position;
    banner_type_ = type;
    if (!banner_intact()) build_banner();
    place_banner();
    banner_root_->set_active(true);
}

void HouseAds::hide_banner() {
    // Clearing the flag also keeps step() from rebuilding the banner if its tree is lost.
    banner_shown_ = false;
    if (intact(banner_root_)) banner_root_->set_active(false);
}

std::string HouseAds::interstitial_cap() const {
    if (!Engine::has_current()) return {};
    const Settings& caps = Engine::current().settings();
    // With a limit of 60 and 42.37 s played, the reason reads "42.3 s into play, none before 60
    // s". Reaching the limit exactly is enough to pass.
    if (play_seconds_ < caps.interstitial_first_after)
        return seconds_text(play_seconds_) + " s into play, none before " +
               seconds_text(caps.interstitial_first_after) + " s";
    // Below 0 until a first card has closed, so the gap does not hold back the first one. A closed
    // video starts the gap just as an interstitial does.
    if (since_close_ >= 0 && since_close_ < caps.interstitial_min_gap)
        return seconds_text(since_close_) + " s since the last card closed, none within " +
               seconds_text(caps.interstitial_min_gap) + " s";
    return {};
}

bool HouseAds::decline_interstitial() const {
    std::string why = interstitial_cap();
    if (why.empty()) return false;
    log_info("[ads] interstitial declined: " + why);
    return true;
}

bool HouseAds::card_opened_this_frame() const {
    return card_showing() && Engine::has_current() && Engine::current().time().frame == opened_frame_;
}

float HouseAds::video_progress() const {
    if (card_ != CardKind::video) return 0;
    // A length of 0 would divide by zero, so it reads as a full bar. At 2 s of a 5 s video the
    // result is 0.4.
    return timings_.video_length > 0 ? std::min(1.0f, progress_ / timings_.video_length) : 1.0f;
}

void HouseAds::update(float real_dt) {
    // The engine may call us once as the service and once as the network client.
    if (Engine::has_current()) {
        uint64_t frame = engine().time().frame;
        // last_frame_ starts at 0, so without stepped_once_ a first call in frame 0 would be taken
        // for a repeat and skipped.
        if (stepped_once_ && frame == last_frame_) return;
        stepped_once_ = true;
        last_frame_ = frame;
        // Callbacks wait until the frame after the close. When this returns false the service no
        // longer exists, so no member may be touched on the way out.
        if (frame > closed_frame_ && !run_after_close()) return;
    } else if (!run_after_close()) {
        return;
    }
    // Comes after the callbacks, so a card opened by one of them already counts this frame: a 2.0
    // s countdown with a step of 0.1 s stands at 1.9 on return, if the game has focus.
    step(sane(real_dt));
}

bool HouseAds::run_after_close() {
    // Moved to a local first, so callbacks added during the loop wait for a later run, and the
    // list being walked survives a callback that destroys the service.
    auto calls = std::move(after_close_);
    after_close_.clear();
    std::weak_ptr<int> alive = alive_;
    for (auto& call : calls) {
        call();
        if (alive.expired()) return false;  // a callback may end the service
    }
    return true;
}

void HouseAds::step(float dt) {
    const bool focused = !Engine::has_current() || engine().focused();
    if (focused && card_ == CardKind::none) play_seconds_ += dt;
    // Unlike play_seconds_, this also runs without focus and while a card is up.
    if (since_close_ >= 0) since_close_ += dt;
    if (video_load_left_ >= 0) {
        video_load_left_ -= dt;
        if (video_load_left_ <= 0) {
            video_load_left_ = -1;
            video_loaded_ = true;
        }
    }
    for (auto* n : std::vector<Network*>(network_)) n->step(dt);

    // A tree also counts as lost when another engine has become the current one; the banner then
    // returns here without a new show_banner().
    if (banner_shown_ && !banner_intact() && Engine::has_current()) {
        build_banner();
        place_banner();
    }

    if (card_ == CardKind::none) return;
    if (!Engine::has_current()) return;
    // countdown_ and progress_ live in the service, so a rebuilt card carries on where the lost
    // one stopped. build_card() leaves its root inactive, hence the activation here.
    if (!card_intact()) {
        build_card();
        card_root_->set_active(true);
    }
    // Nobody is watching: the countdown and the video wait for the player to come back.
    paused_look_ = !focused;
    if (!focused) {
        refresh_card();
        return;
    }
    if (card_ == CardKind::interstitial) {
        // Stops at 0 and leaves the card up: an interstitial waits for the Close button, while a
        // video closes itself at its end.
        countdown_ = std::max(0.0f, countdown_ - dt);
    } else {
        progress_ += dt;
        if (progress_ >= timings_.video_length) {
            close_card(true);
            // Returns at once, because card_ is now none and refresh_card() would fill the hidden
            // tree with the interstitial's look.
            return;
        }
    }
    refresh_card();
}

// ---- Cards

void HouseAds::open_card(CardKind kind) {
    // Callers have already made sure that an engine exists and no card is up. build_card() needs
    // the first, and the second keeps a running card's state from being overwritten.
    if (!card_intact()) build_card();
    card_ = kind;
    opened_frame_ = Engine::has_current() ? engine().time().frame : 0;
    paused_look_ = Engine::has_current() && !engine().focused();
    // Only an interstitial holds back its Close button; a video can be closed from the start, at
    // the cost of the reward.
    countdown_ = kind == CardKind::interstitial ? std::max(0.0f, timings_.close_countdown) : 0.0f;
    progress_ = 0;
    // Needs card_, paused_look_ and the clocks set above, and runs before the root is activated,
    // so the previous card's texts do not show.
    refresh_card();
    card_root_->set_active(true);
}

void HouseAds::close_card(bool completed) {
    CardKind kind = card_;
    // A second close finds no card and does nothing, so a callback is not queued twice.
    if (kind == CardKind::none) return;
    card_ = CardKind::none;
    countdown_ = 0;
    progress_ = 0;
    since_close_ = 0;
    // Hidden, not destroyed: the next open_card() uses the same tree again.
    if (intact(card_root_)) card_root_->set_active(false);
    // The callback waits for the next frame, when the game runs again; it may open the next card.
    closed_frame_ = Engine::has_current() ? engine().time().frame : 0;
    if (kind == CardKind::video) {
        video_load_left_ = std::max(0.0f, timings_.video_load);
        auto done = std::move(on_reward_);
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
        on_reward_ = {};
        if (done) after_close_.push_back([done = std::move(done), completed] { done(completed, advertiser); });
    } else {
        auto closed = std::move(on_closed_);
        on_closed_ = {};
        if (closed) after_close_.push_back(std::move(closed));
    }
}

void HouseAds::refresh_card() {
    if (!card_intact()) return;
    bool video = card_ == CardKind::video;
    card_body_->text = video ? video_text : interstitial_text;
    card_bar_->set_active(video);
    card_fill_->set_fill_amount(video_progress());
    if (video) {
        // Rounds up: at 1.2 s of a 5 s video 3.8 s remain, shown as "Reward in 4".
        card_countdown_->text = "Reward in " + whole_seconds(timings_.video_length - progress_);
        card_close_->interactable = true;
    } else {
        card_countdown_->text = countdown_ > 0 ? "Close in " + whole_seconds(countdown_) : "";
        card_close_->interactable = countdown_ <= 0;
    }
    // Comes last so that it replaces either countdown text. The Close button keeps the state set
    // above.
    if (paused_look_) card_countdown_->text = "Paused";
}

bool HouseAds::card_intact() const {
    // One lost widget is enough to have the whole tree rebuilt, so code that has seen true here
    // can use each of these references without a check of its own.
    return intact(card_root_) && intact(card_title_) && intact(card_body_) && intact(card_countdown_) &&
           intact(card_bar_) && intact(card_fill_) && intact(card_close_);
}

void HouseAds::build_card() {
    // Whatever is left of a damaged tree goes, so "AdCard/Close" names one button.
    if (intact(card_root_)) engine().destroy(card_root_.get());

    SceneObject* root = make_canvas("AdCard", {1920, 1080}, card_sort_order);
    root->get_component<Canvas>()->takes_all_input = true;
    root->set_active(false);

    SceneObject* backdrop = engine().create_object("Backdrop", root);
    backdrop->layer = root->layer;
    auto* backdrop_rect = backdrop->add_component<RectWidget>();
    backdrop_rect->stretch();
    backdrop_rect->bleed = true;
    add_image(backdrop, backdrop_color);  // catches every tap that misses the button

    card_title_ = add_text(root, "Title", {0, 260}, {1400, 140}, 110, accent_color);
    card_title_->text = title_text;
    card_body_ = add_text(root, "Body", {0, 100}, {1600, 100}, 56, text_color);
    card_countdown_ = add_text(root, "Countdown", {0, -160}, {800, 70}, 40, text_color);

    SceneObject* bar = widget(root, "Bar", {0.5f, 0.5f}, {0, -60}, {1000, 44});
    add_image(bar, bar_color, false);
    // A child of the bar, so refresh_card() hides both by switching off the bar alone.
    SceneObject* fill = engine().create_object("Fill", bar);
    fill->layer = root->layer;
    fill->add_component<RectWidget>()->stretch();
    card_fill_ = add_image(fill, accent_color, false);
    card_fill_->filled = true;
    card_bar_ = bar;

    // Thumb-sized on a phone: 150 units are 50 CSS px on a 360 px tall screen.
    SceneObject* close = widget(root, "Close", {0.5f, 0}, {0, 170}, {420, 150});
    add_image(close, accent_color)->corner_px = 24;
    card_close_ = close->add_component<Button>();
    // Held weakly, because the destructor leaves a tree from another engine alone and its button
    // may outlive the service.
    std::weak_ptr<int> alive = alive_;
    card_close_->on_click.add_scene_listener([this, alive] {
        // Has to come first: once the service is gone, reading card_ through `this` would touch
        // freed memory.
        if (alive.expired()) return;
        // The flag can be flipped by hand; the countdown still holds.
        if (card_ == CardKind::interstitial && countdown_ > 0) return;
        // For a video, false tells the caller that no reward is due; for an interstitial the value
        // is not used.
        close_card(false);
    });
    add_text(close, "Label", {0, 0}, {400, 110}, 52, dark_text_color)->text = "Close";
    add_pad_shortcut(close, PadButton::b);  // B closes, as it closes the game's own panels

    engine().keep_across_loads(root);
    card_root_ = root;
}

// ---- Banner

bool HouseAds::banner_intact() const { return intact(banner_root_) && intact(banner_strip_); }

void HouseAds::build_banner() {
    if (intact(banner_root_)) engine().destroy(banner_root_.get());
    SceneObject* root = make_canvas("AdBanner", {1920, 1080}, banner_sort_order);
    SceneObject* strip = engine().create_object("Strip", root);
    strip->layer = root->layer;
    strip->add_component<RectWidget>();
    add_image(strip, bar_color);  // a tap on the banner does not fall through to the game
    // A house banner advertises the game itself: a tap opens its store page.
    // A tap, not a button: the pad's focus ring stays on the game's own controls.
    strip->add_component<PointerArea>()->up.push_back([](const PointerEvent& e) {
        // A canceled press does not open the store. The listener captures nothing, so unlike the
        // Close listener it needs no check that the service still lives.
        if (!e.canceled) engine().device().open_link(Link::store_page);
    });
    SceneObject* label = engine().create_object("Label", strip);
    label->layer = root->layer;
    label->add_component<RectWidget>()->stretch();
    auto* text = label->add_component<Text>();
    text->text = "Tiptoe \xE2\x80\x94 new levels every week";
    text->font_size = 40;
    text->color = text_color;
    engine().keep_across_loads(root);
    banner_root_ = root;
    banner_strip_ = strip;
    if (!banner_shown_) root->set_active(false);
}

void HouseAds::place_banner() {
    if (!banner_intact()) return;
    auto* r = banner_strip_->get_component<RectWidget>();
    // Used for both anchors and the pivot, so the strip hangs from the top edge at 1 and stands on
    // the bottom edge at 0.
    float y = banner_position_ == BannerPosition::top ? 1.0f : 0.0f;
    bool smart = banner_type_ == BannerType::smart_banner;
    // A smart banner spans the width; a plain one is a fixed strip in the middle.
    r->anchor_min = {smart ? 0.0f : 0.5f, y};
    r->anchor_max = {smart ? 1.0f : 0.5f, y};
    r->pivot = {0.5f, y};
    r->anchored_position = {0, 0};
    // Width is added to the span between the anchors: 0 keeps a smart banner at full width, while
    // a plain one has no span and gets 1100 units, from 410 to 1510 on a canvas 1920 wide.
    r->size_delta = {smart ? 0.0f : 1100.0f, 110};
}

}  // namespace plat

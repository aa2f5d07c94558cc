#include "soak/soak.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ads/Implementation.h"
#include "backend/headless/sim.h"
#include "platform/store_file.h"
#include "run/canvasmanager.h"
#include "soak/player.h"

namespace soak {

namespace fs = std::filesystem;
using plat::vec2;

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr long kStuckFrames = 36000;  // ten minutes with nothing a player could touch

// splitmix64: the same numbers from the same seed on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 0 ? 0 : int(next() % uint64_t(n)); }
    float unit() { return float(next() >> 40) / float(1ull << 24); }  // 0..1
    float signed_unit() { return unit() * 2 - 1; }

private:
    uint64_t s_;
};

// The house ads, with completed rewarded videos counted: a reward is one of the few reasons cash
// may grow.
class WatchedAds : public plat::AdService, public plat::AdNetworkClient {
public:
    explicit WatchedAds(std::shared_ptr<plat::HouseAds> inner) : inner_(std::move(inner)) {}
    int completed = 0;

    void initialize() override { inner_->initialize(); }
    void show_interstitial(std::function<void()> closed) override { inner_->show_interstitial(std::move(closed)); }
    void show_rewarded_video(plat::RewardCallback done) override {
        inner_->show_rewarded_video([this, done = std::move(done)](bool ok, const std::string& who) {
            if (ok) ++completed;
            if (done) done(ok, who);
        });
    }
    void show_banner(plat::BannerPosition p, plat::BannerType t) override { inner_->show_banner(p, t); }
    void hide_banner() override { inner_->hide_banner(); }
    bool is_rewarded_video_available() override { return inner_->is_rewarded_video_available(); }
    bool card_showing() const override { return inner_->card_showing(); }
    void update(float real_dt) override { inner_->update(real_dt); }
    std::unique_ptr<plat::Interstitial> create_interstitial(const std::string& id) override {
        return inner_->create_interstitial(id);
    }

private:
    std::shared_ptr<plat::HouseAds> inner_;
};

bool menu_changer_target(const std::string& scene) {
    return scene == "01_Start_Menu" || scene == "02_Levels_Menu" || scene.find("_level") != std::string::npos;
}

// The star prize a win of `stars` adds on top of the win prize.
int star_prize(int win_prize, int stars) {
    switch (stars) {
        case 3: return win_prize;
        case 2: return win_prize / 2;
        case 1: return win_prize / 3;
        default: return win_prize / 5;
    }
}

std::string describe(vec2 p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f %.0f", p.x, p.y);
    return buf;
}

class Soak {
public:
    Soak(const Options& o, Report& r) : opt_(o), report_(r), rng_(o.seed) {}

    void run() {
        plat::log().clear();
        plat::log().set_echo(nullptr);
        plat::Engine engine;
        engine_ = &engine;
        engine.set_time_scale(1);
        auto house = std::make_shared<plat::HouseAds>();
        ads_ = std::make_shared<WatchedAds>(house);
        std::error_code ec;
        fs::create_directories(opt_.store_dir, ec);
        for (const auto& entry : fs::directory_iterator(opt_.store_dir, ec))
            if (entry.path().filename().string().rfind("progress", 0) == 0) fs::remove(entry.path(), ec);
        path_ = (fs::path(opt_.store_dir) / "progress").string();
        auto store = std::make_unique<plat::FileStore>(path_);
        store->load();
        install_game(engine, std::move(store), ads_, house);
        engine.set_ad_network(ads_);  // one object stepped once a frame
        set_up_progress();
        engine.load_scene_now(0);
        scene_ = engine.active_scene().name;
        report_.visits[scene_]++;

        std::atomic<long> progress{0};
        std::atomic<bool> done{false};
        std::thread watchdog([&] {
            long seen = -1;
            int still = 0;
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                long now = progress;
                still = now == seen ? still + 1 : 0;
                seen = now;
                if (still >= opt_.watchdog_seconds * 4) {
                    std::fprintf(stderr, "soak: seed %llu: frame %ld has run for over %d s\n",
                                 (unsigned long long)opt_.seed, now, opt_.watchdog_seconds);
                    std::abort();
                }
            }
        });

        for (frame_ = 0; frame_ < opt_.frames && report_.ok(); ++frame_) {
            step();
            progress = frame_;
        }
        done = true;
        watchdog.join();
        report_.frames = frame_;
        report_.hash = plat::sim::Runner::state_hash(engine);
        engine_ = nullptr;
    }

private:
    enum class Hand { idle, tapping, dragging };

    void fail(const std::string& what) {
        if (!report_.ok()) return;
        std::ostringstream s;
        s << "seed " << opt_.seed << ", frame " << frame_ << ", scene " << engine_->active_scene().name << ": "
          << what << "\n  last actions:";
        for (auto& a : recent_) s << "\n    " << a;
        report_.failure = s.str();
    }
    void note(const std::string& action) {
        recent_.push_back("frame " + std::to_string(frame_) + ": " + action);
        if (recent_.size() > 12) recent_.pop_front();
    }

    // Every level open and enough cash to buy a character: the soak roams the whole game.
    void set_up_progress() {
        for (int index = 3; index < 3 + 15; ++index) engine_->store().set("Level" + std::to_string(index), 1);
        engine_->store().set("cash", 2000);
    }

    // ---- The player

    void plan_hand() {
        plat::Engine& e = *engine_;
        if (hand_ == Hand::tapping) {
            fingers_.up(0);
            hand_ = Hand::idle;
            hand_frames_ = rng_.below(20);
            return;
        }
        if (hand_ == Hand::dragging) {
            if (--hand_frames_ > 0) {
                fingers_.move(0, drag_at_ + drag_step_ * float(drag_total_ - hand_frames_));
            } else {
                fingers_.up(0);
                hand_ = Hand::idle;
                hand_frames_ = rng_.below(20);
            }
            return;
        }
        if (hand_frames_-- > 0) return;
        const int r = rng_.below(100);
        const vec2 screen = e.input().screen_size();
        if (r < 50) {
            auto buttons = pressable_buttons(e);
            if (buttons.empty()) {
                hand_frames_ = 30;
                return;
            }
            plat::Button* b = buttons[size_t(rng_.below(int(buttons.size())))];
            const vec2 at = b->get_component<plat::RectWidget>()->screen_rect().center();
            note("tap " + b->object().path());
            ++report_.presses;
            fingers_.down(0, at);
            hand_ = Hand::tapping;
        } else if (r < 65) {
            auto areas = touch_areas();
            if (areas.empty()) {
                hand_frames_ = 10;
                return;
            }
            plat::Component* c = areas[size_t(rng_.below(int(areas.size())))];
            drag_at_ = c->get_component<plat::RectWidget>()->screen_rect().center();
            drag_total_ = hand_frames_ = 1 + rng_.below(12);
            const vec2 delta{rng_.signed_unit() * screen.x * 0.4f, rng_.signed_unit() * screen.y * 0.4f};
            drag_step_ = delta / float(drag_total_);
            note("drag " + c->object().path() + " by " + describe(delta));
            fingers_.down(0, drag_at_);
            hand_ = Hand::dragging;
        } else if (r < 75) {
            const vec2 at{rng_.unit() * screen.x, rng_.unit() * screen.y};
            note("tap at " + describe(at));
            fingers_.down(0, at);
            hand_ = Hand::tapping;
        } else {
            hand_frames_ = rng_.below(10) == 0 ? 300 + rng_.below(900) : 1 + rng_.below(90);
        }
    }

    // Touch areas and sliders a finger could land on now.
    std::vector<plat::Component*> touch_areas() {
        std::vector<plat::Component*> out;
        for (plat::Component* c : engine_->find_all<plat::Component>()) {
            if (!dynamic_cast<plat::PointerHandler*>(c) || dynamic_cast<plat::Button*>(c) || !c->live()) continue;
            auto* rect = c->get_component<plat::RectWidget>();
            if (rect && !is_quit(c->object().path()) && lands_on(*engine_, &c->object(), rect->screen_rect().center()))
                out.push_back(c);
        }
        return out;
    }

    void plan_stick() {
        if (fingers_.is_down(1)) {
            if (--stick_frames_ <= 0) {
                fingers_.up(1);
                return;
            }
            if (auto* s = touchable_stick(*engine_); s && (stick_frames_ % 45 == 0 || !stick_aimed_)) {
                fingers_.move(1, s->screen_point_for({rng_.signed_unit(), rng_.signed_unit()}));
                stick_aimed_ = true;
            }
            return;
        }
        if (rng_.below(40) != 0) return;
        if (auto* s = touchable_stick(*engine_)) {
            note("hold the stick");
            fingers_.down(1, s->get_component<plat::RectWidget>()->screen_rect().center());
            stick_frames_ = 20 + rng_.below(400);
            stick_aimed_ = false;
        }
    }

    // ---- One frame and the rules

    void step() {
        plat::Engine& e = *engine_;
        plan_hand();
        plan_stick();
        fingers_.feed(e.input());
        const int cash_before = e.store().get("cash", 0);
        const int rewards_before = ads_->completed;
        try {
            e.frame(kDt);
        } catch (const std::exception& ex) {
            fail(std::string("the frame threw: ") + ex.what());
            return;
        } catch (...) {
            fail("the frame threw");
            return;
        }
        fingers_.after_frame();
        check(cash_before, ads_->completed - rewards_before);
        plat::log().clear();
    }

    void check(int cash_before, int rewards) {
        plat::Engine& e = *engine_;
        bool check_file = frame_ % 30 == 0;

        // Entering a scene.
        const std::string scene = e.active_scene().name;
        if (scene != scene_) {
            scene_ = scene;
            report_.visits[scene]++;
            wins_here_ = 0;
            no_controls_ = 0;
            check_file = true;
            if (opt_.verbose) std::printf("soak: frame %ld: %s\n", frame_, scene.c_str());
            if (menu_changer_target(scene) && e.time().scale != 1.0f)
                return fail("entered " + scene + " with the time scale at " + std::to_string(e.time().scale));
        }

        // What this frame's log says happened.
        int win_stars = -1, wins = 0;
        bool bought = false, reset = false;
        for (const auto& line : e.log().lines()) {
            if (line.text.rfind("SetStars: ", 0) == 0) {
                ++wins;
                win_stars = std::atoi(line.text.c_str() + 10);
            }
            if (line.text.find("OnBuySuccessfull") != std::string::npos) bought = true;
            if (line.text.find("All Prefs Deleted") != std::string::npos) reset = true;
            if (line.level == plat::LogLevel::error) report_.error_lines[line.text.substr(0, 160)]++;
        }

        // Cash changes only at a purchase, a reward or a win, and a win pays once.
        const int cash = e.store().get("cash", 0);
        const long long delta = (long long)cash - cash_before;
        if (delta != 0) check_file = true;
        report_.rewards += rewards;
        if (reset) {
            ++report_.resets;
            if (e.store().has("cash") && cash != 0) return fail("a reset left cash at " + std::to_string(cash));
            set_up_progress();
        } else {
            if (wins) {
                report_.wins += wins;
                if (wins_here_ + wins > 1) return fail("a second win in one visit of the level");
                wins_here_ += wins;
                if (e.time().scale != 0.0f) return fail("the game runs on after a win");
            }
            if (delta < 0) {
                if (!bought) return fail("cash fell by " + std::to_string(-delta) + " without a purchase");
                ++report_.purchases;
            } else if (delta > 0) {
                const long long room = (long long)INT_MAX - cash_before;
                const long long reward = std::min<long long>((long long)rewards * Implementation::reward_cash, room);
                bool explained = delta == reward && !wins;
                if (wins) {
                    auto* cm = e.find_first<canvasmanager>(true);
                    const int w = cm ? cm->WinCashPrize : 0;
                    const long long p = star_prize(w, win_stars);
                    // Through GameComplete the win prize once, through Winmethod twice; each with the stars'.
                    explained = delta == reward + w + p || delta == reward + 2LL * w + p;
                }
                if (!explained)
                    return fail("cash rose by " + std::to_string(delta) + " with " + std::to_string(rewards) +
                                " reward(s) and " + std::to_string(wins) + " win(s)");
            } else if (wins) {
                return fail("a win paid nothing");
            }
        }
        if (cash < 0) return fail("cash is negative: " + std::to_string(cash));
        if (e.store().get("currentCoins", 0) < 0) return fail("the pet's coins are negative");

        // The progress file always verifies and holds what the game holds.
        if (check_file && !e.store().dirty()) {
            std::ifstream in(path_, std::ios::binary);
            if (!in) {
                if (!e.store().values().empty()) return fail("no progress file at " + path_);
            } else {
                std::stringstream bytes;
                bytes << in.rdbuf();
                std::string why;
                auto values = plat::FileStore::parse(bytes.str(), &why);
                if (!values) return fail("the progress file does not verify: " + why);
                if (*values != e.store().values()) return fail("the progress file differs from the game's store");
            }
        }

        if (frame_ % 60 == 0) {
            // Nothing has wandered off to infinity.
            for (const plat::Scene* s : {&e.active_scene(), &e.persistent_scene()})
                for (const auto& o : s->objects()) {
                    const plat::vec3 p = o->position();
                    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                        return fail("'" + o->path() + "' is at a position that is not a number");
                }
            // A scene with nothing to touch for long traps the player.
            const bool controls = !pressable_buttons(e).empty() || touchable_stick(e) || !touch_areas().empty();
            no_controls_ = controls ? 0 : no_controls_ + 60;
            if (no_controls_ >= kStuckFrames) return fail("nothing a player could touch for ten minutes");
        }
    }

    const Options& opt_;
    Report& report_;
    Rng rng_;
    plat::Engine* engine_ = nullptr;
    std::shared_ptr<WatchedAds> ads_;
    std::string path_;
    Fingers fingers_;
    long frame_ = 0;
    std::string scene_;
    int wins_here_ = 0;
    long no_controls_ = 0;
    std::deque<std::string> recent_;

    Hand hand_ = Hand::idle;
    int hand_frames_ = 0;
    vec2 drag_at_{0, 0}, drag_step_{0, 0};
    int drag_total_ = 0;
    int stick_frames_ = 0;
    bool stick_aimed_ = false;
};

}  // namespace

std::string Report::summary() const {
    std::ostringstream s;
    s << frames << " frames, " << presses << " presses, " << wins << " wins, " << purchases << " purchases, "
      << rewards << " rewards, " << resets << " resets; " << visits.size() << " scenes:";
    for (auto& [name, n] : visits) s << " " << name << " x" << n;
    if (!error_lines.empty()) {
        s << "\nerror lines:";
        for (auto& [text, n] : error_lines) s << "\n  " << n << " x " << text;
    }
    return s.str();
}

Report run(const Options& options) {
    Report report;
    Soak(options, report).run();
    return report;
}

}  // namespace soak

#include "soak/soak.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <set>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include "menus/Implementation.h"
#include "backend/headless/sim.h"
#include "levels/ButelTargets.h"
#include "levels/Coach.h"
#include "levels/Butels.h"
#include "levels/Enemy.h"
#include "levels/Gun.h"
#include "levels/PlayerController.h"
#include "levels/PlayerController2.h"
#include "levels/interact_script.h"
#include "platform/camera/camera.h"
#include "platform/character/third_person_controller.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/path.h"
#include "backend/posix/store_file.h"
#include "run/canvasmanager.h"
#include "soak/player.h"
#include "scenes/game_setup.h"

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

// Buttons that lead into a level and on through it: play, a level, skip the tour, retry, next.
bool onward_button(const std::string& name) {
    for (const char* n : {"Play", "Skip", "Retry", "Next", "Resume", "Close"})
        if (name == n) return true;
    return name.rfind("Level", 0) == 0 && name.size() > 5 && std::isdigit(static_cast<unsigned char>(name[5]));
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
        scenes::install_game(engine, {.store = std::move(store), .ads = ads_, .house_ads = house, .first_scene = -1});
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

    // Every level open and enough cash to buy a character: the soak roams the whole game. Steered,
    // cash starts a few wins below the largest, so the pay-outs meet their ceiling.
    void set_up_progress() {
        for (int index = 3; index < 3 + 15; ++index) engine_->store().set("Level" + std::to_string(index), 1);
        engine_->store().set("cash", opt_.steer ? INT_MAX - 200 : 2000);
    }

    // ---- Steering toward the goal (Options::steer)

    // The player in a level scene, or null.
    plat::SceneObject* player() {
        auto* c = engine_->find_first<plat::ThirdPersonController>();
        return c && c->live() ? &c->object() : nullptr;
    }
    bool holding_butel() {
        if (auto* p = engine_->find_first<PlayerController>(); p && p->live()) return p->holdingButel();
        if (auto* p = engine_->find_first<PlayerController2>(); p && p->live()) return p->holdingButel();
        return false;
    }
    // Where the level wants the player next: what to pick up or use first, then the stand or the
    // way out; the nearest of those not yet used in this visit.
    plat::SceneObject* current_goal(plat::SceneObject* me) {
        std::vector<plat::SceneObject*> first, then;
        const bool holding = holding_butel();
        for (Interactable* i : engine_->find_all<Interactable>()) {
            plat::SceneObject* o = &i->object();
            if (!i->live() || used_.count(o)) continue;
            if (dynamic_cast<ButelTargets*>(i)) (holding ? first : then).push_back(o);
            else if (!holding && (dynamic_cast<Butels*>(i) || dynamic_cast<Gun*>(i) || dynamic_cast<interact_script*>(i)))
                first.push_back(o);
        }
        for (const plat::Scene* sc : {&engine_->active_scene()})
            for (const auto& o : sc->objects())
                if (o->name.rfind("Exit", 0) == 0 && o->active_in_hierarchy()) then.push_back(o.get());
        auto nearest = [&](const std::vector<plat::SceneObject*>& list) -> plat::SceneObject* {
            plat::SceneObject* best = nullptr;
            float best_d = 0;
            for (plat::SceneObject* o : list) {
                const float d = glm::distance(o->position(), me->position());
                if (!best || d < best_d) best = o, best_d = d;
            }
            return best;
        };
        if (plat::SceneObject* g = nearest(first)) return g;
        return nearest(then);
    }
    // The stick value that walks the player toward `goal` along the level's walkable grid.
    std::optional<vec2> stick_toward(plat::SceneObject* me, plat::SceneObject* goal) {
        const plat::NavGrid& grid = plat::navigation().grid();
        plat::vec3 to = goal->position();
        if (grid.width() > 0 && finder_.find_path(grid, me->position(), to, route_) && route_.size() > 1) to = route_[1];
        const plat::vec3 d = to - me->position();
        if (d.x * d.x + d.z * d.z < 1e-4f) return std::nullopt;
        plat::Camera* cam = plat::main_camera();
        const plat::vec3 f = cam ? cam->object().forward() : plat::vec3(0, 0, 1);
        const float angle = std::atan2(d.x, d.z) - std::atan2(f.x, f.z);
        return vec2(std::sin(angle), std::cos(angle));
    }
    // The nearest guard or pursuer, in metres (infinity when none).
    float nearest_threat(plat::SceneObject* me) {
        float best = std::numeric_limits<float>::infinity();
        auto consider = [&](plat::Component* c) {
            if (c->live()) best = std::min(best, glm::distance(c->object().position(), me->position()));
        };
        for (auto* g : engine_->find_all<Enemy>()) consider(g);
        for (auto* g : engine_->find_all<Enemy2>()) consider(g);
        return best;
    }
    bool hidden() {
        auto* p = engine_->find_first<PlayerController>();
        return p && p->live() && p->isHiden;
    }
    // A guard close by: into the box and on inside it, as the first levels teach, out once he is
    // far off or (where the coach speaks) once it says the player is far enough past him. True
    // while this takes the hands.
    bool steer_hide(plat::SceneObject* me) {
        auto* pc = engine_->find_first<PlayerController>();
        if (!pc || !pc->live()) return false;  // the standing guards' levels have no box to hide in
        plat::SceneObject* o = engine_->find("Canvas/Gameplay/Hide");
        auto* b = o ? o->get_component<plat::Button>() : nullptr;
        auto* rect = b ? b->get_component<plat::RectWidget>() : nullptr;
        const bool can_press = b && rect && b->usable() && hand_ == Hand::idle &&
                               lands_on(*engine_, o, rect->screen_rect().center());
        const float threat = nearest_threat(me);
        if (hidden()) {
            hide_wait_ = 0;
            if (hide_frames_ > 0) --hide_frames_;
            const Coach* coach = engine_->find_first<Coach>();
            const bool far_enough = threat >= 9.0f || (coach && (coach->line == Coach::kComeOut || coach->line == Coach::kFrozenFar));
            if (hide_frames_ > 0 || !far_enough) return false;  // creeps on toward the goal
            if (!can_press) return false;
            note("out of the box");
            hide_wait_ = 20;
        } else {
            // A press takes a moment to show; one that changed nothing is not tried again soon.
            if (hide_wait_ > 0) return --hide_wait_ > 300;
            if (threat >= 8.0f || !can_press || rng_.below(100) >= 60) return false;
            note("hide from the guard");
            hide_frames_ = 60 + rng_.below(240);
            hide_wait_ = 320;
        }
        fingers_.up(1);
        fingers_.down(0, rect->screen_rect().center());
        hand_ = Hand::tapping;
        ++report_.presses;
        return true;
    }

    // One frame of the steered player; true when it took the stick this frame.
    bool steer_stick() {
        plat::SceneObject* me = player();
        auto* s = touchable_stick(*engine_);
        if (!me || !s) return false;
        if (steer_hide(me)) return true;
        if (steer_frames_ <= 0) {
            // Episodes: mostly toward the goal, now and then the random hand alone.
            steering_ = rng_.below(100) < 90;
            steer_frames_ = 60 + rng_.below(360);
        }
        --steer_frames_;
        if (!steering_) return false;
        goal_ = current_goal(me);
        if (!goal_) return false;
        const auto value = frame_ % 6 == 0 || !fingers_.is_down(1) ? stick_toward(me, goal_) : last_stick_;
        if (!value) return false;
        last_stick_ = value;
        const vec2 at = s->screen_point_for(*value);
        if (!fingers_.is_down(1)) {
            note("steer toward " + goal_->path());
            fingers_.down(1, s->get_component<plat::RectWidget>()->screen_rect().center());
        } else {
            fingers_.move(1, at);
        }
        stick_frames_ = 30;
        return true;
    }
    // Near the goal with the interact button offered: press it, as a player would.
    bool steer_hand() {
        plat::SceneObject* me = player();
        auto* cm = engine_->find_first<canvasmanager>();
        if (!me || !goal_ || !cm || !cm->buttonIteracteble || hand_ != Hand::idle) return false;
        plat::Button* b = cm->buttonIteracteble.get();
        auto* rect = b->get_component<plat::RectWidget>();
        if (!b->usable() || !rect || glm::distance(goal_->position(), me->position()) > 3.0f) return false;
        const vec2 at = rect->screen_rect().center();
        if (!lands_on(*engine_, &b->object(), at)) return false;
        note("interact at " + goal_->path());
        ++report_.presses;
        // A switch or the gun is used once; a butel and a stand change what the goal is by themselves.
        auto* i = goal_->get_component<Interactable>();
        if (i && !dynamic_cast<Butels*>(i) && !dynamic_cast<ButelTargets*>(i)) used_.insert(goal_);
        fingers_.down(0, at);
        hand_ = Hand::tapping;
        return true;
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
            // Steered, the hand mostly takes the way into a level and on through it, and in a level
            // it seldom presses anything else (home, the shop, the pause) that would stop the run.
            if (opt_.steer && rng_.below(100) < (player() ? 95 : 70)) {
                std::vector<plat::Button*> onward;
                for (plat::Button* b : buttons)
                    if (onward_button(b->object().name)) onward.push_back(b);
                if (onward.empty() && player()) {
                    hand_frames_ = 30;
                    return;
                }
                if (!onward.empty()) buttons = std::move(onward);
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
        const bool steered = opt_.steer && steer_stick();
        // While steered, the hand only presses what the goal asks for; the random hand is back
        // between episodes and wherever the stick is not offered (menus, panels, the intro).
        if (!steered) {
            plan_hand();
            plan_stick();
        } else if (!steer_hand() && hand_ != Hand::idle) {
            plan_hand();  // lets go of a tap or a drag already under way
        }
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
            used_.clear();
            goal_ = nullptr;
            check_file = true;
            if (opt_.verbose) std::printf("soak: frame %ld: %s\n", frame_, scene.c_str());
            if (menu_changer_target(scene) && e.time().scale != 1.0f)
                return fail("entered " + scene + " with the time scale at " + std::to_string(e.time().scale));
        }

        // A level run again (Retry loads the same scene afresh) is a new visit for the win rule.
        if (auto* run = e.find_first<canvasmanager>(true); run && level_run_.get() != run) {
            level_run_ = run;
            wins_here_ = 0;
        }

        // What this frame's log says happened.
        int win_stars = -1, wins = 0, win_methods = 0;
        bool bought = false, reset = false;
        for (const auto& line : e.log().lines()) {
            if (line.text.rfind("SetStars: ", 0) == 0) {
                ++wins;
                win_stars = std::atoi(line.text.c_str() + 10);
            }
            if (line.text == "Win Method!") ++win_methods;
            if (line.text.find("OnBuySuccessfull") != std::string::npos) bought = true;
            if (line.text.find("All Prefs Deleted") != std::string::npos) reset = true;
            if (line.level == plat::LogLevel::error) report_.error_lines[line.text.substr(0, 160)]++;
        }

        // Cash changes only at a purchase, a reward or a win; a win pays once, and every pay-out
        // stops at the largest cash rather than wrapping.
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
            }
            // Win freezes the game when its Winmethod comes, after the win's delay.
            if (win_methods && e.time().scale != 0.0f) return fail("the game runs on after a win");
            if (delta < 0) {
                if (!bought) return fail("cash fell by " + std::to_string(-delta) + " without a purchase");
                ++report_.purchases;
            } else {
                // Win pays the prize and the stars' prize; Winmethod (at once or after its delay) the prize
                // again. A completed video pays cash in the menus and coins in the pet game.
                auto* cm = e.find_first<canvasmanager>(true);
                const long long w = cm ? cm->WinCashPrize : 0;
                long long pays = win_methods * w + (wins ? w + star_prize(int(w), win_stars) : 0);
                auto due_for = [&](long long p) { return std::min<long long>(cash_before + p, INT_MAX) - cash_before; };
                long long due = due_for(pays);
                if (rewards && delta != due) pays += (long long)rewards * Implementation::reward_cash, due = due_for(pays);
                if (delta != due)
                    return fail("cash rose by " + std::to_string(delta) + " where " + std::to_string(rewards) +
                                " reward(s), " + std::to_string(wins) + " win(s) and " + std::to_string(win_methods) +
                                " Winmethod(s) pay " + std::to_string(due));
                if (pays > 0 && due < pays) ++report_.saturated_pay_outs;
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
    plat::Ref<canvasmanager> level_run_;
    // Steering.
    plat::PathFinder finder_;
    std::vector<plat::vec3> route_;
    std::set<plat::SceneObject*> used_;
    plat::SceneObject* goal_ = nullptr;
    std::optional<vec2> last_stick_;
    bool steering_ = false;
    int steer_frames_ = 0;
    int hide_frames_ = 0;
    int hide_wait_ = 0;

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
      << rewards << " rewards, " << resets << " resets, " << saturated_pay_outs << " saturated pay-outs; " << visits.size() << " scenes:";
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

/*
 * Runs one round of catching treats, from Open to a single payout. Open notes where the pet stands
 * and hides the room's controls. While playing_ is set, on_frame spawns, drops and tests the
 * treats, and when time runs out finish turns the catch into coins and shows the result. open_
 * stays set after that, so Collect or a completed video can pay, and close then restores the pet
 * and the controls. falling_ and treats are matched by position: entry i is the state of picture
 * i.
 */
#include "pet/TreatGame.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/ads.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "shell/SoundManager.h"

namespace {

void show(const plat::Ref<plat::SceneObject>& o, bool on) {
    if (o) o->set_active(on);
}

float canvas_scale(const plat::RectWidget& w) {
    const plat::Canvas* c = w.canvas();
    return c ? c->scale_factor() : 1.0f;
}

}  // namespace

void TreatGame::sound(const char* name) {
    if (SoundManager::instance) SoundManager::instance->Play(name);
}

void TreatGame::Open() {
    if (open_ || !player || !field) return;
    open_ = playing_ = true;
    paid_ = false;
    caught_ = coins_ = dropped_ = 0;
    timeLeft_ = duration;
    // The first treat comes after half a second, not after a full spawnEvery.
    untilNext_ = 0.5f;
    // Each game falls its own way, the same from the same start (a replay gives the same game).
    seed_ = seed_ * 1664525u + 1013904223u;
    petStart_ = player->position();
    // Measured once per game. FollowFinger and spawn work from this offset, while the catch test
    // reads the mouth's live position.
    mouthOffset_ = playerMouth ? playerMouth->position() - petStart_ : plat::vec3(0);
    falling_.assign(treats.size(), Falling{});
    for (auto& t : treats)
        if (t) t->object().set_active(false);
    wereShown_.clear();
    for (auto& o : hideWhileOpen) {
        // The state is noted before hiding, so close brings back only what was showing. An empty
        // reference records false, which keeps the two lists in step.
        wereShown_.push_back(o && o->active_self());
        show(o, false);
    }
    show(panel, true);
    show(resultPanel, false);
    show_score();
    sound("whoosh");
    plat::log_info("TreatGame: start");
}

void TreatGame::FollowFinger(plat::vec2 pixel) {
    plat::Camera* cam = plat::main_camera();
    if (!playing_ || !player || !cam || !std::isfinite(pixel.x)) return;
    // The mouth goes under the finger: pixels per world unit sideways where the mouth is now.
    plat::vec3 p = player->position();
    const plat::vec3 mouth = p + mouthOffset_;
    const float a = cam->world_to_screen_point(mouth).x;
    const float per_unit = cam->world_to_screen_point(mouth + plat::vec3(1, 0, 0)).x - a;
    // A tiny scale would make the division below explode, and the negated form refuses NaN as
    // well.
    if (!(std::abs(per_unit) > 1e-3f)) return;
    // Clamped around the starting point, not the current one, so the drags cannot add up past the
    // reach. At 100 pixels per unit, a finger 300 pixels right of the mouth asks for 3 units, and
    // a pet still at its start moves 2.4.
    p.x = petStart_.x + std::clamp(p.x - petStart_.x + (pixel.x - a) / per_unit, -reach, reach);
    player->set_position(p);
}

plat::vec2 TreatGame::mouth_in_field() const {
    plat::Camera* cam = plat::main_camera();
    const plat::SceneObject* mouth = playerMouth ? playerMouth.get() : player.get();
    // A point far below the field: treats drop out at the bottom before reaching it, so nothing is
    // caught.
    if (!cam || !mouth || !field) return {-1e6f, -1e6f};
    const plat::vec3 s = cam->world_to_screen_point(mouth->position());
    // From screen pixels to canvas units from the field's bottom-left, the space the treats fall
    // in.
    return (plat::vec2(s.x, s.y) - field->screen_rect().min) / canvas_scale(*field);
}

void TreatGame::spawn() {
    // Takes the first picture not in use. When all of them are falling, this turn drops nothing.
    for (size_t i = 0; i < falling_.size(); ++i) {
        if (falling_[i].on || !treats[i]) continue;
        seed_ = seed_ * 1664525u + 1013904223u;
        // Only where the pet can go, and not under the screen's edges.
        const plat::vec2 size = field->rect_in_canvas().size();
        // The margin is 200 units, or a quarter of a narrow field: a width of 1000 gives 200 to
        // 800, a width of 600 gives 150 to 450.
        float lo = std::min(200.0f, size.x * 0.25f), hi = size.x - lo;
        if (plat::Camera* cam = plat::main_camera()) {
            const float scale = canvas_scale(*field), left = field->screen_rect().min.x;
            const plat::vec3 mouth = petStart_ + mouthOffset_;
            const float a = (cam->world_to_screen_point(mouth - plat::vec3(reach, 0, 0)).x - left) / scale;
            const float b = (cam->world_to_screen_point(mouth + plat::vec3(reach, 0, 0)).x - left) / scale;
            // Narrows the range to what the mouth can reach. The inner min and max keep the ends
            // in order even if the camera sees world x running leftwards.
            lo = std::max(lo, std::min(a, b));
            hi = std::min(hi, std::max(a, b));
        }
        // The top 24 bits give a fraction from 0 up to, but not including, 1, and a float holds 24
        // bits exactly. If the range came out empty, the treat falls at lo.
        const float u = float(seed_ >> 8) / float(1u << 24);
        falling_[i] = {true, {lo + u * std::max(0.0f, hi - lo), size.y}};
        ++dropped_;
        treats[i]->object().set_active(true);
        treats[i]->anchored_position = falling_[i].at;
        return;
    }
}

void TreatGame::on_frame() {
    if (!playing_) return;
    const float dt = plat::time().delta;
    if (dt <= 0) return;
    timeLeft_ = std::max(0.0f, timeLeft_ - dt);
    untilNext_ -= dt;
    if (untilNext_ <= 0 && timeLeft_ > 0) {
        // Added, not assigned, so a late frame does not slow the pace: -0.1 becomes 0.7 with the
        // default spacing.
        untilNext_ += spawnEvery;
        spawn();
    }
    const plat::vec2 mouth = mouth_in_field();
    for (size_t i = 0; i < falling_.size(); ++i) {
        Falling& f = falling_[i];
        if (!f.on) continue;
        // The height before the step is kept because a treat can jump over the mouth's height
        // within a frame. At 480 units a second, 0.05 seconds move it 24: from 310 to 286 it
        // passes a mouth at 300.
        const float before = f.at.y;
        f.at.y -= fallSpeed * dt;
        // Caught when it passes the mouth's height close enough to it.
        const bool passes = before >= mouth.y && f.at.y < mouth.y;
        if (passes && std::abs(f.at.x - mouth.x) <= catchHalfWidth) {
            f.on = false;
            ++caught_;
            if (playerAnimator) playerAnimator->set_trigger("Eat");
            sound("collect_cube");
        } else if (f.at.y < -100) {
            f.on = false;
        }
        if (treats[i]) {
            treats[i]->anchored_position = f.at;
            treats[i]->object().set_active(f.on);
        }
    }
    show_score();
    // Comes after the loop, so a treat caught on the last frame still counts.
    if (timeLeft_ <= 0) finish();
}

void TreatGame::show_score() {
    if (scoreText) scoreText->text = std::to_string(caught_);
    if (timeText) timeText->text = std::to_string(int(std::ceil(timeLeft_)));
}

void TreatGame::finish() {
    playing_ = false;
    for (size_t i = 0; i < falling_.size(); ++i) {
        falling_[i].on = false;
        if (treats[i]) treats[i]->object().set_active(false);
    }
    // Whole coins only: 7 treats at 3 per coin pay 2. A zero treatsPerCoin pays none instead of
    // dividing by zero.
    coins_ = treatsPerCoin > 0 ? caught_ / treatsPerCoin : 0;
    // Read before the new record is stored, so the comparison is with earlier games. A tie is not
    // a record.
    const int best = plat::store().get(bestKey, 0);
    const bool record = caught_ > best;
    if (record) plat::store().set(bestKey, caught_);
    if (resultText)
        resultText->text = std::to_string(caught_) + (caught_ == 1 ? " treat caught" : " treats caught");
    if (coinsText) coinsText->text = "+" + std::to_string(coins_) + (coins_ == 1 ? " coin" : " coins");
    if (bestText) bestText->text = record ? "New best!" : "Best: " + std::to_string(best);
    show(doubleButton, coins_ > 0);
    show(resultPanel, true);
    sound(record ? "win" : "buy");
    plat::log_info("TreatGame: caught " + std::to_string(caught_) + ", coins " + std::to_string(coins_));
}

void TreatGame::pay(int coins) {
    // The first payout of a game wins; until the next Open, a second call neither pays nor closes
    // again.
    if (paid_) return;
    paid_ = true;
    if (coins > 0 && gameManager) gameManager->AddCoins(coins);
    close();
}

void TreatGame::Collect() {
    if (!open_ || playing_) return;
    pay(coins_);
}

void TreatGame::DoubleWithVideo() {
    if (!open_ || playing_ || paid_ || coins_ <= 0) return;
    // The callback can run after this call has returned, so it holds a Ref and tests it before
    // use. The doubled amount is fixed here and carried by value.
    plat::Ref<TreatGame> self(this);
    const int doubled = coins_ * 2;
    // A video that does not finish leaves the result as it was: Collect still pays the coins.
    plat::engine().ads().show_rewarded_video([self, doubled](bool completed, const std::string&) {
        if (!self || !completed) return;
        plat::log_info("TreatGame: coins doubled");
        self->pay(doubled);
    });
}

void TreatGame::close() {
    open_ = playing_ = false;
    if (player) player->set_position(petStart_);
    show(resultPanel, false);
    show(panel, false);
    // The second bound keeps the loop within the states noted by Open, should the list have grown
    // since.
    for (size_t i = 0; i < hideWhileOpen.size() && i < wereShown_.size(); ++i)
        show(hideWhileOpen[i], wereShown_[i]);
}

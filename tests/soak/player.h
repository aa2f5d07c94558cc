// A player's hands for the headless game: fingers on the touch screen reported to the engine's
// input the way a phone reports them, and what a player can see to press. Shared by the soak and
// the logic benchmarks, so both drive the game only through its input.
#pragma once

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/character/on_screen_stick.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "game_fixture.h"

namespace soak {

using plat::vec2;

// Up to `kSlots` fingers; the lowest touch id free goes to a new finger, and the finger with the
// lowest id is also the primary pointer and the mouse.
class Fingers {
public:
    static constexpr int kSlots = 3;

    void down(int slot, vec2 p) {
        Finger& f = f_[slot];
        f = Finger{};
        int id = 0;
        while (std::any_of(std::begin(f_), std::end(f_), [&](const Finger& o) { return o.id == id; })) ++id;
        f.id = id;
        f.position = f.last = p;
        f.began = true;
    }
    void move(int slot, vec2 p) {
        if (is_down(slot)) f_[slot].position = p;
        else down(slot, p);
    }
    void up(int slot) {
        if (is_down(slot)) f_[slot].lifting = true;
    }
    bool is_down(int slot) const { return f_[slot].id >= 0 && !f_[slot].lifting; }
    void lift_all() {
        for (int s = 0; s < kSlots; ++s) up(s);
    }

    // Before a frame: what the screen reports now.
    void feed(plat::Input& in) {
        std::vector<const Finger*> on;
        for (const auto& f : f_)
            if (f.id >= 0) on.push_back(&f);
        std::sort(on.begin(), on.end(), [](const Finger* a, const Finger* b) { return a->id < b->id; });
        std::vector<plat::Touch> touches;
        for (const Finger* f : on) {
            plat::Touch t;
            t.id = f->id;
            t.position = f->position;
            t.delta = f->began ? vec2(0, 0) : f->position - f->last;
            t.phase = f->began     ? plat::TouchPhase::began
                      : f->lifting ? plat::TouchPhase::ended
                      : f->position != f->last ? plat::TouchPhase::moved
                                               : plat::TouchPhase::stationary;
            touches.push_back(t);
        }
        bool down = false;
        if (!on.empty()) {
            pointer_ = on.front()->position;
            down = !on.front()->lifting;
        }
        in.set_touches(std::move(touches));
        in.set_pointer(pointer_, down);
        in.set_mouse(pointer_);
    }
    // After a frame: a lifted finger is gone, the others stay where they are.
    void after_frame() {
        for (auto& f : f_) {
            f.began = false;
            f.last = f.position;
            if (f.lifting) f = Finger{};
        }
    }

private:
    struct Finger {
        int id = -1;
        vec2 position{0, 0};
        vec2 last{0, 0};
        bool began = false;
        bool lifting = false;
    };
    Finger f_[kSlots];
    vec2 pointer_{0, 0};
};

inline bool lands_on(plat::Engine& engine, plat::SceneObject* target, vec2 pixel) {
    plat::Graphic* top = engine.system<plat::UiSystem>().hit(pixel);
    for (plat::SceneObject* t = top ? &top->object() : nullptr; t; t = t->parent())
        if (t == target) return true;
    return false;
}

inline bool is_quit(const std::string& path) {
    std::string p = path;
    for (char& c : p) c = char(std::tolower(static_cast<unsigned char>(c)));
    return p.find("quit") != std::string::npos || p.find("exit") != std::string::npos;
}

// Buttons a player could press now: shown, usable and on top at their centre. Never a quit button.
inline std::vector<plat::Button*> pressable_buttons(plat::Engine& engine) {
    std::vector<plat::Button*> out;
    for (plat::Button* b : engine.find_all<plat::Button>()) {
        if (!b->usable()) continue;
        auto* rect = b->get_component<plat::RectWidget>();
        if (!rect || is_quit(b->object().path())) continue;
        if (lands_on(engine, &b->object(), rect->screen_rect().center())) out.push_back(b);
    }
    return out;
}

// The stick a finger could hold now, or null.
inline plat::OnScreenStick* touchable_stick(plat::Engine& engine) {
    auto* s = engine.find_first<plat::OnScreenStick>();
    if (!s || !s->live()) return nullptr;
    auto* rect = s->get_component<plat::RectWidget>();
    if (!rect || !lands_on(engine, &s->object(), rect->screen_rect().center())) return nullptr;
    return s;
}

}  // namespace soak

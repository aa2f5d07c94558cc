/*
 * Each frame works out what the guard is doing about the player, then whether the screen has room
 * to say so. Decide picks the state from the animator and the distance, on_frame drops it to none
 * when the guard is out of view or the mark would cover a control, and Show applies the result.
 * Until on_start has found a player, the state stays none.
 */
#include "levels/ChaseMark.h"

#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/engine.h"

void ChaseMark::on_start() {
    if (!guard || !mark) plat::log_error("[ChaseMark] " + object().path() + ": needs the guard's animator and a mark");
    player_ = plat::engine().find_first<PlayerController>();
    if (mark) mark->object().set_active(false);
}

ChaseMark::State ChaseMark::Decide() const {
    if (!guard || !player_) return State::none;
    // Running is tested first, so a guard on the move reads as coming even when the player hides.
    if (guard->get_bool("Run")) return State::coming;
    const plat::vec3 d = player_->object().position() - guard->object().position();
    // Measured on the floor plane, without height. With a reach of 5 and showWithin 12, a guard 10
    // away is standing, while one 17 away gives none.
    const float dist = glm::length(plat::vec2(d.x, d.z));
    if (player_->isHiden && (pursuer || dist < reach)) return State::frozen;
    return dist < reach + showWithin ? State::standing : State::none;
}

void ChaseMark::Show(State s) {
    state = s;
    if (mark->object().active_self() != (s != State::none)) mark->object().set_active(s != State::none);
    if (s == State::none) return;
    auto* image = mark->get_component<plat::Image>();
    plat::SceneObject* label_object = mark->object().find("Label");
    auto* label = label_object ? label_object->get_component<plat::Text>() : nullptr;
    struct Look {
        plat::vec4 colour;
        const char* text;
    };
    // Red with "!" only while he comes: the one look that calls for Hide.
    static const Look looks[] = {{{0, 0, 0, 0}, ""},
                                 {{0.55f, 0.58f, 0.62f, 0.85f}, "?"},
                                 {{0.95f, 0.2f, 0.15f, 1}, "!"},
                                 {{0.35f, 0.75f, 1.0f, 1}, "II"}};
    // The state's number picks the row, so the table must keep the enum's order.
    const Look& look = looks[int(s)];
    if (image) image->color = look.colour;
    if (label) label->text = look.text;
}

void ChaseMark::on_frame() {
    if (!mark) return;
    State s = Decide();
    if (s != State::none) {
        plat::Camera* cam = plat::main_camera();
        const plat::vec3 at = guard->object().position();
        // Without a camera the depth is -1, which fails the test for being in front.
        const plat::vec3 head = cam ? cam->world_to_screen_point(at + plat::vec3(0, height, 0)) : plat::vec3(0, 0, -1);
        const plat::vec3 feet = cam ? cam->world_to_screen_point(at) : plat::vec3(0, 0, -1);
        plat::Rect area{{0, 0}, plat::engine().input().screen_size()};
        if (playArea) area = playArea->screen_rect();
        // Shown for a guard standing in the play area; a head under the top bar has it just below.
        const bool seen = feet.z > 0 && head.z > 0 && mark->canvas() && area.contains({feet.x, feet.y});
        if (seen) {
            // A mark 40 pixels high with pivot.y 0 needs 40 above it: under a top edge at 700 it
            // goes no higher than 660.
            const float above = mark->screen_rect().size().y * (1 - mark->pivot.y);  // from its pivot up
            mark->place_at_screen_point({head.x, std::min(head.y, area.max.y - above)});
            // Read after the move, so the overlap test uses the mark's new place.
            const plat::Rect m = mark->screen_rect();
            // Hidden with the controls too (a tour over the play): the mark must not wait over one.
            for (const auto& c : controls)
                if (c && c->object().active_self()) {
                    const plat::Rect r = c->screen_rect();
                    if (m.min.x < r.max.x && r.min.x < m.max.x && m.min.y < r.max.y && r.min.y < m.max.y)
                        s = State::none;
                }
        } else {
            s = State::none;
        }
    }
    Show(s);
}

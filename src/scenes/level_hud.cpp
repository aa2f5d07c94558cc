// The in-play HUD: the look area, the stick and the action buttons at the bottom, the pause, the
// clock and the level number in the top corners, and the hint line.
#include <algorithm>
#include <cmath>
#include <string>

#include "levels/ButelTargets.h"
#include "levels/Enemy.h"
#include "levels/Butels.h"
#include "levels/FixedJoystick.h"
#include "levels/CameraFraming.h"
#include "levels/MarkLayout.h"
#include "levels/ChaseMark.h"
#include "levels/Coach.h"
#include "levels/GoalBeacon.h"
#include "levels/Gun.h"
#include "levels/PlayerController.h"
#include "levels/PlayerController2.h"
#include "levels/ThirdPersonShooterController.h"
#include "levels/Touch.h"
#include "platform/anim/animator.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/engine.h"
#include "platform/ui/gamepad_controls.h"
#include "platform/ui/shortcuts.h"
#include "platform/ui/ui.h"
#include "run/GuidelineUi.h"
#include "run/HideCue.h"
#include "run/Timer.h"
#include "run/UiManager.h"
#include "run/canvasmanager.h"
#include "scenes/level_context.h"
#include "scenes/level_kit.h"
#include "scenes/ui_kit.h"
#include "scenes/MenuChanger.h"
#include "shell/GameSettings.h"

using namespace plat;

namespace scenes {

namespace {

std::string two_digits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }
constexpr float kTopBarHeight = 180;  // the top bar's buttons and clocks, with a margin under them

// The hide button's action: level 8's box also stops the pursuer.
std::function<void()> hide_action(const LevelContext& ctx) {
    if (ctx.pc2)
        return [pc2 = Ref<PlayerController2>(ctx.pc2)] {
            if (pc2) pc2->ToHideAction();
        };
    if (ctx.map.intro == IntroKind::level8)
        return [pc = Ref<PlayerController>(ctx.pc)] {
            if (pc) pc->ToHideAction_level4();
        };
    return [pc = Ref<PlayerController>(ctx.pc)] {
        if (pc) pc->ToHideAction();
    };
}

// The bar over the player's head that fills from the hide press until he counts as hidden.
void build_hide_cue(LevelContext& ctx, Button* hide) {
    SceneObject* player = engine().find("Player");
    SceneObject* frame = image(ctx.gameplay, "HideCue", kBottomLeft, {0, 0}, {180, 86}, Style::panel);
    frame->get_component<Image>()->raycast_target = false;
    frame->get_component<RectWidget>()->pivot = {0.5f, 0};
    SceneObject* track = image(frame, "Track", kBottom, {0, 12}, {150, 16}, {0, 0, 0, 0.6f});
    track->get_component<Image>()->raycast_target = false;
    SceneObject* bar = image(track, "Fill", kCenter, {0, 0}, {150, 16}, {1, 1, 1, 1});
    auto* fill = bar->get_component<Image>();
    fill->raycast_target = false;
    fill->filled = true;
    Text* label = text(frame, "Label", "Hiding", kTop, {0, -4}, {180, 52}, 28);
    auto* cue = player->add_component<HideCue>();
    cue->anim = player->get_component<Animator>();
    cue->box = player->find("Box");
    cue->mark = frame->get_component<RectWidget>();
    cue->fill = fill;
    cue->label = label;
    cue->delay = PlayerController::kBoxDelay;
    hide->on_click.add_scene_listener([cue = Ref<HideCue>(cue)] {
        if (cue) cue->Pressed();
    });
    frame->set_active(false);
}

// The look area under everything, the stick, and Use / Hide / Aim / Fire.
void build_controls(LevelContext& ctx) {
    SceneObject* gameplay = ctx.gameplay;
    SceneObject* touch_area = engine().create_object("TouchArea", gameplay);
    touch_area->add_component<RectWidget>()->stretch();
    touch_area->add_component<Image>()->color = {0, 0, 0, 0};
    auto* touch = touch_area->add_component<::Touch>();
    touch->input = ctx.input;
    touch_area->add_component<PadLook>();  // the right stick drags here

    SceneObject* stick_object =
        image(gameplay, "Stick", kBottomLeft, {260, 260}, {320, 320}, {1, 1, 1, 0.25f}, "circle");
    SceneObject* knob = image(stick_object, "Handle", kCenter, {0, 0}, {140, 140}, {1, 1, 1, 0.6f}, "circle");
    knob->get_component<Image>()->raycast_target = false;
    auto* stick = stick_object->add_component<FixedJoystick>();
    stick->handle = knob->get_component<RectWidget>();
    // A thumb pushed about half way already walks at full pace: out in the open a player who does
    // not press to the rim must still outwalk a guard.
    stick->dead_zone = 0.1f;
    stick->full_push = 0.5f;
    // A thumb lands near the stick more often than on it: the corner round it catches the finger for
    // the stick (the press bubbles up to it) rather than letting a walk start as a turn. Controls
    // drawn later still take their own presses.
    image(stick_object, "Catch", kCenter, {0, 0}, {680, 680}, {0, 0, 0, 0});

    ctx.interact = button(gameplay, "Interact", "Use", kBottomRight, {-200, 430}, {230, 230});
    ctx.interact->interactable = false;
    add_key_shortcut(&ctx.interact->object(), Key::e);
    Button* hide = button(gameplay, "Hide", "Hide", kBottomRight, {-200, 170}, {230, 190});
    hide->on_click.add_scene_listener(hide_action(ctx));
    add_key_shortcut(&hide->object(), Key::space);
    build_hide_cue(ctx, hide);

    Ref<ThirdPersonShooterController> shooter_ref(ctx.shooter);
    Button* aim = button(gameplay, "Aim", "Aim", kBottomRight, {-470, 170}, {210, 170}, [shooter_ref] {
        if (shooter_ref) shooter_ref->switchPos();
    });
    aim->object().set_active(false);
    add_key_shortcut(&aim->object(), Key::q);  // and the left trigger
    // Only while aiming, in the stick's corner (the walk waits while aiming): the left thumb fires
    // while the right one aims, and low and aside it covers none of the bottles ahead (they sit on
    // the cross-hair's row).
    Button* shoot = button(gameplay, "Shoot", "Fire", kBottomLeft, {170, 170}, {220, 220}, [shooter_ref] {
        if (shooter_ref) shooter_ref->Shoot();
    });
    shoot->object().set_active(false);
    add_key_shortcut(&shoot->object(), Key::f);  // and the right trigger
    SceneObject* crosshair =
        image(gameplay, "Crosshair", kCenter, {0, 0}, {40, 40}, {1, 1, 1, 0.35f}, "circle");
    crosshair->get_component<Image>()->raycast_target = false;
    // A faint disc leaves what it covers in sight; the dot is where the shot goes.
    SceneObject* dot = image(crosshair, "Dot", kCenter, {0, 0}, {8, 8}, {1, 1, 1, 0.95f}, "circle");
    dot->get_component<Image>()->raycast_target = false;
    crosshair->set_active(false);
    if (ctx.shooter) {
        ctx.shooter->ShootButton = &shoot->object();
        ctx.shooter->shootingPoints = crosshair;
        ctx.shooter->crossHair = crosshair->get_component<Image>();
        ctx.shooter->lookSpeedRest = GameSettings::DefaultLookSpeed;
        // Aiming is standing and shooting: Use and the walk wait for Back. Hide stays, since a guard
        // may come while the player aims: it leaves aim mode and hides at once.
        ctx.shooter->hiddenWhileAiming = {&ctx.interact->object(), stick_object};
        ctx.shooter->aimButtonLabel = aim->object().find("Label") ? aim->object().find("Label")->get_component<Text>() : nullptr;
    }
    if (ctx.gun_pickup) {
        SceneObject* aim_object = &aim->object();
        ctx.gun_pickup->OnGrab.add([aim_object = Ref<SceneObject>(aim_object)] {
            if (aim_object) aim_object->set_active(true);
        });
    }
}

// What play needs along the top, in its corners: the pause at the right, the one clock and the
// level number at the left. Everything else waits in the pause panel.
void build_top_bar(LevelContext& ctx) {
    SceneObject* gameplay = ctx.gameplay;
    const float y = -95, h = Style::touch;
    ctx.pause = button(gameplay, "Pause", "II", kTopRight, {-95, y}, {h, h});
    add_key_shortcut(&ctx.pause->object(), Key::escape);
    // One countdown on screen, the one that ends the level: the Timer's clock in event-hub levels
    // (the level run's count still runs there, unseen, for the stars).
    SceneObject* box = image(gameplay, "TimerBox", kTopLeft, {130, y}, {200, 110}, Style::panel);
    ctx.timer_text = text(gameplay, "Timer", "", kTopLeft, {130, y}, {200, 110}, 64);
    if (Timer* timer = ctx.timer) {
        box->set_active(false);
        ctx.timer_text->object().set_active(false);
        SceneObject* clock = image(gameplay, "Clock", kTopLeft, {150, y}, {240, 110}, Style::panel);
        const int start = std::max(ctx.map.timer_seconds, 0);
        timer->minutes = text(clock, "Minutes", two_digits(start / 60), kCenter, {-60, 0}, {110, 100}, 64);
        text(clock, "Colon", ":", kCenter, {0, 0}, {20, 100}, 64);
        timer->seconds = text(clock, "Seconds", two_digits(start % 60), kCenter, {60, 0}, {110, 100}, 64);
    }
    // In the bar, so it goes with the bar when a panel covers the play.
    text(gameplay, "LevelNumber", "Level " + std::to_string(ctx.map.level), kTopLeft, {410, y}, {240, 80}, 40);
    // The carried bottle, in its own colour, under the clock while it is carried.
    SceneObject* butel_icon = image(gameplay, "ButelIcon", kTopLeft, {140, -230}, {90, 90}, {1, 1, 1, 1}, "bottle");
    auto* icon_image = butel_icon->get_component<Image>();
    icon_image->raycast_target = false;
    butel_icon->set_active(false);
    ctx.icon->set_butelImage(icon_image);
    Ref<UiManager> icon(ctx.icon);
    for (Butels* b : ctx.butels) {
        const vec4 colour = b->get_component<MeshRenderer>()->material.color;
        b->OnTaken.add([icon, image = Ref<Image>(icon_image), colour] {
            if (image) image->color = colour;
            if (icon) icon->ShowButelImage("bottle");
        });
    }
    for (ButelTargets* t : ctx.targets)
        t->OnPlaced.add([icon] {
            if (icon) icon->hideButelImage();
        });
}

// The hint line (GuidelineUi), hidden until a hint switch speaks: at the bottom between the stick
// and the buttons (Aim's column where the level has a gun), where it hides the least of the level;
// it narrows with the screen.
SceneObject* build_hint(LevelContext& ctx) {
    // How far in from its side of the screen a bottom control reaches, and a gap.
    auto inset = [](const char* name) {
        const RectWidget* r = engine().find(std::string("Canvas/Gameplay/") + name)->get_component<RectWidget>();
        return std::abs(r->anchored_position.x) + r->size_delta.x * 0.5f + Style::touch_gap;
    };
    const float left = inset("Stick"), right = inset(ctx.shooter ? "Aim" : "Hide");
    SceneObject* hint_panel = image(ctx.canvas, "Hint", {0.5f, 0}, {0, 95}, {0, 110}, Style::panel);
    auto* hint_rect = hint_panel->get_component<RectWidget>();
    hint_rect->anchor_min = {0, 0};
    hint_rect->anchor_max = {1, 0};
    hint_rect->size_delta.x = -(left + right);
    hint_rect->anchored_position.x = (left - right) * 0.5f;
    hint_panel->get_component<Image>()->raycast_target = false;
    Text* hint_text = text(hint_panel, "Text", "", kCenter, {0, 0}, {0, 100}, 40);
    hint_text->get_component<RectWidget>()->anchor_min.x = 0;
    hint_text->get_component<RectWidget>()->anchor_max.x = 1;
    hint_text->get_component<RectWidget>()->size_delta.x = -30;
    hint_text->color = {1, 0.92f, 0.5f, 1};
    hint_panel->set_active(false);
    hint_text->object().set_active(false);
    ctx.guideline->textArea = hint_text;
    ctx.guideline->Panel_BG = hint_panel;
    return hint_panel;
}

SceneObject* marker(SceneObject* parent, const std::string& name, vec4 colour, const std::string& picture) {
    SceneObject* o = image(parent, name, kBottomLeft, {0, 0}, {96, 96}, colour, picture);
    o->get_component<Image>()->raycast_target = false;
    o->set_active(false);
    return o;
}

// An edge marker's arrow, in its colour: the framing turns it toward what the marker points at.
RectWidget* arrow(SceneObject* marker, vec4 colour) {
    SceneObject* o = image(marker, "Arrow", kCenter, {0, 0}, {40, 40}, colour, "play");
    o->get_component<Image>()->raycast_target = false;
    return o->get_component<RectWidget>();
}

// The play area is the screen below the top bar; the framing keeps the guard coming for the player
// in it (or marks its edge toward him) and marks the way to the current goal.
void build_framing(LevelContext& ctx, SceneObject* hint_panel) {
    SceneObject* area = engine().create_object("PlayArea", ctx.gameplay);
    auto* rect = add_rect(area, kCenter, {0, 0}, {0, 0});
    rect->stretch();
    rect->size_delta = {0, -kTopBarHeight};
    rect->anchored_position = {0, -kTopBarHeight * 0.5f};
    auto* framing = area->add_component<CameraFraming>();
    framing->follow = ctx.player_follow;
    framing->playArea = rect;
    for (const char* c : {"Stick", "Interact", "Hide", "Aim", "Shoot"})
        framing->controls.push_back(engine().find(std::string("Canvas/Gameplay/") + c)->get_component<RectWidget>());
    framing->controls.push_back(hint_panel->get_component<RectWidget>());
    // A guard out of sight is pointed at with his face on a pale disc: not the red "!" over a guard
    // who comes, and nothing like a warning about the goal's star.
    SceneObject* guard_mark = marker(ctx.gameplay, "GuardMarker", {0.86f, 0.88f, 0.92f, 0.95f}, "circle");
    SceneObject* face = image(guard_mark, "Mark", kCenter, {0, 0}, {76, 76}, {0.25f, 0.3f, 0.45f, 1}, "guard");
    face->get_component<Image>()->raycast_target = false;
    framing->guardMarker = guard_mark->get_component<RectWidget>();
    framing->guardArrow = arrow(guard_mark, {0.86f, 0.88f, 0.92f, 0.95f});
    SceneObject* goal_mark = marker(ctx.gameplay, "GoalMarker", {0.35f, 1, 0.45f, 0.95f}, "star");
    // A star alone read as a prize: it says what it points to.
    // (The framing keeps it on the side away from the arrow: inward.)
    Text* goal_word = text(goal_mark, "Label", "Goal", kCenter, {0, -70}, {160, 44}, 34);
    goal_word->color = {0.35f, 1, 0.45f, 1};
    framing->goalMarker = goal_mark->get_component<RectWidget>();
    framing->goalArrow = arrow(goal_mark, {0.35f, 1, 0.45f, 0.95f});
    for (SceneObject* a : ctx.aims) framing->aims.push_back(a);
    for (auto& [butel, to] : ctx.deliveries) framing->deliveries.push_back({butel, to});

    // The beacon in the world over that goal, made after the framing so it reads this frame's goal.
    SceneObject* beacon = mesh(nullptr, "GoalBeacon", MeshKind::beacon, {0, 0, 0}, {1, 1, 1}, {1, 1, 1, 0});
    auto* beam = beacon->get_component<MeshRenderer>();
    beam->material.blend = Blend::glow_over;
    beam->visible = false;
    auto* goal_beacon = beacon->add_component<GoalBeacon>();
    goal_beacon->framing = framing;
    goal_beacon->beam = beam;
}

// Each guard's state over his head (standing, coming, frozen), only inside the play area and
// never over a control.
void build_chase_marks(LevelContext& ctx) {
    std::vector<Component*> guards;
    for (auto& e : ctx.watch) guards.push_back(e.get());
    if (ctx.pursuer) guards.push_back(ctx.pursuer);
    auto* area = engine().find("Canvas/Gameplay/PlayArea")->get_component<RectWidget>();
    std::vector<Ref<RectWidget>> over_heads;
    for (Component* g : guards) {
        SceneObject* mark = image(ctx.gameplay, "ChaseMark_" + g->object().name, kBottomLeft, {0, 0}, {72, 72},
                                  {1, 1, 1, 1}, "circle");
        mark->get_component<Image>()->raycast_target = false;
        mark->get_component<RectWidget>()->pivot = {0.5f, 0};
        text(mark, "Label", "", kCenter, {0, 0}, {72, 72}, 52)->color = {1, 1, 1, 1};
        auto* cue = g->object().add_component<ChaseMark>();
        cue->guard = g->get_component<Animator>();
        cue->mark = mark->get_component<RectWidget>();
        cue->playArea = area;
        if (auto* framing = area->object().get_component<CameraFraming>()) cue->controls = framing->controls;
        cue->pursuer = g == ctx.pursuer;
        over_heads.push_back(cue->mark);
    }
    // Made last, so it lays the marks out after each has placed itself this frame.
    auto* layout = area->object().add_component<MarkLayout>();
    layout->framing = area->object().get_component<CameraFraming>();
    layout->overHeads = over_heads;
}

}  // namespace

void build_level_hud(LevelContext& ctx) {
    ctx.canvas = make_canvas("Canvas");
    ctx.gameplay = group(ctx.canvas, "Gameplay");
    build_controls(ctx);
    build_top_bar(ctx);
    build_framing(ctx, build_hint(ctx));
    build_chase_marks(ctx);
    // The first levels say the trick past a guard as it is needed.
    if (ctx.map.level <= 3 && ctx.pc) {
        auto* coach = ctx.canvas->add_component<Coach>();
        coach->player = ctx.pc;
        coach->guards = ctx.watch;
    }
}

}  // namespace scenes

// Frames the play for the follow camera: pulls the camera back (up to `farDistance`), and up where
// that is not enough, while a guard comes for the player, so he walks into the clear part of the
// screen rather than under the HUD; it never turns the view,
// and marks the edge of that part in the direction of the chasing guard and of the current goal
// (the butel, its stand or the exit, the switch, the gun, a bottle) whenever they are not seen.
#pragma once

#include <vector>

#include "platform/character/third_person_controller.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/ui.h"

class CameraFraming : public plat::Component {
public:
    // ---- Scene data
    plat::Ref<plat::ThirdPersonController> follow;  // the player's; its camera distance is framed
    plat::Ref<plat::RectWidget> playArea;           // the part of the screen no HUD bar covers
    // Controls that stand inside the play area (the stick, the action buttons): a point under one
    // of them is not seen.
    std::vector<plat::Ref<plat::RectWidget>> controls;
    plat::Ref<plat::RectWidget> guardMarker;
    plat::Ref<plat::RectWidget> goalMarker;
    // Each marker's arrow, a child image (a picture pointing along +x, anchored at the marker's
    // centre): turned toward what the marker points at and put on that side of it, so the marker
    // reads as a pointer, not as a place. The marker keeps in by the arrow's length too.
    plat::Ref<plat::RectWidget> guardArrow;
    plat::Ref<plat::RectWidget> goalArrow;
    // What the player goes for while carrying nothing (butels, the gun, the shootable bottles, the
    // switch that wins), the nearest one still there; and where each butel is taken once carried.
    std::vector<plat::Ref<plat::SceneObject>> aims;
    struct Delivery {
        plat::Ref<plat::SceneObject> butel;
        plat::Ref<plat::SceneObject> to;
    };
    std::vector<Delivery> deliveries;
    float farDistance = 14.0f;  // the furthest the camera is pulled back
    float zoomRange = 18.0f;    // a chasing guard nearer than this is framed; further off, marked
    // The distance and the height ease: each gathers speed at `zoomEase` up to `zoomSpeed` and slows
    // as it nears where it is going, so the pull-back reads as a camera moving, never as a cut or a turn.
    float zoomSpeed = 2.0f;  // units per second at most, out and back in
    float zoomEase = 2.0f;   // units per second, per second
    float frameMargin = 0.12f;  // of the play area's size: a framed guard stands this far inside it
    float maxRise = 6.0f;       // how far the camera may rise above its rest, at the furthest distance

    // ---- Run time (read by tests)
    plat::Ref<plat::SceneObject> chaser;  // the nearest guard coming for the player, if any
    plat::Ref<plat::SceneObject> goal;    // where the player is to go now, if anything
    float nearDistance = 0;               // the camera distance the scene data set: the framing's rest
    float restHeight = 0;                 // and its height

    // Whether a world point shows in the play area, clear of the controls, on the main camera.
    bool Seen(plat::vec3 world) const;
    // Whether it shows well inside the play area (by `frameMargin`) with the follow camera pulled
    // back to `distance` and its orbit centre `height` above the player (posed as the follow
    // controller places it, without its wall pull-in).
    bool SeenFrom(float distance, float height, plat::vec3 world) const;

    void on_start() override;
    void on_frame() override;

private:
    plat::SceneObject* FindChaser() const;
    plat::SceneObject* FindGoal() const;
    bool InPlay(plat::vec2 pixel, float margin = 0) const;
    // `value` a frame nearer `want`, its speed `rate` (units per second, at most `top`) eased.
    float Ease(float value, float want, float& rate, float top, float dt) const;
    float zoomRate_ = 0;  // the distance's speed now, units per second (out positive)
    float riseRate_ = 0;  // the height's
    plat::Ref<plat::SceneObject> framed_;  // the guard the last frame framed, and from how far
    float framedWant_ = 0, framedHeight_ = 0;
    // Puts `marker` on the play area's edge toward `world`, or hides it when `world` is seen.
    void Mark(plat::RectWidget* marker, plat::RectWidget* arrow, plat::SceneObject* target) const;
};

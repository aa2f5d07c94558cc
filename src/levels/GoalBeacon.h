// A soft column of light on the level's current goal (the one the follow camera's framing marks:
// the butel, its stand or the exit once it is carried, the switch, the gun, a bottle), seen over
// the walls from anywhere in the level. It pulses gently in game time, so it stops with the game;
// it goes out when nothing is left to go for and while the play is not on (a tour, a win, a loss).
#pragma once

#include "levels/CameraFraming.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/math.h"
#include "platform/object.h"

class GoalBeacon : public plat::Component {
public:
    // ---- Scene data
    plat::Ref<CameraFraming> framing;     // whose goal it stands on; shown only while its area is
    plat::Ref<plat::MeshRenderer> beam;   // a beacon mesh that glows through walls
    plat::vec4 colour{1, 0.9f, 0.5f, 0.6f};
    float height = 8.0f;       // world units above the floor: well over the walls
    float width = 2.4f;        // across the ring on the floor
    float pulsePeriod = 1.6f;  // seconds of game time
    float pulseDepth = 0.3f;   // of the colour's alpha
    // The player at the goal needs no beacon, and it would veil him: it fades out as he comes near.
    float fadeNear = 1.5f, fadeFar = 4.5f;

    // ---- Run time (read by tests)
    plat::Ref<plat::SceneObject> target;  // what it stands on while it shows

    void on_start() override;
    void on_frame() override;
};

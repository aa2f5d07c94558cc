// The kitchen camera's glide to the open fridge and back, in steps of at most 0.1 units per
// physics step, only while the pet is in the kitchen. The rotation is left alone.
#pragma once

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

class HouseRooms;

class CameraController : public plat::Component {
public:
    static constexpr float step = 0.1f;

    plat::vec3 offset{0, 0, 0};  // added to the fridge's position: the camera's target
    bool moveToFridge = false;
    bool moveBack = false;
    plat::vec3 cameraDefaultPosition{0, 0, 0};  // computed: the kitchen marker's position
    plat::Ref<plat::SceneObject> fridge;
    plat::Ref<plat::SceneObject> kitchenCamera;
    plat::Ref<HouseRooms> playerManager;

    void on_start() override;
    void on_physics_step() override;
};

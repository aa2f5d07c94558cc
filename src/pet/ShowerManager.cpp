/*
 * Turns one pointer into two draggable tools and raises a progress image as they are used. A frame
 * lowers the progress first, then, in the shower room, handles a lifted finger before it tests for
 * a grab and moves what is held. Soap over the body adds foam and raises maxSoap; water removes
 * nearby foam and raises maxWater, and these two shares limit what each tool can add to the image.
 * on_start must record the pictures' resting places before a drag, because Release sends them back
 * there.
 */
#include "pet/ShowerManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pet/HouseRooms.h"
#include "pet/ScreenPosition.h"
#include "platform/engine.h"

using plat::Ref;
using plat::SceneObject;
using plat::vec3;

namespace {
void show(const Ref<SceneObject>& o, bool on) {
    if (o) o->set_active(on);
}
vec3 position_of(const Ref<SceneObject>& o) { return o ? pet::screen_position(*o) : vec3(0); }
}  // namespace

void ShowerManager::on_start() {
    floatingSoapStartPosition = position_of(floatingSoapImage);
    floatingWaterStartPosition = position_of(floatingWaterImage);
}

bool ShowerManager::InGrabSquare(const vec3& d) const {
    return playerManager && playerManager->InProductSquare(d);
}

// Also leaves the offset in bodyCenterDistance. A body at (400, 300) and a finger at (430, 280)
// give (30, -20), which must lie strictly inside the four limits; a finger exactly on a limit is
// outside.
bool ShowerManager::OverBody() {
    vec3 body = bodyCenter ? pet::world_to_screen(bodyCenter->position()) : vec3(0);
    bodyCenterDistance = fingerPos - body;
    return pet::in_window(bodyCenterDistance, bodyMinX, bodyMaxX, bodyMinY, bodyMaxY);
}

void ShowerManager::Release() {
    touched = false;
    if (isHoldingSoap) {
        if (floatingSoapImage) pet::set_screen_position(*floatingSoapImage, floatingSoapStartPosition);
        isHoldingSoap = false;
    }
    if (isHoldingWater) {
        if (floatingWaterImage) pet::set_screen_position(*floatingWaterImage, floatingWaterStartPosition);
        isHoldingWater = false;
        if (waterAudio) waterAudio->stop();
        show(ShowerkuParticles1, false);
        show(ShowerkuParticles2, false);
    }
}

void ShowerManager::Fall() {
    if (fallPerSecond <= 0 || !showerProgressImage) return;
    const float before = showerProgressImage->fill_amount();
    showerProgressImage->set_fill_amount(before - fallPerSecond * plat::time().delta);
    // The fill is read back so that only what the image really lost is charged to the shares. If
    // it lost 0.08 with maxWater at 0.05, water gives up 0.05 and soap the other 0.03.
    float fallen = before - showerProgressImage->fill_amount();
    const float fromWater = std::min(fallen, std::max(maxWater, 0.0f));
    maxWater -= fromWater;
    maxSoap = std::max(0.0f, maxSoap - (fallen - fromWater));
}

void ShowerManager::on_frame() {
    Fall();
    if (!playerManager || playerManager->currentRoom != "shower") return;
    const plat::Input& in = plat::input();
    const plat::PointerState& pointer = in.pointer();
    // An ad card over the shower, or a lost focus, takes the finger as if it had been lifted.
    if (pointer.released || pointer.canceled || in.pointer_blocked()) Release();
    if (!pointer.down || in.pointer_blocked()) return;

    fingerPos = vec3(pointer.position, 0);
    distance = fingerPos - position_of(soapMiddle);
    if (!isHoldingSoap && !touched && InGrabSquare(distance)) isHoldingSoap = true;
    if (isHoldingSoap) {
        if (floatingSoapImage) pet::set_screen_position(*floatingSoapImage, fingerPos);
        if (OverBody()) {
            _elapsed += plat::time().delta;
            if (_elapsed >= _waitTime) {
                // The remainder is kept so the rhythm doesn't drift: 0.17 s with a wait of 0.15
                // leaves 0.02. A long frame still makes one blob, and a wait of zero skips fmod
                // and makes one every frame.
                _elapsed = _waitTime > 0 ? std::fmod(_elapsed, _waitTime) : 0;
                CreateFoam();
            }
        }
    }

    // The water is tested even when the soap was just taken, so touched may be set only after both
    // tests.
    distance = fingerPos - position_of(waterMiddle);
    if (!isHoldingWater) {
        if (!touched && InGrabSquare(distance)) {
            isHoldingWater = true;
            if (waterAudio) waterAudio->play();
            show(ShowerkuParticles1, true);
            show(ShowerkuParticles2, true);
        }
        if (!isHoldingWater) {
            touched = true;
            return;
        }
    }
    if (floatingWaterImage) pet::set_screen_position(*floatingWaterImage, fingerPos);
    // Called to refresh bodyCenterDistance; rinsing isn't limited to the body.
    OverBody();
    ClearFoam();
    touched = true;
}

void ShowerManager::CreateFoam() {
    if (!foamPrefab || !foamParent) return;
    SceneObject* blob = plat::engine().instantiate(*foamPrefab, foamParent.get());
    blob->set_active(true);  // the template itself is kept hidden
    blob->transform.local_rotation = plat::quat(1, 0, 0, 0);
    pet::set_screen_position(*blob, position_of(floatingSoapImage));
    // The limit is tested before the step, so the last step may pass it: steps of 0.25 take
    // maxSoap from 0.75 to 1.0.
    if (maxSoap < 0.9f) {
        if (showerProgressImage) showerProgressImage->set_fill_amount(showerProgressImage->fill_amount() + fillAmount);
        maxSoap += fillAmount;
    }
}

void ShowerManager::ClearFoam() {
    if (foamParent) {
        vec3 water = position_of(floatingWaterImage);
        std::vector<SceneObject*> blobs = foamParent->children();
        for (SceneObject* blob : blobs)
            if (!blob->destroy_requested() && glm::length(pet::screen_position(*blob) - water) < min)
                plat::engine().destroy(blob);
    }
    // Rises on each frame the water is held, whether or not a blob was washed away, until its
    // share reaches 0.2.
    if (maxWater < 0.2f) {
        if (showerProgressImage) showerProgressImage->set_fill_amount(showerProgressImage->fill_amount() + fillAmount);
        maxWater += fillAmount;
    }
}

void ShowerManager::ClearAllFoam() {
    if (!foamParent) return;
    std::vector<SceneObject*> blobs = foamParent->children();
    for (SceneObject* blob : blobs) plat::engine().destroy(blob);
}

/*
 * Runs the pet scene from two sides: on_frame advances the recording, the food drag and the sleep
 * bar, while button targets switch rooms, work the fridge and start sleep or voice. They share
 * currentRoom and the isHoldingFood, isSleeping and isRecording flags, so each way out of a state
 * has to clear its flag. Rooms change through BeginSwitch and then EnterRoom, after which the
 * switch method shows the widgets that belong to the new room. A recording ends in
 * PlayRecordingAudio, or in NoMicrophone when capture fails.
 */
#include "pet/PlayerManager.h"

#include "pet/CameraController.h"
#include "pet/ScreenPosition.h"
#include "pet/ShowerManager.h"
#include "pet/StoreManager.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"

using plat::Ref;
using plat::SceneObject;
using plat::vec3;

namespace {
void show(const Ref<SceneObject>& o, bool on) {
    if (o) o->set_active(on);
}
void indicate(const Ref<SceneObject>& o, bool on) {
    if (!o) return;
    if (auto* img = o->get_component<plat::Image>()) img->set_enabled(on);
}
}  // namespace

void PlayerManager::on_start() {
    currentRoom = office;
    // Measured before any drag moves the image; DropFood returns it here.
    if (floatingFoodImage) floatingFoodStartPosition = pet::screen_position(*floatingFoodImage);
    if (recordIcon) recordIconColor = recordIcon->color;
    show(playAgainButton, false);
    float a = 0;
    if (buttonMaxRight && productMiddle)
        a = pet::screen_position(*buttonMaxRight).x - pet::screen_position(*productMiddle).x;
    // The limit is read once here, so a later change of maxRecordTime does not move the point
    // where on_frame stops a recording.
    _waitTime = float(maxRecordTime);
    // The square reaches as far up and down as it does sideways: a marker at x 700 and a middle at
    // x 500 give -200 to 200 on both axes. If either widget is unset, it shrinks to a point.
    productMaxY = a;
    productMinY = -a;
    productMaxX = a;
    productMinX = -a;
}

// Ends a drag either way: a meal plays the eating and uses up the food, anything else only sends
// the image home and shuts the mouth.
void PlayerManager::DropFood(bool meal) {
    if (meal) {
        if (playerAnimator) playerAnimator->set_trigger("Eat");
        if (auto* img = floatingFoodImage ? floatingFoodImage->get_component<plat::Image>() : nullptr)
            img->picture.clear();
    }
    if (floatingFoodImage) pet::set_screen_position(*floatingFoodImage, floatingFoodStartPosition);
    if (meal) {
        if (eatingAudio) eatingAudio->play();
        if (storeManager) storeManager->Eat();
    }
    if (playerAnimator) playerAnimator->set_bool("OpenMouth", false);
}

void PlayerManager::on_frame() {
    if (isRecording) {
        // Capture can fail after a successful start, so this is asked on each frame of a
        // recording.
        if (plat::engine().audio().capture_failed()) NoMicrophone();
        else {
            _elapsed += plat::time().delta;
            if (_waitTime <= _elapsed) PlayRecordingAudio();
        }
    }

    const plat::Input& in = plat::input();
    const plat::PointerState& pointer = in.pointer();
    if (in.pointer_blocked() || pointer.canceled) {
        // An ad card or a lost focus took the finger: whatever it held goes home uneaten.
        if (isHoldingFood) DropFood(false);
        isHoldingFood = false;
    } else {
        // The release is handled before the down state, so the drop is judged by where the image
        // was last drawn.
        if (pointer.released) {
            if (isHoldingFood) {
                vec3 food = floatingFoodImage ? pet::screen_position(*floatingFoodImage) : fingerPos;
                vec3 mouth = playerMouth ? pet::world_to_screen(playerMouth->position()) : vec3(0);
                // The offset from the mouth is tested against the same square as the grab, so the
                // mouth is as large a target as the food.
                mouthDistance = food - mouth;
                DropFood(InProductSquare(mouthDistance));
            }
            isHoldingFood = false;
        }
        if (pointer.down) {
            fingerPos = vec3(pointer.position, 0);
            if (currentRoom == kitchen && storeManager && !storeManager->myProducts.empty()) {
                distance = fingerPos - (productMiddle ? pet::screen_position(*productMiddle) : vec3(0));
                // The square matters only for picking up: once held, the food follows the finger
                // anywhere. Since this tests down and not a fresh press, a finger sliding into the
                // square also picks it up.
                if (!isHoldingFood && InProductSquare(distance)) {
                    isHoldingFood = true;
                    if (playerAnimator) playerAnimator->set_bool("OpenMouth", true);
                }
            }
            if (isHoldingFood && floatingFoodImage) pet::set_screen_position(*floatingFoodImage, fingerPos);
        }
    }

    // By game time, so a fast machine fills it no sooner: fillAmount is a 60 Hz frame's share.
    if (isSleeping && sleepProgressBar && sleepProgressBar->fill_amount() <= 1)
        sleepProgressBar->set_fill_amount(sleepProgressBar->fill_amount() +
                                          fillAmount * plat::time().delta * kFillFrameRate);
}

// ---- Rooms

void PlayerManager::BeginSwitch() {
    if (switchAudio) switchAudio->play();
    // The pet is hung under the camera before EnterRoom moves it, so it travels to the next room
    // with the view.
    if (player && myCamera) player->set_parent(myCamera.get(), true);
    show(minigamekuButton, true);
}

// The name and indicators change even when the camera or marker is unset; only the camera move is
// skipped then.
void PlayerManager::EnterRoom(const std::string& name, const Ref<SceneObject>& marker,
                              const Ref<SceneObject>& fromIndicator, const Ref<SceneObject>& toIndicator) {
    currentRoom = name;
    if (myCamera && marker) {
        myCamera->set_position(marker->position());
        myCamera->set_rotation(marker->rotation());
    }
    show(minigamekuButton, false);
    indicate(fromIndicator, false);
    indicate(toIndicator, true);
}

// Goes round office, kitchen, shower, bedroom and back to office. The branches must stay an
// else-if chain: EnterRoom changes currentRoom, so separate tests would run on through several
// rooms in one press.
void PlayerManager::SwitchRight() {
    BeginSwitch();
    Ref<SceneObject> products = storeManager ? storeManager->availableProductsUI : nullptr;
    if (currentRoom == office) {
        EnterRoom(kitchen, kitchenCamera, officeButton, kitchenButton);
        show(openFridgeButton, true);
        show(products, true);
        if (storeManager) storeManager->CheckPurchasedProducts();
    } else if (currentRoom == kitchen) {
        EnterRoom(shower, showerCamera, kitchenButton, showerButton);
        show(showerBottomUI, true);
        show(openFridgeButton, false);
        show(products, false);
    } else if (currentRoom == shower) {
        EnterRoom(bedroom, bedroomCamera, showerButton, bedRommButtom);
        show(openFridgeButton, false);
        show(showerBottomUI, false);
        // Foam is cleared on the way out of the shower, here and in SwitchLeft, so none is left
        // for the next visit.
        if (showerManager) showerManager->ClearAllFoam();
        show(sleepButton, true);
    } else if (currentRoom == bedroom) {
        EnterRoom(office, officeCamera, bedRommButtom, officeButton);
        show(openFridgeButton, false);
        show(minigamekuButton, true);
        // Sleep belongs to the bedroom: waking on the way out stops the bar from filling in other
        // rooms.
        WakeUp();
        show(sleepButton, false);
    }
}

// The same ring the other way round. A widget added to a room needs showing and hiding in both
// methods, since each branch handles only its own pair of rooms.
void PlayerManager::SwitchLeft() {
    BeginSwitch();
    Ref<SceneObject> products = storeManager ? storeManager->availableProductsUI : nullptr;
    if (currentRoom == office) {
        EnterRoom(bedroom, bedroomCamera, officeButton, bedRommButtom);
        show(openFridgeButton, false);
        show(sleepButton, true);
    } else if (currentRoom == bedroom) {
        EnterRoom(shower, showerCamera, bedRommButtom, showerButton);
        show(openFridgeButton, false);
        show(showerBottomUI, true);
        WakeUp();
        show(sleepButton, false);
    } else if (currentRoom == shower) {
        EnterRoom(kitchen, kitchenCamera, showerButton, kitchenButton);
        show(showerBottomUI, false);
        show(openFridgeButton, true);
        if (showerManager) showerManager->ClearAllFoam();
        show(products, true);
        if (storeManager) storeManager->CheckPurchasedProducts();
    } else if (currentRoom == kitchen) {
        EnterRoom(office, officeCamera, kitchenButton, officeButton);
        show(openFridgeButton, false);
        show(products, false);
        show(minigamekuButton, true);
    }
}

void PlayerManager::MiniGameku() {
    if (player) player->set_parent(&object(), true);
    show(minigamekuButton, true);
}

// ---- Fridge

void PlayerManager::OpenFridge() {
    // Taken off the camera, so the pet stays behind when the view moves to the fridge.
    if (player) player->set_parent(&object(), true);
    if (fridgeRightDoorAnimator) fridgeRightDoorAnimator->set_bool("Open", true);
    if (fridgeLeftDoorAnimator) fridgeLeftDoorAnimator->set_bool("Open", true);
    show(openFridgeButton, false);
    show(closeFridgeButton, true);
    if (myCameraController) {
        myCameraController->moveBack = false;
        myCameraController->moveToFridge = true;
    }
    if (storeManager) storeManager->StoreIsOpen();
}

void PlayerManager::CloseFridge() {
    if (fridgeRightDoorAnimator) fridgeRightDoorAnimator->set_bool("Open", false);
    if (fridgeLeftDoorAnimator) fridgeLeftDoorAnimator->set_bool("Open", false);
    show(openFridgeButton, true);
    show(closeFridgeButton, false);
    if (myCameraController) {
        // This has to be cleared, since CameraController tests it first and would never glide back
        // while it is set.
        myCameraController->moveToFridge = false;
        myCameraController->moveBack = true;
    }
    if (storeManager) storeManager->StoreIsClosed();
}

// ---- Sleep

void PlayerManager::Sleep() {
    // One button serves both ways: a press during sleep wakes the pet.
    if (isSleeping) {
        WakeUp();
        return;
    }
    isSleeping = true;
    if (playerAnimator) playerAnimator->set_bool("Sleep", true);
    if (sleepButtonText) sleepButtonText->text = "Wake Up";
    show(sleepBG, false);
    show(sleepBG2, false);
}

// Sets the same waking state whatever came before, so the room switches call it without asking
// whether the pet sleeps. The bar keeps its level and climbs on from there next time.
void PlayerManager::WakeUp() {
    isSleeping = false;
    if (playerAnimator) playerAnimator->set_bool("Sleep", false);
    if (sleepButtonText) sleepButtonText->text = "Sleep";
    show(sleepBG, true);
    show(sleepBG2, true);
}

// ---- Voice

void PlayerManager::Record() {
    audioSource = get_component<plat::AudioSource>();
    // A second press ends the recording early and plays what has been captured so far.
    if (isRecording) {
        PlayRecordingAudio();
        return;
    }
    // The default device, no looping. Without a microphone nothing pretends to listen.
    if (!plat::engine().audio().start_capture(maxRecordTime, recordSampleRate)) {
        NoMicrophone();
        return;
    }
    isRecording = true;
    show(playAgainButton, false);
    if (recordText) recordText->text = kRecordingCaption;
    if (recordIcon) recordIcon->color = {1, 0, 0, 1};
    if (playerAnimator) playerAnimator->set_bool("Listening", true);
}

void PlayerManager::NoMicrophone() {
    isRecording = false;
    // Reset here as well as after playback, or the next recording would start with part of its
    // time already used.
    _elapsed = 0;
    plat::engine().audio().end_capture();
    if (recordText) recordText->text = kNoMicrophoneCaption;
    // Dimmed from the colour stored at start, not the current one, which may be the red of a
    // recording.
    if (recordIcon) recordIcon->color = recordIconColor * plat::vec4(0.5f, 0.5f, 0.5f, 1);
    if (playerAnimator) playerAnimator->set_bool("Listening", false);
}

void PlayerManager::PlayRecordingAudio() {
    isRecording = false;
    // Kept before the reset, because Talk still needs the length.
    const float recorded = _elapsed;
    _elapsed = 0;
    auto& audio = plat::engine().audio();
    audio.end_capture();
    if (audioSource) audioSource->clip = audio.captured_clip();  // each recording replaces the clip; memory only
    if (recordIcon) recordIcon->color = recordIconColor;
    if (recordText) recordText->text = kRecordCaption;
    if (playerAnimator) playerAnimator->set_bool("Listening", false);
    // The talking animation lasts three quarters of the recorded time: 4 s of recording gives 3 s.
    Talk(recorded * 0.75f);
    show(playAgainButton, audioSource && audioSource->clip);
}

void PlayerManager::PlayAgain() {
    // Needs an earlier Record press, which is what fetches audioSource, and does nothing during a
    // recording.
    if (isRecording || !audioSource || !audioSource->clip) return;
    Talk(audioSource->clip->seconds() * 0.75f);
}

void PlayerManager::Talk(float seconds) {
    // The animation is ended by this timer and not by the end of the clip; the sound itself is not
    // stopped.
    start_sequence(StopTalkingAnimation(seconds));
    if (audioSource) audioSource->play();
    if (playerAnimator) playerAnimator->set_bool("Talking", true);
}

plat::Sequence PlayerManager::StopTalkingAnimation(float wait) {
    co_await plat::wait_seconds(wait);
    if (playerAnimator) playerAnimator->set_bool("Talking", false);
}

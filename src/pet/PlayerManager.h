// The pet scene's controller: the four rooms in a ring under one camera, the feeding drag from the
// kitchen's food display to the pet's mouth, the fridge, sleep with its filling bar, and the voice
// record and playback. Widget positions are screen pixels, the pointer's space.
#pragma once

#include <string>

#include "pet/HouseRooms.h"
#include "platform/anim/animator.h"
#include "platform/audio/source.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/sequence.h"
#include "platform/ui/ui.h"

class CameraController;
class StoreManager;
class ShowerManager;

class PlayerManager : public HouseRooms {
public:
    static constexpr int recordSampleRate = 44100;

    // ---- Rooms
    plat::Ref<plat::SceneObject> myCamera;
    plat::Ref<plat::SceneObject> officeCamera, kitchenCamera, showerCamera, bedroomCamera;  // pose markers
    plat::Ref<plat::SceneObject> player;
    plat::Ref<plat::SceneObject> playerMouth;
    plat::Ref<plat::SceneObject> buttonMaxRight;  // its x marks the product square's right edge
    plat::Ref<plat::Animator> fridgeRightDoorAnimator, fridgeLeftDoorAnimator;
    plat::Ref<plat::SceneObject> minigamekuButton;
    plat::Ref<plat::SceneObject> openFridgeButton, closeFridgeButton;
    plat::Ref<plat::SceneObject> showerBottomUI;
    plat::Ref<CameraController> myCameraController;
    plat::Ref<StoreManager> storeManager;
    plat::Ref<ShowerManager> showerManager;

    // ---- The food drag
    plat::vec3 fingerPos{0, 0, 0};
    plat::vec3 distance{0, 0, 0};
    plat::vec3 mouthDistance{0, 0, 0};
    plat::vec3 floatingFoodStartPosition{0, 0, 0};  // computed
    bool isHoldingFood = false;
    bool isRecording = false;
    plat::Ref<plat::SceneObject> floatingFoodImage;
    plat::Ref<plat::SceneObject> productMiddle;
    plat::Ref<plat::AudioSource> eatingAudio;
    plat::Ref<plat::AudioSource> switchAudio;
    plat::Ref<plat::Animator> playerAnimator;
    // The room indicators: only the current room's image is enabled.
    plat::Ref<plat::SceneObject> officeButton, kitchenButton, showerButton, bedRommButtom;

    // ---- Sleep
    plat::Ref<plat::SceneObject> sleepBG, sleepBG2;  // shown while awake
    plat::Ref<plat::SceneObject> sleepButton;
    plat::Ref<plat::Text> sleepButtonText;
    plat::Ref<plat::Image> sleepProgressBar;
    float fillAmount = 0;  // the sleep bar's climb per 1/60 s of game time
    static constexpr float kFillFrameRate = 60.0f;
    bool isSleeping = false;

    // ---- Voice
    float _waitTime = 0;
    float _elapsed = 0;
    int maxRecordTime = 5;
    plat::Ref<plat::Text> recordText;
    plat::Ref<plat::Image> recordIcon;
    // Shown once a recording has played: plays it once more.
    plat::Ref<plat::SceneObject> playAgainButton;
    static constexpr const char* kRecordCaption = "Record";
    static constexpr const char* kRecordingCaption = "Recording\xE2\x80\xA6";
    static constexpr const char* kNoMicrophoneCaption = "No microphone";

    void on_start() override;
    void on_frame() override;

    // ---- Button targets
    void SwitchRight();
    void SwitchLeft();
    void MiniGameku();
    void OpenFridge();
    void CloseFridge();
    void Sleep();
    void Record();
    void PlayAgain();

    plat::vec4 record_icon_color() const { return recordIconColor; }

private:
    enum class Room { office, kitchen, shower, bedroom };
    void WakeUp();
    void PlayRecordingAudio();
    void NoMicrophone();
    void Talk(float seconds);
    plat::Sequence StopTalkingAnimation(float wait);
    void BeginSwitch();
    void EnterRoom(const std::string& name, const plat::Ref<plat::SceneObject>& marker,
                   const plat::Ref<plat::SceneObject>& fromIndicator, const plat::Ref<plat::SceneObject>& toIndicator);
    void DropFood(bool meal);

    std::string office = "office";
    std::string kitchen = "kitchen";
    std::string shower = "shower";
    std::string bedroom = "bedroom";

    plat::Ref<plat::AudioSource> audioSource;
    plat::vec4 recordIconColor{1, 1, 1, 1};
};

// The shower: the finger picks up the soap or the water spray on the first frame of a press and
// drags it; soap held over the pet's body leaves a foam blob every `_waitTime` seconds, water
// washes away the blobs near it, and both fill the progress image. Acts only in the shower room.
#pragma once

#include "platform/audio/source.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui/ui.h"

class HouseRooms;

class ShowerManager : public plat::Component {
public:
    plat::Ref<HouseRooms> playerManager;
    bool isHoldingSoap = false;
    bool isHoldingWater = false;
    bool touched = false;  // the press is past its first frame: no grab until released
    plat::vec3 fingerPos{0, 0, 0};
    plat::vec3 distance{0, 0, 0};
    plat::vec3 floatingSoapStartPosition{0, 0, 0};  // computed
    plat::vec3 bodyCenterDistance{0, 0, 0};
    plat::vec3 floatingWaterStartPosition{0, 0, 0};  // computed
    plat::Ref<plat::SceneObject> floatingSoapImage;
    plat::Ref<plat::SceneObject> floatingWaterImage;
    plat::Ref<plat::SceneObject> ShowerkuParticles1, ShowerkuParticles2;
    plat::Ref<plat::SceneObject> foamPrefab;  // the template each blob is copied from
    plat::Ref<plat::SceneObject> foamParent;
    plat::Ref<plat::SceneObject> soapMiddle;
    plat::Ref<plat::SceneObject> waterMiddle;
    plat::Ref<plat::SceneObject> bodyCenter;  // world space
    float bodyMaxY = 0, bodyMinY = 0, bodyMaxX = 0, bodyMinX = 0;  // pixels around the body's screen point
    float _waitTime = 0.15f;
    float _elapsed = 0;
    plat::Ref<plat::AudioSource> waterAudio;
    plat::Ref<plat::Image> showerProgressImage;
    float maxSoap = 0;
    float maxWater = 0;
    float fillAmount = 0;
    float min = 0;  // pixels: blobs nearer the water than this are washed away
    // The clean bar's fall with game time, in every room: the pet needs a wash again. What falls is
    // given back to the rinse's and then the soap's share, so another shower fills it again.
    float fallPerSecond = 0;

    void on_start() override;
    void on_frame() override;

    // Destroys every blob; the progress stays.
    void ClearAllFoam();

private:
    void Fall();
    void CreateFoam();
    void ClearFoam();
    bool InGrabSquare(const plat::vec3& d) const;
    bool OverBody();
    void Release();
};

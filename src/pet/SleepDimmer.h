// The bedroom goes dark while the pet sleeps: the scene's light, its ambient and its background
// fade down to `dim` of what the scene data gave them, and back up when it wakes.
#pragma once

#include "platform/anim/scene_lighting.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/render.h"

class PlayerManager;

class SleepDimmer : public plat::Component {
public:
    plat::Ref<PlayerManager> playerManager;
    plat::Ref<plat::SceneLighting> lighting;
    float dim = 0.3f;
    float fadeSeconds = 0.6f;

    void on_start() override;
    void on_frame() override;

    float darkness() const { return dark_; }  // 0 lit .. 1 dimmed

private:
    plat::SceneLight lit_;
    float dark_ = 0;
};

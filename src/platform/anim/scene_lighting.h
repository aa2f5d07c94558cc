// The light and background of the scene it is in: the first live one sets the frame's SceneLight at
// step 8; without one a frame has the defaults.
#pragma once

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/render.h"

namespace plat {

class SceneLighting : public Component {
public:
    SceneLight light;
    void on_create() override;
};

class SceneLightingSystem : public System {
public:
    void collect(RenderList& out) override;
};

}  // namespace plat

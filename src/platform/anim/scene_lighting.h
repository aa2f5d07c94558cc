// The light of a scene: its sky and sun (SceneLighting: the first live one sets the frame's
// SceneLight at step 8; without one a frame has the defaults) and its lamps (PointLight: every
// live one lights the frame it is collected in, at its object's world position).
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

class PointLight : public Component {
public:
    vec3 color{1.0f, 0.85f, 0.6f};
    float intensity = 1.0f;
    float range = 4.0f;  // world units
    void on_create() override;
};

class PointLightSystem : public System {
public:
    void collect(RenderList& out) override;
};

}  // namespace plat

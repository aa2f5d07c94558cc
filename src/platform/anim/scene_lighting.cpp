/*
 * Fills in a frame's lights, each system's collect pulling from the components whose on_create
 * asked the engine for it.
 */
#include "platform/anim/scene_lighting.h"

namespace plat {

void SceneLighting::on_create() {
    engine().system<SceneLightingSystem>();
}

void SceneLightingSystem::collect(RenderList& out) {
    for (SceneLighting* l : engine().find_all<SceneLighting>())
        if (l->live()) {
            // Replaces only the SceneLight base of the list, leaving its other members as they
            // were.
            static_cast<SceneLight&>(out) = l->light;
            return;
        }
}

}  // namespace plat

namespace plat {

void PointLight::on_create() {
    engine().system<PointLightSystem>();
}

// A lamp of zero intensity or range adds no entry.
void PointLightSystem::collect(RenderList& out) {
    for (PointLight* l : engine().find_all<PointLight>())
        if (l->live() && l->intensity > 0.0f && l->range > 0.0f)
            out.point_lights.push_back({vec3(l->object().world_matrix()[3]), l->color, l->intensity, l->range});
}

}  // namespace plat

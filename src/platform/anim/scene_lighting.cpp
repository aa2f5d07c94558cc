#include "platform/anim/scene_lighting.h"

namespace plat {

void SceneLighting::on_create() {
    engine().system<SceneLightingSystem>();
}

void SceneLightingSystem::collect(RenderList& out) {
    for (SceneLighting* l : engine().find_all<SceneLighting>())
        if (l->live()) {
            static_cast<SceneLight&>(out) = l->light;
            return;
        }
}

}  // namespace plat

// A highlight drawn around an object's meshes (the renderer's outline pass). Pure data: the
// RenderSystem reads it from the MeshRenderer's object while the component is live.
#pragma once

#include "platform/math.h"
#include "platform/object.h"

namespace plat {

class Outline : public Component {
public:
    vec4 color{0, 1, 0, 1};
};

}  // namespace plat

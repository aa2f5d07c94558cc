// A primitive mesh drawn at its object's world transform. The RenderSystem turns every live,
// visible MeshRenderer into a MeshItem at step 8, with the pose of the nearest Animator (on the
// object or a parent) and an Outline on the same object.
#pragma once

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/render.h"

namespace plat {

class Animator;

class MeshRenderer : public Component {
public:
    MeshKind kind = MeshKind::cube;
    Material material;
    bool visible = true;
    bool blob_shadow = false;
    float shadow_y = 0.0f;       // height of the floor the shadow lies on
    float shadow_radius = 0.0f;  // 0 = from the footprint
    // Where the pose comes from when it is not the nearest animator: a character model carried
    // by a player holds its own look-only animator, while the player's animator moves it.
    Ref<Animator> pose_source;

    void on_create() override;
    // What the renderer gets for this mesh now.
    MeshItem item() const;
};

class RenderSystem : public System {
public:
    void collect(RenderList& out) override;
};

}  // namespace plat

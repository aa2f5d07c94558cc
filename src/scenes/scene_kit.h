// What every scene builder shares: the anchors widgets are laid out with, and the makers for a
// coloured mesh and an empty full-size widget.
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/render.h"

namespace scenes {

inline constexpr plat::vec2 kCenter{0.5f, 0.5f};
inline constexpr plat::vec2 kTop{0.5f, 1.0f};
inline constexpr plat::vec2 kBottom{0.5f, 0.0f};
inline constexpr plat::vec2 kLeft{0.0f, 0.5f};
inline constexpr plat::vec2 kRight{1.0f, 0.5f};
inline constexpr plat::vec2 kTopLeft{0.0f, 1.0f};
inline constexpr plat::vec2 kTopRight{1.0f, 1.0f};
inline constexpr plat::vec2 kBottomLeft{0.0f, 0.0f};
inline constexpr plat::vec2 kBottomRight{1.0f, 0.0f};

// Where a row of three star images puts element k, 0 the left: a two-star rating lights elements 0
// and 2, and reads as the first two lit.
inline constexpr int kStarPlace[3] = {0, 2, 1};

// A mesh of `kind` under `parent`, placed and scaled in its parent's space, in one colour.
plat::SceneObject* mesh(plat::SceneObject* parent, const std::string& name, plat::MeshKind kind,
                        plat::vec3 local, plat::vec3 scale, plat::vec4 colour, float emissive = 0);
// An empty widget over the whole of its parent, drawing nothing (the 3D view shows through).
plat::SceneObject* group(plat::SceneObject* parent, const std::string& name);

}  // namespace scenes

// The animated figures (roster characters and the pet), assembled each frame from primitive parts
// posed by plat::Pose. No GL here: the renderer batches the parts with the other primitives.
// Character: height 2, feet at y = -1, facing +z. Pet: about 1 tall, feet at y = -0.5, facing +z.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/render.h"

namespace plat::gl {

struct FigurePart {
    MeshKind mesh;       // a primitive: cube, sphere, capsule, cylinder or cone
    mat4 local{1.0f};    // in the figure's own space
    vec4 color{1.0f};
    float glossy = 0.0f;
    float emissive = 0.0f;
};

// How many distinct roster looks `Pose::variant` selects from (it wraps around).
constexpr int character_variant_count = 7;

// Appends the parts; `material.color` tints the clothes (skin, eyes and hats keep their colours).
void build_character(const Pose& pose, const Material& material, std::vector<FigurePart>& out);
// Appends the parts; `material.color` is the body colour, `variant` picks the ears.
void build_pet(const Pose& pose, const Material& material, std::vector<FigurePart>& out);

}  // namespace plat::gl

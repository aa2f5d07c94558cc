// The pieces both pet scenes are made of: a room of the house, a camera marker in front of one, a
// sound waiting to be played, a filled bar, and a point the pet code reads the screen position of.
#pragma once

#include <string>

#include "platform/audio/source.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/ui.h"

namespace scenes {

// The rooms lie along x, one camera marker each; the pet stands at the office's origin.
constexpr float kRoomSpacing = 30.0f;

// Floor, back wall and side walls of one room, centred on x.
plat::SceneObject* room(const std::string& name, float x, plat::vec4 wall, plat::vec4 floor);
plat::SceneObject* marker(const std::string& name, float roomX);
plat::AudioSource* sound(plat::SceneObject* parent, const std::string& name, const char* clip, float volume,
                         bool loop = false);
// A need's bar: a dark track with a fill image, the need's picture and name to its left; none of
// them takes the pointer.
plat::Image* bar(plat::SceneObject* parent, const std::string& name, plat::vec2 anchor, plat::vec2 pos,
                 plat::vec2 size, plat::vec4 color, const char* label, const char* picture);
// A widget with no picture: a point whose screen position the pet code reads.
plat::SceneObject* point(plat::SceneObject* parent, const std::string& name, plat::vec2 anchor, plat::vec2 pos);
plat::Text* label_of(plat::Button* b);

}  // namespace scenes

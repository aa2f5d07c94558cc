/*
 * Creates ready-made scene objects through the engine and returns the part a caller goes on
 * working with. Rooms and camera markers share one coordinate scheme, with a room's origin on its
 * floor and the marker set at a fixed offset from it. Sounds are created silent and bars empty, so
 * the game code has to start or fill them.
 */
#include "scenes/pet_kit.h"

#include "platform/anim/mesh_renderer.h"
#include "platform/audio/synth.h"
#include "platform/engine.h"
#include "scenes/scene_kit.h"
#include "scenes/ui_kit.h"

using namespace plat;

namespace scenes {

namespace {
// Above and in front of the room's origin. From 1.3 up and 2.6 back, a 12 degree tilt drops the
// line of sight by about 0.55, so it crosses z = 0 at a height of about 0.75.
constexpr vec3 kCameraFromRoom{0, 1.3f, -2.6f};
constexpr float kCameraPitch = 12.0f;
}  // namespace

SceneObject* room(const std::string& name, float x, vec4 wall, vec4 floor) {
    SceneObject* r = engine().create_object(name);
    r->transform.local_position = {x, 0, 0};
    // Centred at -0.05 with a thickness of 0.1, so the walking surface is exactly y = 0.
    mesh(r, "Floor", MeshKind::cube, {0, -0.05f, 1}, {10, 0.1f, 9}, floor);
    mesh(r, "BackWall", MeshKind::cube, {0, 2, 4.5f}, {10, 4, 0.2f}, wall);
    // Side walls are a tenth darker than the back wall so the corners show; alpha is multiplied by
    // 1 and stays as given.
    mesh(r, "LeftWall", MeshKind::cube, {-5, 2, 1}, {0.2f, 4, 9}, wall * vec4(0.9f, 0.9f, 0.9f, 1));
    mesh(r, "RightWall", MeshKind::cube, {5, 2, 1}, {0.2f, 4, 9}, wall * vec4(0.9f, 0.9f, 0.9f, 1));
    return r;
}

SceneObject* marker(const std::string& name, float roomX) {
    SceneObject* m = engine().create_object(name);
    m->transform.local_position = vec3(roomX, 0, 0) + kCameraFromRoom;
    m->transform.local_rotation = euler_degrees(kCameraPitch, 0, 0);
    return m;
}

AudioSource* sound(SceneObject* parent, const std::string& name, const char* clip, float volume, bool loop) {
    auto* s = engine().create_object(name, parent)->add_component<AudioSource>();
    s->clip = synth::clip_by_name(clip);
    s->volume = volume;
    s->loop = loop;
    s->play_on_start = false;
    return s;
}

Image* bar(SceneObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size, vec4 color,
           const char* label, const char* picture) {
    constexpr float kLabelW = 150, kIcon = 60, kGap = 12;
    // Label and icon are laid out leftwards from the track's left edge. For pos.x = 0 and a width
    // of 400, left is -200, the label's centre -287 and the icon's -404.
    const float left = pos.x - size.x / 2;
    text(parent, name + "Label", label, anchor, {left - kGap - kLabelW / 2, pos.y}, {kLabelW, 64}, 34);
    image(parent, name + "Icon", anchor, {left - 2 * kGap - kLabelW - kIcon / 2, pos.y}, {kIcon, kIcon}, {1, 1, 1, 1},
          picture)
        ->get_component<Image>()->raycast_target = false;
    SceneObject* track = image(parent, name, anchor, pos, size, {0.05f, 0.05f, 0.08f, 0.8f});
    track->get_component<Image>()->raycast_target = false;
    track->get_component<Image>()->corner_px = size.y * 0.5f;
    SceneObject* fill = engine().create_object("Fill", track);
    fill->add_component<RectWidget>()->stretch();
    auto* img = fill->add_component<Image>();
    img->color = color;
    img->filled = true;
    img->raycast_target = false;
    img->corner_px = size.y * 0.5f;
    img->set_fill_amount(0);
    // Returns the fill and not the track, as the fill amount is what callers change.
    return img;
}

SceneObject* point(SceneObject* parent, const std::string& name, vec2 anchor, vec2 pos) {
    SceneObject* o = engine().create_object(name, parent);
    add_rect(o, anchor, pos, {10, 10});
    return o;
}

// Relies on the button having a child named Label that carries a Text.
Text* label_of(Button* b) { return b->object().find("Label")->get_component<Text>(); }

}  // namespace scenes

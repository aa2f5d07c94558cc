#include "scenes/level_themes.h"

#include <array>

#include "scenes/level_kit.h"

using namespace plat;

namespace scenes {

namespace {

Material surface(vec3 colour, Pattern pattern = Pattern::none, vec3 accent = {0, 0, 0}, float size = 1.0f,
                 float glossy = 0.0f) {
    Material m;
    m.color = vec4(colour, 1.0f);
    m.pattern = pattern;
    m.accent = accent;
    m.pattern_size = size;
    m.glossy = glossy;
    return m;
}

SceneLight light(vec3 sky, vec4 horizon, vec3 dir, vec3 colour, vec3 ambient_sky, vec3 ambient_ground) {
    SceneLight l;
    l.clear_color = vec4(sky, 1.0f);
    l.horizon = horizon;
    l.light_dir = dir;
    l.light_color = colour;
    l.ambient_sky = ambient_sky;
    l.ambient_ground = ambient_ground;
    return l;
}

// The props' main colours, in PropKind order: shelf, pillar, barrel, carton, desk, plant, lamp,
// wall lamp, painting (its frame), rug.
using PropColours = std::array<vec3, std::size(kPropDefs)>;

void set_props(LevelLook& look, const PropColours& colours) {
    for (size_t k = 0; k < colours.size(); ++k) look.props[k] = surface(colours[k]);
    // Metal and varnish catch the light a little.
    for (PropKind k : {PropKind::lamp, PropKind::wall_lamp, PropKind::painting, PropKind::desk})
        look.props[size_t(k)].glossy = 0.3f;
}

// Indoors there is no sky to see: the background stays the clear colour (and costs nothing).
constexpr vec4 kIndoors{0, 0, 0, 0};

// Floors stay a step darker and calmer than the figures on them, so guards, the player and the
// goal keep standing out; walls take the theme's strongest colour.
std::array<LevelLook, std::size(kThemeNames)> make_looks() {
    std::array<LevelLook, std::size(kThemeNames)> looks;
    LevelLook& plain = looks[size_t(Theme::plain)];
    plain.floor = surface(vec3(kFloorColour), Pattern::none, {}, 1.0f, 0.1f);
    plain.wall = surface(vec3(kWallColour));
    plain.crate = surface(vec3(kCrateColour));

    // Bare concrete under a warm work light, brick walls with concrete copings.
    looks[size_t(Theme::warehouse)] = {
        surface({0.5f, 0.49f, 0.46f}, Pattern::concrete, {0.42f, 0.41f, 0.4f}, 2.0f),
        surface({0.56f, 0.3f, 0.22f}, Pattern::bricks, {0.68f, 0.65f, 0.6f}, 1.1f),
        surface({0.66f, 0.5f, 0.3f}),
        light({0.22f, 0.24f, 0.27f}, kIndoors, {-0.35f, -1.0f, 0.25f}, {0.8f, 0.72f, 0.58f},
              {0.42f, 0.42f, 0.44f}, {0.26f, 0.23f, 0.2f}),
        {},
        {{1.0f, 0.74f, 0.42f}, 1.1f, 6.5f}};
    // Parquet and deep red panelled walls with gilt skirting, in warm gallery light.
    looks[size_t(Theme::museum)] = {
        surface({0.55f, 0.38f, 0.24f}, Pattern::planks, {0.45f, 0.3f, 0.2f}, 0.5f, 0.2f),
        surface({0.55f, 0.16f, 0.2f}, Pattern::panels, {0.85f, 0.7f, 0.42f}, 1.2f),
        surface({0.42f, 0.3f, 0.22f}),
        light({0.16f, 0.1f, 0.11f}, kIndoors, {0.3f, -1.0f, 0.4f}, {0.82f, 0.72f, 0.58f},
              {0.46f, 0.4f, 0.38f}, {0.28f, 0.2f, 0.18f}),
        {},
        {{1.0f, 0.88f, 0.68f}, 1.0f, 4.5f}};
    // Carpet tiles and pale partition walls under cool strip lights.
    looks[size_t(Theme::office)] = {
        surface({0.34f, 0.46f, 0.44f}, Pattern::tiles, {0.3f, 0.41f, 0.4f}, 1.0f),
        surface({0.8f, 0.78f, 0.72f}, Pattern::panels, {0.42f, 0.45f, 0.5f}, 1.5f),
        surface({0.55f, 0.56f, 0.6f}, Pattern::none, {}, 1.0f, 0.3f),
        light({0.62f, 0.68f, 0.74f}, kIndoors, {-0.2f, -1.0f, -0.3f}, {0.7f, 0.74f, 0.8f},
              {0.46f, 0.5f, 0.56f}, {0.3f, 0.3f, 0.32f}),
        {},
        {{0.85f, 0.92f, 1.0f}, 0.6f, 6.0f}};
    // Lawn and hedges at dusk: a low orange sun, a violet sky glowing orange at the horizon.
    looks[size_t(Theme::garden)] = {
        surface({0.38f, 0.52f, 0.24f}, Pattern::grass, {0.28f, 0.42f, 0.19f}, 1.0f),
        surface({0.17f, 0.36f, 0.16f}, Pattern::hedge, {0.1f, 0.24f, 0.11f}, 0.6f),
        surface({0.62f, 0.46f, 0.3f}),
        light({0.56f, 0.38f, 0.52f}, {1.0f, 0.68f, 0.4f, 1.0f}, {-0.9f, -0.55f, 0.35f}, {0.82f, 0.54f, 0.38f},
              {0.42f, 0.36f, 0.5f}, {0.24f, 0.19f, 0.18f}),
        {},
        {{1.0f, 0.62f, 0.3f}, 1.3f, 5.0f}};
    // Paving and dark brick under a blue moon, sodium street lamps; the ambient stays high enough to
    // see every guard.
    looks[size_t(Theme::yard)] = {
        surface({0.38f, 0.38f, 0.39f}, Pattern::tiles, {0.32f, 0.32f, 0.34f}, 0.7f),
        surface({0.3f, 0.26f, 0.3f}, Pattern::bricks, {0.46f, 0.46f, 0.5f}, 1.1f),
        surface({0.48f, 0.38f, 0.28f}),
        light({0.05f, 0.07f, 0.14f}, {0.16f, 0.2f, 0.36f, 1.0f}, {0.4f, -1.0f, -0.25f}, {0.46f, 0.52f, 0.74f},
              {0.32f, 0.36f, 0.48f}, {0.2f, 0.2f, 0.26f}),
        {},
        {{1.0f, 0.7f, 0.36f}, 1.6f, 7.0f}};

    // Each place's furniture: steel racking and drums in the warehouse, marble and gilt in the
    // museum, pale wood in the office, stone and iron in the garden, rust in the yard.
    const PropColours plain_props = {{{0.5f, 0.55f, 0.62f}, {0.75f, 0.74f, 0.7f}, {0.5f, 0.33f, 0.2f},
                                      {0.7f, 0.52f, 0.32f}, {0.6f, 0.45f, 0.3f}, {0.3f, 0.55f, 0.25f},
                                      {0.3f, 0.3f, 0.32f}, {0.5f, 0.5f, 0.5f}, {0.6f, 0.45f, 0.2f},
                                      {0.55f, 0.2f, 0.2f}}};
    set_props(plain, plain_props);
    set_props(looks[size_t(Theme::warehouse)],
              {{{0.85f, 0.45f, 0.15f}, {0.62f, 0.6f, 0.56f}, {0.2f, 0.36f, 0.62f}, {0.72f, 0.54f, 0.33f},
                {0.5f, 0.5f, 0.5f}, {0.3f, 0.5f, 0.25f}, {0.3f, 0.3f, 0.3f}, {0.4f, 0.4f, 0.42f},
                {0.3f, 0.3f, 0.3f}, {0.34f, 0.33f, 0.3f}}});
    set_props(looks[size_t(Theme::museum)],
              {{{0.36f, 0.23f, 0.15f}, {0.9f, 0.88f, 0.83f}, {0.45f, 0.3f, 0.18f}, {0.68f, 0.52f, 0.34f},
                {0.4f, 0.26f, 0.16f}, {0.25f, 0.45f, 0.22f}, {0.75f, 0.6f, 0.3f}, {0.78f, 0.62f, 0.3f},
                {0.85f, 0.68f, 0.3f}, {0.2f, 0.22f, 0.45f}}});
    set_props(looks[size_t(Theme::office)],
              {{{0.84f, 0.82f, 0.77f}, {0.82f, 0.82f, 0.8f}, {0.4f, 0.55f, 0.75f}, {0.7f, 0.53f, 0.33f},
                {0.75f, 0.6f, 0.42f}, {0.28f, 0.55f, 0.28f}, {0.25f, 0.25f, 0.28f}, {0.8f, 0.8f, 0.8f},
                {0.15f, 0.15f, 0.16f}, {0.45f, 0.3f, 0.4f}}});
    set_props(looks[size_t(Theme::garden)],
              {{{0.5f, 0.35f, 0.2f}, {0.72f, 0.7f, 0.62f}, {0.45f, 0.32f, 0.2f}, {0.7f, 0.52f, 0.32f},
                {0.52f, 0.38f, 0.24f}, {0.36f, 0.62f, 0.22f}, {0.16f, 0.22f, 0.18f}, {0.2f, 0.2f, 0.2f},
                {0.5f, 0.4f, 0.25f}, {0.62f, 0.5f, 0.36f}}});
    set_props(looks[size_t(Theme::yard)],
              {{{0.55f, 0.36f, 0.26f}, {0.52f, 0.52f, 0.54f}, {0.62f, 0.22f, 0.15f}, {0.62f, 0.47f, 0.3f},
                {0.45f, 0.45f, 0.45f}, {0.24f, 0.42f, 0.2f}, {0.22f, 0.24f, 0.27f}, {0.32f, 0.32f, 0.32f},
                {0.4f, 0.4f, 0.4f}, {0.3f, 0.3f, 0.32f}}});
    return looks;
}

}  // namespace

const LevelLook& level_look(Theme theme) {
    static const auto looks = make_looks();
    size_t i = size_t(theme);
    return looks[i < looks.size() ? i : 0];
}


}  // namespace scenes

/*
 * Builds the character and the pet out of scaled primitive meshes, posed purely from the given
 * Pose and Material, with no state kept between calls. A builder starts from a base frame (pelvis
 * or face), derives joint frames from it by multiplying matrices, and hands mesh, frame and colour
 * to Parts, which appends them to the caller's list. Matrices read right to left: a part is scaled
 * first, then turned, then moved within its parent's frame. The list is not cleared here, so
 * several figures can share one.
 */
#include "backend/gl/figures.h"

#include <algorithm>
#include <cmath>

namespace plat::gl {

namespace {

constexpr float pi = 3.14159265358979f;

mat4 T(vec3 p) { return glm::translate(mat4(1.0f), p); }
mat4 S(vec3 s) { return glm::scale(mat4(1.0f), s); }
// A positive angle tips what stands up towards +z and swings what hangs down towards -z. So the
// torso leans forward with Rx(+a), while a hanging limb is raised forward with Rx(-a).
mat4 Rx(float a) { return glm::rotate(mat4(1.0f), a, vec3(1, 0, 0)); }
mat4 Rz(float a) { return glm::rotate(mat4(1.0f), a, vec3(0, 0, 1)); }

// Keeps a reference to the output list, so it must not outlive that vector.
class Parts {
public:
    Parts(std::vector<FigurePart>& out, float emissive) : out_(out), emissive_(emissive) {}
    // The larger of the part's own glow and the figure's wins: a badge with glow 0.35 keeps it
    // when the figure's is 0.2. Alpha is fixed at 1, so the material's alpha does not reach
    // figures.
    void add(MeshKind mesh, const mat4& local, vec3 color, float glossy = 0.0f, float glow = 0.0f) {
        out_.push_back({mesh, local, vec4(color, 1.0f), glossy, std::max(glow, emissive_)});
    }
    // A rounded limb hanging down from `joint` by `length` (its ends reach `radius` past both joints).
    void limb(const mat4& joint, float length, float radius, vec3 color) {
        // The capsule mesh is 1 wide and 2 tall, hence the half in the y scale. A thigh of length
        // 0.41 and radius 0.085 gets a y scale of 0.29, so it is 0.58 tall.
        add(MeshKind::capsule,
            joint * T({0, -length * 0.5f, 0}) * S({2 * radius, (length + 2 * radius) * 0.5f, 2 * radius}),
            color);
    }

private:
    std::vector<FigurePart>& out_;
    float emissive_;
};

enum class Hat { cap, beanie, top_hat, bun, guard_cap, headphones };

// The table below fills this by position, so the order of the fields must match its rows. `width`,
// `leg` and `head` are factors around 1.
struct Look {
    vec3 skin, shirt, pants, shoes, hat, hair;
    Hat hat_kind;
    float width, leg, head;
};

// Needs one row per variant: a missing row would be filled with zeros, giving a figure whose legs
// and head have no size.
const Look looks[character_variant_count] = {
    {{0.98f, 0.80f, 0.66f}, {0.95f, 0.45f, 0.20f}, {0.20f, 0.28f, 0.50f}, {0.95f, 0.95f, 0.95f},
     {0.20f, 0.45f, 0.85f}, {0.35f, 0.22f, 0.12f}, Hat::cap, 1.0f, 1.0f, 1.0f},
    {{0.55f, 0.36f, 0.24f}, {0.30f, 0.70f, 0.35f}, {0.45f, 0.32f, 0.22f}, {0.20f, 0.20f, 0.22f},
     {0.98f, 0.80f, 0.20f}, {0.08f, 0.07f, 0.07f}, Hat::beanie, 1.1f, 0.92f, 1.05f},
    {{1.00f, 0.86f, 0.76f}, {0.55f, 0.30f, 0.70f}, {0.35f, 0.35f, 0.40f}, {0.10f, 0.10f, 0.10f},
     {0.12f, 0.12f, 0.14f}, {0.90f, 0.75f, 0.40f}, Hat::top_hat, 0.86f, 1.1f, 0.95f},
    {{0.85f, 0.62f, 0.45f}, {0.15f, 0.65f, 0.70f}, {0.12f, 0.12f, 0.15f}, {0.85f, 0.20f, 0.20f},
     {0.80f, 0.25f, 0.15f}, {0.80f, 0.25f, 0.15f}, Hat::bun, 0.95f, 0.98f, 1.12f},
    {{0.70f, 0.50f, 0.35f}, {0.95f, 0.82f, 0.30f}, {0.30f, 0.50f, 0.32f}, {0.95f, 0.95f, 0.95f},
     {0.90f, 0.20f, 0.30f}, {0.15f, 0.10f, 0.08f}, Hat::headphones, 1.0f, 0.95f, 1.0f},
    {{0.90f, 0.70f, 0.55f}, {0.18f, 0.25f, 0.45f}, {0.12f, 0.15f, 0.28f}, {0.08f, 0.08f, 0.08f},
     {0.12f, 0.16f, 0.30f}, {0.20f, 0.15f, 0.10f}, Hat::guard_cap, 1.2f, 1.0f, 1.0f},
    // The pursuer: the guards' build in black and red, so it reads apart from them at a glance.
    {{0.80f, 0.60f, 0.48f}, {0.12f, 0.12f, 0.14f}, {0.10f, 0.10f, 0.12f}, {0.70f, 0.10f, 0.10f},
     {0.80f, 0.12f, 0.12f}, {0.10f, 0.08f, 0.08f}, Hat::guard_cap, 1.25f, 1.05f, 1.0f},
};

// `head` is centred on the head sphere, whose radius is 0.25 * h, so sizes and offsets are scaled
// by h to keep the hat seated on larger and smaller heads.
void add_hat(Parts& p, const Look& look, const mat4& head, float h) {
    const vec3 c = look.hat;
    switch (look.hat_kind) {
    case Hat::cap:
        p.add(MeshKind::sphere, head * T({0, 0.1f * h, -0.01f}) * S(vec3(0.54f, 0.36f, 0.54f) * h), c);
        p.add(MeshKind::cube, head * T({0, 0.1f * h, 0.25f * h}) * Rx(-0.12f) * S(vec3(0.36f, 0.03f, 0.2f) * h), c * 0.85f);
        p.add(MeshKind::sphere, head * T({0, 0.27f * h, 0}) * S(vec3(0.06f) * h), c * 0.85f);
        break;
    case Hat::beanie:
        p.add(MeshKind::sphere, head * T({0, 0.1f * h, -0.01f}) * S(vec3(0.56f, 0.44f, 0.56f) * h), c);
        p.add(MeshKind::cylinder, head * T({0, 0.07f * h, -0.005f}) * S(vec3(0.575f, 0.09f, 0.575f) * h), c * 0.82f);
        p.add(MeshKind::sphere, head * T({0, 0.33f * h, 0}) * S(vec3(0.15f) * h), {0.97f, 0.97f, 0.95f});
        break;
    case Hat::top_hat:
        p.add(MeshKind::cylinder, head * T({0, 0.17f * h, 0}) * S(vec3(0.66f, 0.03f, 0.66f) * h), c);
        p.add(MeshKind::cylinder, head * T({0, 0.37f * h, 0}) * S(vec3(0.4f, 0.4f, 0.4f) * h), c);
        p.add(MeshKind::cylinder, head * T({0, 0.22f * h, 0}) * S(vec3(0.41f, 0.07f, 0.41f) * h), {0.8f, 0.15f, 0.2f});
        break;
    case Hat::bun:
        p.add(MeshKind::sphere, head * T({0, 0.3f * h, -0.1f * h}) * S(vec3(0.24f) * h), look.hair);
        p.add(MeshKind::sphere, head * T({0, 0.19f * h, -0.06f * h}) * S(vec3(0.26f, 0.08f, 0.26f) * h), {0.95f, 0.85f, 0.3f});
        break;
    case Hat::guard_cap:
        p.add(MeshKind::cylinder, head * T({0, 0.17f * h, 0}) * S(vec3(0.57f, 0.16f, 0.57f) * h), c);
        p.add(MeshKind::cylinder, head * T({0, 0.26f * h, 0}) * S(vec3(0.62f, 0.05f, 0.62f) * h), c);
        p.add(MeshKind::cube, head * T({0, 0.1f * h, 0.27f * h}) * Rx(-0.2f) * S(vec3(0.38f, 0.03f, 0.18f) * h), c * 0.5f);
        p.add(MeshKind::sphere, head * T({0, 0.18f * h, 0.29f * h}) * S(vec3(0.09f, 0.09f, 0.03f) * h), {1.0f, 0.82f, 0.2f}, 0.8f, 0.35f);
        break;
    case Hat::headphones:
        for (int k = 0; k < 6; ++k) {  // the band, an arc over the head
            // Six blocks 30 degrees apart: `a` runs from 15 to 165 degrees, and taking off 90
            // spreads them from -75 to +75 about the crown.
            float a = pi * (float(k) + 0.5f) / 6.0f;
            p.add(MeshKind::cube, head * Rz(a - pi / 2) * T({0, 0.28f * h, 0}) * S(vec3(0.16f, 0.045f, 0.07f) * h), c * 0.6f);
        }
        // The quarter turn lays the cylinder's axis along x, so its 0.08 height becomes the
        // thickness of the ear cup.
        for (float side : {-1.0f, 1.0f})
            p.add(MeshKind::cylinder, head * T({side * 0.25f * h, 0.0f, 0}) * Rz(pi / 2) * S(vec3(0.18f, 0.08f, 0.18f) * h), c);
        break;
    }
}

}  // namespace

void build_character(const Pose& pose, const Material& material, std::vector<FigurePart>& out) {
    // `%` keeps the sign of its left side, so the count is added before the second one: -1 gives
    // -1 + 7 = 6, and 7 gives 0.
    const Look& look = looks[((pose.variant % character_variant_count) + character_variant_count) %
                             character_variant_count];
    const vec3 tint = vec3(material.color);
    const vec3 shirt = look.shirt * tint, pants = look.pants * tint;
    Parts p(out, material.emissive);

    const float run = std::clamp(pose.run, 0.0f, 1.0f);
    const float crouch = std::clamp(pose.crouch, 0.0f, 1.0f);
    const float aim = std::clamp(pose.aim, 0.0f, 1.0f);
    // One and a half strides per unit of phase.
    const float w = 2 * pi * 1.5f * pose.phase;  // stride clock
    const float s = std::sin(w), c = std::cos(w);

    const float leg = 0.82f * look.leg;
    const float thigh_len = leg * 0.5f, shin_len = leg * 0.5f;
    // The hips stand one leg above the ankles, with 0.07 left for the foot: -0.11 for a leg factor
    // of 1. Taking `leg` from the same value as the limbs keeps the feet at the floor for short
    // and long legs alike.
    const float hip_y = -1.0f + 0.07f + leg;
    // |sin| peaks twice a stride, once for either leg. As `run` falls to 0 this fades into a slow
    // sway of 0.01.
    const float bob = run * 0.07f * std::abs(s) + (1 - run) * 0.01f * std::sin(pose.phase * 2.2f);
    // In the box the hips go down to the heels, so the head (hat and all) stays under its lid.
    const float drop = crouch * 0.9f * leg;
    const float lean = run * 0.2f + crouch * 0.35f;

    const mat4 pelvis = T({0, hip_y - drop + bob, 0});
    // The legs hang from `pelvis`, not from here, so leaning forward does not tilt them.
    const mat4 torso = pelvis * Rx(lean);

    // Legs: thigh swing forward, knee bend back; the leg swinging forward bends most.
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? 1.0f : -1.0f;  // +x is the figure's left
        float swing = side * run * 0.75f * s;
        // side * c is the rate of the swing, so the knee bends most as the leg passes under the
        // body on its way forward. At w = 0 and full run, without crouch, the left knee bends 1.15
        // and the right 0.15 while both thighs are vertical.
        float knee = run * (0.15f + 1.0f * std::max(0.0f, side * c));
        mat4 hip = pelvis * T({side * 0.12f * look.width, 0, 0}) * Rx(-(swing + crouch * 1.25f));
        p.limb(hip, thigh_len, 0.085f, pants);
        // Built on the thigh's frame, so the bend adds to the hip's turn. In a full crouch at rest
        // the hip goes 1.25 forward and the knee 2.1 back; the ankle then takes off 1.05, which
        // leaves the foot 0.2 from level.
        mat4 kn = hip * T({0, -thigh_len, 0}) * Rx(knee + crouch * 2.1f);
        p.limb(kn, shin_len, 0.075f, pants);
        mat4 ankle = kn * T({0, -shin_len, 0}) * Rx(-(knee + crouch * 2.1f) * 0.5f);
        p.add(MeshKind::sphere, ankle * T({0, -0.02f, 0.05f}) * S({0.17f, 0.12f, 0.28f}), look.shoes);
    }
    p.add(MeshKind::cylinder, pelvis * T({0, 0.02f, 0}) * S({0.42f * look.width, 0.16f, 0.28f}), pants);

    // Body and head.
    const float breath = 1.0f + (1 - run) * 0.015f * std::sin(pose.phase * 2.2f);
    p.add(MeshKind::capsule, torso * T({0, 0.28f, 0}) * S({0.5f * look.width, 0.34f * breath, 0.32f}), shirt);
    const float h = look.head;
    // The centre rises with the head's size so that the chin stays on the neck: the lowest point
    // is 0.66 - 0.03 * h, about 0.63 for heads of 0.95 and 1.12 alike.
    const mat4 head = torso * T({0, 0.66f + 0.22f * h, 0.01f});
    p.add(MeshKind::cylinder, torso * T({0, 0.62f, 0}) * S({0.14f, 0.12f, 0.14f}), look.skin);
    p.add(MeshKind::sphere, head * S(vec3(0.5f * h)), look.skin);
    // Wider than the skull but shifted back and up, so it covers the crown and leaves the face
    // bare.
    p.add(MeshKind::sphere, head * T({0, 0.1f * h, -0.06f * h}) * S(vec3(0.54f, 0.44f, 0.5f) * h), look.hair);
    for (float side : {-1.0f, 1.0f})
        p.add(MeshKind::sphere, head * T({side * 0.09f * h, 0.02f * h, 0.215f * h}) * S(vec3(0.07f, 0.09f, 0.05f) * h),
              {0.06f, 0.05f, 0.07f}, 0.9f);
    p.add(MeshKind::sphere, head * T({0, -0.04f * h, 0.245f * h}) * S(vec3(0.07f, 0.06f, 0.06f) * h), look.skin * 0.92f);
    add_hat(p, look, head, h);

    // Arms swing against the legs; the right arm (on -x) rises forward to aim.
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? 1.0f : -1.0f;
        float fwd = -side * run * 0.8f * s + crouch * 0.9f;
        float spread = 0.12f + (1 - run) * 0.03f * std::sin(pose.phase * 2.2f);
        if (side < 0) {
            // The arm lives in the torso's frame, so the torso's lean has to be added back. At aim
            // 1 the two cancel and the arm is level, whether the figure stands, runs or crouches.
            fwd = fwd + (pi / 2 + lean - fwd) * aim;
            // Without spread the arm points straight along +z at full aim; any left over would
            // turn it sideways.
            spread *= 1 - aim;
        }
        mat4 shoulder = torso * T({side * (0.25f * look.width + 0.06f), 0.52f, 0}) * Rz(side * spread) * Rx(-fwd);
        p.limb(shoulder, 0.5f, 0.065f, shirt);
        // The sleeve ends 0.5 + 0.065 = 0.565 below the shoulder, so a hand centred at 0.58 covers
        // its tip.
        p.add(MeshKind::sphere, shoulder * T({0, -0.58f, 0}) * S(vec3(0.14f)), look.skin);
    }
}

// For the mouth, sleeping overrides eating and eating overrides talking. Parts placed in `face`
// bounce and tilt together, while the feet stay in the figure's own frame and so remain planted.
void build_pet(const Pose& pose, const Material& material, std::vector<FigurePart>& out) {
    const vec3 body = vec3(material.color);
    const vec3 light = glm::mix(body, vec3(1.0f), 0.55f);
    const vec3 dark{0.12f, 0.07f, 0.09f}, pink{1.0f, 0.55f, 0.62f};
    const float t = pose.phase;
    Parts p(out, material.emissive);

    const float breath = pose.sleeping ? 1.0f + 0.035f * std::sin(t * 1.8f) : 1.0f + 0.012f * std::sin(t * 3.0f);
    const float bounce = (pose.eating || pose.talking) ? 0.015f * std::abs(std::sin(t * 9.0f)) : 0.0f;
    const mat4 face = T({0, bounce, 0}) * Rz(pose.listening ? 0.12f : 0.0f);

    p.add(MeshKind::sphere, T({0, -0.03f + bounce, 0}) * S({0.95f, 0.86f * breath, 0.9f}), body);
    p.add(MeshKind::sphere, face * T({0, -0.32f, 0.24f}) * S({0.44f, 0.24f, 0.24f}), light);
    p.add(MeshKind::sphere, T({0, -0.24f, -0.43f}) * S(vec3(0.17f)), light);
    for (float side : {-1.0f, 1.0f}) {
        p.add(MeshKind::sphere, T({side * 0.2f, -0.44f, 0.14f}) * S({0.24f, 0.13f, 0.3f}), body * 0.8f);
        p.add(MeshKind::sphere, face * T({side * 0.42f, -0.12f, 0.1f}) * Rz(side * 0.5f) * S({0.16f, 0.25f, 0.16f}), body * 0.92f);
    }

    // Ears stand up to listen and droop in sleep.
    float tilt = pose.sleeping ? 1.1f : pose.listening ? 0.06f + 0.05f * std::sin(t * 12.0f) : 0.35f;
    // Scales the ear's length and its offset alike, so a raised ear grows from its root instead of
    // lifting off the head.
    float tall = pose.listening ? 1.15f : 1.0f;
    // 0 gives round ears, 1 long ones and 2 pointed ones; negative variants wrap too, -1 to 2.
    int ears = ((pose.variant % 3) + 3) % 3;
    for (float side : {-1.0f, 1.0f}) {
        // `side` mirrors the pair, so a positive tilt leans both ears outward.
        mat4 base = face * T({side * (ears == 1 ? 0.13f : 0.23f), 0.3f, -0.02f}) * Rz(-side * tilt);
        if (ears == 0) {
            p.add(MeshKind::sphere, base * T({0, 0.09f * tall, 0}) * S({0.22f, 0.22f * tall, 0.11f}), body);
            p.add(MeshKind::sphere, base * T({0, 0.09f * tall, 0.035f}) * S({0.13f, 0.13f * tall, 0.06f}), pink);
        } else if (ears == 1) {
            p.add(MeshKind::sphere, base * T({0, 0.2f * tall, 0}) * S({0.15f, 0.46f * tall, 0.09f}), body);
            p.add(MeshKind::sphere, base * T({0, 0.2f * tall, 0.03f}) * S({0.08f, 0.36f * tall, 0.05f}), pink);
        } else {
            p.add(MeshKind::cone, base * T({0, 0.11f * tall, 0}) * S({0.22f, 0.26f * tall, 0.12f}), body);
            p.add(MeshKind::cone, base * T({0, 0.1f * tall, 0.035f}) * S({0.12f, 0.17f * tall, 0.05f}), pink);
        }
    }

    // A little upturned curve of three strokes: sleeping eyes and the closed mouth.
    auto smile = [&](vec3 centre, float half_width, float thick) {
        const float seg = half_width * 0.7f;
        p.add(MeshKind::capsule, face * T(centre) * Rz(pi / 2) * S({thick, seg * 0.5f, thick}), dark);
        for (float side : {-1.0f, 1.0f}) {
            float a = 0.5f;
            // Centre of an outer stroke rising at 0.5 rad. Its inner end lies at 0.4 * seg, inside
            // the middle stroke's end at 0.5 * seg, so the strokes overlap without a gap. A
            // half_width of 0.12 gives seg 0.084 and a reach of about 0.107 to either side.
            vec3 end = centre + vec3(side * (seg * 0.4f + std::cos(a) * seg * 0.5f), std::sin(a) * seg * 0.5f, -0.005f);
            p.add(MeshKind::capsule, face * T(end) * Rz(-side * (pi / 2 - a)) * S({thick, seg * 0.5f, thick}), dark);
        }
    };

    // The eyes shut for 0.13 out of every 3.7 units of phase. The variant shifts the clock, so
    // different pets blink apart: from phase 0, variant 1 first blinks at 3.0.
    const float blink_clock = std::fmod(t + 0.7f * float(pose.variant), 3.7f);
    const bool eyes_closed = pose.sleeping || blink_clock < 0.13f;
    for (float side : {-1.0f, 1.0f}) {
        vec3 eye{side * 0.15f, 0.1f, 0.375f};
        if (eyes_closed) {
            smile(eye + vec3(0, -0.02f, 0.03f), 0.09f, 0.03f);
            continue;
        }
        float wide = pose.listening ? 1.12f : 1.0f;
        p.add(MeshKind::sphere, face * T(eye) * S(vec3(0.19f, 0.22f, 0.1f) * wide), {0.98f, 0.98f, 0.98f}, 0.3f);
        p.add(MeshKind::sphere, face * T(eye + vec3(-side * 0.01f, -0.01f, 0.035f)) * S(vec3(0.12f, 0.14f, 0.06f) * wide), dark, 0.9f);
        // The highlight is offset by +0.025 on both eyes rather than mirrored, as if one light
        // made both.
        p.add(MeshKind::sphere, face * T(eye + vec3(-side * 0.01f + 0.025f, 0.025f, 0.065f)) * S(vec3(0.04f, 0.045f, 0.02f)), vec3(1.0f), 0.0f, 1.0f);
    }

    // Mouth: chewing while eating, chatter while talking, else the animator's opening.
    float m = std::clamp(pose.mouth_open, 0.0f, 1.0f);
    // Chewing keeps m at 0.08 or more and talking at 0.12 or more, so neither falls below the 0.06
    // under which the closed mouth is drawn.
    if (pose.sleeping) m = 0.0f;
    else if (pose.eating) m = std::max(m * 0.5f, 0.08f + 0.3f * (0.5f + 0.5f * std::sin(t * 8.0f)));
    else if (pose.talking) m = std::max(m, 0.12f + 0.45f * std::abs(std::sin(t * 10.0f)) * (0.6f + 0.4f * std::sin(t * 3.1f)));
    const vec3 mouth{0, -0.075f, 0.425f};
    if (m < 0.06f) {
        smile(mouth + vec3(0, 0, 0.015f), 0.12f, 0.028f);
    } else {
        // Opening m = 0.5 gives a mouth 0.175 wide and 0.115 tall with its centre 0.02 lower, so
        // it opens mostly downwards.
        float mw = 0.15f + 0.05f * m, mh = 0.03f + 0.17f * m;
        vec3 mc = mouth + vec3(0, -0.04f * m, 0);
        p.add(MeshKind::sphere, face * T(mc) * S({mw, mh, 0.09f}), {0.35f, 0.08f, 0.1f});
        p.add(MeshKind::sphere, face * T(mc + vec3(0, -mh * 0.22f, 0.02f)) * S({mw * 0.62f, mh * 0.45f, 0.07f}), pink);
    }
    // The cheeks swell by 15 to 35 % on the same beat as the chewing.
    float puff = pose.eating ? 1.25f + 0.1f * std::sin(t * 8.0f) : 1.0f;
    for (float side : {-1.0f, 1.0f})
        p.add(MeshKind::sphere, face * T({side * 0.27f, -0.03f, 0.36f}) * S(vec3(0.13f, 0.08f, 0.05f) * puff), pink);
}

}  // namespace plat::gl

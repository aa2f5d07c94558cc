// Shader sources of the GL renderer. GLSL ES 3.00 only, so the same text compiles for WebGL2.
// Attribute locations are fixed here and in renderer.cpp.
#pragma once

namespace plat::gl::shaders {

// The mesh vertex layout, one text for every program drawn from the mesh buffers (the locations
// are fixed in renderer.cpp too).
#define TIPTOE_MESH_ATTRIBUTES \
    "layout(location = 0) in vec3 a_pos;\n" \
    "layout(location = 1) in vec3 a_normal;\n" \
    "layout(location = 2) in vec3 a_smooth;\n" \
    "layout(location = 3) in vec4 a_tint;\n" \
    "layout(location = 4) in vec4 i_m0;\n" \
    "layout(location = 5) in vec4 i_m1;\n" \
    "layout(location = 6) in vec4 i_m2;\n" \
    "layout(location = 7) in vec4 i_m3;\n" \
    "layout(location = 8) in vec4 i_color;\n" \
    "layout(location = 9) in vec4 i_material;\n" \
    "layout(location = 10) in vec4 i_accent;\n"

// Lit meshes, instanced: per-vertex position, normal, outline normal, tint; per-instance model
// matrix, colour, material (glossy, emissive, glass, pattern) and the pattern's accent colour and
// size. With u_outline_px > 0 the vertices are
// pushed out along the outline normal by that many pixels and drawn flat (the outline shell).
inline constexpr const char* mesh_vs = "#version 300 es\n" TIPTOE_MESH_ATTRIBUTES R"(
uniform mat4 u_view_proj;
uniform vec2 u_viewport;
uniform float u_outline_px;
out vec3 v_normal;
out vec3 v_world;
out vec4 v_color;
out vec4 v_material;
flat out vec4 v_accent;
#ifdef VERTEX_LAMPS
// Lamps shaded per vertex (a software rasteriser's path): the same light as the fragment
// program's, at a cost per vertex rather than per pixel and lamp.
uniform vec4 u_point_pos[VERTEX_LAMPS];
uniform vec3 u_point_color[VERTEX_LAMPS];
out vec3 v_lamp;
#endif
void main() {
    mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
    // Cofactor matrix: the normal transform without an inverse, right for any scale.
    vec3 c0 = m[0].xyz, c1 = m[1].xyz, c2 = m[2].xyz;
    mat3 nm = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    nm *= sign(dot(c0, cross(c1, c2)));
    vec4 world = m * vec4(a_pos, 1.0);
    vec4 clip = u_view_proj * world;
    if (u_outline_px > 0.0) {
        vec2 dir = (u_view_proj * vec4(nm * a_smooth, 0.0)).xy;
        float len = length(dir);
        if (len > 1e-6) clip.xy += dir / len * (2.0 * u_outline_px / u_viewport) * clip.w;
        v_color = i_color;
    } else {
        v_color = i_color * vec4(a_tint.rgb, 1.0);
    }
    v_normal = nm * a_normal;
    v_world = world.xyz;
#ifdef VERTEX_LAMPS
    vec3 n = normalize(v_normal);
    v_lamp = vec3(0.0);
    for (int i = 0; i < VERTEX_LAMPS; ++i) {
        vec3 to = u_point_pos[i].xyz - world.xyz;
        float d2 = max(dot(to, to), 1e-4);
        float fall = max(1.0 - d2 * u_point_pos[i].w, 0.0);
        float wrap = clamp(dot(n, to) * inversesqrt(d2) * 0.667 + 0.333, 0.0, 1.0);
        v_lamp += u_point_color[i] * (fall * fall * wrap);
    }
#endif
    v_material = vec4(i_material.xyz, a_tint.a);
    v_accent = i_accent;
    gl_Position = clip;
}
)";

// One program per surface pattern and lamps or none: the renderer puts "#version 300 es",
// "#define PATTERN N" (0 plain, else plat::Pattern) and "#define LAMPS N" (0, or N lamp slots,
// unused ones black) before this text, so each pays only for what it draws (a software rasteriser
// runs every branch of a shader, and even an empty loop costs a frame without lamps). A fixed slot
// count unrolls the loop and reads the uniforms directly rather than per pixel.
inline constexpr const char* mesh_fs_body = R"(
precision highp float;
in vec3 v_normal;
in vec3 v_world;
in vec4 v_color;
in vec4 v_material;   // glossy, emissive, glass, how opaque this part stays in glass
flat in vec4 v_accent;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_eye;
uniform vec4 u_fog;   // colour, density
uniform float u_flat;
#if LAMPS
uniform vec4 u_point_pos[LAMPS];    // position, 1 / range squared
uniform vec3 u_point_color[LAMPS];  // colour times intensity
#endif
#ifdef VERTEX_LAMPS
in vec3 v_lamp;
#endif
out vec4 o_color;

#if PATTERN > 0
// A hash without sin(): much cheaper where the GPU is a CPU.
float hash(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + 1.0), f.x), f.y);
}
// A dark line of half-width w (in cell units) at the edges of each cell.
float seam(vec2 f, float w) {
    vec2 e = min(f, 1.0 - f);
    return 1.0 - smoothstep(w * 0.5, w, min(e.x, e.y));
}

// Patterns in world units: floors on up-facing faces, walls on the sides (top faces a touch of the accent).
vec3 pattern(vec3 base, vec3 accent, float size, vec3 n) {
    const int id = PATTERN;
    vec3 w = v_world / size;
    bool up = n.y > 0.5;
    vec2 p = up ? w.xz : (abs(n.x) > abs(n.z) ? w.zy : w.xy);
    if (id == 1) {  // planks: rows along x, each board 4 wide with its own shade
        vec2 q = vec2(p.x * 0.25 + 0.5 * floor(p.y), p.y);
        vec2 cell = floor(q);
        vec3 c = mix(base, accent, hash(cell));
        c *= 0.92 + 0.08 * sin(q.y * 40.0 + noise(q * vec2(3.0, 12.0)) * 4.0);
        return c * (1.0 - 0.45 * seam(fract(q), 0.04));
    }
    if (id == 2) {  // tiles
        vec2 cell = floor(p);
        vec3 c = mod(cell.x + cell.y, 2.0) < 0.5 ? base : accent;
        c *= 0.96 + 0.06 * noise(p * 4.0);
        return mix(c, (base + accent) * 0.35, seam(fract(p), 0.04));
    }
    if (id == 3) {  // concrete
        vec3 c = mix(base, accent, noise(p * 1.3) * 0.6 + noise(p * 7.0) * 0.4);
        return c * (1.0 - 0.3 * seam(fract(p * 0.25), 0.012));
    }
    if (id == 4) {  // grass
        float t = noise(p * 3.0) * 0.55 + noise(p * 11.0) * 0.45;
        return mix(base, accent, smoothstep(0.25, 0.8, t));
    }
    if (id == 7) {  // hedge: clumps of leaves, shaded into its foot
        float t = noise(p * 6.0) * 0.5 + noise(p * 19.0) * 0.5;
        return mix(base, accent, smoothstep(0.4, 0.6, t)) * (up ? 1.1 : 0.75 + 0.25 * smoothstep(0.0, 1.5, v_world.y));
    }
    if (up) return mix(base, accent, 0.35);  // a wall's cap: seen most from above, so kept near the wall's colour
    if (id == 5) {  // bricks: courses a quarter of the size, bricks half of it, every other course shifted
        vec2 q = vec2(p.x * 2.0, p.y * 4.0);
        q.x += 0.5 * mod(floor(q.y), 2.0);
        vec3 c = base * (0.85 + 0.25 * hash(floor(q)));
        return mix(c, accent, seam(fract(q), 0.06));
    }
    if (id == 6) {  // panels over a skirting
        if (v_world.y < 0.25 * size) return accent;
        float f = fract(p.x * 0.8);
        float frame = 1.0 - smoothstep(0.02, 0.05, min(f, 1.0 - f));
        return mix(base, accent * 0.9, frame * 0.8);
    }
    return base;
}
#endif

void main() {
    if (u_flat > 0.5) {
        o_color = v_color;
        return;
    }
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = normalize(-u_light_dir);
    vec3 to_eye = u_eye - v_world;
    float dist = length(to_eye);
    vec3 v = to_eye / max(dist, 1e-4);
    float ndl = dot(n, l);

    // Soft toon bands over wrapped Lambert (the wrap keeps the shadow line off faces and bellies).
    float d = clamp((ndl + 0.35) / 1.35, 0.0, 1.0);
    float bands = 0.45 * smoothstep(0.0, 0.06, d) + 0.35 * smoothstep(0.32, 0.38, d) + 0.2 * smoothstep(0.72, 0.78, d);
    float diffuse = mix(d, bands, 0.6);
    vec3 ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
    vec3 base = v_color.rgb;
#if PATTERN > 0
    base = pattern(base, v_accent.rgb, v_accent.w, n);
#endif
    vec3 lit = ambient + u_light_color * diffuse;
#if LAMPS
    // Lamps: wrapped Lambert, fading smoothly to nothing at their range.
    for (int i = 0; i < LAMPS; ++i) {
        vec3 to = u_point_pos[i].xyz - v_world;
        float d2 = max(dot(to, to), 1e-4);
        float fall = max(1.0 - d2 * u_point_pos[i].w, 0.0);
        float wrap = clamp(dot(n, to) * inversesqrt(d2) * 0.667 + 0.333, 0.0, 1.0);
        lit += u_point_color[i] * (fall * fall * wrap);
    }
#endif
#ifdef VERTEX_LAMPS
    lit += v_lamp;
#endif
    vec3 col = base * lit;

    // Matte parts (most of the screen) skip the highlight: a software rasteriser pays per pixel.
    float glossy = v_material.x;
    float specular = 0.0;
    if (glossy > 0.0) {
        vec3 h = normalize(l + v);
        specular = pow(max(dot(n, h), 0.0), mix(12.0, 140.0, glossy));
        specular = mix(specular, smoothstep(0.35, 0.45, specular), 0.7) * glossy * step(0.0, ndl);
    }
    float facing = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    float rim = facing * facing * facing;
    col += u_light_color * specular * 0.9 + u_sky * rim * (0.06 + 0.4 * glossy);
    col = mix(col, base, v_material.y);

    float alpha = v_color.a;
    float glass = v_material.z * (1.0 - v_material.w);
    if (glass > 0.0) alpha = mix(alpha, clamp(alpha * (0.35 + 0.65 * rim) + specular, 0.0, 1.0), glass);

    if (u_fog.w > 0.0) col = mix(col, u_fog.rgb, 1.0 - exp(-u_fog.w * dist));
    o_color = vec4(col, alpha);
}
)";

// The background behind everything drawn: clear colour looking down, shading into the horizon
// colour as the view rises. Drawn at the far plane after the opaque meshes, so it only shades the
// pixels nothing covers. The ray through each corner is linear across the screen, so it is
// interpolated unnormalised.
inline constexpr const char* sky_vs = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
uniform mat4 u_inv_view_proj;
uniform vec3 u_eye;
out vec3 v_dir;
void main() {
    vec4 far = u_inv_view_proj * vec4(a_corner, 1.0, 1.0);
    v_dir = far.xyz - u_eye * far.w;
    gl_Position = vec4(a_corner, 1.0, 1.0);
}
)";

inline constexpr const char* sky_fs = R"(#version 300 es
precision mediump float;
in vec3 v_dir;
uniform vec3 u_clear;
uniform vec4 u_horizon;   // colour, how much of it at the horizon
out vec4 o_color;
void main() {
    float t = smoothstep(-0.9, 0.05, normalize(v_dir).y) * u_horizon.a;
    o_color = vec4(mix(u_clear, u_horizon.rgb, t), 1.0);
}
)";

// Glows: unlit colour faded by the vertex alpha and softened where the surface turns edge-on
// (a column's sides), blended over the lit scene. Same attribute locations as the mesh program.
// All the work is per vertex (the shapes are finely cut): their pixels cover much of the floor.
// u_strength dims the parts drawn where something stands in front.
inline constexpr const char* glow_vs = "#version 300 es\n" TIPTOE_MESH_ATTRIBUTES R"(
uniform mat4 u_view_proj;
uniform vec3 u_eye;
uniform float u_strength;
out vec4 v_color;
void main() {
    mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
    vec3 c0 = m[0].xyz, c1 = m[1].xyz, c2 = m[2].xyz;
    vec3 n = normalize(mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1)) * a_normal);
    vec4 world = m * vec4(a_pos, 1.0);
    float facing = abs(dot(n, normalize(u_eye - world.xyz)));
    v_color = i_color * a_tint;
    v_color.a *= smoothstep(0.0, 0.5, facing) * u_strength;
    gl_Position = u_view_proj * world;
}
)";

// Passes the interpolated colour on unchanged, with neither the light nor the fog of the lit
// meshes. The alpha already holds every fade: an instance alpha of 0.8, a vertex alpha of 0.5, a
// facing of 0.25 (which the smoothstep turns into 0.5) and a strength of 1 give 0.2. The colour is
// not multiplied by that alpha, so the blend function has to do it. As the edge fade is only
// worked out at the vertices, a coarsely cut shape would show it as facets.
inline constexpr const char* glow_fs = R"(#version 300 es
precision mediump float;
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

// Blob shadows: one soft dark disc per instance, lying on a floor.
inline constexpr const char* shadow_vs = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_disc;   // centre, radius
layout(location = 2) in float i_alpha;
uniform mat4 u_view_proj;
out vec2 v_uv;
out float v_alpha;
void main() {
    v_uv = a_corner;
    v_alpha = i_alpha;
    vec3 p = i_disc.xyz + vec3(a_corner.x, 0.0, a_corner.y) * i_disc.w;
    gl_Position = u_view_proj * vec4(p, 1.0);
}
)";

// The distance is taken per pixel, not in the vertex shader: the corners of the square all lie
// equally far from the centre, so interpolating their distances would give one flat value. A
// distance of 1 is the instance's radius. The shadow holds its full alpha out to 0.35 of that and
// reaches zero at 1, so the square's corners, at about 1.41, stay invisible. Halfway through the
// fade, at 0.675, an instance alpha of 0.4 gives 0.2. The dark colour is not multiplied by the
// alpha, which is left to the blending.
inline constexpr const char* shadow_fs = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in float v_alpha;
out vec4 o_color;
void main() {
    float r = length(v_uv);
    float a = (1.0 - smoothstep(0.35, 1.0, r)) * v_alpha;
    o_color = vec4(0.05, 0.04, 0.08, a);
}
)";

// The UI: rects (rounded, filled, built-in pictures) and glyphs in one instanced draw, in order.
inline constexpr const char* ui_vs = R"(#version 300 es
layout(location = 0) in vec2 a_corner;   // -1..1
layout(location = 1) in vec4 i_rect;     // pixels: min.xy, max.xy
layout(location = 2) in vec4 i_uv;
layout(location = 3) in vec4 i_color;
layout(location = 4) in vec4 i_params;   // kind (0 shape, 1 glyph), corner px, fill edge x, picture
uniform vec2 u_viewport;
out vec2 v_px;
out vec2 v_uv;
out vec4 v_color;
flat out vec4 v_rect;
flat out vec4 v_params;
void main() {
    vec2 t = a_corner * 0.5 + 0.5;
    vec2 p = mix(i_rect.xy, i_rect.zw, t);
    v_px = p;
    v_uv = mix(i_uv.xy, i_uv.zw, t);
    v_color = i_color;
    v_rect = i_rect;
    v_params = i_params;
    gl_Position = vec4(p / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Its text follows "#version 300 es" and "#define RICH 0|1": only the RICH program holds the
// pictures of many colours (16 on), so every other UI pixel pays nothing for them.
inline constexpr const char* ui_fs_body = R"(
precision highp float;
in vec2 v_px;
in vec2 v_uv;
in vec4 v_color;
flat in vec4 v_rect;
flat in vec4 v_params;
uniform sampler2D u_atlas;
uniform float u_edge;
out vec4 o_color;

float sd_box(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float sd_segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}
float sd_triangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                     vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
float sd_star5(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float sd_heart(vec2 p) {
    p.x = abs(p.x);
    if (p.y + p.x > 1.0) return sqrt(dot(p - vec2(0.25, 0.75), p - vec2(0.25, 0.75))) - sqrt(2.0) / 4.0;
    vec2 a = p - vec2(0.0, 1.0);
    vec2 b = p - 0.5 * max(p.x + p.y, 0.0);
    return sqrt(min(dot(a, a), dot(b, b))) * sign(p.x - p.y);
}

float sd_ellipse(vec2 p, vec2 r) { return (length(p / r) - 1.0) * min(r.x, r.y); }
// Wide r1 at the bottom, r2 at the top, he half the height.
float sd_trapezoid(vec2 p, float r1, float r2, float he) {
    vec2 k1 = vec2(r2, he), k2 = vec2(r2 - r1, 2.0 * he);
    p.x = abs(p.x);
    vec2 ca = vec2(p.x - min(p.x, p.y < 0.0 ? r1 : r2), abs(p.y) - he);
    vec2 cb = p - k1 + k2 * clamp(dot(k1 - p, k2) / dot(k2, k2), 0.0, 1.0);
    float s = cb.x < 0.0 && ca.y < 0.0 ? -1.0 : 1.0;
    return s * sqrt(min(dot(ca, ca), dot(cb, cb)));
}
vec2 turn(vec2 p, float a) { float c = cos(a), s = sin(a); return vec2(c * p.x - s * p.y, s * p.x + c * p.y); }

// One pixel in picture units, for soft edges between the colours of a picture.
float g_px = 0.01;
// Paints `part` over what is there: the outline grows by it, inside it takes its colour.
void paint(inout float d, inout vec3 shade, float part, vec3 colour) {
    shade = mix(shade, colour, clamp(0.5 - part / g_px, 0.0, 1.0));
    d = min(d, part);
}

// Built-in pictures in a square of -1..1, y up: the distance (negative inside) and a shade.
float picture(int id, vec2 q, out vec3 shade) {
    shade = vec3(1.0);
    if (id == 1) return length(q) - 0.95;
    if (id == 2) {
        float d = sd_star5(q + vec2(0.0, 0.08), 0.98, 0.48);
        shade = vec3(mix(1.0, 0.72, smoothstep(-0.13, -0.09, d)) * (1.05 - 0.1 * q.y));
        return d;
    }
    if (id == 3) {
        float body = sd_box(q - vec2(0.0, -0.32), vec2(0.72, 0.58), 0.14);
        vec2 c = q - vec2(0.0, 0.22);
        float arc = c.y > 0.0 ? abs(length(c) - 0.42) : abs(abs(c.x) - 0.42);
        float shackle = max(arc - 0.12, -(q.y + 0.1));
        float hole = min(length(q - vec2(0.0, -0.22)) - 0.14, sd_box(q - vec2(0.0, -0.42), vec2(0.06, 0.2), 0.0));
        shade = vec3(body < 0.0 ? (hole < 0.0 ? 0.35 : 1.0) : 0.8);
        return min(body, shackle);
    }
    if (id == 4) {
        float r = length(q);
        shade = vec3(r > 0.8 ? 0.78 : (abs(r - 0.62) < 0.05 ? 0.82 : 1.0 + 0.12 * smoothstep(0.3, -0.6, q.x - q.y)));
        return r - 0.95;
    }
    if (id == 5 || id == 6) {
        if (id == 5) q.x = -q.x;
        float shaft = sd_box(q - vec2(-0.35, 0.0), vec2(0.5, 0.2), 0.06);
        float head = sd_triangle(q, vec2(0.92, 0.0), vec2(0.05, 0.75), vec2(0.05, -0.75));
        return min(shaft, head);
    }
    if (id == 7) {
        float d = sd_heart(q * 1.05 + vec2(0.0, 0.55)) / 1.05;
        shade = vec3(mix(1.0, 0.78, smoothstep(-0.12, -0.08, d)));
        return d;
    }
    if (id == 8) return min(sd_segment(q, vec2(-0.7, 0.0), vec2(-0.22, -0.5)),
                            sd_segment(q, vec2(-0.22, -0.5), vec2(0.75, 0.55))) - 0.17;
    if (id == 9) return min(sd_segment(q, vec2(-0.62, -0.62), vec2(0.62, 0.62)),
                            sd_segment(q, vec2(-0.62, 0.62), vec2(0.62, -0.62))) - 0.17;
    if (id == 10) return min(sd_box(q - vec2(-0.35, 0.0), vec2(0.2, 0.75), 0.06),
                             sd_box(q - vec2(0.35, 0.0), vec2(0.2, 0.75), 0.06));
    if (id == 11) return sd_triangle(q, vec2(0.85, 0.0), vec2(-0.6, 0.85), vec2(-0.6, -0.85)) - 0.04;
    if (id == 12) {  // a bottle: round-shouldered body, neck, a shine down its left side
        float body = sd_box(q - vec2(0.0, -0.3), vec2(0.44, 0.62), 0.22);
        float neck = sd_box(q - vec2(0.0, 0.58), vec2(0.15, 0.36), 0.05);
        shade = vec3(abs(q.x + 0.22) < 0.07 && q.y < 0.15 && q.y > -0.7 ? 1.35 : 1.0);
        return min(body, neck);
    }
    if (id == 13) {  // an alert mark: a round badge with a dark "!" cut into it
        float bar = sd_box(q - vec2(0.0, 0.16), vec2(0.11, 0.42), 0.1);
        float dot = length(q - vec2(0.0, -0.52)) - 0.13;
        shade = vec3(min(bar, dot) < 0.0 ? 0.15 : 1.0);
        return length(q) - 0.95;
    }
    if (id == 14) {  // a clock: rim, face, four hour marks and its two hands
        float r = length(q);
        float hands = min(sd_segment(q, vec2(0.0), vec2(0.0, 0.62)), sd_segment(q, vec2(0.0), vec2(0.4, 0.18))) - 0.07;
        vec2 a = abs(q);
        float marks = min(sd_box(vec2(a.x, a.y - 0.7), vec2(0.05, 0.09), 0.02), sd_box(vec2(a.x - 0.7, a.y), vec2(0.09, 0.05), 0.02));
        shade = vec3(r > 0.8 ? 0.7 : (min(hands, marks) < 0.0 || r < 0.1 ? 0.15 : 1.0));
        return r - 0.95;
    }
    if (id == 15) {  // a guard: head under a peaked cap, shoulders, eyes that stand out
        float head = length(q - vec2(0.0, 0.18)) - 0.4;
        float cap = min(sd_box(q - vec2(0.0, 0.56), vec2(0.4, 0.15), 0.12), sd_box(q - vec2(0.0, 0.42), vec2(0.56, 0.05), 0.05));
        float body = sd_box(q - vec2(0.0, -0.75), vec2(0.85, 0.3), 0.28);
        float eyes = length(vec2(abs(q.x) - 0.16, q.y - 0.16)) - 0.075;
        shade = vec3(eyes < 0.0 ? 3.5 : (cap < 0.0 ? 0.6 : (body < 0.0 ? 0.85 : 1.0)));
        return min(min(head, cap), body);
    }
#if RICH
    if (id == 16) {  // an apple: a round body dipped on top, a stem, a leaf and a shine
        vec2 b = vec2(q.x * 0.94, q.y + 0.12);
        float body = max(length(b) - 0.74, 0.16 - length(q - vec2(0.0, 0.74)));
        float d = body;
        shade = vec3(0.86, 0.14, 0.12) * (1.0 - 0.3 * smoothstep(0.3, 0.8, length(b - vec2(-0.25, 0.25))));
        paint(d, shade, length(q - vec2(-0.34, 0.1)) - 0.12, vec3(1.0, 0.78, 0.76));
        paint(d, shade, sd_segment(q, vec2(0.0, 0.5), vec2(0.1, 0.92)) - 0.06, vec3(0.45, 0.27, 0.1));
        paint(d, shade, sd_ellipse(turn(q - vec2(0.34, 0.74), 0.5), vec2(0.3, 0.13)), vec3(0.3, 0.72, 0.22));
        return d;
    }
    if (id == 17) {  // a fish facing left: tail and fin behind a body pale underneath, a gill, an eye
        float d = sd_triangle(q, vec2(0.4, 0.0), vec2(0.95, 0.46), vec2(0.95, -0.46)) - 0.03;
        shade = vec3(0.95, 0.45, 0.12);
        paint(d, shade, sd_triangle(q, vec2(-0.3, 0.3), vec2(0.18, 0.32), vec2(0.06, 0.6)) - 0.02, vec3(0.95, 0.45, 0.12));
        paint(d, shade, sd_ellipse(q - vec2(-0.12, 0.0), vec2(0.66, 0.4)),
              mix(vec3(1.0, 0.9, 0.6), vec3(1.0, 0.62, 0.16), smoothstep(-0.25, 0.12, q.y)));
        float gill = max(abs(length(q - vec2(-0.05, 0.0)) - 0.3) - 0.03, q.x + 0.08);
        paint(d, shade, max(gill, abs(q.y) - 0.28), vec3(0.8, 0.38, 0.1));
        paint(d, shade, length(q - vec2(-0.5, 0.08)) - 0.12, vec3(1.0));
        paint(d, shade, length(q - vec2(-0.52, 0.08)) - 0.065, vec3(0.1, 0.08, 0.12));
        return d;
    }
    if (id == 18) {  // a cake on a plate: sponge with a cream layer, pink icing that drips, a candle lit
        float d = sd_box(q - vec2(0.0, -0.82), vec2(0.95, 0.08), 0.08);
        shade = vec3(0.82, 0.86, 0.92);
        paint(d, shade, sd_box(q - vec2(0.0, -0.38), vec2(0.76, 0.38), 0.08), vec3(0.93, 0.72, 0.42));
        paint(d, shade, sd_box(q - vec2(0.0, -0.42), vec2(0.76, 0.055), 0.0), vec3(1.0, 0.97, 0.9));
        float drip = length(vec2(mod(q.x + 0.7, 0.35) - 0.175, q.y + 0.1)) - 0.1;
        float icing = min(sd_box(q - vec2(0.0, 0.04), vec2(0.8, 0.12), 0.1), max(drip, abs(q.x) - 0.7));
        paint(d, shade, icing, vec3(1.0, 0.52, 0.72));
        paint(d, shade, sd_box(q - vec2(0.0, 0.38), vec2(0.07, 0.22), 0.03),
              mod(q.y + q.x, 0.16) < 0.08 ? vec3(0.5, 0.72, 1.0) : vec3(1.0));
        paint(d, shade, sd_ellipse(q - vec2(0.0, 0.76), vec2(0.09, 0.15)), vec3(1.0, 0.78, 0.2));
        return d;
    }
    if (id == 19) {  // a bar of soap, its top lit and an oval pressed in, bubbles rising off it
        float d = sd_box(q - vec2(0.0, -0.36), vec2(0.84, 0.4), 0.28);
        shade = vec3(0.86, 0.4, 0.62);
        paint(d, shade, sd_box(q - vec2(0.0, -0.28), vec2(0.74, 0.28), 0.22), vec3(1.0, 0.66, 0.82));
        paint(d, shade, abs(sd_ellipse(q - vec2(0.0, -0.28), vec2(0.42, 0.15))) - 0.035, vec3(0.9, 0.48, 0.68));
        for (int i = 0; i < 3; ++i) {
            vec3 b = i == 0 ? vec3(-0.45, 0.48, 0.22) : (i == 1 ? vec3(0.12, 0.68, 0.16) : vec3(0.52, 0.4, 0.12));
            float r = length(q - b.xy);
            paint(d, shade, r - b.z, r > b.z * 0.7 ? vec3(0.55, 0.78, 0.95) : vec3(0.88, 0.96, 1.0));
            paint(d, shade, length(q - b.xy + b.z * vec2(0.35, -0.35)) - b.z * 0.25, vec3(1.0));
        }
        return d;
    }
    if (id == 20) {  // a hand shower: a handle up to a chrome head whose holed face looks down and left
        float d = sd_segment(q, vec2(0.72, -0.88), vec2(0.02, 0.5)) - 0.15;
        shade = abs(q.x * 0.87 + q.y * 0.49 - 0.3) < 0.05 ? vec3(0.86, 0.89, 0.94) : vec3(0.55, 0.6, 0.68);
        vec2 h = turn(q - vec2(-0.22, 0.34), 0.55);
        paint(d, shade, sd_trapezoid(h, 0.62, 0.26, 0.3) - 0.06,
              mix(vec3(0.6, 0.64, 0.72), vec3(0.9, 0.92, 0.96), smoothstep(-0.35, 0.3, h.x)));
        paint(d, shade, sd_box(h - vec2(0.0, -0.34), vec2(0.68, 0.09), 0.07), vec3(0.34, 0.4, 0.5));
        float hole = length(vec2(mod(h.x + 0.08, 0.16) - 0.08, h.y + 0.34)) - 0.04;
        paint(d, shade, max(hole, abs(h.x) - 0.58), vec3(0.55, 0.82, 1.0));
        return d;
    }
    if (id == 21) {  // a drop of water: round below, pointed above, a shine on its left
        float d = min(length(q - vec2(0.0, -0.28)) - 0.62, sd_triangle(q, vec2(0.0, 0.98), vec2(-0.54, 0.02), vec2(0.54, 0.02)));
        shade = vec3(length(q - vec2(-0.24, -0.3)) < 0.14 ? 1.6 : 1.0 - 0.2 * smoothstep(0.0, 0.6, q.x - q.y));
        return d;
    }
    if (id == 22) {  // a crescent moon, a small star beside it
        float d = max(length(q - vec2(-0.12, 0.0)) - 0.8, 0.6 - length(q - vec2(0.3, 0.24)));
        shade = vec3(1.0, 0.88, 0.5) * (1.05 - 0.25 * smoothstep(-0.6, 0.4, q.x + q.y));
        paint(d, shade, sd_star5(q - vec2(0.6, -0.5), 0.3, 0.45), vec3(1.0, 0.96, 0.75));
        return d;
    }
    if (id == 23) {  // a banknote: green paper, a pale frame inside it, a round medallion, two dots
        float d = sd_box(q, vec2(0.96, 0.58), 0.08);
        shade = vec3(0.26, 0.6, 0.32);
        paint(d, shade, abs(sd_box(q, vec2(0.8, 0.43), 0.05)) - 0.035, vec3(0.74, 0.92, 0.7));
        paint(d, shade, length(q) - 0.3, vec3(0.74, 0.92, 0.7));
        paint(d, shade, length(q) - 0.17, vec3(0.2, 0.48, 0.26));
        paint(d, shade, length(vec2(abs(q.x) - 0.58, q.y)) - 0.09, vec3(0.74, 0.92, 0.7));
        return d;
    }
    if (id == 24) {  // a hand pointing up: the index finger raised, the others folded, the thumb out
        float finger = sd_box(q - vec2(-0.14, 0.36), vec2(0.13, 0.5), 0.13);
        float palm = sd_box(q - vec2(0.08, -0.44), vec2(0.4, 0.38), 0.2);
        float folded = sd_box(q - vec2(0.2, -0.04), vec2(0.3, 0.14), 0.13);
        float thumb = sd_segment(q, vec2(-0.3, -0.4), vec2(-0.6, -0.12)) - 0.12;
        float body = min(min(finger, palm), min(folded, thumb));
        float d = body - 0.08;  // a dark rim, so it reads on any room
        shade = vec3(0.22, 0.14, 0.1);
        paint(d, shade, body, vec3(1.0, 0.84, 0.7));
        // The folded fingers in shadow under the raised one, a crease between them.
        paint(d, shade, folded + 0.02, vec3(0.92, 0.7, 0.56));
        paint(d, shade, abs(sd_segment(q, vec2(-0.05, -0.04), vec2(0.42, -0.04))) - 0.025, vec3(0.7, 0.5, 0.4));
        return d;
    }
#endif
    return -1.0;
}

void main() {
    vec4 c = v_color;
    float a;
    if (v_params.x > 0.5) {
        float d = texture(u_atlas, v_uv).r;
        float w = max(fwidth(d) * 0.7, 1e-4);
        a = smoothstep(u_edge - w, u_edge + w, d);
    } else {
        vec2 half_size = (v_rect.zw - v_rect.xy) * 0.5;
        vec2 p = v_px - (v_rect.xy + v_rect.zw) * 0.5;
        int id = int(v_params.w + 0.5);
        if (id == 0) {
            float r = min(v_params.y, min(half_size.x, half_size.y));
            a = clamp(0.5 - sd_box(p, half_size, r), 0.0, 1.0);
        } else {
            float s = max(min(half_size.x, half_size.y), 1.0);
            vec3 shade;
            g_px = 1.0 / s;
            float d = picture(id, turn(p / s, -v_uv.x), shade) * s;
            a = clamp(0.5 - d, 0.0, 1.0);
            c.rgb *= shade;
        }
        a *= clamp(v_params.z - v_px.x + 0.5, 0.0, 1.0);
    }
    if (a <= 0.0) discard;
    o_color = vec4(c.rgb, c.a * a);
}
)";

#undef TIPTOE_MESH_ATTRIBUTES

}  // namespace plat::gl::shaders

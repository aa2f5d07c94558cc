// The desktop (and later WebGL2) renderer: draws a plat::RenderList with OpenGL ES 3.0.
// Meshes are built procedurally at init and drawn instanced, one draw call per primitive kind
// and pass; figures (characters, the pet) are posed on the CPU from their parts. Needs a current
// GL ES 3.0 context for every call from init() to shutdown().
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/gl/figures.h"
#include "backend/gl/font.h"
#include "backend/gl/meshes.h"
#include "backend/gl/offscreen.h"
#include "platform/render.h"

namespace plat {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // --- Lifetime
    // Compiles the shaders, builds the meshes and uploads the text atlas (its data must outlive
    // the renderer). False, with the error logged, if GL setup fails; a bad atlas only disables text.
    bool init(const gl::BakedFont& font);
    // As above with no font: text items are skipped.
    bool init() { return init(gl::BakedFont{}); }
    // The same in short steps, for a page that must answer between them: begin_init() sets the
    // shaders going, then each init_step() does one more piece (a mesh, the atlas, a program's
    // status) and returns true while pieces remain. ready() then tells how it went. The shaders go
    // all at once, waited for in turn (a driver that compiles on threads of its own); all at once,
    // a step whose program is still compiling returning at once (KHR_parallel_shader_compile
    // enabled); or one at a time, each step waiting for one (a browser that answers a status only
    // once all it was sent before is done).
    enum class ShaderStart { all_at_once, poll, one_at_a_time };
    bool begin_init(const gl::BakedFont& font, ShaderStart how = ShaderStart::all_at_once);
    bool init_step();
    // As init(), but each program is compiled, and each mesh built, where a frame first needs it, so
    // a first frame of interface alone waits for the interface's programs only; warm_up() builds
    // one more of the rest (true while some remain), for the frames after the first. Every frame draws the same
    // pixels as after init(). A program that fails to build is logged and what it draws left out.
    bool init_on_demand(const gl::BakedFont& font);
    bool warm_up();
    // Programs and meshes not built yet (0 after init()).
    size_t left_to_build() const;
    // Frees the GL objects (also done by the destructor; the context must still be current).
    void shutdown();
    bool ready() const { return ready_; }
    // True when the context draws on the CPU (Mesa's llvmpipe or softpipe, SwiftShader), read from
    // the GL_RENDERER string at init: there every pixel and every sample costs a frame, so the
    // window skips multisampling (see ScreenTarget) and the per-pixel cost stays flat in the lamps.
    // On a software rasteriser lamps are shaded per vertex, floors drawn as a grid for them.
    // TIPTOE_GL_SOFTWARE=0 or 1 overrides the string at init; set_software() afterwards (tests
    // and comparisons draw both paths on one machine).
    bool software() const { return software_; }
    void set_software(bool on);
    static bool is_software_rasteriser(std::string_view gl_renderer);
    // The fraction of each side of the framebuffer the 3D scene is drawn at (1: full size). Below
    // 1 the scene goes into a target of its own and is stretched over the framebuffer with linear
    // filtering, then the UI is drawn on top at full size, so text and panels stay sharp. Callers
    // opt in (the game's window): screenshots and tests keep their exact full-size pixels.
    void set_scene_scale(float scale);
    float scene_scale() const { return scene_scale_; }
    // What a window should draw at: software_scene_scale on a software rasteriser, where the
    // scene's pixels are most of a frame, 1 on a GPU; TIPTOE_GL_SCENE_SCALE (0.25 to 1) overrides.
    static float scene_scale_for(bool software);
    static constexpr float software_scene_scale = 0.6f;
    // The size the scene is drawn at for a framebuffer of `width` x `height` at `scale`.
    static std::pair<int, int> scene_size(int width, int height, float scale);

    // --- Drawing
    // Size of the framebuffer drawn into, in pixels.
    void resize(int width, int height);
    // Draws the list: clear, lit meshes, the horizon band behind them, blob shadows, see-through
    // meshes, glows, outlines (these need a stencil buffer), then the UI.
    void draw(const RenderList& list);
    // The framebuffer's pixels, RGBA, rows bottom-up as GL reads them; sets width and height.
    std::vector<uint8_t> read_pixels_rgba(int& width, int& height);

    // --- Queries
    // Width in pixels of the widest line of `text` at `font_px` (0 without a font).
    float measure_text(std::string_view text, float font_px) const;
    // Id of a built-in UI picture; 0 (a plain rect) for an unknown name.
    static int picture_id(std::string_view name);
    struct Stats {
        int draw_calls = 0;
        int instances = 0;   // mesh parts drawn, outlines included
        int ui_quads = 0;
        int point_lights = 0;  // lamps shaded this frame
        int see_through = 0;   // items drawn see-through because they stood before the focus
    };
    const Stats& last_stats() const { return stats_; }

private:
    struct Startup;  // what begin_init() has left to do
    std::unique_ptr<Startup> startup_;

    // The built-in programs by index: these, then one mesh program per pattern.
    enum : size_t { shadow_program, ui_program, rich_ui_program, glow_program, sky_program, other_programs };

    struct MeshInstance {
        mat4 model;
        vec4 color;
        vec4 material;  // glossy, emissive, glass, pattern
        vec4 accent;    // the pattern's second colour, its size in world units
    };
    struct ShadowInstance {
        vec4 disc;      // centre, radius
        float alpha;
    };
    struct UiInstance {
        vec4 rect, uv, color, params;
    };
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int index_count = 0;
    };
    struct Batch {
        size_t shape;
        size_t first, count;  // in staging_
        size_t pattern = 0;   // the mesh program it is drawn with
    };

    // What one frame's passes share: its batches, staged in one upload, and where they stand.
    struct FrameBatches {
        std::vector<Batch> opaque, transparent, glow, outline;
        size_t over_glows = 0;     // the glows shown through walls: the first batches of `glow`
        bool floor_glows = false;  // glows that need the lit pass's stencil mark
        mat4 view_proj{1.0f};
        int outline_px_loc = -1, flat_loc = -1;  // in the mesh program the lit pass bound
        bool meshes = false;  // mesh batches to draw, their plain program built
    };

    // --- draw(), in its order
    void set_frustum(const mat4& view_proj);
    void collect(const RenderList& list);
    void stage(FrameBatches& f);
    void clear_pass(const RenderList& list);
    void lit_pass(const RenderList& list, FrameBatches& f);
    void horizon_pass(const RenderList& list, const FrameBatches& f);
    void shadow_pass(const FrameBatches& f);
    void see_through_pass(const FrameBatches& f);
    void glow_pass(const FrameBatches& f);
    void outline_pass(const RenderList& list, const FrameBatches& f);
    void ui_pass();
    bool begin_scaled_scene();
    void end_scaled_scene();

    // --- init(), the parts that go up while the shaders compile
    void upload_shape(size_t k);
    void build_quad_arrays();
    void upload_atlas(const gl::BakedFont& font);

    void add_item(const MeshItem& item);
    void push(size_t shape, const mat4& model, vec4 color, float glossy, float emissive, float glass,
              bool outline, vec4 outline_color, const Material* patterned = nullptr);
    void add_shadow(const MeshItem& item);
    bool visible(const mat4& model, float radius) const;
    bool sphere_visible(vec3 centre, float radius) const;
    void pick_point_lights(const std::vector<PointLightItem>& lights);
    void build_ui(const std::vector<UiItem>& items);
    void draw_batches(const std::vector<Batch>& batches);
    bool use_mesh_program(size_t pattern);
    size_t mesh_variant(size_t pattern);
    void bind_instances(size_t first_instance);

    bool begin_setup();
    unsigned& program_slot(size_t i);
    // The program, compiled now if init_on_demand() left it for later; 0 if it failed to build.
    unsigned program(size_t i);

    bool ready_ = false;
    bool software_ = false;
    int width_ = 1, height_ = 1;
    float scene_scale_ = 1.0f;
    gl::Offscreen scene_target_;  // the scene below full size, single-sampled
    int outer_fbo_ = 0;           // the framebuffer draw() was called on
    int full_width_ = 1, full_height_ = 1;
    static constexpr size_t pattern_count = size_t(Pattern::hedge) + 1;
    // One mesh program per surface pattern ([0] plain), then the same with lamps (built when first
    // needed), with this frame's uniforms once set.
    std::array<unsigned, 2 * pattern_count> mesh_progs_{};
    std::array<bool, 2 * pattern_count> mesh_uniforms_set_{};
    std::array<bool, pattern_count> lamps_failed_{};
    static constexpr size_t program_count = other_programs + pattern_count;
    std::array<bool, program_count> deferred_{};  // left for later by init_on_demand()
    std::array<bool, gl::shape_count> shape_built_{};
    // Builds the mesh now if init_on_demand() left it for later.
    void need_shape(size_t k) {
        if (!shape_built_[k]) upload_shape(k);
    }
    unsigned mesh_prog_ = 0, shadow_prog_ = 0, ui_prog_ = 0, rich_ui_prog_ = 0, glow_prog_ = 0, sky_prog_ = 0;
    const RenderList* frame_ = nullptr;
    mat4 view_proj_{1.0f};
    std::array<GpuMesh, gl::shape_count> meshes_{};
    std::array<float, gl::shape_count> bound_radius_{};  // around the origin, local units
    unsigned instance_vbo_ = 0, quad_vbo_ = 0, shadow_vao_ = 0, shadow_vbo_ = 0, sky_vao_ = 0;
    unsigned ui_vao_ = 0, ui_vbo_ = 0, atlas_tex_ = 0;
    gl::FontAtlas font_;

    // Per-frame work lists, kept to reuse their memory.
    std::array<std::vector<MeshInstance>, gl::shape_count * pattern_count> opaque_;  // by pattern, then shape
    std::array<std::vector<MeshInstance>, gl::shape_count> outline_;
    struct Transparent {
        size_t shape;
        float depth;
        MeshInstance inst;
    };
    std::vector<Transparent> transparent_;
    struct Glow {
        size_t shape;
        bool over;  // also shown through what stands in front
        MeshInstance inst;
    };
    std::vector<Glow> glow_;
    std::vector<MeshInstance> staging_;
    std::vector<ShadowInstance> shadows_;
    std::vector<UiInstance> ui_;
    std::vector<gl::GlyphQuad> glyphs_;
    std::vector<gl::FigurePart> parts_;
    // This frame's lamps, as the mesh programs get them.
    struct LampScore {
        float score;
        size_t index;
    };
    std::vector<LampScore> lamp_order_;
    std::array<vec4, max_point_lights> point_pos_{};    // position, range
    std::array<vec3, max_point_lights> point_color_{};  // colour times intensity
    size_t point_count_ = 0;
    vec3 eye_{0.0f};
    // The line of sight kept clear this frame (CameraView's focus): from the eye to `sight_end_`.
    bool has_sight_ = false;
    vec3 sight_end_{0.0f};
    float sight_radius_ = 0.0f;
    bool hides_focus(const mat4& model, float bound) const;
    std::array<vec4, 6> frustum_{};  // planes, inside where dot(plane, (p, 1)) >= 0
    Stats stats_;
};

}  // namespace plat

#include "backend/gl/renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "backend/gl/shaders.h"
#include "platform/log.h"

namespace plat {

namespace {

// A program whose shaders were handed to the driver; its status is read only once every program
// has been started, so a driver that compiles on threads (or WebGL with
// KHR_parallel_shader_compile) works on all of them while init goes on.
struct PendingProgram {
    const char* name;
    GLuint vs, fs, program;
};

PendingProgram start_program(const char* vs_src, const char* fs_src, const char* name) {
    PendingProgram p{name, glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER), glCreateProgram()};
    glShaderSource(p.vs, 1, &vs_src, nullptr);
    glShaderSource(p.fs, 1, &fs_src, nullptr);
    glCompileShader(p.vs);
    glCompileShader(p.fs);
    glAttachShader(p.program, p.vs);
    glAttachShader(p.program, p.fs);
    glLinkProgram(p.program);
    return p;
}

// With lamps they are shaded per pixel, or with `per_vertex` in the vertex program.
PendingProgram start_mesh_program(size_t pattern, bool lamps, bool per_vertex = false) {
    const bool vertex_lamps = lamps && per_vertex;
    const std::string fs = "#version 300 es\n#define PATTERN " + std::to_string(pattern) + "\n#define LAMPS " +
                           std::to_string(lamps && !vertex_lamps ? max_point_lights : 0) + "\n" +
                           (vertex_lamps ? "#define VERTEX_LAMPS " + std::to_string(max_point_lights) + "\n" : "") +
                           gl::shaders::mesh_fs_body;
    std::string vs = gl::shaders::mesh_vs;
    if (vertex_lamps) vs.insert(vs.find('\n') + 1, "#define VERTEX_LAMPS " + std::to_string(max_point_lights) + "\n");
    return start_program(vs.c_str(), fs.c_str(), lamps ? "mesh (lamps)" : pattern == 0 ? "mesh" : "mesh (patterned)");
}

// The linked program, or 0 with the compiler's or linker's words logged.
GLuint finish_program(PendingProgram& p) {
    GLint ok = 0;
    glGetProgramiv(p.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        for (GLuint s : {p.vs, p.fs}) {
            GLint compiled = 0;
            glGetShaderiv(s, GL_COMPILE_STATUS, &compiled);
            if (compiled) continue;
            glGetShaderInfoLog(s, sizeof info, nullptr, info);
            log_error(std::string("[gl] init: shader ") + p.name + " does not compile: " + info);
            break;
        }
        if (!info[0]) {
            glGetProgramInfoLog(p.program, sizeof info, nullptr, info);
            log_error(std::string("[gl] init: program ") + p.name + " does not link: " + info);
        }
    }
    glDeleteShader(p.vs);  // flagged; freed with the program
    glDeleteShader(p.fs);
    if (!ok) glDeleteProgram(p.program);
    return ok ? p.program : 0;
}

// The stencil bit the lit pass leaves where it drew, for the floor glows.
constexpr GLuint kDrawnMark = 0x80;

const void* offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// How much of a wall in the player's line of sight is left: enough to read where it stands.
constexpr float see_through_alpha = 0.3f;

// Half the local height of each kind (for where its blob shadow starts to fade) and how wide its
// shadow is against its local unit footprint.
float half_height(MeshKind k) {
    switch (k) {
    case MeshKind::capsule:
    case MeshKind::character: return 1.0f;
    case MeshKind::plane: return 0.0f;
    case MeshKind::gun: return 0.36f;
    default: return 0.5f;
    }
}
float footprint(MeshKind k) {
    switch (k) {
    case MeshKind::character: return 0.8f;
    case MeshKind::pet: return 0.95f;
    case MeshKind::bottle: return 0.45f;
    default: return 1.1f;
    }
}

constexpr const char* picture_names[] = {"", "circle", "star", "lock", "coin", "arrow_left",
                                         "arrow_right", "heart", "check", "close", "pause", "play", "bottle", "alert",
                                         "clock", "guard", "apple", "fish", "cake", "soap", "shower_head", "drop",
                                         "moon", "cash", "hand"};
// From here on the pictures are drawn by the many-coloured UI program (RICH in the shader).
constexpr int first_rich_picture = 16;

}  // namespace

GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() { shutdown(); }

int GlRenderer::picture_id(std::string_view name) {
    for (size_t i = 1; i < std::size(picture_names); ++i)
        if (name == picture_names[i]) return int(i);
    return 0;
}

bool GlRenderer::is_software_rasteriser(std::string_view gl_renderer) {
    std::string lower(gl_renderer);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* name : {"llvmpipe", "softpipe", "swiftshader"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

void GlRenderer::set_software(bool on) {
    if (on == software_) return;
    software_ = on;
    // The lamp programs differ between the two: built again when next needed.
    for (size_t k = pattern_count; k < mesh_progs_.size(); ++k)
        if (mesh_progs_[k]) glDeleteProgram(mesh_progs_[k]), mesh_progs_[k] = 0;
    lamps_failed_ = {};
}

// The programs in the order they start: shadow, ui, ui (many colours), glow, sky, then one mesh
// program per pattern.
namespace {
constexpr size_t first_mesh_program = 5;
PendingProgram start_builtin_program(size_t i) {
    switch (i) {
        case 0: return start_program(gl::shaders::shadow_vs, gl::shaders::shadow_fs, "shadow");
        case 1:
        case 2: {
            const std::string fs = std::string("#version 300 es\n#define RICH ") + (i == 2 ? "1" : "0") + "\n" +
                                   gl::shaders::ui_fs_body;
            return start_program(gl::shaders::ui_vs, fs.c_str(), i == 2 ? "ui (many colours)" : "ui");
        }
        case 3: return start_program(gl::shaders::glow_vs, gl::shaders::glow_fs, "glow");
        case 4: return start_program(gl::shaders::sky_vs, gl::shaders::sky_fs, "sky");
        default: return start_mesh_program(i - first_mesh_program, false);
    }
}
}  // namespace

unsigned& GlRenderer::program_slot(size_t i) {
    if (i >= other_programs) return mesh_progs_[i - other_programs];
    return *std::array{&shadow_prog_, &ui_prog_, &rich_ui_prog_, &glow_prog_, &sky_prog_}[i];
}

unsigned GlRenderer::program(size_t i) {
    static_assert(first_mesh_program == other_programs);
    if (deferred_[i]) {
        deferred_[i] = false;
        PendingProgram p = start_builtin_program(i);
        program_slot(i) = finish_program(p);
    }
    return program_slot(i);
}

struct GlRenderer::Startup {
    const gl::BakedFont* font = nullptr;
    bool poll = false;
    GLenum setup_error = GL_NO_ERROR;  // seen while polling, reported at the end
    std::array<PendingProgram, program_count> programs{};
    size_t started = 0;
    size_t next = 0;  // the next piece: a shape, the quads and atlas, then each program

    void start(size_t i) {
        programs[i] = start_builtin_program(i);
        started = i + 1;
    }
};

bool GlRenderer::init(const gl::BakedFont& font) {
    if (!begin_init(font)) return false;
    while (init_step()) {
    }
    return ready_;
}

bool GlRenderer::begin_setup() {
    shutdown();
    if (!glGetString(GL_VERSION)) {
        log_error("[gl] init: no current GL context");
        return false;
    }
    const GLubyte* renderer_name = glGetString(GL_RENDERER);
    software_ = renderer_name && is_software_rasteriser(reinterpret_cast<const char*>(renderer_name));
    if (const char* forced = std::getenv("TIPTOE_GL_SOFTWARE"); forced && (forced[0] == '0' || forced[0] == '1'))
        software_ = forced[0] == '1';
    return true;
}

bool GlRenderer::begin_init(const gl::BakedFont& font, ShaderStart how) {
    if (!begin_setup()) return false;
    auto s = std::make_unique<Startup>();
    s->font = &font;
    s->poll = how == ShaderStart::poll;
    for (size_t i = 0; i < (how == ShaderStart::one_at_a_time ? 1 : program_count); ++i) s->start(i);
    glGenBuffers(1, &instance_vbo_);
    startup_ = std::move(s);
    return true;
}

bool GlRenderer::init_on_demand(const gl::BakedFont& font) {
    if (!begin_setup()) return false;
    glGenBuffers(1, &instance_vbo_);
    build_quad_arrays();
    upload_atlas(font);
    if (GLenum err = glGetError(); err != GL_NO_ERROR) {
        log_error("[gl] init: GL error " + std::to_string(err) + " while setting up");
        shutdown();
        return false;
    }
    deferred_.fill(true);
    lamps_failed_ = {};
    ready_ = true;
    return true;
}

size_t GlRenderer::left_to_build() const {
    return size_t(std::count(deferred_.begin(), deferred_.end(), true) +
                  std::count(shape_built_.begin(), shape_built_.end(), false));
}

bool GlRenderer::warm_up() {
    if (!ready_) return false;
    if (auto next = std::find(deferred_.begin(), deferred_.end(), true); next != deferred_.end())
        program(size_t(next - deferred_.begin()));
    else if (auto shape = std::find(shape_built_.begin(), shape_built_.end(), false); shape != shape_built_.end())
        upload_shape(size_t(shape - shape_built_.begin()));
    return left_to_build() > 0;
}

// Meshes and atlas go up while the shaders compile; their status is asked for last.
bool GlRenderer::init_step() {
    if (!startup_) return false;
    Startup& s = *startup_;
    if (s.next < gl::shape_count) {
        upload_shape(s.next++);
        return true;
    }
    if (s.next == gl::shape_count) {
        build_quad_arrays();
        upload_atlas(*s.font);
        ++s.next;
        return true;
    }
    const size_t program = s.next - gl::shape_count - 1;
    if (program < program_count) {
        PendingProgram& p = s.programs[program];
        if (s.poll) {
            constexpr GLenum kCompletionStatus = 0x91B1;  // GL_COMPLETION_STATUS_KHR
            GLint done = 0;
            glGetProgramiv(p.program, kCompletionStatus, &done);
            if (GLenum err = glGetError(); err != GL_NO_ERROR) {
                s.poll = false;  // not offered after all (or the context is gone): wait instead
                if (err != GL_INVALID_ENUM) s.setup_error = err;
            } else if (!done) {
                return true;
            }
        }
        program_slot(program) = finish_program(p);
        p = {};
        ++s.next;
        if (program + 1 < program_count) {
            if (s.started == program + 1) s.start(program + 1);
            return true;
        }
    }
    const std::unique_ptr<Startup> done = std::move(startup_);
    bool meshes_ok = true;
    for (size_t k = 0; k < pattern_count; ++k) meshes_ok &= mesh_progs_[k] != 0;
    lamps_failed_ = {};
    mesh_prog_ = mesh_progs_[0];
    if (!meshes_ok || !shadow_prog_ || !ui_prog_ || !rich_ui_prog_ || !glow_prog_ || !sky_prog_) {
        shutdown();
        return false;
    }
    GLenum err = glGetError();
    if (err == GL_NO_ERROR) err = done->setup_error;
    if (err != GL_NO_ERROR) {
        log_error("[gl] init: GL error " + std::to_string(err) + " while setting up");
        shutdown();
        return false;
    }
    ready_ = true;
    return false;
}

// Each primitive kind's mesh in a vertex array of its own, reading its instances from one buffer.
void GlRenderer::upload_shape(size_t k) {
    gl::MeshData data = gl::build_shape(k);
    GpuMesh& m = meshes_[k];
    shape_built_[k] = true;
    m.index_count = int(data.indices.size());
    bound_radius_[k] = 0.0f;
    for (const gl::Vertex& v : data.vertices) bound_radius_[k] = std::max(bound_radius_[k], glm::length(v.pos));
    if (data.indices.empty()) return;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(gl::Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(gl::Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(gl::Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(gl::Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(gl::Vertex, smooth)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(gl::Vertex, tint)));
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    for (GLuint a = 4; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    bind_instances(0);
}

// The unit quad, and the arrays that draw it: the blob shadows, the horizon band, the UI.
void GlRenderer::build_quad_arrays() {
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenBuffers(1, &quad_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);

    glGenVertexArrays(1, &shadow_vao_);
    glGenBuffers(1, &shadow_vbo_);
    glBindVertexArray(shadow_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, shadow_vbo_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance), offset(offsetof(ShadowInstance, disc)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance), offset(offsetof(ShadowInstance, alpha)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &sky_vao_);
    glBindVertexArray(sky_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glGenVertexArrays(1, &ui_vao_);
    glGenBuffers(1, &ui_vbo_);
    glBindVertexArray(ui_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
    for (GLuint a = 1; a <= 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(UiInstance), offset((a - 1) * sizeof(vec4)));
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

void GlRenderer::upload_atlas(const gl::BakedFont& font) {
    // The atlas; one texel of grey when there is no font, so the sampler is always complete.
    if (!font.pixels.empty()) font_.load(font);
    glGenTextures(1, &atlas_tex_);
    glBindTexture(GL_TEXTURE_2D, atlas_tex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint8_t none = 0;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.ready() ? font_.width() : 1, font_.ready() ? font_.height() : 1, 0,
                 GL_RED, GL_UNSIGNED_BYTE, font_.ready() ? font_.pixels().data() : &none);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GlRenderer::shutdown() {
    if (startup_ && glGetString(GL_VERSION)) {  // stopped half way: the programs still compiling
        for (PendingProgram& p : startup_->programs) {
            if (!p.program) continue;  // not started, or finished: the renderer holds it now
            glDeleteShader(p.vs);
            glDeleteShader(p.fs);
            glDeleteProgram(p.program);
        }
    }
    startup_.reset();
    deferred_ = {};
    shape_built_ = {};
    if (!glGetString(GL_VERSION)) {  // the context is gone with its objects
        meshes_ = {};
        mesh_prog_ = shadow_prog_ = ui_prog_ = rich_ui_prog_ = glow_prog_ = sky_prog_ = 0;
        mesh_progs_ = {};
        instance_vbo_ = quad_vbo_ = shadow_vao_ = shadow_vbo_ = sky_vao_ = ui_vao_ = ui_vbo_ = atlas_tex_ = 0;
        scene_target_.forget();
        ready_ = false;
        return;
    }
    for (GpuMesh& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        m = {};
    }
    for (unsigned& p : mesh_progs_)
        if (p) glDeleteProgram(p), p = 0;
    mesh_prog_ = 0;
    for (unsigned* p : {&shadow_prog_, &ui_prog_, &rich_ui_prog_, &glow_prog_, &sky_prog_})
        if (*p) glDeleteProgram(*p), *p = 0;
    for (unsigned* b : {&instance_vbo_, &quad_vbo_, &shadow_vbo_, &ui_vbo_})
        if (*b) glDeleteBuffers(1, b), *b = 0;
    for (unsigned* a : {&shadow_vao_, &sky_vao_, &ui_vao_})
        if (*a) glDeleteVertexArrays(1, a), *a = 0;
    if (atlas_tex_) glDeleteTextures(1, &atlas_tex_), atlas_tex_ = 0;
    scene_target_.destroy();
    ready_ = false;
}

void GlRenderer::set_scene_scale(float scale) {
    scene_scale_ = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
    if (scene_scale_ >= 1.0f) scene_target_.destroy();
}

float GlRenderer::scene_scale_for(bool software) {
    if (const char* forced = std::getenv("TIPTOE_GL_SCENE_SCALE"); forced && *forced) {
        char* end = nullptr;
        const float v = std::strtof(forced, &end);
        if (end && *end == '\0' && std::isfinite(v) && v >= 0.25f && v <= 1.0f) return v;
        log_error(std::string("[gl] TIPTOE_GL_SCENE_SCALE=") + forced + " is not a number from 0.25 to 1: ignored");
    }
    return software ? software_scene_scale : 1.0f;
}

std::pair<int, int> GlRenderer::scene_size(int width, int height, float scale) {
    return {std::max(1, int(std::lround(float(width) * scale))), std::max(1, int(std::lround(float(height) * scale)))};
}

// Points the scene's passes at a target of the scaled size; false (drawn at full size) when the
// scale is 1, or the framebuffer is multisampled (no scaling blit into one) or the target fails.
bool GlRenderer::begin_scaled_scene() {
    if (scene_scale_ >= 1.0f) return false;
    const auto [w, h] = scene_size(width_, height_, scene_scale_);
    if (w >= width_ && h >= height_) return false;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &outer_fbo_);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    if (samples > 0) return false;
    if ((scene_target_.width() != w || scene_target_.height() != h) && !scene_target_.create(w, h, 0)) {
        log_error("[gl] no target for the scene at " + std::to_string(w) + "x" + std::to_string(h) +
                  ": drawn at full size");
        scene_scale_ = 1.0f;
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(outer_fbo_));
        return false;
    }
    scene_target_.bind();
    full_width_ = width_;
    full_height_ = height_;
    width_ = w;
    height_ = h;
    return true;
}

// Stretches the scene over the framebuffer, which the UI is then drawn on at its own size.
void GlRenderer::end_scaled_scene() {
    width_ = full_width_;
    height_ = full_height_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_target_.draw_framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(outer_fbo_));
    glBlitFramebuffer(0, 0, scene_target_.width(), scene_target_.height(), 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(outer_fbo_));
    glViewport(0, 0, width_, height_);
}

void GlRenderer::resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

float GlRenderer::measure_text(std::string_view text, float font_px) const {
    return font_.measure(text, font_px);
}

// --- Building the frame's work lists

void GlRenderer::push(size_t shape, const mat4& model, vec4 color, float glossy, float emissive,
                      float glass, bool outline, vec4 outline_color, const Material* patterned) {
    need_shape(shape);
    MeshInstance inst{model, color, vec4(glossy, emissive, glass, 0.0f), vec4(0.0f, 0.0f, 0.0f, 1.0f)};
    if (patterned && patterned->pattern != Pattern::none) {
        inst.material.w = float(patterned->pattern);
        inst.accent = vec4(patterned->accent, std::max(patterned->pattern_size, 0.01f));
    }
    if (color.w < 0.999f || glass > 0.0f) {
        vec3 d = vec3(model[3]) - eye_;
        transparent_.push_back({shape, glm::dot(d, d), inst});
    } else {
        opaque_[size_t(inst.material.w) * gl::shape_count + shape].push_back(inst);
    }
    if (outline) outline_[shape].push_back({model, outline_color, vec4(0.0f), vec4(0.0f, 0.0f, 0.0f, 1.0f)});
}

// Whether the item's unit box, widened by the sight's radius, meets the line of sight.
bool GlRenderer::hides_focus(const mat4& model, float bound) const {
    if (!has_sight_) return false;
    // Far from the line: no need for the exact test.
    const vec3 centre = vec3(model[3]), seg = sight_end_ - eye_;
    const float t = std::clamp(glm::dot(centre - eye_, seg) / std::max(glm::dot(seg, seg), 1e-12f), 0.0f, 1.0f);
    const float scale = std::max({glm::length(vec3(model[0])), glm::length(vec3(model[1])), glm::length(vec3(model[2]))});
    if (glm::distance(centre, eye_ + seg * t) > bound * scale + sight_radius_) return false;
    const mat4 inv = glm::inverse(model);
    const vec3 a = vec3(inv * vec4(eye_, 1.0f)), b = vec3(inv * vec4(sight_end_, 1.0f));
    if (glm::all(glm::lessThanEqual(glm::abs(b), vec3(0.5f)))) return false;  // it holds him: his box
    float lo = 0.0f, hi = 1.0f;
    for (int k = 0; k < 3; ++k) {
        const float axis = glm::length(vec3(model[k]));
        const float half = 0.5f + (axis > 1e-6f ? sight_radius_ / axis : 0.0f);
        const float d = b[k] - a[k];
        if (std::abs(d) < 1e-9f) {
            if (std::abs(a[k]) > half) return false;
            continue;
        }
        float t0 = (-half - a[k]) / d, t1 = (half - a[k]) / d;
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        if (lo > hi) return false;
    }
    return true;
}

bool GlRenderer::visible(const mat4& model, float radius) const {
    const float scale = std::max({glm::length(vec3(model[0])), glm::length(vec3(model[1])), glm::length(vec3(model[2]))});
    return sphere_visible(vec3(model[3]), radius * scale);
}

bool GlRenderer::sphere_visible(vec3 centre, float radius) const {
    for (const vec4& plane : frustum_)
        if (glm::dot(plane, vec4(centre, 1.0f)) < -radius) return false;
    return true;
}

// The lamps whose reach is in view, strongest against their distance from the eye first (ties in
// list order, so the choice does not flicker between equal lamps).
void GlRenderer::pick_point_lights(const std::vector<PointLightItem>& lights) {
    lamp_order_.clear();
    for (size_t i = 0; i < lights.size(); ++i) {
        const PointLightItem& l = lights[i];
        if (!(l.range > 0.0f) || !(l.intensity > 0.0f) || !sphere_visible(l.position, l.range)) continue;
        const vec3 d = l.position - eye_;
        lamp_order_.push_back({l.intensity * l.range * l.range / (l.range * l.range + glm::dot(d, d)), i});
    }
    point_count_ = std::min(lamp_order_.size(), max_point_lights);
    const size_t ranked = std::min(lamp_order_.size(), max_point_lights + 1);  // and the first left out
    std::partial_sort(lamp_order_.begin(), lamp_order_.begin() + std::ptrdiff_t(ranked), lamp_order_.end(),
                      [](const LampScore& a, const LampScore& b) {
                          return a.score != b.score ? a.score > b.score : a.index < b.index;
                      });
    for (size_t k = 0; k < point_count_; ++k) {
        const PointLightItem& l = lights[lamp_order_[k].index];
        point_pos_[k] = vec4(l.position, 1.0f / (l.range * l.range));
        point_color_[k] = l.color * l.intensity;
    }
    // The last lamp kept fades out as the first one left out catches up with it, so lamps hand
    // over their slot without popping as the view moves.
    if (lamp_order_.size() > max_point_lights) {
        const float kept = lamp_order_[max_point_lights - 1].score, next = lamp_order_[max_point_lights].score;
        point_color_[max_point_lights - 1] *= std::clamp((kept - next) / (0.25f * kept), 0.0f, 1.0f);
    }
    for (size_t k = point_count_; k < max_point_lights; ++k) point_pos_[k] = vec4(0.0f), point_color_[k] = vec3(0.0f);
    stats_.point_lights = int(point_count_);
}

void GlRenderer::add_item(const MeshItem& item) {
    const Material& m = item.material;
    if (item.kind != MeshKind::character && item.kind != MeshKind::pet) need_shape(size_t(item.kind));
    // Figures reach past their unit size with hats and ears; the shadow may reach past the item.
    const float radius = item.kind == MeshKind::character ? 1.4f
                         : item.kind == MeshKind::pet     ? 0.9f
                                                          : bound_radius_[size_t(item.kind)];
    if (!visible(item.model, radius + (item.blob_shadow ? 1.0f : 0.0f))) return;
    if (item.kind == MeshKind::character || item.kind == MeshKind::pet) {
        parts_.clear();
        if (item.kind == MeshKind::character) gl::build_character(item.pose, m, parts_);
        else gl::build_pet(item.pose, m, parts_);
        for (const gl::FigurePart& p : parts_) {
            size_t shape = size_t(p.mesh);
            if (std::max(glm::length(vec3(p.local[0])), glm::length(vec3(p.local[2]))) < 0.22f) {
                if (p.mesh == MeshKind::sphere) shape = gl::shape_sphere_low;
                if (p.mesh == MeshKind::capsule) shape = gl::shape_capsule_low;
            }
            push(shape, item.model * p.local, vec4(vec3(p.color), p.color.w * m.color.w), p.glossy, p.emissive,
                 0.0f, item.outline, item.outline_color);
        }
    } else if (m.blend != Blend::lit) {
        glow_.push_back({size_t(item.kind), m.blend == Blend::glow_over,
                         {item.model, m.color, vec4(0.0f), vec4(0.0f, 0.0f, 0.0f, 1.0f)}});
        return;  // light casts no shadow and takes no outline
    } else {
        float glass = item.kind == MeshKind::bottle && m.glossy >= 0.5f ? m.glossy : 0.0f;
        vec4 colour = m.color;
        // A wall between the eye and the player is seen through, so he never vanishes behind it.
        if (colour.w > see_through_alpha && hides_focus(item.model, radius)) {
            colour.w = see_through_alpha;
            ++stats_.see_through;
        }
        size_t shape = size_t(item.kind);
        // Lamp light per vertex needs vertices under it: a floor's top a grid rather than one quad.
        if (item.kind == MeshKind::cube && software_ && point_count_ > 0 &&
            std::min(glm::length(vec3(item.model[0])), glm::length(vec3(item.model[2]))) > 3.0f)
            shape = gl::shape_cube_fine;
        push(shape, item.model, colour, m.glossy, m.emissive, glass, item.outline, item.outline_color, &m);
    }
    if (item.blob_shadow) add_shadow(item);
}

void GlRenderer::add_shadow(const MeshItem& item) {
    const mat4& m = item.model;
    const vec3 pos = vec3(m[3]);
    const float bottom = pos.y - half_height(item.kind) * glm::length(vec3(m[1]));
    const float above = std::max(0.0f, bottom - item.shadow_y);
    const float alpha = 0.55f * std::clamp(1.0f - above / 2.5f, 0.0f, 1.0f);
    if (alpha <= 0.0f) return;
    float radius = item.shadow_radius > 0.0f
                       ? item.shadow_radius
                       : 0.5f * footprint(item.kind) * std::max(glm::length(vec3(m[0])), glm::length(vec3(m[2])));
    radius *= 1.0f + 0.15f * above;
    shadows_.push_back({vec4(pos.x, item.shadow_y + 0.01f, pos.z, radius), alpha});
}

void GlRenderer::build_ui(const std::vector<UiItem>& items) {
    for (const UiItem& item : items) {
        // Nothing to see (a fade at rest covers the screen with it): blended, it leaves every pixel
        // as it was, but a software rasteriser would still shade the whole screen for it.
        if (!(item.color.w > 0.0f)) continue;
        if (item.kind == UiKind::rect) {
            if (item.max.x <= item.min.x || item.max.y <= item.min.y) continue;
            float fill_x = item.min.x + std::clamp(item.fill, 0.0f, 1.0f) * (item.max.x - item.min.x);
            // A picture has no texture coordinates: both ends carry its turn, so it reads the same everywhere.
            ui_.push_back({vec4(item.min, item.max), vec4(item.angle, 0.0f, item.angle, 0.0f), item.color,
                           vec4(0.0f, item.corner_px, fill_x, float(picture_id(item.picture)))});
        } else {
            glyphs_.clear();
            font_.layout(item.text, item.font_px, item.min, item.max, item.align, glyphs_);
            for (const gl::GlyphQuad& g : glyphs_)
                ui_.push_back({vec4(g.p0, g.p1), vec4(g.uv0, g.uv1), item.color, vec4(1.0f, 0.0f, 1e9f, 0.0f)});
        }
    }
}

// --- Drawing

void GlRenderer::bind_instances(size_t first_instance) {
    const size_t base = first_instance * sizeof(MeshInstance);
    const GLsizei stride = sizeof(MeshInstance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, offset(base + c * sizeof(vec4)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, offset(base + offsetof(MeshInstance, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, offset(base + offsetof(MeshInstance, material)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, offset(base + offsetof(MeshInstance, accent)));
}

// The program for a pattern this frame: with lamps when it has any. Those are built the first time
// a pattern meets a lamp (most scenes have none); if one fails the pattern is drawn without lamps.
size_t GlRenderer::mesh_variant(size_t pattern) {
    program(other_programs + pattern);
    if (point_count_ == 0 || lamps_failed_[pattern]) return pattern;
    const size_t lit = pattern_count + pattern;
    if (!mesh_progs_[lit]) {
        PendingProgram p = start_mesh_program(pattern, true, software_);
        mesh_progs_[lit] = finish_program(p);
        lamps_failed_[pattern] = mesh_progs_[lit] == 0;
        if (lamps_failed_[pattern]) return pattern;
    }
    return lit;
}

// Binds a mesh program, giving it this frame's camera and light the first time in the frame.
bool GlRenderer::use_mesh_program(size_t pattern) {
    const size_t variant = mesh_variant(pattern);
    const GLuint prog = mesh_progs_[variant];
    if (!prog) return false;  // it failed to build (logged): its batches are left out
    glUseProgram(prog);
    if (mesh_uniforms_set_[variant]) return true;
    mesh_uniforms_set_[variant] = true;
    const RenderList& list = *frame_;
    auto u = [&](const char* name) { return glGetUniformLocation(prog, name); };
    glUniformMatrix4fv(u("u_view_proj"), 1, GL_FALSE, &view_proj_[0][0]);
    glUniform2f(u("u_viewport"), float(width_), float(height_));
    const vec3 light = glm::length(list.light_dir) > 1e-6f ? glm::normalize(list.light_dir) : vec3(0, -1, 0);
    glUniform3fv(u("u_light_dir"), 1, &light[0]);
    glUniform3fv(u("u_light_color"), 1, &list.light_color[0]);
    glUniform3fv(u("u_sky"), 1, &list.ambient_sky[0]);
    glUniform3fv(u("u_ground"), 1, &list.ambient_ground[0]);
    glUniform3fv(u("u_eye"), 1, &eye_[0]);
    glUniform4f(u("u_fog"), list.clear_color.x, list.clear_color.y, list.clear_color.z, std::max(list.fog_density, 0.0f));
    glUniform1f(u("u_outline_px"), 0.0f);
    glUniform1f(u("u_flat"), 0.0f);
    if (variant >= pattern_count) {
        glUniform4fv(u("u_point_pos"), GLsizei(max_point_lights), &point_pos_[0][0]);
        glUniform3fv(u("u_point_color"), GLsizei(max_point_lights), &point_color_[0][0]);
    }
    return true;
}

void GlRenderer::draw_batches(const std::vector<Batch>& batches) {
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    size_t pattern = 0;  // the caller has bound the plain program
    bool bound = true;
    for (const Batch& b : batches) {
        if (b.pattern != pattern) bound = use_mesh_program(pattern = b.pattern);
        const GpuMesh& m = meshes_[b.shape];
        if (!bound || !m.vao || b.count == 0) continue;
        glBindVertexArray(m.vao);
        bind_instances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_SHORT, nullptr, GLsizei(b.count));
        ++stats_.draw_calls;
        stats_.instances += int(b.count);
    }
}

void GlRenderer::draw(const RenderList& list) {
    stats_ = {};
    if (!ready_) return;
    FrameBatches f;
    f.view_proj = list.camera.projection * list.camera.view;
    eye_ = list.camera.position;
    has_sight_ = false;
    if (list.camera.has_focus) {
        const vec3 to = list.camera.focus - eye_;
        const float len = glm::length(to);
        if (len > 1e-3f) {
            has_sight_ = true;
            sight_end_ = list.camera.focus;
            sight_radius_ = std::max(list.camera.focus_radius, 0.0f);
        }
    }
    set_frustum(f.view_proj);
    collect(list);
    stage(f);
    // A frame with no meshes needs no mesh program (the splash's first frame compiles none); one
    // whose plain program failed to build leaves its meshes out rather than draw them wrong.
    f.meshes = !staging_.empty() && mesh_progs_[mesh_variant(0)] != 0;
    if (!f.meshes) f.opaque.clear(), f.transparent.clear(), f.outline.clear();
    // A frame of interface alone (the splash) has no scene to scale: drawn straight, it skips the
    // target and the blit, which the first frame would otherwise wait for.
    const bool scaled = (!staging_.empty() || !shadows_.empty() || list.horizon.w > 0.0f) && begin_scaled_scene();
    clear_pass(list);
    lit_pass(list, f);
    horizon_pass(list, f);
    shadow_pass(f);
    see_through_pass(f);
    glow_pass(f);
    outline_pass(list, f);
    if (scaled) end_scaled_scene();
    ui_pass();
    glBindVertexArray(0);
}

void GlRenderer::set_frustum(const mat4& view_proj) {
    // Frustum planes from the rows of the view-projection matrix.
    const glm::mat4 vpt = glm::transpose(view_proj);
    for (int i = 0; i < 3; ++i) {
        frustum_[size_t(2 * i)] = vpt[3] + vpt[i];
        frustum_[size_t(2 * i + 1)] = vpt[3] - vpt[i];
    }
    for (vec4& plane : frustum_) {
        float len = glm::length(vec3(plane));
        if (len > 1e-12f) plane /= len;
    }
}

void GlRenderer::collect(const RenderList& list) {
    for (auto& v : opaque_) v.clear();
    for (auto& v : outline_) v.clear();
    transparent_.clear();
    glow_.clear();
    shadows_.clear();
    ui_.clear();
    pick_point_lights(list.point_lights);  // first: lamps shaded per vertex want fine floors
    for (const MeshItem& item : list.meshes) add_item(item);
    build_ui(list.ui);
}

// One upload: opaque batches, then see-through runs (far to near), then glows, then outline batches.
void GlRenderer::stage(FrameBatches& f) {
    staging_.clear();
    // Near to far within each batch: hidden pixels then fail the depth test before shading, which
    // is most of a software rasteriser's time.
    const vec3 eye = eye_;
    auto nearer = [eye](const MeshInstance& a, const MeshInstance& b) {
        vec3 da = vec3(a.model[3]) - eye, db = vec3(b.model[3]) - eye;
        return glm::dot(da, da) < glm::dot(db, db);
    };
    for (auto& list_k : opaque_) std::sort(list_k.begin(), list_k.end(), nearer);
    for (size_t k = 0; k < opaque_.size(); ++k)
        if (!opaque_[k].empty()) {
            f.opaque.push_back({k % gl::shape_count, staging_.size(), opaque_[k].size(), k / gl::shape_count});
            staging_.insert(staging_.end(), opaque_[k].begin(), opaque_[k].end());
        }
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const Transparent& a, const Transparent& b) { return a.depth > b.depth; });
    for (const Transparent& t : transparent_) {
        if (f.transparent.empty() || f.transparent.back().shape != t.shape)
            f.transparent.push_back({t.shape, staging_.size(), 0});
        ++f.transparent.back().count;
        staging_.push_back(t.inst);
    }
    // Glows: those shown through walls first, so their batches are a prefix of all the glows'.
    std::stable_sort(glow_.begin(), glow_.end(), [](const Glow& a, const Glow& b) {
        return a.over != b.over ? a.over : a.shape < b.shape;
    });
    for (size_t i = 0; i < glow_.size(); ++i) {
        const Glow& g = glow_[i];
        if (i == 0 || g.shape != glow_[i - 1].shape || g.over != glow_[i - 1].over) {
            f.glow.push_back({g.shape, staging_.size(), 0});
            f.over_glows += g.over;
        }
        ++f.glow.back().count;
        staging_.push_back(g.inst);
    }
    for (size_t k = 0; k < gl::shape_count; ++k)
        if (!outline_[k].empty()) {
            f.outline.push_back({k, staging_.size(), outline_[k].size()});
            staging_.insert(staging_.end(), outline_[k].begin(), outline_[k].end());
        }
    f.floor_glows = f.glow.size() > f.over_glows;
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(staging_.size() * sizeof(MeshInstance)), staging_.data(), GL_STREAM_DRAW);
}

void GlRenderer::clear_pass(const RenderList& list) {
    glViewport(0, 0, width_, height_);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(list.clear_color.x, list.clear_color.y, list.clear_color.z, 1.0f);
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Lit, opaque.
void GlRenderer::lit_pass(const RenderList& list, FrameBatches& f) {
    frame_ = &list;
    view_proj_ = f.view_proj;
    mesh_uniforms_set_ = {};
    if (f.meshes) {
        mesh_prog_ = mesh_progs_[mesh_variant(0)];
        use_mesh_program(0);
        // The outline pass sets these on the program bound here.
        f.outline_px_loc = glGetUniformLocation(mesh_prog_, "u_outline_px");
        f.flat_loc = glGetUniformLocation(mesh_prog_, "u_flat");
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The engine's cameras mirror z (objects use +z forward, +x right), which flips every
    // triangle's winding on screen; follow the view's handedness rather than assume it.
    glFrontFace(glm::determinant(glm::mat3(list.camera.view)) < 0.0f ? GL_CW : GL_CCW);
    glDisable(GL_BLEND);
    // Glows on the floor go only where a surface was drawn, not out over the background: the lit
    // pass marks its pixels in the stencil's top bit (the outlines use the low bits afterwards).
    if (f.floor_glows) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, kDrawnMark, kDrawnMark);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glStencilMask(kDrawnMark);
    }
    draw_batches(f.opaque);
    glDisable(GL_STENCIL_TEST);
}

// The horizon band, behind everything drawn so far; the plain mesh program is bound again after.
void GlRenderer::horizon_pass(const RenderList& list, const FrameBatches& f) {
    if (list.horizon.w > 0.0f && program(sky_program)) {
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky_prog_);
        const mat4 inv = glm::inverse(f.view_proj);
        glUniformMatrix4fv(glGetUniformLocation(sky_prog_, "u_inv_view_proj"), 1, GL_FALSE, &inv[0][0]);
        glUniform3fv(glGetUniformLocation(sky_prog_, "u_eye"), 1, &eye_[0]);
        glUniform3fv(glGetUniformLocation(sky_prog_, "u_clear"), 1, &list.clear_color[0]);
        glUniform4fv(glGetUniformLocation(sky_prog_, "u_horizon"), 1, &list.horizon[0]);
        glBindVertexArray(sky_vao_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++stats_.draw_calls;
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
    }
    if (f.meshes) use_mesh_program(0);
}

// Blob shadows lie on the floor: blended, no depth writes, pulled towards the eye. The blending
// set here stays on through the see-through and glow passes.
void GlRenderer::shadow_pass(const FrameBatches& f) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (shadows_.empty() || !program(shadow_program)) return;
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glDisable(GL_CULL_FACE);
    glUseProgram(shadow_prog_);
    glUniformMatrix4fv(glGetUniformLocation(shadow_prog_, "u_view_proj"), 1, GL_FALSE, &f.view_proj[0][0]);
    glBindVertexArray(shadow_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, shadow_vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(shadows_.size() * sizeof(ShadowInstance)), shadows_.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(shadows_.size()));
    ++stats_.draw_calls;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glUseProgram(mesh_prog_);
}

// See-through (glass), far to near; they write depth so outlines stay outside them.
void GlRenderer::see_through_pass(const FrameBatches& f) { draw_batches(f.transparent); }

// Glows add light without depth, pulled towards the eye like the shadows so a glow on the floor
// wins against it. What must be found shows faintly through walls first, then every glow where
// nothing stands in front, those on the floor only over drawn surfaces. All glow batches are
// pattern 0, so draw_batches keeps this program bound. Blending ends here.
void GlRenderer::glow_pass(const FrameBatches& f) {
    if (!f.glow.empty() && program(glow_program)) {
        const auto over_end = f.glow.begin() + std::ptrdiff_t(f.over_glows);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        glUseProgram(glow_prog_);
        glUniformMatrix4fv(glGetUniformLocation(glow_prog_, "u_view_proj"), 1, GL_FALSE, &f.view_proj[0][0]);
        glUniform3fv(glGetUniformLocation(glow_prog_, "u_eye"), 1, &eye_[0]);
        const GLint strength = glGetUniformLocation(glow_prog_, "u_strength");
        if (f.over_glows > 0) {
            glDepthFunc(GL_GREATER);
            glUniform1f(strength, 0.5f);
            draw_batches({f.glow.begin(), over_end});
            glDepthFunc(GL_LEQUAL);
        }
        glUniform1f(strength, 1.0f);
        draw_batches({f.glow.begin(), over_end});
        if (f.floor_glows) {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_EQUAL, kDrawnMark, kDrawnMark);
            glStencilMask(0);
            draw_batches({over_end, f.glow.end()});
            glStencilMask(0xFF);
            glDisable(GL_STENCIL_TEST);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glUseProgram(mesh_prog_);
    }
    glDisable(GL_BLEND);
}

// Outlines: the outlined items mark the stencil, then their inflated back faces are drawn in flat
// colour only outside the marks, so a figure's parts do not outline each other.
void GlRenderer::outline_pass(const RenderList& list, const FrameBatches& f) {
    if (f.outline.empty()) return;
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glUniform1f(f.outline_px_loc, 0.0f);
    draw_batches(f.outline);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glCullFace(GL_FRONT);
    // Never thinner than two pixels, or small screens lose the highlight to antialiasing.
    const float width_px = std::max(list.outline_px, 0.0f) * float(height_) / 720.0f;
    glUniform1f(f.outline_px_loc, list.outline_px > 0.0f ? std::max(width_px, 2.0f) : 0.0f);
    glUniform1f(f.flat_loc, 1.0f);
    draw_batches(f.outline);
    glCullFace(GL_BACK);
    glDisable(GL_STENCIL_TEST);
}

// The UI, in list order: one draw per run of items that the plain or the many-coloured program draws.
void GlRenderer::ui_pass() {
    if (ui_.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_tex_);
    glBindVertexArray(ui_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ui_.size() * sizeof(UiInstance)), ui_.data(), GL_STREAM_DRAW);
    auto rich = [](const UiInstance& u) { return u.params.x < 0.5f && u.params.w >= float(first_rich_picture) - 0.5f; };
    for (size_t start = 0, end; start < ui_.size(); start = end) {
        const bool many = rich(ui_[start]);
        for (end = start + 1; end < ui_.size() && rich(ui_[end]) == many;) ++end;
        const unsigned prog = program(many ? rich_ui_program : ui_program);
        if (!prog) continue;  // it failed to build (logged)
        glUseProgram(prog);
        glUniform2f(glGetUniformLocation(prog, "u_viewport"), float(width_), float(height_));
        glUniform1f(glGetUniformLocation(prog, "u_edge"), gl::FontAtlas::edge);
        glUniform1i(glGetUniformLocation(prog, "u_atlas"), 0);
        // No base instance in GL ES 3.0: the run's instances are found by where the attributes start.
        for (GLuint a = 1; a <= 4; ++a)
            glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(UiInstance),
                                  offset(start * sizeof(UiInstance) + (a - 1) * sizeof(vec4)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(end - start));
        ++stats_.draw_calls;
    }
    stats_.ui_quads = int(ui_.size());
    glDisable(GL_BLEND);
}

std::vector<uint8_t> GlRenderer::read_pixels_rgba(int& width, int& height) {
    width = width_;
    height = height_;
    std::vector<uint8_t> px(size_t(width_) * size_t(height_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    if (GLenum err = glGetError(); err != GL_NO_ERROR) {
        log_error("[gl] read_pixels_rgba: GL error " + std::to_string(err));
        std::fill(px.begin(), px.end(), uint8_t(0));
    }
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the screen is opaque
    return px;
}

}  // namespace plat

// The floor under the game's first frame: a bare GLFW window with the game's context flags (GL ES
// 3.0, no samples in the window itself, depth and stencil, vsync) that clears once, swaps and
// quits. scripts/bench times its launch to the swap beside the game's on the same display (both
// print a line there, which the bench times as it arrives). With --drawn it also draws one
// textured quad over the window with a trivial program before the swap: the floor for a first
// frame that draws anything, on a driver that compiles a program's machine code at its first draw.
#include <GLES3/gl3.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
const auto launched = std::chrono::steady_clock::now();
}

// A textured quad over the whole window; false if the program does not build.
bool draw_quad() {
    const char* vs_src = "#version 300 es\nlayout(location = 0) in vec2 a_pos;\nout vec2 v_uv;\n"
                         "void main() { v_uv = a_pos * 0.5 + 0.5; gl_Position = vec4(a_pos, 0.0, 1.0); }\n";
    const char* fs_src = "#version 300 es\nprecision mediump float;\nin vec2 v_uv;\nuniform sampler2D u_tex;\n"
                         "out vec4 o_color;\nvoid main() { o_color = texture(u_tex, v_uv); }\n";
    const GLuint vs = glCreateShader(GL_VERTEX_SHADER), fs = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(vs, 1, &vs_src, nullptr);
    glShaderSource(fs, 1, &fs_src, nullptr);
    glCompileShader(vs);
    glCompileShader(fs);
    const GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) return false;
    std::vector<unsigned char> texels(64 * 64 * 4);
    for (int i = 0; i < 64 * 64; ++i) {
        const bool light = ((i % 64) / 8 + (i / 64) / 8) % 2 == 0;
        const unsigned char c[4] = {light ? (unsigned char)200 : (unsigned char)60, 90, 140, 255};
        std::memcpy(&texels[size_t(i) * 4], c, 4);
    }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glUseProgram(prog);
    glUniform1i(glGetUniformLocation(prog, "u_tex"), 0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    return glGetError() == GL_NO_ERROR;
}

int main(int argc, char** argv) {
    const bool drawn = argc > 1 && std::strcmp(argv[1], "--drawn") == 0;
    if (!glfwInit()) {
        std::fprintf(stderr, "bare_window: no display\n");
        return 1;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    GLFWwindow* window = glfwCreateWindow(1280, 720, "bare", nullptr, nullptr);
    if (!window) {
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        window = glfwCreateWindow(1280, 720, "bare", nullptr, nullptr);
    }
    if (!window) {
        std::fprintf(stderr, "bare_window: no GL ES 3.0 context\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    glClearColor(0.16f, 0.10f, 0.28f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (drawn && !draw_quad()) {
        std::fprintf(stderr, "bare_window: the quad's program does not build or draw\n");
        glfwTerminate();
        return 1;
    }
    glfwSwapBuffers(window);
    std::printf("first frame shown %.1f ms after launch\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched).count());
    std::fflush(stdout);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}

// The floor under the game's first frame: a bare GLFW window with the game's context flags (GL ES
// 3.0, no samples in the window itself, depth and stencil, vsync) that clears once, swaps and
// quits. scripts/bench times its launch to the swap beside the game's on the same display (both
// print a line there, which the bench times as it arrives).
#include <GLES3/gl3.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>

namespace {
const auto launched = std::chrono::steady_clock::now();
}

int main() {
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
    glfwSwapBuffers(window);
    std::printf("first frame shown %.1f ms after launch\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched).count());
    std::fflush(stdout);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}

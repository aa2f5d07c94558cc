/*
 * Opens and closes GLFW windows with an OpenGL ES 3.0 context and turns GLFW's events into the
 * engine's pointer and key queues. A count shared by the open windows decides when GLFW starts and
 * stops, so open() and close() must stay balanced. After open(), poll() runs the callbacks, which
 * find their window through GLFW's user pointer and fill its queues. Most methods do nothing on a
 * closed window, so callers need not check first.
 */
#include "backend/glfw/window.h"

#include <GLFW/glfw3.h>

#include <string>

#if defined(__SANITIZE_ADDRESS__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

#include "platform/log.h"

namespace plat {

namespace {

int open_windows = 0;  // GLFW is initialised while any window is open

void on_glfw_error(int code, const char* text) {
    // A null text must be replaced, since appending a null pointer to a std::string is undefined.
    log_error("[glfw] error " + std::to_string(code) + ": " + (text ? text : ""));
}

// A Key without a case here ends as GLFW_KEY_UNKNOWN, so a new key needs its line before presses
// of it can arrive.
int glfw_key(Key key) {
    switch (key) {
    case Key::w: return GLFW_KEY_W;
    case Key::a: return GLFW_KEY_A;
    case Key::s: return GLFW_KEY_S;
    case Key::d: return GLFW_KEY_D;
    case Key::left: return GLFW_KEY_LEFT;
    case Key::right: return GLFW_KEY_RIGHT;
    case Key::up: return GLFW_KEY_UP;
    case Key::down: return GLFW_KEY_DOWN;
    case Key::space: return GLFW_KEY_SPACE;
    case Key::e: return GLFW_KEY_E;
    case Key::escape: return GLFW_KEY_ESCAPE;
    case Key::f11: return GLFW_KEY_F11;
    case Key::q: return GLFW_KEY_Q;
    case Key::f: return GLFW_KEY_F;
    case Key::count: break;
    }
    return GLFW_KEY_UNKNOWN;
}

// The sanitizer build checks for leaks at exit, after the GL driver was unloaded with the last
// window: the driver's own allocations then look leaked. Pinning the loaded driver keeps them
// reachable, so a reported leak is ours.
void pin_gl_driver() {
#if defined(__SANITIZE_ADDRESS__) && !defined(__EMSCRIPTEN__)
    // Visits the libraries already loaded. RTLD_NOLOAD makes dlopen find the driver without
    // loading another, and RTLD_NODELETE keeps it mapped from then on.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero continues the walk, so every matching library is pinned.
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

GlfwWindow::~GlfwWindow() { close(); }

bool GlfwWindow::open(int width, int height, const char* title, bool visible, int samples) {
    // Reopening replaces the old window, and its count is given back before the new one is added.
    close();
    glfwSetErrorCallback(on_glfw_error);
    if (open_windows == 0 && !glfwInit()) {
        log_error("[glfw] open: cannot initialise (no display?)");
        return false;
    }
    // Hints persist between windows, so they are reset first; otherwise the EGL fallback below
    // would carry over into the next open().
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, samples > 0 ? samples : 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);  // the renderer's outlines
#if defined(GLFW_X11_CLASS_NAME) && !defined(__EMSCRIPTEN__)
    if (!class_name_.empty()) {
        glfwWindowHintString(GLFW_X11_CLASS_NAME, class_name_.c_str());
        glfwWindowHintString(GLFW_X11_INSTANCE_NAME, class_name_.c_str());
    }
#endif
    window_ = glfwCreateWindow(width, height, title, nullptr, nullptr);
#ifndef __EMSCRIPTEN__
    if (!window_) {
        // Some X servers offer ES contexts only through EGL.
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        window_ = glfwCreateWindow(width, height, title, nullptr, nullptr);
    }
#endif
    if (!window_) {
        log_error("[glfw] open: no window with an OpenGL ES 3.0 context");
        // Undoes the glfwInit above, but only when no other window still needs GLFW.
        if (open_windows == 0) glfwTerminate();
        return false;
    }
    ++open_windows;
#ifndef __EMSCRIPTEN__
    // The smallest window the interface's 1920x1080-unit layout fits at a third of a pixel a unit;
    // any shape above it, tall or wide, is laid out whole.
    glfwSetWindowSizeLimits(window_, 640, 360, GLFW_DONT_CARE, GLFW_DONT_CARE);
#endif
    glfwMakeContextCurrent(window_);
    focused_ = true;
    // Clears a focus time or a half-dropped click left from an earlier window.
    focus_click_ = {};
    iconified_ = false;
    install_callbacks();
    // Comes after the context is current, when the driver is loaded and can be found.
    pin_gl_driver();
    fullscreen_ = false;
    return true;
}

void GlfwWindow::set_icon(const std::vector<WindowIcon>& sizes) {
#ifndef __EMSCRIPTEN__
    // An empty list would make GLFW restore its default icon; returning early keeps the present
    // one.
    if (!window_ || sizes.empty()) return;
    std::vector<GLFWimage> images;
    for (const WindowIcon& icon : sizes)
        images.push_back({icon.size, icon.size, const_cast<unsigned char*>(icon.rgba.data())});
    // GLFW copies the pixels before it returns, so pointers into `sizes` are enough.
    glfwSetWindowIcon(window_, int(images.size()), images.data());
#else
    (void)sizes;
#endif
}

void GlfwWindow::close() {
    // A second close() stops here, so the destructor can follow an explicit close without lowering
    // the count twice.
    if (!window_) return;
    glfwDestroyWindow(window_);
    window_ = nullptr;
    if (--open_windows == 0) glfwTerminate();
}

void GlfwWindow::make_current() {
    if (window_) glfwMakeContextCurrent(window_);
}

// A window that is closed or never opened reports true, so a loop on this ends.
bool GlfwWindow::should_close() const { return !window_ || glfwWindowShouldClose(window_); }

void GlfwWindow::request_close() {
    if (window_) glfwSetWindowShouldClose(window_, GLFW_TRUE);
}

void GlfwWindow::swap() {
    if (window_) glfwSwapBuffers(window_);
}

// GLFW polls for the whole process, so this also runs the callbacks of other open windows.
void GlfwWindow::poll() {
    if (window_) glfwPollEvents();
}

// The interval belongs to the context that is current, so with several windows call make_current()
// first.
void GlfwWindow::set_vsync(bool on) {
    if (window_) glfwSwapInterval(on ? 1 : 0);
}

void GlfwWindow::set_fullscreen(bool on) {
    // Repeating the present state must do nothing: a second switch to fullscreen would save the
    // fullscreen rectangle as the windowed one.
    if (!window_ || on == fullscreen_) return;
    if (on) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode) {
            log_error("[glfw] set_fullscreen: no monitor to go fullscreen on");
            return;
        }
        // Saved before the switch, because the way back to a window restores this position and
        // size.
        glfwGetWindowPos(window_, &windowed_pos_.x, &windowed_pos_.y);
        glfwGetWindowSize(window_, &windowed_size_.x, &windowed_size_.y);
        glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    } else {
        glfwSetWindowMonitor(window_, nullptr, windowed_pos_.x, windowed_pos_.y, windowed_size_.x,
                             windowed_size_.y, GLFW_DONT_CARE);
    }
    fullscreen_ = on;
}

glm::ivec2 GlfwWindow::framebuffer_size() const {
    glm::ivec2 size(0);
    if (window_) glfwGetFramebufferSize(window_, &size.x, &size.y);
    return size;
}

vec2 GlfwWindow::mouse_position() const {
    if (!window_) return vec2(0.0f);
    double x = 0, y = 0;
    glfwGetCursorPos(window_, &x, &y);
    int ww = 0, wh = 0;
    glfwGetWindowSize(window_, &ww, &wh);
    glm::ivec2 fb = framebuffer_size();
    // Cursor positions are in screen units, top-left origin; scale to pixels and flip.
    float sx = ww > 0 ? float(fb.x) / float(ww) : 1.0f;
    // With an 800x600 window and a 1600x1200 framebuffer both scales are 2, so a cursor at (100,
    // 150) becomes (200, 1200 - 300) = (200, 900). A zero window size falls back to 1 and avoids
    // dividing by zero.
    float sy = wh > 0 ? float(fb.y) / float(wh) : 1.0f;
    return vec2(float(x) * sx, float(fb.y) - float(y) * sy);
}

// ---- Event callbacks

struct GlfwCallbacks {
    static GlfwWindow* self(GLFWwindow* w) { return static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w)); }

    static void mouse_button(GLFWwindow* w, int button, int action, int) {
        if (button != GLFW_MOUSE_BUTTON_LEFT) return;
        GlfwWindow* s = self(w);
        if (action == GLFW_PRESS) {
            // Focus regained at 10.0 s drops a press at 10.3 s, and its release too; a first press
            // at 10.5 s passes.
            if (s->focus_click_.accept_press(glfwGetTime())) s->mouse_.mouse_down(s->mouse_position());
        } else if (action == GLFW_RELEASE) {
            if (s->focus_click_.accept_release()) s->mouse_.mouse_up(s->mouse_position());
        }
    }
    static void cursor(GLFWwindow* w, double, double) {
        GlfwWindow* s = self(w);
        s->mouse_.mouse_move(s->mouse_position());
    }
    static void key(GLFWwindow* w, int code, int, int action, int) {
        // Without this a repeat would be pushed as a release, since it is not GLFW_PRESS.
        if (action == GLFW_REPEAT) return;
        // The loop stops before Key::count, so GLFW_KEY_UNKNOWN is never matched and unmapped keys
        // are ignored.
        for (size_t k = 0; k < size_t(Key::count); ++k)
            if (glfw_key(Key(k)) == code) self(w)->keys_.push(Key(k), action == GLFW_PRESS);
    }
    // GLFW releases the held keys and buttons itself after a focus loss; these make sure of it.
    static void focus(GLFWwindow* w, int focused) {
        GlfwWindow* s = self(w);
        s->focused_ = focused == GLFW_TRUE;
        s->focus_click_.focus_changed(s->focused_, glfwGetTime());
        if (!s->focused_) release(s);
    }
    static void iconify(GLFWwindow* w, int iconified) {
        GlfwWindow* s = self(w);
        s->iconified_ = iconified == GLFW_TRUE;
        if (s->iconified_) release(s);
    }
    static void release(GlfwWindow* s) {
        s->mouse_.release_all();
        s->keys_.release_all();
    }
};

void GlfwWindow::install_callbacks() {
#ifndef __EMSCRIPTEN__  // the page's own events feed the web build
    // The callbacks cast this pointer back, so the object must keep its address while the window
    // is open; copying is deleted for the class.
    glfwSetWindowUserPointer(window_, this);
    glfwSetMouseButtonCallback(window_, GlfwCallbacks::mouse_button);
    glfwSetCursorPosCallback(window_, GlfwCallbacks::cursor);
    glfwSetKeyCallback(window_, GlfwCallbacks::key);
    glfwSetWindowFocusCallback(window_, GlfwCallbacks::focus);
    glfwSetWindowIconifyCallback(window_, GlfwCallbacks::iconify);
#endif
}

}  // namespace plat

/*
 * Allocates renderbuffers for drawing without a window and copies the finished picture back to
 * memory. Creation builds a colour and depth/stencil target and, when it is multisampled, a second
 * colour-only framebuffer; reading blits the first into the second before fetching pixels. The
 * object ids double as state: zero means not allocated, and teardown and reading both branch on
 * them. Creation starts with a teardown, so it can be called again to change size or sample count.
 */
#include "backend/gl/offscreen.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <string>

#include "platform/log.h"

namespace plat::gl {

Offscreen::~Offscreen() { destroy(); }

bool Offscreen::create(int width, int height, int samples) {
    destroy();
    if (width <= 0 || height <= 0) {
        log_error("[gl] offscreen: bad size " + std::to_string(width) + "x" + std::to_string(height));
        return false;
    }
    width_ = width;
    height_ = height;
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    // With a driver limit of 4, a request for 8 becomes 4 and -1 becomes 0; zero gives
    // single-sampled storage and skips the resolve target below.
    samples_ = std::clamp(samples, 0, int(max_samples));

    glGenRenderbuffers(1, &color_rb_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_rb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth_rb_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_rb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &draw_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_rb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_rb_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // glReadPixels cannot read a multisampled framebuffer, so the samples need a plain colour
    // buffer to be resolved into.
    if (ok && samples_ > 0) {
        glGenRenderbuffers(1, &resolve_rb_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolve_rb_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenFramebuffers(1, &resolve_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolve_rb_);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (!ok) {
        log_error("[gl] offscreen: the framebuffer is incomplete");
        destroy();
        return false;
    }
    bind();
    return true;
}

void Offscreen::destroy() {
    // Returns before any GL call when nothing is allocated, so destroying an unused object needs
    // no context.
    if (!draw_fbo_ && !resolve_fbo_ && !color_rb_ && !depth_rb_ && !resolve_rb_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (unsigned* f : {&draw_fbo_, &resolve_fbo_})
        if (*f) glDeleteFramebuffers(1, f), *f = 0;
    for (unsigned* r : {&color_rb_, &depth_rb_, &resolve_rb_})
        if (*r) glDeleteRenderbuffers(1, r), *r = 0;
    width_ = height_ = samples_ = 0;
}

void Offscreen::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo_);
    glViewport(0, 0, width_, height_);
}

std::vector<uint8_t> Offscreen::read_rgba() {
    // Four bytes per pixel, so 2x3 takes 24; without a target both sizes are zero and the result
    // is empty.
    std::vector<uint8_t> px(size_t(width_) * size_t(height_) * 4);
    if (!draw_fbo_) return px;
    if (resolve_fbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
        // A multisample resolve needs matching formats and identical rectangles, hence GL_RGBA8 in
        // both buffers and no scaling or flipping here.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve_fbo_);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_fbo_);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    if (GLenum err = glGetError(); err != GL_NO_ERROR) {
        log_error("[gl] offscreen: GL error " + std::to_string(err) + " reading pixels");
        // After the alpha loop below, a failed read comes back as opaque black.
        std::fill(px.begin(), px.end(), uint8_t(0));
    }
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the screen is opaque
    // The read and draw bindings were split above; this points both at the drawing target again,
    // so later draws do not land in the resolve buffer.
    bind();
    return px;
}

}  // namespace plat::gl

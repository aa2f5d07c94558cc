#include "backend/gl/screen_target.h"

#include <GLES3/gl3.h>

namespace plat::gl {

void ScreenTarget::begin(int width, int height) {
    width_ = width;
    height_ = height;
    if (samples_ > 0 && (msaa_.width() != width || msaa_.height() != height) && width > 0 && height > 0 &&
        !msaa_.create(width, height, samples_))
        samples_ = 0;  // logged; draw straight into the window from now on
    if (samples_ > 0) {
        msaa_.bind();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
    }
}

void ScreenTarget::end() {
    if (samples_ == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.draw_framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace plat::gl

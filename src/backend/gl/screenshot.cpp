#include "backend/gl/screenshot.h"

#include "platform/log.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace plat {

bool write_png(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log_error("[gl] write_png: " + std::to_string(rgba.size()) + " bytes do not make a " +
                  std::to_string(width) + "x" + std::to_string(height) + " RGBA image");
        return false;
    }
    // A negative stride from the last row writes the rows top-down without a copy.
    const int stride = width * 4;
    const uint8_t* top = rgba.data() + size_t(height - 1) * size_t(stride);
    if (!stbi_write_png(path.c_str(), width, height, 4, top, -stride)) {
        log_error("[gl] write_png: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace plat

// Screenshots: RGBA pixels as read from GL (rows bottom-up) written to a PNG file (rows top-down)
// with stb_image_write, for the screenshot test and for looking at what a scene renders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Writes `rgba` (width * height * 4 bytes, first row at the bottom) to `path`. False, with the
// error logged, if the size does not match or the file cannot be written.
bool write_png(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace plat

// tiptoe_icons OUT_DIR SIZE...: the desktop's app icons, OUT_DIR/SIZE.png for each size, drawn at
// build time (app/icon_art.cpp; keep it alike with the web's web/tools/icons.js).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/icon_art.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tiptoe_icons OUT_DIR SIZE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (*argv[i] == '\0' || *end != '\0' || size < 16 || size > 1024) {
            std::fprintf(stderr,
                         "tiptoe_icons: a size is a whole number of pixels from 16 to 1024, not '%s'\n",
                         argv[i]);
            return 2;
        }
        const std::string path = std::string(argv[1]) + "/" + argv[i] + ".png";
        const std::vector<unsigned char> px = app::draw_icon(int(size));
        if (!stbi_write_png(path.c_str(), int(size), int(size), 4, px.data(), int(size) * 4)) {
            std::fprintf(stderr, "tiptoe_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

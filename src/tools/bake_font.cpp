// bake_font FONT.ttf OUT.cpp: bakes the UI font's atlas and writes it as C++ source for the game.
// The build runs it; the output is rewritten only when it changes, so a rebuild compiles nothing.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/font_bake.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bake_font FONT.ttf OUT.cpp\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) ttf.clear();
    tools::OwnedFont font;
    std::string error;
    if (!tools::bake_font(ttf, font, error)) {
        std::fprintf(stderr, "bake_font: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::string source = tools::font_source(font);
    std::ifstream old(argv[2], std::ios::binary);
    std::stringstream before;
    before << old.rdbuf();
    if (old && before.str() == source) return 0;
    const std::string tmp = std::string(argv[2]) + ".tmp";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << source;
    out.close();
    if (!out || std::rename(tmp.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "bake_font: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

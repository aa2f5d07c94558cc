// tiptoe_icons OUT_DIR SIZE...: the desktop's app icons, OUT_DIR/SIZE.png for each size, drawn at
// build time. The same footprint as the web's icons (web/tools/icons.js): a sole and five toes in
// the game's yellow on its night purple; keep the two drawings alike.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

struct Ellipse {
    double cx, cy, rx, ry, tilt;
};

constexpr double background[3] = {41, 26, 71};
constexpr double glow[3] = {72, 46, 120};
constexpr double ink[3] = {245, 182, 66};

// Unit coordinates (0..1, y down), inside the middle 80 % so a round mask keeps the whole print.
constexpr Ellipse sole[] = {
    {0.535, 0.5, 0.155, 0.13, -0.15},
    {0.5, 0.63, 0.115, 0.14, -0.2},
    {0.465, 0.76, 0.11, 0.105, 0},
};
constexpr Ellipse toes[] = {
    {0.405, 0.3, 0.062, 0.075, 0}, {0.5, 0.26, 0.05, 0.062, 0}, {0.58, 0.265, 0.044, 0.055, 0},
    {0.648, 0.3, 0.038, 0.047, 0}, {0.7, 0.35, 0.032, 0.04, 0},
};

double ellipse_distance(double x, double y, const Ellipse& e) {
    const double dx = x - e.cx, dy = y - e.cy;
    const double c = std::cos(e.tilt), s = std::sin(e.tilt);
    const double u = (dx * c + dy * s) / e.rx, v = (-dx * s + dy * c) / e.ry;
    return (std::sqrt(u * u + v * v) - 1) * std::min(e.rx, e.ry);
}

// A smooth union, so the sole's parts flow into one outline.
double smooth_min(double a, double b, double k) {
    const double h = std::clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
    return b + (a - b) * h - k * h * (1 - h);
}

bool inside(double x, double y) {
    double d = std::numeric_limits<double>::infinity();
    for (const Ellipse& e : sole)
        d = std::isinf(d) ? ellipse_distance(x, y, e) : smooth_min(d, ellipse_distance(x, y, e), 0.06);
    if (d <= 0) return true;
    return std::any_of(std::begin(toes), std::end(toes),
                       [&](const Ellipse& t) { return ellipse_distance(x, y, t) <= 0; });
}

// RGBA rows top-down; edges smoothed by 4x4 supersampling, a soft round glow behind the print.
std::vector<unsigned char> draw(int size) {
    std::vector<unsigned char> out(size_t(size) * size_t(size) * 4);
    constexpr int n = 4;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            int hits = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx)
                    if (inside((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)) ++hits;
            const double t = double(hits) / (n * n);
            const double dx = (px + 0.5) / size - 0.5, dy = (py + 0.5) / size - 0.5;
            const double g = std::max(0.0, 1 - std::sqrt(dx * dx + dy * dy) / 0.5);
            unsigned char* p = &out[(size_t(py) * size_t(size) + size_t(px)) * 4];
            for (int c = 0; c < 3; ++c) {
                const double bg = background[c] + (glow[c] - background[c]) * g;
                p[c] = static_cast<unsigned char>(std::lround(bg + (ink[c] - bg) * t));
            }
            p[3] = 255;
        }
    }
    return out;
}

}  // namespace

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
        const std::vector<unsigned char> px = draw(int(size));
        if (!stbi_write_png(path.c_str(), int(size), int(size), 4, px.data(), int(size) * 4)) {
            std::fprintf(stderr, "tiptoe_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

/*
 * Paints a square footprint icon into an RGBA buffer by testing sample points against ellipses.
 * The shapes are in unit coordinates, so one set of numbers serves every size. Each pixel's share
 * of samples inside the print mixes the ink over a background that brightens towards the centre.
 */
#include "app/icon_art.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace app {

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

// Negative inside, zero on the outline, positive outside; off the outline it is an estimate unless
// the ellipse is a circle. At the first toe's centre it gives (0 - 1) * 0.062 = -0.062.
double ellipse_distance(double x, double y, const Ellipse& e) {
    const double dx = x - e.cx, dy = y - e.cy;
    const double c = std::cos(e.tilt), s = std::sin(e.tilt);
    const double u = (dx * c + dy * s) / e.rx, v = (-dx * s + dy * c) / e.ry;
    return (std::sqrt(u * u + v * v) - 1) * std::min(e.rx, e.ry);
}

// A smooth union, so the sole's parts flow into one outline.
double smooth_min(double a, double b, double k) {
    // h reaches 0 or 1 once a and b differ by k, which leaves the plain minimum. At a == b the
    // result is k / 4 lower, 0.015 for k = 0.06, and that fills the joints.
    const double h = std::clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
    return b + (a - b) * h - k * h * (1 - h);
}

bool inside(double x, double y) {
    double d = std::numeric_limits<double>::infinity();
    // The first ellipse is taken alone: blending with infinity would multiply it by h = 0 and give
    // NaN.
    for (const Ellipse& e : sole)
        d = std::isinf(d) ? ellipse_distance(x, y, e) : smooth_min(d, ellipse_distance(x, y, e), 0.06);
    if (d <= 0) return true;
    return std::any_of(std::begin(toes), std::end(toes),
                       [&](const Ellipse& t) { return ellipse_distance(x, y, t) <= 0; });
}

// RGBA rows top-down; edges smoothed by 4x4 supersampling, a soft round glow behind the print.
}  // namespace

std::vector<unsigned char> draw_icon(int size) {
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
            // 1 at the centre, falling to 0 at the middle of each side; the max keeps the corners
            // from going negative.
            const double g = std::max(0.0, 1 - std::sqrt(dx * dx + dy * dy) / 0.5);
            unsigned char* p = &out[(size_t(py) * size_t(size) + size_t(px)) * 4];
            for (int c = 0; c < 3; ++c) {
                const double bg = background[c] + (glow[c] - background[c]) * g;
                // Half coverage where the glow is 0 gives red 41 + (245 - 41) * 0.5 = 143.
                p[c] = static_cast<unsigned char>(std::lround(bg + (ink[c] - bg) * t));
            }
            p[3] = 255;
        }
    }
    return out;
}


}  // namespace app

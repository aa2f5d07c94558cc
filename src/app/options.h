// The command line of every front end (the window, headless play, screenshots, scripts), read in
// one place and strictly: an unknown option, a missing or bad value, or a flag given twice is
// refused with one line saying what was wrong, never played as something else.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

enum class Mode { play, headless, screenshot, sim, help, version };

// About 46 hours at 60 frames a second, and the most a script's `frames` runs.
constexpr long max_frames = 10'000'000;
constexpr double max_seconds = 1e6;
constexpr int max_side = 8192;

struct Options {
    Mode mode = Mode::play;
    std::optional<long> frames;     // 1..max_frames
    std::optional<double> seconds;  // above 0, at most max_seconds
    std::string store;              // "" : the default place
    bool fullscreen = false;
    std::string start_scene;        // --scene: the window opens in it ("" : the splash)
    std::string scene, out;          // --screenshot SCENE OUT.png
    int width = 1280, height = 720;  // --size
    std::vector<std::string> presses;
    std::string script;  // sim SCRIPT
};

struct ParsedOptions {
    Options options;
    std::string error;  // when not empty: why the line was refused, control characters escaped
};

ParsedOptions parse_options(int argc, const char* const* argv);

// Says `why` (escaped) and the usage on stderr; returns the exit status, 2.
int usage_error(const std::string& why);

extern const char* const usage_text;
extern const char* const help_text;  // what follows the usage in --help

}  // namespace app

// The soak: a seeded random player that roams the whole game on the headless engine — taps on
// whatever buttons it can see (never quit), drags on touch areas and sliders, taps anywhere, holds
// the stick — and checks the game's rules after every frame. The same seed plays the same game.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace soak {

struct Options {
    uint64_t seed = 1;
    long frames = 10000;
    std::string store_dir;      // a folder for the progress file (made if missing); required
    int watchdog_seconds = 60;  // a frame that runs longer aborts the process with the seed
    bool verbose = false;       // one line per scene change
    // In a level the random player is steered toward the current goal now and then (the butel,
    // a switch or the gun, then the stand or the way out), so levels get won; and cash starts near
    // the top so the win pay-outs meet their ceiling.
    bool steer = false;
};

struct Report {
    std::string failure;  // empty when every rule held
    long frames = 0;
    std::map<std::string, int> visits;  // scene name -> times entered
    int presses = 0, wins = 0, purchases = 0, rewards = 0, resets = 0;
    int saturated_pay_outs = 0;  // pay-outs that met the largest cash
    std::map<std::string, int> error_lines;  // distinct error log lines -> times seen
    uint64_t hash = 0;                        // the state at the end
    bool ok() const { return failure.empty(); }
    std::string summary() const;
};

// Plays `options.frames` frames from the splash screen with a fresh engine and progress file.
Report run(const Options& options);

}  // namespace soak

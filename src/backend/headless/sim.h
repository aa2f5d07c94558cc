// The scripted headless runner: reads a script of commands (one a line, # comments), drives the
// engine frame by frame like a player would, and checks expectations. Pointer, stick and drag
// commands are fingers on a touch screen: each has a touch id (the lowest free one, as phones give
// them) and the first finger down is also the primary pointer and the mouse.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/settings.h"

namespace plat::sim {

struct Command {
    std::string file;  // the included script it comes from; empty: the script run
    int line = 0;
    std::string verb;               // e.g. "frames", "expect log"
    std::vector<std::string> args;  // parsed arguments
};

struct ParseError {
    std::string file;
    int line = 0;
    std::string what;
    // Control characters from the script are shown escaped (\xNN), never sent to the terminal.
    std::string message() const;
};

// The text of the script file at `path`, or nothing with the reason in `why`. A folder is refused
// and the read stops at max_script_bytes, so a device such as /dev/zero cannot fill the memory.
std::optional<std::string> read_script(const std::string& path, std::string& why);
constexpr size_t max_script_bytes = 4u << 20;
constexpr size_t max_include_depth = 8;

// Parses a whole script; on error returns nothing and fills `error`. `include FILE` puts the commands
// of FILE (a path beside `file` unless absolute) in its place; an include that comes back round to a
// script still being read, nests deeper than max_include_depth, or brings the text read past
// max_script_bytes is refused at its line.
std::optional<std::vector<Command>> parse(const std::string& text, const std::string& file, ParseError& error);

struct Result {
    int passed = 0;
    int failed = 0;
    bool error = false;  // a command could not run (bad path, timeout...)
};

// Runs parsed commands against an engine whose scene list is set and whose first scene is loaded.
// Failures and `print` output go to `out`.
class Runner {
public:
    // Scripts see every ad request answered: the interstitial caps start off (`ads gap` sets them).
    Runner(Engine& engine, std::ostream& out, std::string file) : engine_(engine), out_(out), file_(std::move(file)) {
        engine_.settings().interstitial_min_gap = 0;
        engine_.settings().interstitial_first_after = 0;
    }
    Result run(const std::vector<Command>& commands);
    // A hash of the state (positions, active flags, store, time): equal runs give equal hashes.
    static uint64_t state_hash(Engine& engine);

private:
    struct Verbs;  // the handlers, one a verb
    bool exec(const Command& c);
    void fail(const Command& c, const std::string& what);
    // "line N", and the included script's name for a command from one.
    std::string where(const Command& c) const;
    void frames(int n, double dt);
    // The object at `path` if a player could see it; else fails `c` and gives null.
    SceneObject* shown(const Command& c, const std::string& path);
    bool press(const Command& c, const std::string& path);
    bool stick(const Command& c, vec2 value);
    bool drag(const Command& c, const std::string& path, vec2 delta);
    // `pad ...`: the gamepad's state, held until changed; one frame (a press: two).
    void pad(const std::vector<std::string>& args);
    void set_pad_button(PadButton b, bool down);
    // Passes when the sound `name` (any sound when empty) started since the last check.
    void expect_played(const Command& c, const std::string& name);
    // "" when a finger at `pixel` lands on `target` (or a child); else why not.
    std::string reaches(SceneObject* target, vec2 pixel);

    struct Finger {
        int id = -1;  // -1: not on the screen
        vec2 position{0, 0};
        vec2 last{0, 0};
        bool began = false;
        bool lifting = false;  // reported as ended in the next frame, then gone
        bool down() const { return id >= 0 && !lifting; }
    };
    enum FingerSlot { pointer_finger, stick_finger, drag_finger, finger_count };
    void finger_down(FingerSlot slot, vec2 pixel);
    void finger_move(FingerSlot slot, vec2 pixel);
    void finger_up(FingerSlot slot);

    Engine& engine_;
    std::ostream& out_;
    std::string file_;
    Result result_;
    size_t log_cursor_ = 0;
    size_t played_cursor_ = 0;  // into the recording audio's list; scene loads keep it
    Finger fingers_[finger_count];
    vec2 pointer_{0, 0};  // where the primary pointer was last
    PadState pad_;
};

}  // namespace plat::sim

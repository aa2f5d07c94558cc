/*
 * Turns the command line into an options record or a single reason for refusing it. A one-use
 * reader walks the words from left to right; each option takes its own values and moves the index
 * past them, and the first refusal ends the walk. Only when every word has been accepted are the
 * options checked against the mode, so their order on the line does not matter there. A caller
 * must look at the error first, because the options may be half filled when it is set.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/log.h"

namespace app {

const char* const usage_text =
    "usage: tiptoe [--fullscreen] [--scene SCENE] [--frames N] [--seconds S] [--store FILE]   play (a window, or headless)\n"
    "       tiptoe --screenshot SCENE OUT.png [--frames N] [--size WxH] [--press PATH]...\n"
    "       tiptoe --headless [--frames N] [--seconds S] [--store FILE]\n"
    "       tiptoe sim SCRIPT [--store FILE]\n"
    "       tiptoe --help | --version\n";

const char* const help_text =
    "\n"
    "  --fullscreen      start fullscreen (F11 toggles it)\n"
    "  --scene SCENE     open the window in SCENE rather than the splash (for measurements)\n"
    "  --frames N        quit after N frames, 1 to 10000000 (a screenshot: frames before the picture, 30)\n"
    "  --seconds S       quit after S seconds (headless: of game time), above 0 and at most 1000000\n"
    "  --store FILE      keep progress in FILE (default $XDG_DATA_HOME/tiptoe/progress)\n"
    "  --screenshot      draw SCENE offscreen into OUT.png, WxH pixels (1280x720, at most 8192 a side);\n"
    "                    each --press PATH taps that button, then runs N frames more\n"
    "  --headless        play without a window and print the game's log (180 frames unless told)\n"
    "  sim SCRIPT        play a script of player actions and checks (tests/scenes/*.sim)\n"
    "  --help            print this and quit\n"
    "  --version         print the version and quit\n";

namespace {

// What a refused value was asked to be.
const std::string kFramesWanted = "a whole number from 1 to " + std::to_string(max_frames);
// The cast to long makes this read 1000000; to_string on the double would add six decimals.
const std::string kSecondsWanted = "a number above 0 and at most " + std::to_string(long(max_seconds));
const std::string kSizeWanted = "WIDTHxHEIGHT, each from 1 to " + std::to_string(max_side) + ", as 1280x720";

std::string quoted(std::string_view s) {
    return "'" + plat::printable(s) + "'";
}

// The whole text must be used up: "12x" stops at the x and is refused, as are an empty string, a
// leading space or plus sign, and a number too big for long. `out` may already hold the parsed
// number when the range check fails, so use it only after true.
bool whole_number(std::string_view s, long lo, long hi, long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && p == end && out >= lo && out <= hi;
}

// Plain decimals only: no sign, exponent, hex, "inf" or "nan".
bool decimal(std::string_view s, double& out) {
    // The character check bars signs, exponents and words, but lets "1.2.3" through; that one
    // fails below, where parsing stops at the second dot, short of the end.
    if (s.empty() || s.find_first_not_of("0123456789.") != std::string_view::npos) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out, std::chars_format::fixed);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// Splits at the first x, so "1280x720" gives 1280 and 720, while "1280x" fails on an empty height
// and "1x2x3" on the height "2x3". `w` and `h` are written only when both sides are good, so a
// refused size leaves the defaults in place.
bool size(std::string_view s, int& w, int& h) {
    const size_t x = s.find_first_of("xX");
    long lw = 0, lh = 0;
    if (x == std::string_view::npos || !whole_number(s.substr(0, x), 1, max_side, lw) ||
        !whole_number(s.substr(x + 1), 1, max_side, lh))
        return false;
    w = int(lw);
    h = int(lh);
    return true;
}

// Good for one read(), which moves the result out. It keeps pointers into argv rather than copies,
// so argv must outlive it.
class Reader {
public:
    Reader(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

    ParsedOptions read() {
        int i = 1;
        // "sim" counts only as the first word; anywhere else it is refused as an unknown option.
        // Its script is the second word, so options start at index 3, and with no script the loop
        // below does not run.
        if (argc_ > 1 && std::strcmp(argv_[1], "sim") == 0) {
            set_mode(Mode::sim, "sim");
            if (argc_ < 3 || std::string_view(argv_[2]).starts_with("--"))
                refuse("sim wants a SCRIPT");
            else
                r_.options.script = argv_[2];
            i = 3;
        }
        // option() advances `i` over the values it takes, and the loop's own step then moves to
        // the next option.
        for (; i < argc_ && r_.error.empty(); ++i) option(i);
        if (r_.error.empty()) check_mode();
        return std::move(r_);
    }

private:
    // The first reason is kept, since later ones may only follow from it.
    void refuse(std::string why) {
        if (r_.error.empty()) r_.error = std::move(why);
    }

    // The word after `i`, the value of option `name`, or null (refused) when there is none.
    const char* value(int& i, const char* name, const char* wants) {
        // A word starting with "--" is never taken as a value, so `--store --headless` is refused
        // instead of naming a file "--headless". A single dash passes: the -5 of `--frames -5`
        // gets through here and is refused by the range check.
        if (i + 1 >= argc_ || argv_[i + 1][0] == '\0' || std::string_view(argv_[i + 1]).starts_with("--")) {
            refuse(std::string(name) + " wants " + wants);
            return nullptr;
        }
        return argv_[++i];
    }

    // Records the name as well as checking it; check_mode() later relies on that record. -h is
    // recorded as --help, so giving both counts as twice.
    bool once(const char* name) {
        for (const std::string& s : seen_)
            if (s == name) {
                refuse(std::string(name) + " is given twice");
                return false;
            }
        seen_.emplace_back(name);
        return true;
    }

    void set_mode(Mode m, const char* name) {
        // Play is the default and gives way to any mode; two different explicit modes clash. For
        // `--headless --screenshot` the message names both, which is why mode_name_ is updated
        // only afterwards.
        if (r_.options.mode != Mode::play && r_.options.mode != m)
            refuse(std::string(name) + " does not go with " + mode_name_);
        r_.options.mode = m;
        mode_name_ = name;
    }

    void option(int& i) {
        const std::string_view a = argv_[i];
        Options& o = r_.options;
        if (a == "--help" || a == "-h") {
            if (once("--help")) set_mode(Mode::help, "--help");
        } else if (a == "--version") {
            if (once("--version")) set_mode(Mode::version, "--version");
        } else if (a == "--headless") {
            if (once("--headless")) set_mode(Mode::headless, "--headless");
        } else if (a == "--fullscreen") {
            if (once("--fullscreen")) o.fullscreen = true;
        } else if (a == "--scene") {
            const char* v = once("--scene") ? value(i, "--scene", "a SCENE") : nullptr;
            if (v) o.start_scene = v;
        } else if (a == "--screenshot") {
            if (!once("--screenshot")) return;
            set_mode(Mode::screenshot, "--screenshot");
            const char* scene = value(i, "--screenshot", "a SCENE and an OUT.png");
            // The second value is read only if the first was there, and nothing is stored unless
            // both were.
            const char* out = scene ? value(i, "--screenshot", "an OUT.png after the SCENE") : nullptr;
            if (out) o.scene = scene, o.out = out;
        } else if (a == "--frames") {
            long n = 0;
            const char* v = once("--frames") ? value(i, "--frames", kFramesWanted.c_str()) : nullptr;
            if (v && !whole_number(v, 1, max_frames, n))
                refuse("--frames wants " + kFramesWanted + ", not " + quoted(v));
            // Also reached after a refused number; harmless, as the error is already set and ends
            // the reading.
            if (v) o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            const char* v = once("--seconds") ? value(i, "--seconds", "a number of seconds") : nullptr;
            // Zero passes decimal(), so "0" and "0.0" are turned away by the test for above 0;
            // exactly max_seconds is allowed.
            if (v && (!decimal(v, s) || !(s > 0) || s > max_seconds))
                refuse("--seconds wants " + kSecondsWanted + ", not " + quoted(v));
            if (v) o.seconds = s;
        } else if (a == "--size") {
            const char* v = once("--size") ? value(i, "--size", "WIDTHxHEIGHT") : nullptr;
            if (v && !size(v, o.width, o.height))
                refuse("--size wants " + kSizeWanted + ", not " + quoted(v));
        } else if (a == "--store") {
            const char* v = once("--store") ? value(i, "--store", "a FILE") : nullptr;
            if (v) o.store = v;
        } else if (a == "--press") {
            // No once() here, as the option may be repeated. It is therefore missing from seen_,
            // and check_mode() has to look at `presses` instead.
            if (const char* v = value(i, "--press", "a PATH"))
                o.presses.emplace_back(v);  // one tap each, in order
        } else {
            refuse("unknown option " + quoted(a));
        }
    }

    bool given(const char* name) const {
        for (const std::string& s : seen_)
            if (s == name) return true;
        return false;
    }

    // Options that mean nothing where they were given are refused, never quietly dropped.
    void check_mode() {
        const Options& o = r_.options;
        // `ok` is true when the option was not given or suits the mode. After a first mismatch the
        // remaining checks do nothing.
        auto only_with = [&](const char* name, bool ok, const char* where) {
            if (ok || !r_.error.empty()) return;
            refuse(std::string(name) + " goes only with " + where);
        };
        const bool play = o.mode == Mode::play, headless = o.mode == Mode::headless;
        const bool shot = o.mode == Mode::screenshot;
        if (o.mode == Mode::help || o.mode == Mode::version) {
            // The mode's own flag is one entry in seen_, so a second entry means something else
            // was given too.
            if (seen_.size() > 1 || !o.presses.empty()) refuse(std::string(mode_name_) + " goes alone");
            return;
        }
        only_with("--fullscreen", !given("--fullscreen") || play, "the window");
        only_with("--scene", !given("--scene") || play, "the window");
        only_with("--frames", !given("--frames") || play || headless || shot,
                  "play, --headless or --screenshot");
        only_with("--seconds", !given("--seconds") || play || headless, "play or --headless");
        // The one option here that sim accepts; `sim SCRIPT --frames 5` is refused by the check on
        // --frames above.
        only_with("--store", !given("--store") || !shot, "play, --headless or sim");
        only_with("--size", !given("--size") || shot, "--screenshot");
        only_with("--press", o.presses.empty() || shot, "--screenshot");
    }

    int argc_;
    const char* const* argv_;
    ParsedOptions r_;
    // Long names of the options met so far, without --press and sim.
    std::vector<std::string> seen_;
    // Points at the string literal passed to set_mode(), so it needs no owner.
    const char* mode_name_ = "play";
};

}  // namespace

ParsedOptions parse_options(int argc, const char* const* argv) {
    return Reader(argc, argv).read();
}

// Returns the status instead of exiting, so the caller can pass it straight back from main.
int usage_error(const std::string& why) {
    std::fprintf(stderr, "tiptoe: %s\n%s", plat::printable(why).c_str(), usage_text);
    return 2;
}

}  // namespace app

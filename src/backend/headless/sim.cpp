/*
 * Turns a text script into a list of checked commands, then plays that list against an engine,
 * feeding it made-up input frame by frame. The parser works line by line: it splits words, matches
 * the verb against a table of shapes, checks argument kinds and ranges, and splices included
 * scripts in place. The runner looks up a handler by verb; handlers convert arguments without
 * checking them again, so commands must have come through the parser. Finger slots and a gamepad
 * state are shared by the input commands and reach the engine when frames run. They and the log
 * and sound cursors outlive a command, so order matters.
 */
#include "backend/headless/sim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "platform/ads/ads.h"
#include "platform/audio/recording_audio.h"
#include "platform/character/on_screen_stick.h"
#include "platform/ui/gamepad_controls.h"
#include "platform/ui/ui.h"

namespace plat::sim {

namespace {

// Accepts the text only when strtod consumed all of it: "1.5x" fails because `end` stops at the x.
// errno is cleared first because strtod sets it on a range error but does not reset it, so "1e999"
// is refused. "nan" and "inf" do parse, and are turned away by isfinite. `out` may be written even
// when the result is false.
bool parse_number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && errno == 0 && std::isfinite(out);
}

// The base is fixed at 10, so "010" is ten and not octal. "1.0" fails because parsing stops at the
// point, and a value too big for a long fails through errno.
bool parse_long(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtol(s.c_str(), &end, 10);
    return end && *end == '\0' && errno == 0;
}

// '\r' is trimmed as well because std::getline leaves it at the end of a line with Windows line
// endings. The result points into the caller's text, so it must not outlive it. Once a first kept
// character is found, a last one must exist, so the second search needs no check.
std::string_view trim_view(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// Takes the next word (or "quoted words") off the front of `rest`. A view, so a long line costs
// its length once, not once a word.
bool take(std::string_view& rest, std::string& word) {
    rest = trim_view(rest);
    if (rest.empty()) return false;
    if (rest.front() == '"') {
        size_t close = rest.find('"', 1);
        // `rest` is left non-empty here, while running out of words leaves it empty. The parser
        // uses that difference to tell an unclosed quote from a normal end of the line.
        if (close == std::string_view::npos) return false;
        // For `"Play Now" 3` the closing quote is at index 9, so the word is the 8 characters from
        // index 1 and ` 3` remains. Quotes group words only at the start of a word: `a"b c"` gives
        // `a"b` and then `c"`.
        word = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        return true;
    }
    size_t sp = rest.find_first_of(" \t");
    word = rest.substr(0, sp);
    // substr throws when its start lies past the end, so the last word of a line, where no space
    // was found, needs its own case.
    rest = sp == std::string_view::npos ? std::string_view() : rest.substr(sp);
    return true;
}

// The rest of the line as one text (quotes optional).
std::string rest_text(std::string_view rest) {
    std::string_view t = trim_view(rest);
    // The size check keeps a lone quote from being taken as both the opening and the closing one.
    // Only the outer pair goes: `"a" "b"` becomes `a" "b`.
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return std::string(t.substr(1, t.size() - 2));
    return std::string(t);
}

// What one line may ask for: longer runs than this are a typo, and they must still fit an int.
constexpr long kMaxFrames = 10'000'000;  // about 46 hours of play at 60 frames a second
constexpr double kMaxDt = 1.0;           // longer than any real frame
constexpr double kMaxTimeScale = 100;
constexpr double kMaxPixel = 1e6;

// Text that is not a number would come out as 0 here, so the checks below call this only after
// parse_number has accepted the same argument.
double number_of(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// The frames `seconds S DT` runs, or -1 when beyond kMaxFrames.
long frames_for(double seconds, double dt) {
    // The small subtraction absorbs division error: a quotient a hair above 60 still gives 60
    // frames, not 61. A real fraction rounds up, so 1 second at a DT of 0.4 is 2.5 and runs 3
    // frames. Zero seconds gives 0 frames.
    double n = std::ceil(seconds / dt - 1e-9);
    // The comparison is made as a double, before the cast, because converting a double too large
    // for a long is undefined. A tiny DT that makes the quotient infinite also ends up as -1.
    return n > double(kMaxFrames) ? -1 : std::max(0L, long(n));
}

// The syntax of one verb. The counts cover the words after the verb, and a two-word verb such as
// `until log` counts as the verb alone. `usage` is quoted in error messages.
struct Shape {
    const char* verb;
    int min_args;
    int max_args;
    const char* usage;
};

// The parser's whole vocabulary. A new verb needs a row here, a branch in check_args if its
// arguments have kinds or ranges, and an entry in the handler table further down. `include` is the
// exception with no handler, since the parser replaces it with the commands of the named script.
const Shape kShapes[] = {
    {"scene", 1, 1, "scene NAME"},
    {"frames", 1, 2, "frames N [DT]"},
    {"seconds", 1, 2, "seconds S [DT]"},
    {"until log", 1, 2, "until log TEXT [MAX_S]"},
    {"press", 1, 1, "press PATH"},
    {"tap", 2, 2, "tap X Y"},
    {"pointer", 3, 3, "pointer down|move|up X Y"},
    {"stick", 2, 2, "stick X Y"},
    {"drag", 3, 3, "drag PATH DX DY"},
    {"store", 2, 2, "store KEY VALUE"},
    {"timescale", 1, 1, "timescale VALUE"},
    {"focus", 1, 1, "focus lost|back"},
    {"ads", 2, 3, "ads gap SECONDS [FIRST]"},
    {"expect log", 1, 1, "expect log TEXT"},
    {"expect nolog", 1, 1, "expect nolog TEXT"},
    {"expect store", 2, 2, "expect store KEY VALUE"},
    {"expect active", 2, 2, "expect active PATH true|false"},
    {"expect text", 2, 2, "expect text PATH TEXT"},
    {"expect scene", 1, 1, "expect scene NAME"},
    {"expect timescale", 1, 1, "expect timescale VALUE"},
    {"expect played", 0, 1, "expect played [NAME]"},
    {"print", 1, 1, "print store|log|tree|hash"},
    {"pad", 1, 4, "pad BUTTON | pad hold|release BUTTON | pad stick left|right X Y | pad trigger left|right V | pad off"},
    {"expect focus", 1, 1, "expect focus PATH|none"},
    {"include", 1, 1, "include FILE"},
};

// The gamepad's buttons as scripts name them.
const char* const kPadNames[] = {"a",  "b",     "x",    "y",    "lb",   "rb",    "back", "start", "guide",
                                 "ls", "rs",    "up",   "right", "down", "left", "lt",   "rt"};
// Only the number of names is checked against the enum. Their order must be kept in step with
// PadButton by hand, because the lookup below casts a name's index straight to the enum.
static_assert(std::size(kPadNames) == size_t(PadButton::count));

// Leaves `out` untouched when the name is unknown, so callers must either check the result or have
// validated the name earlier.
bool pad_button_named(const std::string& name, PadButton& out) {
    for (size_t i = 0; i < std::size(kPadNames); ++i)
        if (name == kPadNames[i]) {
            out = PadButton(i);
            return true;
        }
    return false;
}

// The first word picks the form, and each form checks its own word count, because the shape's
// range of 1 to 4 covers them all together. `pad stick left 0.5` has three arguments and passes
// the shape, then is refused here for lacking Y. Reading a[0] relies on the shape having demanded
// at least one argument.
std::string check_pad(const Command& c, const std::string& want) {
    const auto& a = c.args;
    PadButton b;
    auto number_in = [&](size_t i, double lo, double hi) {
        double d;
        return i < a.size() && parse_number(a[i], d) && d >= lo && d <= hi;
    };
    if (a[0] == "off") return a.size() == 1 ? "" : want;
    if (a[0] == "hold" || a[0] == "release")
        return a.size() == 2 && pad_button_named(a[1], b) ? "" : want + ": no gamepad button '" + (a.size() > 1 ? a[1] : "") + "'";
    if (a[0] == "stick")
        return a.size() == 4 && (a[1] == "left" || a[1] == "right") && number_in(2, -1, 1) && number_in(3, -1, 1)
                   ? ""
                   : want + ": pad stick left|right X Y, X and Y in -1..1";
    if (a[0] == "trigger")
        return a.size() == 3 && (a[1] == "left" || a[1] == "right") && number_in(2, 0, 1)
                   ? ""
                   : want + ": pad trigger left|right V, V in 0..1";
    return a.size() == 1 && pad_button_named(a[0], b) ? "" : want + ": no gamepad button '" + a[0] + "'";
}

// Checks the arguments' kinds and ranges; returns "" or what was expected.
std::string check_args(const Command& c, const Shape& shape) {
    // An index past the last argument counts as not a number, so the range checks built on this
    // can be asked about arguments that may be absent.
    auto number = [&](size_t i) {
        double d;
        return i < c.args.size() && parse_number(c.args[i], d);
    };
    auto in_range = [&](size_t i, double lo, double hi) { return number(i) && number_of(c.args[i]) >= lo && number_of(c.args[i]) <= hi; };
    auto pixels = [&](size_t from) { return in_range(from, -kMaxPixel, kMaxPixel) && in_range(from + 1, -kMaxPixel, kMaxPixel); };
    const std::string& v = c.verb;
    std::string want = std::string("expected '") + shape.usage + "'";
    const std::string most = std::to_string(kMaxFrames);
    if (v == "frames") {
        long n;
        if (!parse_long(c.args[0], n) || n < 0) return want + ": N must be a whole number >= 0";
        if (n > kMaxFrames) return want + ": N must be at most " + most;
        if (c.args.size() > 1 && !in_range(1, 0, kMaxDt)) return want + ": DT must be a number from 0 to 1";
    } else if (v == "seconds") {
        if (!number(0) || number_of(c.args[0]) < 0) return want + ": S must be a number >= 0";
        // DT may be 0 for `frames`, but not here, because the number of frames comes from dividing
        // S by DT.
        if (c.args.size() > 1 && (!in_range(1, 0, kMaxDt) || number_of(c.args[1]) == 0))
            return want + ": DT must be a number above 0, at most 1";
        // `seconds 200000` at the default step would be 12,000,000 frames and is refused. The
        // handler casts the same result to int and runs it without looking for -1, so the limit
        // has to be enforced at this point.
        if (frames_for(number_of(c.args[0]), c.args.size() > 1 ? number_of(c.args[1]) : 1.0 / 60.0) < 0)
            return want + ": S / DT must be at most " + most + " frames";
    } else if (v == "until log") {
        // The limit is measured with a step of 1/60 because the handler for this verb has no DT
        // argument and uses that step throughout.
        if (c.args.size() > 1 && (!number(1) || number_of(c.args[1]) < 0 || frames_for(number_of(c.args[1]), 1.0 / 60.0) < 0))
            return want + ": MAX_S must be a number >= 0, at most " + most + " frames";
    } else if (v == "tap") {
        if (!pixels(0)) return want + ": X and Y must be numbers (pixels)";
    } else if (v == "stick") {
        if (!in_range(0, -1, 1) || !in_range(1, -1, 1)) return want + ": X and Y must be numbers in -1..1";
    } else if (v == "pointer") {
        if (c.args[0] != "down" && c.args[0] != "move" && c.args[0] != "up")
            return want + ": the first word must be down, move or up";
        if (!pixels(1)) return want + ": X and Y must be numbers (pixels)";
    } else if (v == "drag") {
        if (!pixels(1)) return want + ": DX and DY must be numbers (pixels)";
    } else if (v == "store" || v == "expect store") {
        // The value is read as a long and then held to 32-bit bounds, because the handlers cast it
        // to int32_t and a larger number would silently become another one.
        long n;
        if (!parse_long(c.args[1], n) || n < INT32_MIN || n > INT32_MAX)
            return want + ": VALUE must be a 32-bit whole number";
    } else if (v == "timescale" || v == "expect timescale") {
        if (!in_range(0, 0, kMaxTimeScale)) return want + ": VALUE must be a number >= 0, at most 100";
    } else if (v == "focus") {
        if (c.args[0] != "lost" && c.args[0] != "back") return want + ": lost or back";
    } else if (v == "ads") {
        if (c.args[0] != "gap") return want;
        for (size_t i = 1; i < c.args.size(); ++i)
            if (!in_range(i, 0, 86400)) return want + ": SECONDS and FIRST must be numbers from 0 to 86400";
    } else if (v == "expect active") {
        if (c.args[1] != "true" && c.args[1] != "false") return want + ": the last word must be true or false";
    } else if (v == "pad") {
        return check_pad(c, want);
    } else if (v == "print") {
        if (c.args[0] != "store" && c.args[0] != "log" && c.args[0] != "tree" && c.args[0] != "hash")
            return want + ": print store, log, tree or hash";
    }
    // An empty string means the arguments are fine. Verbs without a branch above, such as `scene`
    // or `press`, have had only their argument count checked.
    return {};
}

}  // namespace

std::string ParseError::message() const { return file + ":" + std::to_string(line) + ": " + printable(what); }

// Returns the whole text, or nothing with the reason in `why`. Success is judged by `why` being
// empty at the end, so the caller must pass in an empty string. An empty file is a success and
// gives an empty text.
std::optional<std::string> read_script(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open the script (" + std::string(std::strerror(errno)) + ")";
        return std::nullopt;
    }
    struct stat st;
    std::string text;
    // Opening a folder for reading succeeds on POSIX systems, so it is caught here to give a
    // plainer message than the failing read would.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        why = "is a folder, not a script";
    } else {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            // A signal can interrupt a read before any data arrives; that is no error, and the
            // read is simply tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = "cannot read the script (" + std::string(std::strerror(errno)) + ")";
                break;
            }
            if (n == 0) break;
            // Checked before appending, so the text never grows past the limit even when the
            // source has no end. A script of exactly the limit is accepted. The break, unlike a
            // return, still passes through the close below.
            if (text.size() + size_t(n) > max_script_bytes) {
                why = "the script is larger than " + std::to_string(max_script_bytes >> 20) + " MB";
                break;
            }
            text.append(buf, size_t(n));
        }
    }
    ::close(fd);
    if (!why.empty()) return std::nullopt;
    return text;
}

namespace {

// The scripts being read, outermost first, and how much text they came to.
struct Inclusion {
    // Holds resolved paths from `identity`, not the names as written. The top script is the first
    // entry; each include pushes its own before parsing and pops it afterwards, so the list serves
    // both to find cycles and to measure depth.
    std::vector<std::filesystem::path> open;
    // Grows with every include and is never reduced, so a script included twice counts twice. This
    // bounds the total work when scripts include others many times over without forming a cycle.
    size_t bytes = 0;
};

// Declared ahead because parsing and including call each other.
bool parse_into(const std::string& text, const std::string& file, ParseError& error, std::vector<Command>& out,
                Inclusion& inclusion);

// Gives different spellings of one file the same path, so that `a/../b.txt` and `b.txt` compare
// equal, with symbolic links resolved where they exist. A path that does not exist still gets an
// identity; the failure is reported later, when the script is read. If resolving fails, the path
// is only tidied as text.
std::filesystem::path identity(const std::string& file) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(file, ec);
    return ec ? std::filesystem::path(file).lexically_normal() : p;
}

// `include FILE` at `c`: the commands of FILE (found beside the including script unless absolute)
// in its place, each naming its own file.
bool include_script(const Command& c, const std::string& file, ParseError& error, std::vector<Command>& out,
                    Inclusion& inclusion) {
    const std::filesystem::path named(c.args[0]);
    // Relative names start from the folder of the including script, not from the working
    // directory: in `tests/main.txt`, `include lib/a.txt` reads `tests/lib/a.txt`.
    const std::string path =
        named.is_absolute() ? named.string() : (std::filesystem::path(file).parent_path() / named).lexically_normal().string();
    const std::filesystem::path id = identity(path);
    // Only scripts still being read are compared, so including the same one twice in a row is
    // allowed. With a, b and c open and c including b, the match is at index 1 and the message
    // shows `b -> c -> b`.
    for (size_t i = 0; i < inclusion.open.size(); ++i) {
        if (inclusion.open[i] != id) continue;
        std::string round;
        for (size_t k = i; k < inclusion.open.size(); ++k) round += inclusion.open[k].filename().string() + " -> ";
        error = {file, c.line, "include '" + c.args[0] + "' goes round: " + round + id.filename().string()};
        return false;
    }
    // The list already holds the top script, so its size is one more than the number of includes
    // in progress. That makes max_include_depth nested includes legal and the next one an error.
    if (inclusion.open.size() > max_include_depth) {
        error = {file, c.line, "include '" + c.args[0] + "': includes nest deeper than " + std::to_string(max_include_depth)};
        return false;
    }
    std::string why;
    std::optional<std::string> text = read_script(path, why);
    if (!text) {
        error = {file, c.line, "include '" + c.args[0] + "': " + why};
        return false;
    }
    inclusion.bytes += text->size();
    if (inclusion.bytes > max_script_bytes) {
        error = {file, c.line, "include '" + c.args[0] + "': the scripts come to more than " +
                                   std::to_string(max_script_bytes >> 20) + " MB"};
        return false;
    }
    inclusion.open.push_back(id);
    const size_t first = out.size();
    const bool ok = parse_into(*text, path, error, out, inclusion);
    inclusion.open.pop_back();
    // A deeper include has already named its own commands by now, so only the ones still blank
    // belong to this script. Commands of the top script keep an empty file, which the runner reads
    // as its own script name.
    for (size_t i = first; i < out.size(); ++i)
        if (out[i].file.empty()) out[i].file = path;
    return ok;
}

// Appends the commands of one script to `out`. On failure `error` names the script and line, and
// `out` may already hold commands from earlier lines, which `parse` then discards. Blank and
// comment lines are counted too, so the numbers match what an editor shows.
bool parse_into(const std::string& text, const std::string& file, ParseError& error, std::vector<Command>& out,
                Inclusion& inclusion) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A NUL would silently cut the word it sits in wherever the text goes next.
        if (line.find('\0') != std::string::npos) {
            error = {file, number, "a NUL byte in the line"};
            return false;
        }
        // '#' starts a comment unless it sits inside quotes.
        bool quoted = false;
        // In `expect log "a # b" # note` the first # is inside quotes and stays, while the second
        // cuts the line. Stopping at the cut also means that quotes within a comment do not affect
        // `quoted`, which afterwards tells whether a quote was left open.
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            else if (line[i] == '#' && !quoted) {
                line.resize(i);
                break;
            }
        }
        std::string_view rest = trim_view(line);
        if (rest.empty()) continue;
        if (quoted) {
            error = {file, number, "unclosed quote"};
            return false;
        }
        Command c;
        c.line = number;
        std::string first;
        // The result needs no check: the rest is not empty and its quotes are paired, so a first
        // word exists.
        take(rest, first);
        c.verb = first;
        // These two words are families, not verbs of their own. Joining them with a single space
        // gives the key used in kShapes, however much space the script had between them.
        if (first == "until" || first == "expect") {
            std::string second;
            if (!take(rest, second)) {
                error = {file, number, "'" + first + "' needs a second word"};
                return false;
            }
            c.verb = first + " " + second;
        }
        const Shape* shape = nullptr;
        for (const auto& s : kShapes)
            if (c.verb == s.verb) shape = &s;
        if (!shape) {
            error = {file, number, "unknown command '" + c.verb + "'"};
            return false;
        }
        // Texts run to the end of the line; a trailing number after `until log` text is the limit.
        if (c.verb == "expect log" || c.verb == "expect nolog" || c.verb == "scene" || c.verb == "expect scene" ||
            c.verb == "include") {
            // An empty text is not stored, so a bare `scene` or `scene ""` has no arguments and
            // fails the count check with the usage message.
            std::string t = rest_text(rest);
            if (!t.empty()) c.args.push_back(t);
        } else if (c.verb == "until log") {
            std::string_view t = trim_view(rest);
            // A final word that is a number is the limit: `until log level 3` waits for "level"
            // for up to 3 seconds. Quoting the whole text keeps the number in it, because the last
            // word of `"level 3"` is then `3"`, which does not parse. A single word is always the
            // text, even when it is a number.
            size_t sp = t.find_last_of(" \t");
            double limit;
            if (sp != std::string_view::npos && parse_number(std::string(t.substr(sp + 1)), limit)) {
                c.args.push_back(rest_text(t.substr(0, sp)));
                c.args.emplace_back(t.substr(sp + 1));
            } else if (!t.empty()) {
                c.args.push_back(rest_text(t));
            }
        } else if (c.verb == "expect text") {
            std::string path;
            if (take(rest, path)) {
                c.args.push_back(path);
                c.args.push_back(rest_text(rest));
                // A missing text is dropped again so that the count check reports it. An explicit
                // `""` still leaves characters in `rest`, so it stays as an empty argument and
                // lets a script expect an empty text.
                if (trim_view(rest).empty()) c.args.pop_back();
            }
        } else {
            std::string w;
            while (take(rest, w)) c.args.push_back(w);
            // The earlier check only finds an odd number of quotes. `press a"b "c` has two, but
            // the second one opens a word and is never closed, so `take` stops with text left
            // over.
            if (!trim_view(rest).empty()) {
                error = {file, number, "unclosed quote"};
                return false;
            }
        }
        // Must come before check_args, which reads the required arguments by index without asking
        // whether they exist.
        if (int(c.args.size()) < shape->min_args || int(c.args.size()) > shape->max_args) {
            error = {file, number, std::string("expected '") + shape->usage + "'"};
            return false;
        }
        if (std::string why = check_args(c, *shape); !why.empty()) {
            error = {file, number, why};
            return false;
        }
        if (c.verb == "include") {
            if (!include_script(c, file, error, out, inclusion)) return false;
            continue;
        }
        out.push_back(std::move(c));
    }
    return true;
}

}  // namespace

// The top script is entered as already open, so a script that includes itself is caught, and its
// size counts towards the shared limit. `file` should be the path the text came from, since
// relative includes are resolved from its folder. The result holds either every command or, after
// an error, none.
std::optional<std::vector<Command>> parse(const std::string& text, const std::string& file, ParseError& error) {
    std::vector<Command> out;
    Inclusion inclusion;
    inclusion.open.push_back(identity(file));
    inclusion.bytes = text.size();
    if (!parse_into(text, file, error, out, inclusion)) return std::nullopt;
    return out;
}

// Only writes the message. Counting a failure or stopping the script is left to the caller,
// because the same text serves both cases.
void Runner::fail(const Command& c, const std::string& what) {
    out_ << (c.file.empty() ? file_ : c.file) << ":" << c.line << ": " << c.verb << ": " << printable(what) << "\n";
}

std::string Runner::where(const Command& c) const {
    return "line " + std::to_string(c.line) + (c.file.empty() ? std::string() : " of " + c.file);
}

// Each pass turns the finger slots into touches, hands all input to the engine, steps it once and
// then settles the slots. Changes made by the finger methods or the pad stay unseen by the engine
// until this runs, and n = 0 delivers nothing.
void Runner::frames(int n, double dt) {
    for (int i = 0; i < n; ++i) {
        // The touch list in id order; the first finger on the screen is the pointer.
        std::vector<Finger*> on;
        for (auto& f : fingers_)
            if (f.id >= 0) on.push_back(&f);
        std::sort(on.begin(), on.end(), [](const Finger* a, const Finger* b) { return a->id < b->id; });
        std::vector<Touch> touches;
        for (Finger* f : on) {
            Touch t;
            t.id = f->id;
            t.position = f->position;
            t.delta = f->began ? vec2(0, 0) : f->position - f->last;
            // The order of these tests is the priority. A finger that is moved and lifted before
            // the same frame is reported as ended, with its last movement still in the delta, as
            // happens with `pointer up` at a new place.
            t.phase = f->began     ? TouchPhase::began
                      : f->lifting ? TouchPhase::ended
                      : f->position != f->last ? TouchPhase::moved
                                               : TouchPhase::stationary;
            touches.push_back(t);
        }
        bool down = false;
        // With no finger on the screen, pointer_ keeps its last position and is reported as not
        // down.
        if (!on.empty()) {
            pointer_ = on.front()->position;
            down = on.front()->down();
        }
        Input& in = engine_.input();
        in.set_touches(std::move(touches));
        in.set_pointer(pointer_, down);
        in.set_mouse(pointer_);
        in.set_pad(pad_);
        engine_.frame(dt);
        // A beginning or a lift is shown to the engine in one frame only. Copying the position to
        // `last` makes the next delta hold just the new movement, and resetting a lifted finger
        // frees its slot and its id.
        for (auto& f : fingers_) {
            f.began = false;
            f.last = f.position;
            if (f.lifting) f = Finger{};
        }
    }
}

// Every form except `off` marks the pad as connected, and every form ends with one frame so the
// engine sees the change. A plain button name therefore takes two frames, down and up. The words
// must already have passed check_pad.
void Runner::pad(const std::vector<std::string>& a) {
    const double dt = 1.0 / 60.0;
    PadButton b = PadButton::count;
    pad_.connected = a[0] != "off";
    if (a[0] == "off") {
        // Replaces the whole state, so buttons held and sticks pushed before `off` do not come
        // back with the next pad command.
        pad_ = PadState{};
    } else if (a[0] == "stick") {
        vec2 v{float(std::strtod(a[2].c_str(), nullptr)), float(std::strtod(a[3].c_str(), nullptr))};
        (a[1] == "left" ? pad_.left_stick : pad_.right_stick) = v;
    } else if (a[0] == "trigger") {
        (a[1] == "left" ? pad_.left_trigger : pad_.right_trigger) = float(std::strtod(a[2].c_str(), nullptr));
    } else if (a[0] == "hold" || a[0] == "release") {
        pad_button_named(a[1], b);
        set_pad_button(b, a[0] == "hold");
    } else {
        // A press: down for a frame, up the next.
        pad_button_named(a[0], b);
        set_pad_button(b, true);
        frames(1, dt);
        set_pad_button(b, false);
    }
    frames(1, dt);
}

// The two triggers are analog values, so pressing them sets 1 or 0 instead of a button flag. The
// last test relies on every plain button coming before left_trigger in the enum; anything else is
// ignored.
void Runner::set_pad_button(PadButton b, bool down) {
    if (b == PadButton::left_trigger) pad_.left_trigger = down ? 1.0f : 0.0f;
    else if (b == PadButton::right_trigger) pad_.right_trigger = down ? 1.0f : 0.0f;
    else if (b < PadButton::left_trigger) pad_.button(b) = down;
}

// Starts a new touch in the slot, dropping whatever finger was there first, so that its id can be
// used again at once. `last` equals the position, so the touch starts without movement.
void Runner::finger_down(FingerSlot slot, vec2 pixel) {
    Finger& f = fingers_[slot];
    if (f.id >= 0) f = Finger{};
    int id = 0;
    // Finds the lowest id no slot uses. With ids 0 and 2 on the screen, 0 is taken, 1 is free, and
    // the break leaves `id` at 1 before the loop can raise it.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (auto& other : fingers_)
            if (other.id == id) taken = true;
        if (!taken) break;
    }
    f.id = id;
    f.position = f.last = pixel;
    f.began = true;
}

// With no finger down in the slot, moving puts one down, so `pointer move` on its own touches the
// screen.
void Runner::finger_move(FingerSlot slot, vec2 pixel) {
    if (fingers_[slot].down()) fingers_[slot].position = pixel;
    else finger_down(slot, pixel);
}

// Only marks the finger. It stays in its slot until the next frame has reported the end, so a
// caller must run a frame before the lift takes effect.
void Runner::finger_up(FingerSlot slot) {
    if (fingers_[slot].down()) fingers_[slot].lifting = true;
}

// Returns "" when a touch at `pixel` would land on `target`, else what is in the way. It climbs
// from the topmost graphic through its parents, so hitting a label inside a button counts as
// hitting the button, while a sibling drawn over it does not. If no graphic is hit, the name given
// is 'nothing'.
std::string Runner::reaches(SceneObject* target, vec2 pixel) {
    Graphic* top = engine_.system<UiSystem>().hit(pixel);
    for (SceneObject* t = top ? &top->object() : nullptr; t; t = t->parent())
        if (t == target) return {};
    if (engine_.ads().card_showing()) return "under an ad card";
    return "covered by '" + (top ? top->object().path() : std::string("nothing")) + "'";
}

// Finds an object that is active together with its parents. A null result has already been
// reported, so callers return without a message of their own.
SceneObject* Runner::shown(const Command& c, const std::string& path) {
    SceneObject* o = engine_.find(path);
    if (!o) fail(c, "no object at '" + path + "'");
    else if (!o->active_in_hierarchy()) fail(c, "'" + path + "' is hidden");
    else return o;
    return nullptr;
}

// Goes through the conditions for a player's press and then invokes the click directly, without a
// finger and without running a frame. Whatever the click leaves for a later frame needs a
// following command that runs one.
bool Runner::press(const Command& c, const std::string& path) {
    SceneObject* o = shown(c, path);
    if (!o) return false;
    auto* button = o->get_component<Button>();
    if (!button) {
        fail(c, "'" + path + "' is not a button");
        return false;
    }
    if (!button->usable()) {
        fail(c, "'" + path + "' is not usable");
        return false;
    }
    if (!engine_.focused()) {  // the game is paused: nothing of it takes a tap
        fail(c, "'" + path + "' cannot be pressed: the game has no focus");
        return false;
    }
    // A player can only press what is on top where the button is.
    auto* rect = o->get_component<RectWidget>();
    // A button without a RectWidget has no place on the screen to test, so the check for covering
    // objects is skipped for it.
    if (rect) {
        if (std::string why = reaches(o, rect->screen_rect().center()); !why.empty()) {
            fail(c, "'" + path + "' is " + why);
            return false;
        }
    }
    button->on_click.invoke();
    return true;
}

// Holds the stick at `value` with a finger that stays down across commands, so a later call slides
// it instead of touching again. Zero lifts that finger and needs no stick in the scene. Returns
// false, which stops the script, when there is no usable stick or it does not take the finger.
bool Runner::stick(const Command& c, vec2 value) {
    const double dt = 1.0 / 60.0;
    if (value == vec2(0, 0)) {  // letting go: the stick snaps back
        finger_up(stick_finger);
        frames(1, dt);
        return true;
    }
    OnScreenStick* s = engine_.find_first<OnScreenStick>();
    if (!s || !s->live()) {
        fail(c, "the scene shows no on-screen stick");
        return false;
    }
    auto* rect = s->get_component<RectWidget>();
    if (!rect) {
        fail(c, "the on-screen stick '" + s->object().path() + "' has no widget to touch");
        return false;
    }
    vec2 target = s->screen_point_for(value);
    Finger& finger = fingers_[stick_finger];
    // All three parts are needed: the finger may be down while the stick has let go, or the stick
    // may be held by a finger from another slot.
    auto holds = [&] { return finger.down() && s->held() && s->pointer_id() == finger.id; };
    // A finger left down on a stick that let go (hidden meanwhile, another scene) is lifted first.
    if (finger.down() && !holds()) {
        finger_up(stick_finger);
        frames(1, dt);
    }
    if (!finger.down()) {
        // A finger lands inside the base; a push to its rim is a slide out from there.
        Rect r = rect->screen_rect();
        vec2 at = r.contains(target) ? target : r.center();
        if (std::string why = reaches(&s->object(), at); !why.empty()) {
            fail(c, "the on-screen stick '" + s->object().path() + "' is " + why);
            return false;
        }
        finger_down(stick_finger, at);
        frames(1, dt);
        // Starting from the center, the slide needs a frame of its own, so a first push to the rim
        // takes two frames where a target inside the base takes one.
        if (at != target && holds()) {
            finger_move(stick_finger, target);
            frames(1, dt);
        }
    } else {
        finger_move(stick_finger, target);
        frames(1, dt);
    }
    if (!holds()) {
        // The finger is lifted before reporting, so a refused touch does not stay on the screen
        // for whatever runs next.
        finger_up(stick_finger);
        frames(1, dt);
        fail(c, "the on-screen stick '" + s->object().path() + "' did not take the finger");
        return false;
    }
    return true;
}

// Takes three frames. Only the starting point, the center of the object, must be uncovered; the
// end may lie anywhere, even outside the object.
bool Runner::drag(const Command& c, const std::string& path, vec2 delta) {
    const double dt = 1.0 / 60.0;
    SceneObject* o = shown(c, path);
    if (!o) return false;
    auto* rect = o->get_component<RectWidget>();
    if (!rect) {
        fail(c, "'" + path + "' is not a touch area (no widget)");
        return false;
    }
    vec2 at = rect->screen_rect().center();
    if (std::string why = reaches(o, at); !why.empty()) {
        fail(c, "'" + path + "' is " + why);
        return false;
    }
    // The handler may sit on the object or on any of its parents, and only live components count.
    // Without one the drag would change nothing, so it is reported as an error instead.
    bool handled = false;
    for (SceneObject* t = o; t && !handled; t = t->parent())
        for (auto& comp : t->components())
            if (comp->live() && dynamic_cast<PointerHandler*>(comp.get())) handled = true;
    if (!handled) {
        fail(c, "'" + path + "' takes no pointer events");
        return false;
    }
    // Down, the whole way in one frame, up.
    finger_down(drag_finger, at);
    frames(1, dt);
    finger_move(drag_finger, at + delta);
    frames(1, dt);
    finger_up(drag_finger);
    frames(1, dt);
    return true;
}

// One handler a verb. Each returns false when its command could not run (the script stops there);
// an expectation that does not hold counts as failed and the script goes on.
struct Runner::Verbs {
    using Handler = bool (*)(Runner&, const Command&);
    static constexpr double kDefaultDt = 1.0 / 60.0;

    static double num(const Command& c, size_t i) { return std::strtod(c.args[i].c_str(), nullptr); }
    // Returns true even when the expectation fails, so the script goes on; the outcome is kept in
    // the counts alone.
    static bool expect(Runner& r, const Command& c, bool ok, const std::string& what) {
        if (ok) ++r.result_.passed;
        else {
            ++r.result_.failed;
            r.fail(c, what);
        }
        return true;
    }

    // ---- Time and scenes
    static bool scene(Runner& r, const Command& c) {
        if (r.engine_.scene_index(c.args[0]) < 0) {
            r.fail(c, "no scene named '" + c.args[0] + "'");
            return false;
        }
        r.engine_.load_scene(c.args[0]);
        r.frames(1, kDefaultDt);
        return true;
    }
    static bool frames(Runner& r, const Command& c) {
        r.frames(int(std::strtol(c.args[0].c_str(), nullptr, 10)), c.args.size() > 1 ? num(c, 1) : kDefaultDt);
        return true;
    }
    static bool seconds(Runner& r, const Command& c) {
        double dt = c.args.size() > 1 ? num(c, 1) : kDefaultDt;
        r.frames(int(frames_for(num(c, 0), dt)), dt);
        return true;
    }
    static bool until_log(Runner& r, const Command& c) {
        const auto& a = c.args;
        double limit = a.size() > 1 ? num(c, 1) : 60.0;
        // Simulated seconds, added up from the frame step, so the limit does not depend on how
        // fast the machine runs.
        double waited = 0;
        auto seen = [&] {
            const auto& lines = r.engine_.log().lines();
            for (size_t i = r.log_cursor_; i < lines.size(); ++i)
                if (lines[i].text.find(a[0]) != std::string::npos) return true;
            return false;
        };
        // The log is searched before any frame runs, so a matching line already past the cursor
        // ends the wait at once. The cursor itself is not moved, and a following `expect log` can
        // still match the same line. Running out of time stops the script, unlike a failed
        // expectation.
        while (!seen()) {
            if (waited >= limit) {
                r.fail(c, "no log line with '" + a[0] + "' within " + (a.size() > 1 ? a[1] : std::string("60")) + " s");
                return false;
            }
            r.frames(1, kDefaultDt);
            waited += kDefaultDt;
        }
        return true;
    }
    static bool store(Runner& r, const Command& c) {
        r.engine_.store().set(c.args[0], int32_t(std::strtol(c.args[1].c_str(), nullptr, 10)));
        return true;
    }
    static bool timescale(Runner& r, const Command& c) {
        r.engine_.set_time_scale(float(num(c, 0)));
        return true;
    }
    static bool focus(Runner& r, const Command& c) {
        r.engine_.set_focused(c.args[0] == "back");
        return true;
    }
    // The house ads' interstitial caps; FIRST, when given, is the session's ad-free start.
    static bool ads(Runner& r, const Command& c) {
        r.engine_.settings().interstitial_min_gap = float(num(c, 1));
        if (c.args.size() > 2) r.engine_.settings().interstitial_first_after = float(num(c, 2));
        return true;
    }

    // ---- Fingers and the gamepad
    static bool press(Runner& r, const Command& c) { return r.press(c, c.args[0]); }
    static bool tap(Runner& r, const Command& c) {
        // Landing and lifting get a frame each, so the engine sees both a beginning and an end.
        // Unlike `press`, nothing checks what lies under the point.
        r.finger_down(pointer_finger, {float(num(c, 0)), float(num(c, 1))});
        r.frames(1, kDefaultDt);
        r.finger_up(pointer_finger);
        r.frames(1, kDefaultDt);
        return true;
    }
    static bool pointer(Runner& r, const Command& c) {
        vec2 p{float(num(c, 1)), float(num(c, 2))};
        Finger& f = r.fingers_[pointer_finger];
        // The position is set directly so the ending touch carries its last movement. Without a
        // finger down only the stored pointer moves, and no touch is created.
        if (c.args[0] == "up") {
            f.position = p;
            if (!f.down()) r.pointer_ = p;
            r.finger_up(pointer_finger);
        } else if (c.args[0] == "down" && !f.down()) {
            r.finger_down(pointer_finger, p);
        } else {
            r.finger_move(pointer_finger, p);
        }
        r.frames(1, kDefaultDt);
        return true;
    }
    static bool stick(Runner& r, const Command& c) { return r.stick(c, {float(num(c, 0)), float(num(c, 1))}); }
    static bool drag(Runner& r, const Command& c) { return r.drag(c, c.args[0], {float(num(c, 1)), float(num(c, 2))}); }
    static bool pad(Runner& r, const Command& c) {
        r.pad(c.args);
        return true;
    }

    // ---- Expectations
    static bool expect_focus(Runner& r, const Command& c) {
        const PadSystem& pads = r.engine_.system<PadSystem>();
        // `none` also stands for a component that is focused while the ring is not showing.
        const Component* f = pads.focus_showing() ? pads.focused() : nullptr;
        const std::string at = f ? f->object().path() : "none";
        return expect(r, c, at == c.args[0], "the focus ring is on '" + at + "', expected '" + c.args[0] + "'");
    }
    static bool expect_log(Runner& r, const Command& c) {
        const auto& lines = r.engine_.log().lines();
        size_t found = lines.size();
        for (size_t i = r.log_cursor_; i < lines.size(); ++i)
            if (lines[i].text.find(c.args[0]) != std::string::npos) {
                found = i;
                break;
            }
        if (c.verb == "expect log") {
            expect(r, c, found < lines.size(), "no log line with '" + c.args[0] + "' after the cursor");
            // Moving past the match makes successive checks follow the order of the log: for lines
            // A, B, A, the checks A, B, A all pass, each on its own line. A failed `expect log`
            // and any `expect nolog` leave the cursor where it was.
            if (found < lines.size()) r.log_cursor_ = found + 1;
        } else {
            expect(r, c, found == lines.size(),
                   "a log line has '" + c.args[0] + "': '" + (found < lines.size() ? lines[found].text : "") + "'");
        }
        return true;
    }
    static bool expect_store(Runner& r, const Command& c) {
        int32_t want = int32_t(std::strtol(c.args[1].c_str(), nullptr, 10));
        // The fallback is 0, so expecting 0 also passes for a key that was never stored.
        int32_t got = r.engine_.store().get(c.args[0], 0);
        return expect(r, c, got == want, "'" + c.args[0] + "' is " + std::to_string(got) + ", expected " + c.args[1]);
    }
    static bool expect_active(Runner& r, const Command& c) {
        SceneObject* o = r.engine_.find(c.args[0]);
        bool want = c.args[1] == "true";
        // A missing object counts as not active: expecting false passes, expecting true fails.
        if (!o) return expect(r, c, !want, "no object at '" + c.args[0] + "'");
        return expect(r, c, o->active_in_hierarchy() == want,
                      "'" + c.args[0] + "' is " + (want ? "not active" : "active"));
    }
    static bool expect_text(Runner& r, const Command& c) {
        SceneObject* o = r.engine_.find(c.args[0]);
        Text* t = o ? o->get_component<Text>() : nullptr;
        std::string want = c.args.size() > 1 ? c.args[1] : std::string();
        // An object without a Text fails even when the expected text is empty.
        if (!t) return expect(r, c, false, "no text at '" + c.args[0] + "'");
        return expect(r, c, t->text == want, "'" + c.args[0] + "' shows '" + t->text + "', expected '" + want + "'");
    }
    static bool expect_scene(Runner& r, const Command& c) {
        const std::string& name = r.engine_.active_scene().name;
        return expect(r, c, name == c.args[0], "the scene is '" + name + "', expected '" + c.args[0] + "'");
    }
    static bool expect_timescale(Runner& r, const Command& c) {
        float want = float(num(c, 0));
        float scale = r.engine_.time().scale;
        // The tolerance matters for small scales. Neighbouring floats near 50 are already about
        // 0.000004 apart, so there the two values must be equal.
        return expect(r, c, std::fabs(scale - want) < 1e-6f,
                      "the time scale is " + std::to_string(scale) + ", expected " + c.args[0]);
    }
    static bool expect_played(Runner& r, const Command& c) {
        r.expect_played(c, c.args.empty() ? std::string() : c.args[0]);
        return true;
    }

    // ---- Output
    static bool print(Runner& r, const Command& c) {
        const std::string& what = c.args[0];
        if (what == "hash") print_hash(r, c);
        else if (what == "store") print_store(r);
        else if (what == "log") print_log(r);
        else print_tree(r);
        return true;
    }
    // Equal runs print equal hashes: the determinism check compares two runs' lines.
    static void print_hash(Runner& r, const Command& c) {
        // Sixteen hex digits and the closing NUL. Zero padding keeps every hash the same width.
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(state_hash(r.engine_)));
        r.out_ << "hash " << hex << " at " << r.where(c) << "\n";
    }
    static void print_store(Runner& r) {
        for (auto& [k, val] : r.engine_.store().values()) r.out_ << "store " << printable(k) << " = " << val << "\n";
    }
    static void print_log(Runner& r) {
        for (auto& l : r.engine_.log().lines())
            r.out_ << (l.level == LogLevel::error ? "error: " : "info: ") << printable(l.text) << "\n";
    }
    static void print_tree(Runner& r) {
        // A std::function because the lambda has to call itself. "(inactive)" reflects the
        // object's own flag, so a child hidden only by its parent is not marked.
        std::function<void(SceneObject*, int)> walk = [&](SceneObject* o, int depth) {
            r.out_ << std::string(size_t(depth) * 2, ' ') << o->path() << (o->active_self() ? "" : " (inactive)");
            if (o->tag != "Untagged") r.out_ << " [" << o->tag << "]";
            r.out_ << "\n";
            for (auto* ch : o->children()) walk(ch, depth + 1);
        };
        r.out_ << "scene " << r.engine_.active_scene().name << "\n";
        for (auto* root : r.engine_.active_scene().roots()) walk(root, 1);
        for (auto* root : r.engine_.persistent_scene().roots()) walk(root, 1);
    }

    static Handler handler(const std::string& verb) {
        // Built once, on first use. Both log expectations share a handler, which looks at the verb
        // to tell them apart.
        static const std::unordered_map<std::string_view, Handler> table = {
            {"scene", scene},
            {"frames", frames},
            {"seconds", seconds},
            {"until log", until_log},
            {"press", press},
            {"tap", tap},
            {"pointer", pointer},
            {"stick", stick},
            {"pad", pad},
            {"expect focus", expect_focus},
            {"drag", drag},
            {"store", store},
            {"timescale", timescale},
            {"focus", focus},
            {"ads", ads},
            {"expect log", expect_log},
            {"expect nolog", expect_log},
            {"expect store", expect_store},
            {"expect active", expect_active},
            {"expect text", expect_text},
            {"expect scene", expect_scene},
            {"expect timescale", expect_timescale},
            {"expect played", expect_played},
            {"print", print},
        };
        auto it = table.find(verb);
        return it == table.end() ? nullptr : it->second;
    }
};

// The parser lets through only the verbs of kShapes, and each of those has a handler.
bool Runner::exec(const Command& c) {
    Verbs::Handler h = Verbs::handler(c.verb);
    return h ? h(*this, c) : true;
}

// Without a name only sounds count: the music runs on its own, not because the player did something.
void Runner::expect_played(const Command& c, const std::string& name) {
    // Only the recording audio keeps a list of what was started. With any other audio the check
    // counts as failed, but the script goes on.
    auto* audio = dynamic_cast<RecordingAudio*>(&engine_.audio());
    if (!audio) {
        ++result_.failed;
        fail(c, "the engine's sound is not recorded here");
        return;
    }
    const auto& played = audio->played;
    bool found = false;
    std::string heard;
    // The min keeps the start within the list in case it has become shorter than the cursor.
    for (size_t i = std::min(played_cursor_, played.size()); i < played.size(); ++i) {
        const auto& p = played[i];
        // A given name must equal the clip name exactly and may be music as well as a sound.
        if (name.empty() ? p.category == AudioCategory::sound : p.clip == name) found = true;
        heard += (heard.empty() ? "" : ", ") + p.clip + (p.category == AudioCategory::music ? " (music)" : "");
    }
    // Moves to the end whether or not the check passed, so each check covers only what started
    // since the one before. If A and B both start and the script then checks A and B in turn, the
    // second check fails because the first has already passed over both.
    played_cursor_ = played.size();
    if (found) {
        ++result_.passed;
        return;
    }
    ++result_.failed;
    fail(c, (name.empty() ? std::string("no sound") : "no '" + name + "'") + " started since the last check" +
                (heard.empty() ? std::string(" (nothing did)") : " (only " + heard + ")"));
}

// Stops at the first command that could not run and sets `error`; failed expectations only raise
// their count. The summary line is written either way.
Result Runner::run(const std::vector<Command>& commands) {
    result_ = {};  // per script; fingers and the log cursor carry over
    for (const auto& c : commands) {
        if (!exec(c)) {
            result_.error = true;
            break;
        }
    }
    out_ << result_.passed << " passed, " << result_.failed << " failed\n";
    return result_;
}

// Folds each byte in by XOR and then a multiplication, so the order of the bytes matters as well
// as their values. Covered are the scene name, clock, time scale, store, and each object's name,
// own active flag and local position; a difference elsewhere, such as in a text or a rotation,
// does not show by itself.
uint64_t Runner::state_hash(Engine& engine) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    auto mix_str = [&](const std::string& s) { mix(s.data(), s.size()); };
    mix_str(engine.active_scene().name);
    mix(&engine.time().clock, sizeof(double));
    mix(&engine.time().scale, sizeof(float));
    // Keys and objects are hashed in the order their containers yield them, so equal hashes need
    // equal order too.
    for (auto& [k, v] : engine.store().values()) {
        mix_str(k);
        mix(&v, sizeof(v));
    }
    for (const Scene* s : {&engine.active_scene(), &engine.persistent_scene()})
        for (auto& o : s->objects()) {
            mix_str(o->name);
            bool active = o->active_self();
            mix(&active, 1);
            vec3 p = o->transform.local_position;
            // Raw bytes are hashed, so the comparison is exact to the bit: a tiny rounding
            // difference, or -0.0 in place of 0.0, gives another hash.
            mix(&p, sizeof(p));
        }
    return h;
}

}  // namespace plat::sim

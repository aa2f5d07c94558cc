/*
 * Turns the text of a level file into a LevelMap, or into a single error that names the file, line
 * and, where it helps, the column. The text is split into numbered lines and read in three passes,
 * header, grid and links, and the first broken rule ends the work. Their order matters: the grid
 * pass consults header values such as the controller, the hub and the hint texts, and the link
 * pass compares what the first two recorded. Beside the map the parser keeps line numbers and
 * first cells, so a rule broken late can still point at its cause. The functions after the parser
 * answer questions about a finished map and load one from the maps embedded in the build.
 */
#include "scenes/level_map.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/log.h"
#include "run/DeviceWords.h"

namespace scenes {

namespace {

// Numbered from 1, as an editor shows it. The text is a view into the file's text, not a copy.
struct Line {
    int number;
    std::string_view text;  // without the line break
};

// The views returned point into `text`, which must outlive them. A closing line break adds no
// empty line: "a\n" gives one line, "a\n\n" gives two, the second empty.
std::vector<Line> split_lines(std::string_view text) {
    std::vector<Line> out;
    int number = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // Files with Windows line ends read the same as others. Left in, the '\r' would count as
        // one more grid column and, not being a blank, would stay on the end of header values.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back({++number, line});
        // Without a final line break `end` is the text's size, so `at` lands one past it and the
        // loop stops.
        at = end + 1;
    }
    return out;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// Trims blanks; `offset` (when given) gains the count of leading blanks removed.
std::string_view trim(std::string_view s, size_t* offset = nullptr) {
    size_t b = 0;
    while (b < s.size() && blank(s[b])) ++b;
    size_t e = s.size();
    while (e > b && blank(s[e - 1])) --e;
    // Added rather than assigned, so a caller can start from a column it already knows and carry
    // on counting.
    if (offset) *offset += b;
    return s.substr(b, e - b);
}

// A character as the error message shows it: printable ones as they are, the rest as \xNN.
std::string shown(char c) {
    // Where char is signed, a byte of 0x80 or more is negative and would print as \xffffff80
    // rather than \x80.
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) return std::string(1, c);
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", u);
    return buf;
}

// Values as the error message quotes them: printable bytes kept, the rest escaped, long ones cut.
std::string quoted(std::string_view s) {
    std::string out = "'";
    // The cut counts input bytes, not printed ones: 40 bytes that all need escaping still take 160
    // characters.
    for (size_t i = 0; i < s.size() && i < 40; ++i) out += shown(s[i]);
    if (s.size() > 40) out += "...";
    return out + "'";
}

// The whole of `s` must be the number: "12s", " 12" and a value too big for int all fail. A minus
// sign is accepted, so callers check the range themselves. `out` may have been written even when
// the result is false, as with "12s".
bool whole(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Reads plain decimals such as "90", "1.5" or ".5". The fixed format stops at an exponent, so
// "1e3" leaves "e3" unread and fails.
bool number(std::string_view s, float& out) {
    if (s.empty() || !(s[0] == '.' || (s[0] >= '0' && s[0] <= '9'))) return false;  // no signs, no "inf"
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::fixed);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The words of `s`, split at blanks.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < s.size()) {
        while (at < s.size() && blank(s[at])) ++at;
        size_t b = at;
        while (at < s.size() && !blank(s[at])) ++at;
        // Blanks at the end leave `at` equal to `b`; without this test "a b " would give a third,
        // empty word.
        if (at > b) out.push_back(s.substr(b, at - b));
    }
    return out;
}

// The characters that place an item on the map. '0' is left out because hint objects run from 1 to
// 9, and '#', '.' and '=' because they are plain cells.
bool item_symbol(char c) {
    return c == '@' || c == '!' || c == '&' || c == '>' || c == '^' || c == '*' || (c >= 'a' && c <= 'z') ||
           (c >= 'A' && c <= 'Z') || (c >= '1' && c <= '9');
}

constexpr int kMaxSide = 200;      // far beyond any level; keeps a stray file from eating memory
// Bounds the level's time and the star times alike. The error text for 'time' spells out 3600, so
// the two change together.
constexpr float kMaxSeconds = 3600;

// Both count from 1. Column 0 means the whole line is at fault, and the message then leaves the
// column out.
struct Where {
    int line = 0;
    int column = 0;
};

// Good for one run, since run() moves the map out. Its lines are views, so the text must stay
// alive until then. Each rule returns a bool, and fail() fills in the caller's error and returns
// false, so `return fail(...)` both reports the problem and stops the parse.
class Parser {
public:
    Parser(std::string_view text, const std::string& file, MapError& error)
        : lines_(split_lines(text)), error_(error) {
        map_.file = file;
        // Clears anything left from an earlier use and sets the file name, which fail() does not
        // touch.
        error_ = {file, 0, 0, {}};
    }

    std::optional<LevelMap> run() {
        // The && stops at the first pass that fails, so a later pass can rely on what the earlier
        // ones checked, and the first error is not overwritten.
        if (!header() || !grid() || !links()) return std::nullopt;
        return std::move(map_);
    }

private:
    bool fail(Where w, std::string what) {
        error_.line = w.line;
        error_.column = w.column;
        error_.what = std::move(what);
        return false;
    }
    bool fail(int line, int column, std::string what) { return fail(Where{line, column}, std::move(what)); }

    // --- Header ---

    struct Key {
        const char* name;
        bool required;
    };
    // The keys a header may hold; those marked true must be there by the time 'map:' is reached.
    // Order in the file is free, which is why rules between two keys wait for
    // checks_after_header().
    static constexpr std::array<Key, 13> kKeys = {{{"level", true},
                                                    {"time", true},
                                                    {"prize", true},
                                                    {"stars", true},
                                                    {"controller", true},
                                                    {"hub", true},
                                                    {"intro", true},
                                                    {"fade", true},
                                                    {"players", true},
                                                    {"theme", false},
                                                    {"view", false},
                                                    {"goal", false},
                                                    {"hint", false}}};

    // Reads 'key: value' lines up to 'map:' and leaves the grid's start for the next pass. Columns
    // are kept through both trims: in "  time: 90" lead is 2 and the colon sits at 4 in the
    // trimmed text, so value_at starts at 7, gains 1 for the blank, and the value is reported at
    // column 9.
    bool header() {
        size_t i = 0;
        for (; i < lines_.size(); ++i) {
            const Line& l = lines_[i];
            size_t lead = 0;
            std::string_view t = trim(l.text, &lead);
            // '#' opens a comment in the header only; below 'map:' the same character is a wall.
            if (t.empty() || t[0] == '#') continue;
            if (t == "map:") break;
            // The first colon splits the line, so a value may hold colons of its own, as the hub's
            // M:SS does.
            size_t colon = t.find(':');
            if (colon == std::string_view::npos) return fail(l.number, int(lead) + 1, "expected 'key: value' or 'map:'");
            std::string_view key = trim(t.substr(0, colon));
            size_t value_at = lead + colon + 1;
            std::string_view value = trim(t.substr(colon + 1), &value_at);
            if (!entry(l, key, value, int(lead) + 1, int(value_at) + 1)) return false;
        }
        if (i == lines_.size())
            return fail(lines_.empty() ? 1 : lines_.back().number, 0, "no 'map:' line before the grid");
        // Also the line blamed for things that are absent and so have no line of their own: a
        // missing key, no rows, no player, no way to win.
        map_line_ = lines_[i].number;
        grid_from_ = i + 1;
        for (const Key& k : kKeys)
            if (k.required && !seen_.count(k.name))
                return fail(map_line_, 0, std::string("missing header key '") + k.name + "'");
        return checks_after_header();
    }

    // Checks one header line and stores its value in map_. Some values are written there before
    // their range is checked; that does no harm to callers, because a false result here means no
    // map is returned.
    bool entry(const Line& l, std::string_view key, std::string_view value, int key_col, int value_col) {
        // Trouble with a value points at the value; an unknown or repeated key points at the key.
        Where at{l.number, value_col};
        std::string name(key);
        int hint_number = 0;
        HintLook hint_look = HintLook::switch_;
        if (key.substr(0, 4) == "hint") {
            auto w = words(key);
            if (w.size() < 2 || w.size() > 3 || w[0] != "hint" || w[1].size() != 1 || w[1][0] < '1' || w[1][0] > '9')
                return fail(l.number, key_col, "expected 'hint N [LOOK]: TEXT_1 | TEXT_2' with N from 1 to 9");
            if (w.size() == 3) {
                bool found = false;
                // The name's index becomes the enum value, so kHintLookNames must keep the order
                // of HintLook. The theme names below work the same way.
                for (size_t k = 0; k < std::size(kHintLookNames); ++k)
                    if (w[2] == kHintLookNames[k]) hint_look = HintLook(k), found = true;
                if (!found)
                    return fail(l.number, key_col,
                                "hint " + std::string(w[1]) + ": unknown look " + quoted(w[2]) +
                                    " (switch, radio, panel, gate or alarm)");
            }
            hint_number = w[1][0] - '0';
            // The look is left out of the name, so "hint 3 radio" and "hint 3 gate" count as the
            // same key given twice.
            name = "hint " + std::string(1, w[1][0]);
        } else {
            bool known = false;
            for (const Key& k : kKeys) known |= key == k.name;
            if (!known || key == "hint") return fail(l.number, key_col, "unknown key " + quoted(key));
        }
        // 'view' is the one key that may repeat, a line for each page of the tour; the other names
        // are refused a second time.
        if (name != "view") {
            auto [it, fresh] = seen_.emplace(name, l.number);
            if (!fresh)
                return fail(l.number, key_col,
                            "'" + name + "' given twice (first on line " + std::to_string(it->second) + ")");
        } else if (!seen_.count("view")) {
            seen_.emplace("view", l.number);
        }
        auto bad = [&](const char* expected) {
            return fail(at, name + ": expected " + expected + ", found " + quoted(value));
        };

        if (key == "level") {
            if (!whole(value, map_.level) || map_.level < 1 || map_.level > 15) return bad("a whole number 1 to 15");
        } else if (key == "time") {
            if (!number(value, map_.TotalAvailableTime) || map_.TotalAvailableTime <= 0 ||
                map_.TotalAvailableTime > kMaxSeconds)
                return bad("a number of seconds above 0, at most 3600");
        } else if (key == "prize") {
            if (!whole(value, map_.WinCashPrize) || map_.WinCashPrize < 0 || map_.WinCashPrize > 1000000)
                return bad("a whole number 0 to 1000000");
        } else if (key == "stars") {
            auto w = words(value);
            int s[3] = {0, 0, 0};
            bool ok = w.size() == 3;
            // `ok` is tested first in the loop, so w[k] is not read when there are fewer than
            // three words.
            for (size_t k = 0; ok && k < 3; ++k) ok = whole(w[k], s[k]) && s[k] > 0 && s[k] <= kMaxSeconds;
            // Fewer seconds earn more stars, so the limits must strictly rise: "30 60 90" passes,
            // "60 60 90" does not.
            if (!ok || !(s[0] < s[1] && s[1] < s[2]))
                return bad("three whole numbers of seconds for 3, 2 and 1 stars, rising");
            map_.TimeFor3star = s[0];
            map_.TimeFor2star = s[1];
            map_.TimeFor1star = s[2];
        } else if (key == "controller") {
            if (value == "PlayerController") map_.controller = Controller::PlayerController;
            else if (value == "PlayerController2") map_.controller = Controller::PlayerController2;
            else return bad("PlayerController or PlayerController2");
            controller_line_ = l.number;
        } else if (key == "hub") {
            auto w = words(value);
            hub_line_ = l.number;
            if (w.size() == 1 && w[0] == "canvasmanager") {
                map_.hub = Hub::canvasmanager;
            } else {
                int m = 0, s = 0;
                // For "GameManager 1:30" the colon is at 1 of 4 characters, and 4 - 1 == 3 demands
                // two characters of seconds, so "1:5" is refused. The range test then catches
                // "1:-5", which has the right length. Here m is 1 and s is 30, giving a timer of
                // 90; "0:00" fails the last test.
                size_t colon = w.size() == 2 ? w[1].find(':') : std::string_view::npos;
                bool ok = w.size() == 2 && w[0] == "GameManager" && colon != std::string_view::npos &&
                          whole(w[1].substr(0, colon), m) && w[1].size() - colon == 3 &&
                          whole(w[1].substr(colon + 1), s) && m >= 0 && m <= 60 && s >= 0 && s < 60 && m * 60 + s > 0;
                if (!ok) return bad("canvasmanager, or GameManager and its timer as M:SS");
                map_.hub = Hub::GameManager;
                map_.timer_seconds = m * 60 + s;
            }
        } else if (key == "intro") {
            if (value == "none") map_.intro = IntroKind::none;
            else if (value == "general") map_.intro = IntroKind::general;
            else if (value == "level8") map_.intro = IntroKind::level8;
            else return bad("none, general or level8");
            intro_line_ = l.number;
        } else if (key == "fade") {
            // Zero stands for no fade in the map, so a written 0 is refused and 'none' is the one
            // way to ask for it.
            if (value == "none") map_.fade_seconds = 0;
            else if (!number(value, map_.fade_seconds) || map_.fade_seconds <= 0 || map_.fade_seconds > 60)
                return bad("none or a number of seconds above 0, at most 60");
        } else if (key == "players") {
            if (!whole(value, map_.players) || map_.players < 1 || map_.players > 8) return bad("a whole number 1 to 8");
        } else if (key == "theme") {
            std::string known;
            for (size_t t = 0; t < std::size(kThemeNames); ++t) {
                if (value == kThemeNames[t]) {
                    map_.theme = Theme(t);
                    return true;
                }
                // Builds the list for the error message from the table itself: names A, B and C
                // read "A, B or C".
                known += (t == 0 ? "" : t + 1 == std::size(kThemeNames) ? " or " : ", ") + std::string(kThemeNames[t]);
            }
            return bad(known.c_str());
        } else if (key == "view" || key == "goal") {
            // A prop may mark a place worth showing, as a rug where a guard's reach ends.
            const bool symbol = !value.empty() && (item_symbol(value[0]) || prop_def(value[0]));
            // The shortest valid value is three characters: symbol, blank, one letter of text.
            if (value.size() < 3 || !symbol || !blank(value[1]) || trim(value.substr(1)).empty())
                return bad("a map symbol and the text shown with it");
            // For "@ Start here" the symbol is '@' and the text "Start here". The cell stays empty
            // until links() looks the symbol up, as the grid has not been read yet.
            IntroView v{value[0], {}, std::string(trim(value.substr(1)))};
            if (!known_words(at, name, v.text)) return false;
            if (key == "goal") {
                map_.goal_page = std::move(v);
                goal_line_ = l.number;
            } else {
                map_.views.push_back(std::move(v));
                view_lines_.push_back(l.number);
            }
        } else {  // hint N
            size_t bar = value.find('|');
            // With no bar, `bar` is npos and substr takes the whole value, so "Press it" is a
            // first text with an empty second. A leading bar, as in "| Done", leaves the first
            // empty.
            std::string_view t1 = trim(value.substr(0, bar));
            std::string_view t2 = bar == std::string_view::npos ? std::string_view() : trim(value.substr(bar + 1));
            if (t1.empty() && t2.empty()) return bad("TEXT_1 | TEXT_2 (either may be left out)");
            if (!known_words(at, name, t1) || !known_words(at, name, t2)) return false;
            HintItem h;
            h.number = hint_number;
            h.look = hint_look;
            h.Text_1 = std::string(t1);
            h.Text_2 = std::string(t2);
            h.canInterct = !t1.empty();  // with no first text the object shows its second
            // Held by number until the grid pass meets the digit and supplies the cell.
            hint_texts_[size_t(hint_number)] = std::move(h);
            hint_lines_[size_t(hint_number)] = l.number;
        }
        return true;
    }

    // A control's name in braces must be one the device words know, or the player reads "{Usr}".
    bool known_words(Where at, const std::string& name, std::string_view text) {
        const std::string unknown = unknown_device_word(text);
        if (unknown.empty()) return true;
        return fail(at, name + ": " + quoted(unknown) + " names no control (use {Use}, {Hide}, {Aim}, {Fire} or {stick})");
    }

    // Rules that tie one key to another, run once all keys are in. Each error goes to the line of
    // a key involved.
    bool checks_after_header() {
        if (map_.controller == Controller::PlayerController2 && map_.hub != Hub::GameManager)
            return fail(controller_line_, 0, "PlayerController2 reports to the event hub: it needs 'hub: GameManager M:SS'");
        // Equal is refused too: a timer of 1:30 needs a 'time' above 90.
        if (map_.hub == Hub::GameManager && float(map_.timer_seconds) >= map_.TotalAvailableTime)
            return fail(hub_line_, 0,
                        "the GameManager timer (" + std::to_string(map_.timer_seconds) +
                            " s) must end the level before 'time' (" + shown_seconds(map_.TotalAvailableTime) +
                            " s) runs out");
        if (map_.intro == IntroKind::none && !map_.views.empty())
            return fail(view_lines_[0], 0, "'view:' needs an intro, but the level has 'intro: none'");
        if (map_.intro != IntroKind::none && map_.views.empty())
            return fail(intro_line_, 0, "an intro needs at least one 'view:' line");
        if (map_.goal_page && map_.views.empty())
            return fail(goal_line_, 0, "'goal:' is the page that stands for the tour, but the level has no 'view:'");
        return true;
    }

    // %g drops needless zeros, so 90 shows as "90" and 92.5 as "92.5", where std::to_string would
    // give "90.000000".
    static std::string shown_seconds(float s) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", double(s));
        return buf;
    }

    // --- Grid ---

    Where where(Cell c) const { return {row_lines_[size_t(c.row)], c.col + 1}; }

    // Measures all rows before reading a single cell. cell() needs the final size to know the
    // edge, and props look at the rows above and below, which must already be known to have equal
    // length.
    bool grid() {
        size_t end = lines_.size();
        while (end > grid_from_ && trim(lines_[end - 1].text).empty()) --end;  // blank lines at the end
        if (end == grid_from_) return fail(map_line_, 0, "the map has no rows");
        for (size_t i = grid_from_; i < end; ++i) {
            const Line& l = lines_[i];
            if (l.text.empty()) return fail(l.number, 0, "blank line inside the map");
            if (map_.rows == 0) {
                if (int(l.text.size()) > kMaxSide)
                    return fail(l.number, kMaxSide + 1, "the map is wider than " + std::to_string(kMaxSide) + " cells");
                map_.cols = int(l.text.size());
            } else if (int(l.text.size()) != map_.cols) {
                // Points at the first cell that differs. Where rows have 10 cells, a row of 8 is
                // reported at column 9, the first one lacking, and a row of 12 at column 11, the
                // first one too many.
                return fail(l.number, std::min(int(l.text.size()), map_.cols) + 1,
                            "a row of " + std::to_string(l.text.size()) + " cells where the first row has " +
                                std::to_string(map_.cols));
            }
            // Tested before the row is counted, so 200 rows pass and the next is refused.
            if (map_.rows == kMaxSide)
                return fail(l.number, 0, "the map is taller than " + std::to_string(kMaxSide) + " rows");
            row_lines_.push_back(l.number);
            ++map_.rows;
        }
        // Stored row by row, the cell at row r and column c being r * cols + c. Cells under items
        // stay floor; walls, crates and standing props overwrite theirs.
        map_.tiles.assign(size_t(map_.rows * map_.cols), Tile::floor);
        for (int r = 0; r < map_.rows; ++r) {
            std::string_view row = lines_[grid_from_ + size_t(r)].text;
            for (int c = 0; c < map_.cols; ++c)
                if (!cell(Cell{c, r}, row[size_t(c)])) return false;
        }
        // The flag is needed because the player's cell in the map is a plain Cell, which cannot
        // say that it was not set.
        if (!player_seen_) return fail(map_line_, 0, "no player start '@' in the map");
        return true;
    }

    // Only one of a kind: `first` remembers where it was.
    bool once(std::optional<Cell>& first, Cell c, const std::string& what) {
        // `first` is set on success alone, so the message names the earlier place and the error
        // itself points at the second.
        if (first) {
            Where w = where(*first);
            return fail(where(c), what + " placed twice (first at line " + std::to_string(w.line) + ", column " +
                                      std::to_string(w.column) + ")");
        }
        first = c;
        return true;
    }

    // Sorts one character: wall, then the checks on unknown characters and the edge, then open
    // floor and crates, then props, then items. A wall returns before the edge check, as it is the
    // one thing allowed there.
    bool cell(Cell c, char ch) {
        bool edge = c.row == 0 || c.col == 0 || c.row == map_.rows - 1 || c.col == map_.cols - 1;
        if (ch == '#') {
            map_.tiles[size_t(c.row * map_.cols + c.col)] = Tile::wall;
            return true;
        }
        const PropDef* prop = prop_def(ch);
        bool known = ch == '.' || ch == '=' || item_symbol(ch) || prop;
        if (!known) return fail(where(c), "unknown character '" + shown(ch) + "'");
        if (edge) return fail(where(c), "the map's edge must be wall '#', found '" + shown(ch) + "'");
        if (ch == '=') map_.tiles[size_t(c.row * map_.cols + c.col)] = Tile::crate;
        if (ch == '.' || ch == '=') return true;
        // Props go first, so a glyph in the prop table wins over an item symbol. What gets past
        // here is an item symbol, which lets the last branch below take 1 to 9 without a test.
        if (prop) return place_prop(c, *prop);

        // Leaves '@', '!' and the digits; props have already been placed and are not affected.
        if (map_.controller == Controller::PlayerController2 && ch != '@' && ch != '!' && !(ch >= '1' && ch <= '9'))
            return fail(where(c), "'" + shown(ch) +
                                      "' in a PlayerController2 level: interactables, the pursuer and the shooter "
                                      "find only PlayerController");
        if (ch == '@') {
            // Wraps the plain cell so once() can serve here too. `first` is a local copy, so the
            // lasting record is player_seen_ and the map's player.
            std::optional<Cell> first = player_seen_ ? std::optional<Cell>(map_.player) : std::nullopt;
            if (!once(first, c, "player start '@'")) return false;
            map_.player = c;
            player_seen_ = true;
        } else if (ch == '!') {
            map_.guards.push_back(c);
        } else if (ch == '&') {
            if (!once(map_.pursuer, c, "pursuer '&'")) return false;
            if (map_.intro != IntroKind::level8)
                return fail(where(c), "pursuer '&' needs 'intro: level8', whose end sets it following");
        } else if (ch == '>') {
            map_.goals.push_back(c);
        } else if (ch == '^') {
            if (!once(map_.gun, c, "gun '^'")) return false;
        } else if (ch == '*') {
            if (map_.hub != Hub::GameManager)
                return fail(where(c), "bottle '*' needs 'hub: GameManager M:SS': the last bottle shot completes the level there");
            map_.bottles.push_back(c);
        } else if (ch >= 'a' && ch <= 'z') {
            auto& first = butel_at_[size_t(ch - 'a')];
            if (!once(first, c, std::string("butel '") + ch + "'")) return false;
            // to_goal is a placeholder: the matching capital may come further down the grid, so
            // links() decides it.
            map_.butels.push_back({ch, c, false});
        } else if (ch >= 'A' && ch <= 'Z') {
            auto& first = target_at_[size_t(ch - 'A')];
            if (!once(first, c, std::string("target '") + ch + "'")) return false;
            map_.targets.push_back({ch, c});
        } else {  // 1 to 9
            int n = ch - '0';
            auto& first = hint_at_[size_t(n)];
            if (!once(first, c, std::string("hint object '") + ch + "'")) return false;
            if (!hint_texts_[size_t(n)])
                return fail(where(c), std::string("hint object '") + ch + "' has no 'hint " + ch + ":' line");
            // The header gave everything but the cell. The map's hints end up in reading order,
            // not by number.
            HintItem h = *hint_texts_[size_t(n)];
            h.cell = c;
            map_.hints.push_back(std::move(h));
        }
        return true;
    }

    // The grid's character at a cell; outside reads as wall.
    char at(Cell c) const {
        if (!map_.inside(c)) return '#';
        return lines_[grid_from_ + size_t(c.row)].text[size_t(c.col)];
    }

    // Each prop is added to the map's list, but only one that stands changes its tile, so the cell
    // of any other kind stays floor.
    bool place_prop(Cell c, const PropDef& def) {
        PropItem p{def.kind, c};
        const Cell up{c.col, c.row - 1}, down{c.col, c.row + 1}, left{c.col - 1, c.row}, right{c.col + 1, c.row};
        if (def.place == PropPlace::on_wall) {
            // A fixed order, so the page alone decides which wall a corner piece hangs on.
            bool found = false;
            for (Cell n : {up, left, right, down})
                if (!found && at(n) == '#') {
                    // The step from the cell to its wall: a wall above gives {0, -1}. In a corner
                    // with walls above and to the left, the one above is taken.
                    p.wall = {n.col - c.col, n.row - c.row};
                    found = true;
                }
            if (!found) return fail(where(c), std::string(def.name) + " '" + def.glyph + "' must touch a wall '#'");
        } else if (def.place == PropPlace::stands) {
            map_.tiles[size_t(c.row * map_.cols + c.col)] = Tile::prop;
            // Runs follow their neighbours; a lone one runs along a wall beside it.
            bool in_column = at(up) == def.glyph || at(down) == def.glyph;
            bool in_row = at(left) == def.glyph || at(right) == def.glyph;
            bool wall_side = at(left) == '#' || at(right) == '#', wall_end = at(up) == '#' || at(down) == '#';
            // A neighbour of the same glyph above or below settles it, even if there is one beside
            // it too. A lone prop with a wall to its left and open cells above and below runs
            // along the column; with walls both left and above it runs along the row.
            p.along_column = in_column || (!in_row && wall_side && !wall_end);
        }
        map_.props.push_back(p);
        return true;
    }

    // --- Links between items ---

    bool links() {
        // A target 'C' looks in slot 2 for butel 'c'. The reverse is no error by itself, since a
        // butel without a target is meant for the goal.
        for (const TargetItem& t : map_.targets)
            if (!butel_at_[size_t(t.link - 'A')])
                return fail(where(t.cell), std::string("target '") + t.link + "' has no butel '" +
                                               char(t.link - 'A' + 'a') + "'");
        bool any_to_goal = false;
        for (ButelItem& b : map_.butels) {
            // Butel 'c' with no 'C' on the map goes to the goal, which must then exist.
            b.to_goal = !target_at_[size_t(b.link - 'a')];
            if (b.to_goal && map_.goals.empty())
                return fail(where(b.cell), std::string("butel '") + b.link + "' has no target '" +
                                               char(b.link - 'a' + 'A') + "' and the map has no goal '>'");
            any_to_goal |= b.to_goal;
        }
        if (!map_.goals.empty() && !any_to_goal)
            return fail(where(map_.goals[0]), "goal '>' but no butel to carry out (a butel without a target goes to the goal)");
        // The other half of the check in cell(): there a digit needs its text, here a text needs
        // its digit.
        for (int n = 1; n <= 9; ++n)
            if (hint_texts_[size_t(n)] && !hint_at_[size_t(n)])
                return fail(hint_lines_[size_t(n)], 0, "hint " + std::to_string(n) + " is not placed in the map");
        if (!map_.bottles.empty() && !map_.gun)
            return fail(where(map_.bottles[0]), "bottle '*' but no gun '^' to shoot it");
        if (map_.gun && map_.bottles.empty()) return fail(where(*map_.gun), "gun '^' but no bottle '*' to shoot");
        if (map_.intro == IntroKind::level8 && !map_.pursuer)
            return fail(intro_line_, 0, "'intro: level8' releases a pursuer, but the map has no '&'");
        // A symbol placed more than once, such as a guard, is shown where it first comes in
        // reading order.
        for (size_t i = 0; i < map_.views.size(); ++i) {
            IntroView& v = map_.views[i];
            if (!find(v.symbol, v.cell))
                return fail(view_lines_[i], 0, std::string("view: no '") + v.symbol + "' in the map");
        }
        if (map_.goal_page && !find(map_.goal_page->symbol, map_.goal_page->cell))
            return fail(goal_line_, 0, std::string("goal: no '") + map_.goal_page->symbol + "' in the map");
        // Goals and a gun need no mention here: the checks above have refused a goal without a
        // butel and a gun without bottles.
        if (map_.butels.empty() && map_.hints.empty() && map_.bottles.empty())
            return fail(map_line_, 0, "nothing wins this level: it needs a butel with its target or the goal, a hint "
                                      "object, or a gun and bottles");
        return true;
    }

    // The first cell holding `symbol`, in reading order.
    bool find(char symbol, Cell& out) const {
        // Searches the raw rows rather than the item lists, so one lookup serves items and props
        // alike.
        for (int r = 0; r < map_.rows; ++r) {
            std::string_view row = lines_[grid_from_ + size_t(r)].text;
            size_t c = row.find(symbol);
            if (c != std::string_view::npos) {
                out = {int(c), r};
                return true;
            }
        }
        return false;
    }

    std::vector<Line> lines_;
    // The caller's object, written in place; it must outlive the parser.
    MapError& error_;
    LevelMap map_;
    std::map<std::string, int> seen_;  // header key -> its line
    // Where those keys stood, for errors found after the header; 0 until the key is read.
    int map_line_ = 0, controller_line_ = 0, hub_line_ = 0, intro_line_ = 0;
    // Grows in step with the map's views: entry i is the line of view i.
    std::vector<int> view_lines_;
    int goal_line_ = 0;
    // Indexed by the hint's digit, so slot 0 stays empty; the same goes for hint_lines_ and
    // hint_at_.
    std::array<std::optional<HintItem>, 10> hint_texts_;
    std::array<int, 10> hint_lines_{};
    // An index into lines_, which counts from 0, not a line number.
    size_t grid_from_ = 0;
    std::vector<int> row_lines_;
    bool player_seen_ = false;
    // Indexed by letter, 0 for 'a' or 'A', so a butel and its target share an index.
    std::array<std::optional<Cell>, 26> butel_at_, target_at_;
    std::array<std::optional<Cell>, 10> hint_at_;
};

}  // namespace

// prop_def(PropKind) indexes the table by kind, so an entry out of order would hand back another
// prop's data. This stops the build instead.
static_assert([] {
    for (size_t i = 0; i < std::size(kPropDefs); ++i)
        if (kPropDefs[i].kind != PropKind(i)) return false;
    return true;
}(), "kPropDefs is listed in PropKind order");

const PropDef& prop_def(PropKind kind) { return kPropDefs[size_t(kind)]; }

// Null when no prop has this glyph, which is how cell() tells props from other characters.
const PropDef* prop_def(char glyph) {
    for (const PropDef& s : kPropDefs)
        if (s.glyph == glyph) return &s;
    return nullptr;
}

// Copies, in the order the props were read from the grid, so the numbered lights made from them
// follow reading order.
std::vector<PropItem> LevelMap::lamps() const {
    std::vector<PropItem> out;
    for (const PropItem& p : props)
        if (p.kind == PropKind::lamp || p.kind == PropKind::wall_lamp) out.push_back(p);
    return out;
}

// True for walls and for props higher than a crate. Crates and floor give false, and so does a
// prop of exactly 1.0. That limit repeats the crate height of the level kit, so change them
// together.
bool LevelMap::tall(Cell c) const {
    Tile t = tile(c);
    if (t == Tile::wall) return true;
    if (t != Tile::prop) return false;
    for (const PropItem& p : props)
        if (p.cell == c) return prop_def(p.kind).size.y > 1.0f;  // a crate's height: shots clear it
    return false;
}

// Butel 'c' gives 'c' - 'a' + 'A', which is 'C'. Null means the butel goes to the goal. The
// pointer is into `targets` and lasts while that vector is unchanged.
const TargetItem* LevelMap::target_of(const ButelItem& b) const {
    for (const TargetItem& t : targets)
        if (t.link == b.link - 'a' + 'A') return &t;
    return nullptr;
}

// Whole-number division drops the remainder: a prize of 1000 pays 1000, 500 and 333 for three, two
// and one stars, and 200 for any other count.
int LevelMap::star_prize(int stars) const {
    switch (stars) {
        case 3: return WinCashPrize;
        case 2: return WinCashPrize / 2;
        case 1: return WinCashPrize / 3;
        default: return WinCashPrize / 5;
    }
}

// Gives "level03.map:12:5: ..." for a cell or value, and "level03.map:12: ..." when the column is
// 0.
std::string MapError::message() const {
    std::string out = file + ":" + std::to_string(line);
    if (column > 0) out += ":" + std::to_string(column);
    return out + ": " + what;
}

// An empty result means `error` holds the first problem found. After a success its line is 0 and
// its text empty.
std::optional<LevelMap> parse_level_map(std::string_view text, const std::string& file, MapError& error) {
    return Parser(text, file, error).run();
}

// Pads to two digits, so 3 gives "level03.map" and 12 gives "level12.map". The result is the key
// into the embedded maps and must match their names exactly.
std::string level_map_name(int number) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "level%02d.map", number);
    return buf;
}

// Both failures, a name not found and a map that does not parse, are logged here, so a caller need
// only test for an empty result.
std::optional<LevelMap> load_level_map(int number) {
    const std::string name = level_map_name(number);
    auto it = embedded_maps().find(name);
    if (it == embedded_maps().end()) {
        plat::log_error("[level map] " + name + ": not embedded in this build");
        return std::nullopt;
    }
    MapError error;
    auto map = parse_level_map(it->second, name, error);
    if (!map) plat::log_error("[level map] " + error.message());
    return map;
}

}  // namespace scenes

/*
 * Keeps log lines in memory up to a capacity and hands each one to an optional echo; the folding
 * echo collapses runs of like information lines. A run's count comes out only when a different
 * line arrives or flush is called.
 */
#include "platform/log.h"

#include <cstdio>

namespace plat {

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char u = static_cast<unsigned char>(text[i]);
        // U+0080..U+009F, the C1 controls, are 0xC2 0x80..0x9F in UTF-8.
        const bool c1 = u == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
        if (u >= 0x20 && u != 0x7f && !c1) {
            out += char(u);
            continue;
        }
        char buf[16];
        // The ++i takes the second byte along; left to the next pass, it would be copied raw,
        // being above 0x20.
        if (c1) std::snprintf(buf, sizeof buf, "\\xc2\\x%02x", static_cast<unsigned char>(text[++i]));
        else std::snprintf(buf, sizeof buf, "\\x%02x", u);
        out += buf;
    }
    return out;
}


Log& log() {
    static Log instance;
    return instance;
}

void Log::write(LogLevel level, std::string_view text) {
    if (lines_.size() >= capacity_) {
        // Dropping half at once keeps a full log from shifting all its lines on every write.
        size_t drop = lines_.size() / 2;
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
        dropped_ += drop;
    }
    lines_.push_back({level, std::string(text)});
    if (echo_) echo_(lines_.back());
}

int Log::count(std::string_view text) const {
    int n = 0;
    for (const auto& line : lines_)
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

namespace {
// Lines are alike when they share the words before their first ": " (a label and its value).
std::string run_key(const std::string& text) {
    // "Timer: 59.98" gives "Timer:"; a line without ": " is its own whole key.
    size_t colon = text.find(": ");
    return colon == std::string::npos ? text : text.substr(0, colon + 1);
}
}  // namespace

void FoldingEcho::operator()(const LogLine& line) {
    if (line.level == LogLevel::info) {
        std::string key = run_key(line.text);
        if (!run_key_.empty() && key == run_key_) {
            ++folded_;
            return;
        }
        flush();
        run_key_ = std::move(key);
        out_(line);
        return;
    }
    flush();
    out_(line);
}

void FoldingEcho::flush() {
    // The run's first line was already printed, so five alike lines end in "4 more".
    if (folded_ > 0) out_({LogLevel::info, "  ... and " + std::to_string(folded_) + " more '" + run_key_ + "' lines"});
    folded_ = 0;
    run_key_.clear();
}

}  // namespace plat

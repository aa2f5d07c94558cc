/*
 * Keeps log lines in memory up to a capacity and passes each one to an optional echo. FoldingEcho
 * can serve as that echo: it prints the first of a run of like information lines and counts the
 * rest until flush.
 */
#include "platform/log.h"

namespace plat {

Log& log() {
    static Log instance;
    return instance;
}

void Log::write(LogLevel level, std::string_view text) {
    if (lines_.size() >= capacity_) {
        // Dropping half at once keeps a full log from shifting every line on each write.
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
    size_t colon = text.find(": ");
    // "Timer: 59.98" gives the key "Timer:".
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
        // Flush first: it prints the old run's count under the old key, then clears that key.
        flush();
        run_key_ = std::move(key);
        out_(line);
        return;
    }
    flush();
    out_(line);
}

void FoldingEcho::flush() {
    if (folded_ > 0) out_({LogLevel::info, "  ... and " + std::to_string(folded_) + " more '" + run_key_ + "' lines"});
    folded_ = 0;
    run_key_.clear();
}

}  // namespace plat

#include "platform/log.h"

namespace plat {

Log& log() {
    static Log instance;
    return instance;
}

void Log::write(LogLevel level, std::string_view text) {
    if (lines_.size() >= capacity_) {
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

}  // namespace plat

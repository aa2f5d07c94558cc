// The engine log: two levels, plain text lines, captured for tests and echoed by the driver.
// The engine itself logs only errors, as "[module] where: what".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class LogLevel { info, error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// An echo (terminal, browser console) that folds a run of like information lines ("Timer: 59.98",
// "Timer: 59.97", ...) into the first and a count, an information line of its own, so a per-frame
// line does not bury the rest. Errors always pass.
class FoldingEcho {
public:
    explicit FoldingEcho(std::function<void(const LogLine&)> out) : out_(std::move(out)) {}
    void operator()(const LogLine& line);
    // Ends the current run (prints its count, if any).
    void flush();

private:
    std::function<void(const LogLine&)> out_;
    std::string run_key_;
    int folded_ = 0;
};

class Log {
public:
    void info(std::string_view text) { write(LogLevel::info, text); }
    void error(std::string_view text) { write(LogLevel::error, text); }
    void write(LogLevel level, std::string_view text);

    const std::vector<LogLine>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    // How many captured lines contain `text`.
    int count(std::string_view text) const;
    // Where each line goes besides the capture (stdout for drivers, nothing in tests).
    void set_echo(std::function<void(const LogLine&)> echo) { echo_ = std::move(echo); }
    // Lines kept at most; the oldest are dropped (a soak run must not grow without bound).
    void set_capacity(size_t n) { capacity_ = n; }
    size_t dropped() const { return dropped_; }

private:
    std::vector<LogLine> lines_;
    std::function<void(const LogLine&)> echo_;
    size_t capacity_ = 1u << 20;
    size_t dropped_ = 0;
};

Log& log();

// Bytes as a message may show them: control characters (C0, DEL and C1) as \xNN, the rest as they
// are, so a name from outside (a file, an argument) cannot drive the terminal.
std::string printable(std::string_view text);
inline void log_info(std::string_view text) { log().info(text); }
inline void log_error(std::string_view text) { log().error(text); }

}  // namespace plat

// The `tiptoe sim` script reader: any text parses into known commands or fails at a line of the
// script; it never crashes.
#include <cstdlib>
#include <string>

#include "backend/headless/sim.h"

#define CHECK(cond)                \
    do {                           \
        if (!(cond)) std::abort(); \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (char c : text) lines += c == '\n';
    plat::sim::ParseError error;
    auto commands = plat::sim::parse(text, "fuzz.sim", error);
    if (!commands) {
        CHECK(!error.what.empty());
        CHECK(error.line >= 1 && error.line <= lines);
        return 0;
    }
    int last = 0;
    for (const auto& c : *commands) {
        CHECK(c.line > last && c.line <= lines);  // one command a line, in order
        last = c.line;
        CHECK(!c.verb.empty());
    }
    return 0;
}

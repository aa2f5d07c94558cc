/*
 * Swaps {name} marks in a text for the wording that fits an input device. One table holds the
 * names with their touch, keyboard and pad forms; device_words and unknown_device_word both look
 * names up in it, so a name added there is replaced and accepted alike. DeviceText writes the
 * result into its target.
 */
#include "run/DeviceWords.h"

#include <array>

#include "platform/engine.h"

namespace {

struct Word {
    std::string_view name;
    const char* touch;
    const char* keys;
    const char* pad;
};

constexpr std::array<Word, 5> kWords = {{
    {"Use", "Use", "Use (E)", "Use (X)"},
    {"Hide", "Hide", "Hide (Space)", "Hide (A)"},
    {"Aim", "Aim", "Aim (Q)", "Aim (LT)"},
    {"Fire", "Fire", "Fire (F)", "Fire (RT)"},
    {"stick", "the stick", "W A S D", "the left stick"},
}};

const Word* word(std::string_view name) {
    for (const Word& w : kWords)
        if (w.name == name) return &w;
    return nullptr;
}

}  // namespace

std::string device_words(std::string_view text, plat::InputDevice device) {
    std::string out;
    out.reserve(text.size() + 16);
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        // With no '{' left, or one that is never closed, close is npos: the loop ends and the rest
        // is copied as it stands. For a pad "Press {Use}" gives "Press " and then "Use (X)"; an
        // unknown name keeps its braces.
        const size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) break;
        out.append(text.substr(at, open - at));
        if (const Word* w = word(text.substr(open + 1, close - open - 1)))
            out += device == plat::InputDevice::touch ? w->touch : device == plat::InputDevice::pad ? w->pad : w->keys;
        else
            out.append(text.substr(open, close - open + 1));
        at = close + 1;
    }
    if (at < text.size()) out.append(text.substr(at));
    return out;
}

std::string device_words(std::string_view text) { return device_words(text, plat::engine().input().device()); }

std::string unknown_device_word(std::string_view text) {
    // An unclosed brace is reported from there to the end of the text.
    for (size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const size_t close = text.find('}', open);
        if (close == std::string_view::npos) return std::string(text.substr(open));
        if (!word(text.substr(open + 1, close - open - 1))) return std::string(text.substr(open, close - open + 1));
    }
    return {};
}

void DeviceText::show() {
    if (target) target->text = device_words(words);
}

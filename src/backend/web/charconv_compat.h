// Floating-point std::to_chars / std::from_chars for Emscripten's libc++ 13, which has only the
// integer ones. The web build force-includes this header (-include) so the game's code compiles
// unchanged; elsewhere the library's own functions are used and this only offers the helpers,
// which the native tests compare against the real thing.
#pragma once

#ifdef __cplusplus

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace plat::compat {

struct ToChars {
    char* ptr;
    std::errc ec;
};
struct FromChars {
    const char* ptr;
    std::errc ec;
};

namespace detail {

template <class T>
T parse(const char* text);
template <>
inline float parse<float>(const char* text) { return std::strtof(text, nullptr); }
template <>
inline double parse<double>(const char* text) { return std::strtod(text, nullptr); }

inline ToChars put(char* first, char* last, const std::string& s) {
    if (size_t(last - first) < s.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, s.data(), s.size());
    return {first + s.size(), std::errc()};
}

}  // namespace detail

// The shortest text that reads back as `value`, in fixed or scientific notation, whichever is
// shorter (fixed on a tie): what std::to_chars(first, last, value) writes. With a format, only
// that notation (general counts as either).
template <class T>
ToChars to_chars_shortest(char* first, char* last, T value,
                          std::chars_format fmt = std::chars_format::general) {
    if (std::isnan(value)) return detail::put(first, last, std::signbit(value) ? "-nan" : "nan");
    if (std::isinf(value)) return detail::put(first, last, value < 0 ? "-inf" : "inf");
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return detail::put(first, last, sign + "0");
    // The fewest significant digits that read back exactly.
    const int max_digits = sizeof(T) == 4 ? 9 : 17;
    char buf[64];
    for (int p = 0; p < max_digits; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p, double(value));
        if (detail::parse<T>(buf) == value) break;
    }
    // buf is [-]d[.ddd]e[+-]XX
    const char* b = buf + (buf[0] == '-' ? 1 : 0);
    std::string digits;
    const char* e = b;
    for (; *e && *e != 'e'; ++e)
        if (*e != '.') digits += *e;
    const int exp10 = std::atoi(e + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = int(digits.size());

    // Built by appends: g++ 12 warns falsely (-Wrestrict) on string concatenation here.
    std::string sci(1, digits[0]);
    if (n > 1) {
        sci += '.';
        sci.append(digits, 1, std::string::npos);
    }
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "e%c%02d", exp10 < 0 ? '-' : '+', exp10 < 0 ? -exp10 : exp10);
    sci += ebuf;

    std::string fixed;
    if (exp10 >= 0) {
        if (exp10 + 1 >= n) {
            // A whole number is written exactly, not as its shortest digits padded with zeros
            // (same length, so the choice of notation is unchanged).
            char whole[400];
            std::snprintf(whole, sizeof whole, "%.0f", std::fabs(double(value)));
            fixed = whole;
        }
        else {
            fixed.assign(digits, 0, size_t(exp10 + 1));
            fixed += '.';
            fixed.append(digits, size_t(exp10 + 1), std::string::npos);
        }
    } else {
        fixed = "0.";
        fixed.append(size_t(-exp10 - 1), '0');
        fixed += digits;
    }
    std::string out = sign;
    if (fmt == std::chars_format::fixed) out += fixed;
    else if (fmt == std::chars_format::scientific) out += sci;
    else out += fixed.size() <= sci.size() ? fixed : sci;
    return detail::put(first, last, out);
}

// Reads a number as std::from_chars does for `fmt` (no leading '+' or blanks, no hex here):
// the longest prefix that is one, the value untouched when there is none or it is out of range.
template <class T>
FromChars from_chars_number(const char* first, const char* last, T& value,
                            std::chars_format fmt = std::chars_format::general) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    auto lower_is = [&](const char* at, const char* word) {
        size_t len = std::strlen(word);
        if (size_t(last - at) < len) return false;
        for (size_t i = 0; i < len; ++i)
            if ((at[i] | 0x20) != word[i]) return false;
        return true;
    };
    std::string text(first, p);
    const char* end = p;
    if (lower_is(p, "infinity")) end = p + 8, text += "inf";
    else if (lower_is(p, "inf")) end = p + 3, text += "inf";
    else if (lower_is(p, "nan")) end = p + 3, text += "nan";
    else {
        if (fmt == std::chars_format::hex) return {first, std::errc::invalid_argument};
        const char* q = p;
        int digits = 0;
        while (q < last && *q >= '0' && *q <= '9') ++q, ++digits;
        if (q < last && *q == '.') {
            ++q;
            while (q < last && *q >= '0' && *q <= '9') ++q, ++digits;
        }
        if (digits == 0) return {first, std::errc::invalid_argument};
        end = q;
        const bool may_exp = (int(fmt) & int(std::chars_format::scientific)) != 0;
        const bool must_exp = fmt == std::chars_format::scientific;
        if (may_exp && q < last && (*q == 'e' || *q == 'E')) {
            const char* r = q + 1;
            if (r < last && (*r == '+' || *r == '-')) ++r;
            const char* d = r;
            while (r < last && *r >= '0' && *r <= '9') ++r;
            if (r > d) end = r;
        }
        if (must_exp && end == q) return {first, std::errc::invalid_argument};
        text.append(p, end);
    }
    errno = 0;
    const T v = detail::parse<T>(text.c_str());
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return {end, std::errc::result_out_of_range};
    value = v;
    return {end, std::errc()};
}

}  // namespace plat::compat

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
    auto r = plat::compat::to_chars_shortest(first, last, value);
    return {r.ptr, r.ec};
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    auto r = plat::compat::to_chars_shortest(first, last, value);
    return {r.ptr, r.ec};
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt) {
    auto r = plat::compat::to_chars_shortest(first, last, value, fmt);
    return {r.ptr, r.ec};
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
    auto r = plat::compat::to_chars_shortest(first, last, value, fmt);
    return {r.ptr, r.ec};
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    auto r = plat::compat::from_chars_number(first, last, value, fmt);
    return {r.ptr, r.ec};
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    auto r = plat::compat::from_chars_number(first, last, value, fmt);
    return {r.ptr, r.ec};
}
}  // namespace std
#endif

#endif  // __cplusplus

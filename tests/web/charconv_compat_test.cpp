// The web build's float to_chars/from_chars must write and read exactly what the native library
// does, or timers and level maps would differ between a phone and a computer.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "backend/web/charconv_compat.h"

namespace {

// Writes `v` with the compat code and returns just the characters it produced. to_chars adds no
// terminating null, so the string has to be built from `buf` up to `r.ptr`. The shortest text of a
// double takes at most 24 characters, so 64 leaves ample room.
template <class T>
std::string ours(T v) {
    char buf[64];
    auto r = plat::compat::to_chars_shortest(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// The expected text: the same call on the standard library, which the tests take as the reference.
template <class T>
std::string library(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

TEST(CharconvCompat, ShortestTextMatchesTheLibrary) {
    // With no format given, the shorter of fixed and scientific wins: 123456 stays "123456", but
    // 1e7f becomes "1e+07" rather than "10000000". Comparing text also tells -0.0f from 0.0f,
    // which compare equal as numbers.
    const float table[] = {0.0f, -0.0f, 1, -1, 60, 59.75f, 45.1f, 0.05f, 0.1f, 1e-4f, 1e-5f, 123456, 1234567,
                           1e7f, 1e10f, 3.4028235e38f, 1.17549435e-38f, 1e-45f,
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (float v : table) EXPECT_EQ(ours(v), library(v)) << v;

    // The fixed seed gives the same bit patterns on every run, spread over all exponents,
    // subnormals and infinities included. Stopping at five mismatches keeps a broken writer from
    // flooding the log.
    std::mt19937 rng(1234);
    int mismatches = 0;
    for (int i = 0; i < 200000 && mismatches < 5; ++i) {
        float v = std::bit_cast<float>(uint32_t(rng()));
        if (std::isnan(v)) continue;
        if (ours(v) != library(v)) {
            ++mismatches;
            ADD_FAILURE() << "float bits " << std::bit_cast<uint32_t>(v) << ": " << ours(v) << " vs " << library(v);
        }
    }
    // 1e22 is exactly representable as a double and 1e23 is not, so the second needs correct
    // shortest rounding to come out as "1e+23".
    const double doubles[] = {0.1, 1e23, 5e-324, 1.7976931348623157e308, 123.456, 1e21, 1e22};
    for (double v : doubles) EXPECT_EQ(ours(v), library(v)) << v;
}

// The countdown's log line writes plain decimals only.
TEST(CharconvCompat, FixedNotationMatchesTheLibrary) {
    // The error code is dropped here, so `buf` must hold the longest fixed text: 3.4028235e38f
    // takes 39 digits, and 1e-45f takes 47 characters, nearly all zeros.
    auto fixed = [](float v, bool library) {
        char buf[128];
        char* end = library ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr
                            : plat::compat::to_chars_shortest(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr;
        return std::string(buf, end);
    };
    const float table[] = {0.0f, -0.0f, 59.75f, 5e-4f, 1e-5f, 1e10f, 3.4028235e38f, 1e-45f, -0.016666668f};
    for (float v : table) EXPECT_EQ(fixed(v, false), fixed(v, true)) << v;
    std::mt19937 rng(99);
    int mismatches = 0;
    for (int i = 0; i < 50000 && mismatches < 5; ++i) {
        float v = std::bit_cast<float>(uint32_t(rng()));
        if (!std::isfinite(v)) continue;
        if (fixed(v, false) != fixed(v, true)) {
            ++mismatches;
            ADD_FAILURE() << "float bits " << std::bit_cast<uint32_t>(v) << ": " << fixed(v, false) << " vs "
                          << fixed(v, true);
        }
    }
}

// "59.75" needs five characters and the buffer has three.
TEST(CharconvCompat, TooSmallBufferIsReported) {
    char buf[3];
    auto r = plat::compat::to_chars_shortest(buf, buf + sizeof buf, 59.75f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
}

struct ReadCase {
    const char* text;
    std::chars_format fmt;
};

// Both results start at -7 because from_chars leaves the value alone on failure; a compat reader
// that wrote anyway would show up in the value comparison. The end pointers must agree too: "1e5"
// read as fixed stops after "1", and "1e" gives 1 with the "e" left unread.
TEST(CharconvCompat, ReadingMatchesTheLibrary) {
    const ReadCase cases[] = {
        {"1.5", std::chars_format::fixed},    {"12", std::chars_format::fixed},
        {".5", std::chars_format::fixed},     {"5.", std::chars_format::fixed},
        {"1e5", std::chars_format::fixed},    {"1e5", std::chars_format::general},
        {"1e", std::chars_format::general},   {"1e+", std::chars_format::general},
        {"2.5E-3x", std::chars_format::general}, {"-3.25", std::chars_format::fixed},
        {"+3", std::chars_format::fixed},     {" 3", std::chars_format::fixed},
        {"", std::chars_format::fixed},       {".", std::chars_format::fixed},
        {"-", std::chars_format::fixed},      {"abc", std::chars_format::general},
        {"inf", std::chars_format::fixed},    {"-Infinity", std::chars_format::general},
        {"nan", std::chars_format::general},  {"1e60", std::chars_format::general},
        {"0.1000000000000000055511151231257827", std::chars_format::fixed},
        {"3.5e2", std::chars_format::scientific}, {"35", std::chars_format::scientific},
        {"7.25 rest", std::chars_format::fixed},
    };
    for (const auto& c : cases) {
        const char* end = c.text + std::strlen(c.text);
        float a = -7, b = -7;
        auto ra = plat::compat::from_chars_number(c.text, end, a, c.fmt);
        auto rb = std::from_chars(c.text, end, b, c.fmt);
        EXPECT_EQ(ra.ec, rb.ec) << '"' << c.text << '"';
        EXPECT_EQ(ra.ptr - c.text, rb.ptr - c.text) << '"' << c.text << '"';
        // NaN never equals itself, so it needs its own check.
        if (std::isnan(b)) EXPECT_TRUE(std::isnan(a)) << c.text;
        else EXPECT_EQ(a, b) << '"' << c.text << '"';
    }
}

// Here both directions are the compat code's own. The text may carry an exponent, so this relies
// on the reader's default format accepting one.
TEST(CharconvCompat, EveryWrittenFloatReadsBack) {
    std::mt19937 rng(99);
    for (int i = 0; i < 50000; ++i) {
        float v = std::bit_cast<float>(uint32_t(rng()));
        if (!std::isfinite(v)) continue;
        std::string s = ours(v);
        float back = 0;
        auto r = plat::compat::from_chars_number(s.data(), s.data() + s.size(), back);
        ASSERT_EQ(r.ec, std::errc()) << s;
        ASSERT_EQ(back, v) << s;
    }
}

}  // namespace

/*
 * Checks how a command line becomes either an error message or a set of options, without starting
 * the game. Lines are written as plain text and go through parse, which splits them into words and
 * hands them to app::parse_options as main would. Refused lines sit in one table, a test per row,
 * and are compared with the whole message, so a change of wording has to be made here too.
 * Accepted lines are checked field by field, front end by front end.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"

namespace {

// The words are split at white space alone and quotes are not understood, so an argument with a
// space in it cannot be written. Unlike main's argv, no null pointer follows the last word, so
// parse_options has to go by the count.
app::ParsedOptions parse(const std::string& line) {
    std::vector<std::string> words{"tiptoe"};
    std::istringstream in(line);
    // Splitting never yields an empty word, so '' stands for an empty argument, as in --store ''.
    for (std::string w; in >> w;) words.push_back(w == "''" ? "" : w);
    // Filled only once words is complete: a later push_back could move the strings and leave these
    // pointers dangling.
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    return app::parse_options(int(argv.size()), argv.data());
}

struct Refused {
    const char* line;
    const char* says;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refused; without it a failing row would be printed as raw bytes.
void PrintTo(const Refused& r, std::ostream* os) {
    *os << "tiptoe " << r.line;
}

class RefusedLine : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedLine, SaysWhatWasWrong) {
    const app::ParsedOptions p = parse(GetParam().line);
    EXPECT_EQ(p.error, GetParam().says) << GetParam().line;
}

// A value that is absent and one that is wrong get different messages: --frames --headless takes
// the next flag as no value at all, while --frames -7 takes -7 as the value and quotes it. Limits
// are tried just past their edge, as 10000001, 8193 and 1000000.5. 4294967297 is 2^32 + 1, which
// would pass as a width of 1 if it were cut to 32 bits, and the long row of nines does not fit in
// 64 bits either.
INSTANTIATE_TEST_SUITE_P(
    EveryFlag, RefusedLine,
    ::testing::Values(
        Refused{"--bogus", "unknown option '--bogus'"},
        Refused{"--screnshot 01_Start_Menu a.png", "unknown option '--screnshot'"},
        Refused{"-frames 3", "unknown option '-frames'"}, Refused{"stray", "unknown option 'stray'"},
        Refused{"--headless sim x.sim", "unknown option 'sim'"},
        // --frames: missing, not a number, out of range, overflowing, given twice
        Refused{"--frames", "--frames wants a whole number from 1 to 10000000"},
        Refused{"--frames --headless", "--frames wants a whole number from 1 to 10000000"},
        Refused{"--frames 0", "--frames wants a whole number from 1 to 10000000, not '0'"},
        Refused{"--frames -7", "--frames wants a whole number from 1 to 10000000, not '-7'"},
        Refused{"--frames 10000001", "--frames wants a whole number from 1 to 10000000, not '10000001'"},
        Refused{"--frames 99999999999999999999999",
                "--frames wants a whole number from 1 to 10000000, not '99999999999999999999999'"},
        Refused{"--frames 1e3", "--frames wants a whole number from 1 to 10000000, not '1e3'"},
        Refused{"--frames +5", "--frames wants a whole number from 1 to 10000000, not '+5'"},
        Refused{"--frames 5 --frames 6", "--frames is given twice"},
        // --seconds
        Refused{"--seconds", "--seconds wants a number of seconds"},
        Refused{"--seconds 0", "--seconds wants a number above 0 and at most 1000000, not '0'"},
        Refused{"--seconds -1", "--seconds wants a number above 0 and at most 1000000, not '-1'"},
        Refused{"--seconds inf", "--seconds wants a number above 0 and at most 1000000, not 'inf'"},
        Refused{"--seconds nan", "--seconds wants a number above 0 and at most 1000000, not 'nan'"},
        Refused{"--seconds 1e9", "--seconds wants a number above 0 and at most 1000000, not '1e9'"},
        Refused{"--seconds 1000000.5",
                "--seconds wants a number above 0 and at most 1000000, not '1000000.5'"},
        Refused{"--seconds 2 --headless --seconds 3", "--seconds is given twice"},
        // --size (with a screenshot, where it belongs)
        Refused{"--screenshot s o.png --size", "--size wants WIDTHxHEIGHT"},
        Refused{"--screenshot s o.png --size 4294967297x10",
                "--size wants WIDTHxHEIGHT, each from 1 to 8192, as 1280x720, not '4294967297x10'"},
        Refused{"--screenshot s o.png --size 640x",
                "--size wants WIDTHxHEIGHT, each from 1 to 8192, as 1280x720, not '640x'"},
        Refused{"--screenshot s o.png --size 0x360",
                "--size wants WIDTHxHEIGHT, each from 1 to 8192, as 1280x720, not '0x360'"},
        Refused{"--screenshot s o.png --size 8193x10",
                "--size wants WIDTHxHEIGHT, each from 1 to 8192, as 1280x720, not '8193x10'"},
        Refused{"--screenshot s o.png --size 640x360x2",
                "--size wants WIDTHxHEIGHT, each from 1 to 8192, as 1280x720, not '640x360x2'"},
        Refused{"--screenshot s o.png --size 64x64 --size 32x32", "--size is given twice"},
        // --store
        Refused{"--store", "--store wants a FILE"}, Refused{"--store ''", "--store wants a FILE"},
        Refused{"--store a --store b", "--store is given twice"},
        // --screenshot, --press
        Refused{"--screenshot", "--screenshot wants a SCENE and an OUT.png"},
        Refused{"--screenshot 01_Start_Menu", "--screenshot wants an OUT.png after the SCENE"},
        Refused{"--screenshot a b.png --screenshot c d.png", "--screenshot is given twice"},
        Refused{"--screenshot a b.png --press", "--press wants a PATH"},
        // sim
        Refused{"sim", "sim wants a SCRIPT"}, Refused{"sim --store x", "sim wants a SCRIPT"},
        // Flags twice, and flags where they mean nothing
        Refused{"--fullscreen --fullscreen", "--fullscreen is given twice"},
        Refused{"--headless --headless", "--headless is given twice"},
        Refused{"--headless --screenshot a b.png", "--screenshot does not go with --headless"},
        Refused{"--headless --fullscreen", "--fullscreen goes only with the window"},
        Refused{"--headless --scene 03_level01", "--scene goes only with the window"},
        Refused{"--scene a --scene b", "--scene is given twice"}, Refused{"--scene", "--scene wants a SCENE"},
        Refused{"--size 64x64", "--size goes only with --screenshot"},
        Refused{"--press Canvas/Play", "--press goes only with --screenshot"},
        Refused{"--screenshot a b.png --store p", "--store goes only with play, --headless or sim"},
        Refused{"--screenshot a b.png --seconds 2", "--seconds goes only with play or --headless"},
        Refused{"sim x.sim --frames 3", "--frames goes only with play, --headless or --screenshot"},
        Refused{"--help --frames 3", "--help goes alone"},
        Refused{"--version --headless", "--headless does not go with --version"}));

// The expected text holds a backslash, an x and two digits in place of each control byte. Both
// messages that quote a word are tried, the bad value and the unknown option.
TEST(Options, ControlCharactersInARefusedWordAreShownEscaped) {
    const app::ParsedOptions p = parse("--frames \x1b[2J\x07");
    EXPECT_EQ(p.error, "--frames wants a whole number from 1 to 10000000, not '\\x1b[2J\\x07'");
    EXPECT_EQ(parse("--\x1b]0;x").error, "unknown option '--\\x1b]0;x'");
}

TEST(Options, EachFrontEndTakesItsOwnOptions) {
    app::ParsedOptions p = parse("");
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.mode, app::Mode::play);
    EXPECT_FALSE(p.options.frames);
    EXPECT_FALSE(p.options.seconds);

    // 10000000 is the largest count allowed, so the upper limit is inclusive. 2.5 is exact in
    // binary, which lets EXPECT_EQ compare it.
    p = parse("--fullscreen --scene 03_level01 --frames 10000000 --seconds 2.5 --store saves/p");
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.fullscreen);
    EXPECT_EQ(p.options.start_scene, "03_level01");
    EXPECT_EQ(p.options.frames, 10'000'000);
    EXPECT_EQ(p.options.seconds, 2.5);
    EXPECT_EQ(p.options.store, "saves/p");

    // The mode flag may come after the options that go with it, and a fraction needs no leading 0.
    p = parse("--frames 1 --headless --seconds .5");
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.mode, app::Mode::headless);
    EXPECT_EQ(p.options.frames, 1);
    EXPECT_EQ(p.options.seconds, 0.5);

    // --size goes only with --screenshot yet stands before it, so the combination can be judged
    // only after the whole line is read. A capital X also parts the size, and --press may be
    // repeated, its paths kept in the order given.
    p = parse("--size 640X360 --screenshot 03_level01 o.png --press A/B --frames 200 --press C");
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.mode, app::Mode::screenshot);
    EXPECT_EQ(p.options.scene, "03_level01");
    EXPECT_EQ(p.options.out, "o.png");
    EXPECT_EQ(p.options.width, 640);
    EXPECT_EQ(p.options.height, 360);
    EXPECT_EQ(p.options.presses, (std::vector<std::string>{"A/B", "C"}));

    p = parse("sim tests/scenes/game.sim --store p");
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.mode, app::Mode::sim);
    EXPECT_EQ(p.options.script, "tests/scenes/game.sim");
    EXPECT_EQ(p.options.store, "p");

    EXPECT_EQ(parse("-h").options.mode, app::Mode::help);
    EXPECT_EQ(parse("--version").options.mode, app::Mode::version);
}

}  // namespace

/*
 * Checks the headless simulation's scripts from text to outcome. sim::parse turns a script into
 * commands or fills a ParseError, and sim::Runner carries the commands out on an engine and writes
 * its failures and totals to a stream. The parse tests compare error lines and argument lists, the
 * run tests build a small scene and read the Result, the engine state and the printed text, and
 * the include tests write real script files into a temporary folder. Much of the wording is
 * matched literally, so a changed message in the parser or the runner must be changed here too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backend/headless/sim.h"
#include "engine_fixture.h"
#include "platform/ads/ads.h"
#include "platform/audio/source.h"
#include "platform/settings.h"
#include "platform/ui/ui.h"
#include "scenes/ui_kit.h"

using namespace plat;
using namespace std::string_literals;

namespace {

// One refused script: `line` counts from 1 and takes in comment lines, and `what` need only be a
// part of the error's text.
struct BadLine {
    const char* script;
    int line;
    const char* what;
};

class SimParse : public ::testing::TestWithParam<BadLine> {};

TEST_P(SimParse, BadLinesNameTheFileTheLineAndWhatWasExpected) {
    sim::ParseError error;
    auto parsed = sim::parse(GetParam().script, "t.sim", error);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_NE(error.message().find("t.sim:" + std::to_string(GetParam().line) + ": "), std::string::npos);
    EXPECT_NE(error.what.find(GetParam().what), std::string::npos) << error.what;
}

// Several rows sit on a numeric edge. 10000001 is one past the frame limit, 2147483648 is one past
// the largest signed 32-bit value, and 4294967296 would become 0 if cut to 32 bits. In `seconds
// 1e10` it is the quotient S / DT that is limited, so the figure is refused for the number of
// frames it would need.
INSTANTIATE_TEST_SUITE_P(
    Table, SimParse,
    ::testing::Values(BadLine{"frames 2\njump 3\n", 2, "unknown command 'jump'"},
                      BadLine{"# ok\nframes x\n", 2, "N must be a whole number"},
                      BadLine{"frames 1 -0.5\n", 1, "DT must be a number"},
                      BadLine{"expect store cash\n", 1, "expect store KEY VALUE"},
                      BadLine{"expect store cash 9999999999\n", 1, "32-bit"},
                      BadLine{"expect active A/B maybe\n", 1, "true or false"},
                      BadLine{"pointer hover 1 2\n", 1, "down, move or up"},
                      BadLine{"expect\n", 1, "needs a second word"},
                      BadLine{"expect text Canvas/T \"open\n", 1, "unclosed quote"},
                      BadLine{"print everything\n", 1, "print store, log, tree or hash"},
                      BadLine{"timescale -1\n", 1, ">= 0"},
                      BadLine{"until log\n", 1, "until log TEXT"},
                      BadLine{"expect played a b\n", 1, "expect played [NAME]"},
                      // Counts the runner cannot honour: refused, not run as 0 frames or forever.
                      BadLine{"frames 10000001\n", 1, "N must be at most 10000000"},
                      BadLine{"frames 4294967296\n", 1, "N must be at most 10000000"},
                      BadLine{"frames 2147483648\n", 1, "N must be at most"},
                      BadLine{"frames 1000000000000\n", 1, "N must be at most"},
                      BadLine{"frames 1 1e300\n", 1, "DT must be a number from 0 to 1"},
                      BadLine{"frames 1 nan\n", 1, "DT must be"},
                      BadLine{"seconds 1e10\n", 1, "S / DT must be at most"},
                      BadLine{"seconds -5\n", 1, "S must be a number >= 0"},
                      BadLine{"seconds 1 0\n", 1, "DT must be a number above 0"},
                      BadLine{"until log x 1e10\n", 1, "MAX_S must be"},
                      BadLine{"timescale 1e30\n", 1, "at most 100"},
                      BadLine{"tap 1e300 5\n", 1, "X and Y must be numbers"},
                      BadLine{"ads gap\n", 1, "ads gap SECONDS [FIRST]"},
                      BadLine{"ads cap 30\n", 1, "ads gap SECONDS [FIRST]"},
                      BadLine{"ads gap -1\n", 1, "from 0 to 86400"},
                      BadLine{"ads gap 30 soon\n", 1, "from 0 to 86400"}));

TEST(SimParseOk, ErrorsShowTheScriptsControlCharactersEscaped) {
    sim::ParseError error;
    // The literal is split after \x9b because a hex escape takes every hex digit that follows, and
    // the 2 of "2J" would be read as part of it. The bytes c2 9b are valid UTF-8 for a control
    // character, so escaping has to look at the decoded character and not only at bytes below
    // 0x20.
    ASSERT_FALSE(sim::parse("jump\x1b]0;owned\x07\xc2\x9b" "2J now\n", "t.sim", error));
    EXPECT_EQ(error.message(), "t.sim:1: unknown command 'jump\\x1b]0;owned\\x07\\xc2\\x9b2J'");
    // The NUL is joined on as a char because a plain literal converted to std::string would end at
    // it, and the parser would never see the rest of the line.
    const std::string nul = "frames 1\nscene 01_St"s + '\0' + "art\n";
    ASSERT_FALSE(sim::parse(nul, "t.sim", error));  // it would cut the name short
    EXPECT_EQ(error.message(), "t.sim:2: a NUL byte in the line");
    // Delete and tab are escaped as well, while the two bytes of the accented letter pass through
    // unchanged.
    EXPECT_EQ(plat::printable("caf\xc3\xa9 \x7f\t"), "caf\xc3\xa9 \\x7f\\x09");  // UTF-8 stays
}

// Each refusal has its own reason, and `why` is emptied between calls so that a message left by
// the call before cannot satisfy the next check. /dev/zero has no end, so a reader that waited for
// the end of the file would never return; the size limit has to stop it while it reads.
TEST(SimScriptFile, AFolderOrAnEndlessDeviceIsRefusedNotRead) {
    std::string why;
    EXPECT_FALSE(sim::read_script("/tmp", why));
    EXPECT_EQ(why, "is a folder, not a script");
    why.clear();
    EXPECT_FALSE(sim::read_script("/dev/zero", why));
    EXPECT_EQ(why, "the script is larger than 4 MB");
    why.clear();
    EXPECT_FALSE(sim::read_script("/nonexistent/x.sim", why));
    EXPECT_EQ(why, "cannot open the script (No such file or directory)");
    why.clear();
    auto text = sim::read_script(TIPTOE_SOURCE_DIR "/tests/scenes/menus.sim", why);
    ASSERT_TRUE(text) << why;
    EXPECT_NE(text->find("scene"), std::string::npos);
}

// Unquoted text after `expect log` becomes one argument, with the space before the # dropped.
// Quotes keep a # as text and let another argument follow, so `"a # b" 5` gives two arguments.
TEST(SimParseOk, TextsRunToTheEndOfTheLineAndCommentsAreDropped) {
    sim::ParseError error;
    auto parsed = sim::parse("expect log Win Method! # a comment\nuntil log \"a # b\" 5\nexpect text P \"Level 1\"\n",
                             "t.sim", error);
    ASSERT_TRUE(parsed) << error.message();
    ASSERT_EQ(parsed->size(), 3u);
    EXPECT_EQ((*parsed)[0].args, (std::vector<std::string>{"Win Method!"}));
    EXPECT_EQ((*parsed)[1].args, (std::vector<std::string>{"a # b", "5"}));
    EXPECT_EQ((*parsed)[2].args, (std::vector<std::string>{"P", "Level 1"}));
}

// A long line is read word by word like any other, and refused by its shape (its cost is the
// bench's sim_parse_4mb_line_ms).
TEST(SimParseOk, AVeryLongLineIsRefusedByItsShapeAndTheLineAfterItStillCounts) {
    std::string words;
    for (int i = 0; i < 200000; ++i) words += " 1";
    sim::ParseError error;
    EXPECT_FALSE(sim::parse("frames 2\nframes" + words + "\n", "long.sim", error));
    EXPECT_EQ(error.message(), "long.sim:2: expected 'frames N [DT]'");
    auto parsed = sim::parse("expect log" + words + "\nframes 2\n", "long.sim", error);
    ASSERT_TRUE(parsed) << error.message();
    ASSERT_EQ(parsed->size(), 2u);
    // The same words are valid as one text for `expect log`. Only the space that parts them from
    // the command is lost, so 400000 characters become 399999.
    EXPECT_EQ((*parsed)[0].args[0].size(), words.size() - 1);
}

class SimRun : public EngineTest {
protected:
    // Parses and runs one script. The stream is emptied first, so `out` holds the output of the
    // latest run alone, and each call gets a new Runner. The engine is shared by the calls in a
    // test, so what one script changes there is what the next one meets.
    sim::Result run(const std::string& script) {
        sim::ParseError error;
        auto parsed = sim::parse(script, "t.sim", error);
        EXPECT_TRUE(parsed) << error.message();
        out.str("");
        sim::Runner runner(eng, out, "t.sim");
        return runner.run(*parsed);
    }
    std::ostringstream out;
};

// The lines logged before the run are still found, so a script starts at the head of the log.
// Finding "second" moves the cursor past both lines: "first" is then missing for `expect log`, and
// for the same reason `expect nolog first` passes. A failed check does not end the script, or the
// third line would not be counted.
TEST_F(SimRun, ExpectLogMovesTheCursorSoARowChecksAnOrder) {
    scene([] {});
    log_info("first");
    log_info("second");
    auto r = run("expect log second\nexpect log first\nexpect nolog first\n");
    EXPECT_EQ(r.passed, 2);
    EXPECT_EQ(r.failed, 1);
    EXPECT_NE(out.str().find("t.sim:2: expect log"), std::string::npos);
    EXPECT_NE(out.str().find("2 passed, 1 failed"), std::string::npos);
}

// Scripts start with the interstitial caps off whatever the settings say; `ads gap` sets them.
TEST_F(SimRun, AdsGapSetsTheCapsThatScriptsStartWithout) {
    scene([] {});
    // Both figures start away from zero, so the zeros read after a one-frame script can only come
    // from the run itself.
    eng.settings().interstitial_min_gap = 45;
    eng.settings().interstitial_first_after = 120;
    run("frames 1\n");
    EXPECT_EQ(eng.settings().interstitial_min_gap, 0.0f);
    EXPECT_EQ(eng.settings().interstitial_first_after, 0.0f);
    run("ads gap 30 90\nads gap 12.5\n");
    EXPECT_EQ(eng.settings().interstitial_min_gap, 12.5f);
    EXPECT_EQ(eng.settings().interstitial_first_after, 90.0f) << "FIRST left out keeps its figure";
}

// Covers each reason for refusing a press: inactive, not interactable, absent, covered, and the
// game out of focus. All the buttons share one counter, so a refused press that still reached its
// handler would show in `clicks`.
TEST_F(SimRun, PressRefusesWhatAPlayerCouldNotPress) {
    Button* hidden = nullptr;
    Button* grey = nullptr;
    int clicks = 0;
    scene([&] {
        SceneObject* canvas = make_canvas("Canvas");
        scenes::button(canvas, "Ok", "Ok", {0.5f, 0.5f}, {0, 0}, {200, 100}, [&] { ++clicks; });
        hidden = scenes::button(canvas, "Hidden", "", {0.5f, 0.5f}, {400, 0}, {200, 100}, [&] { ++clicks; });
        grey = scenes::button(canvas, "Grey", "", {0.5f, 0.5f}, {-400, 0}, {200, 100}, [&] { ++clicks; });
        scenes::button(canvas, "Under", "", {0.5f, 0.2f}, {0, 0}, {200, 100}, [&] { ++clicks; });
        scenes::panel(canvas, "Cover");
    });
    hidden->object().set_active(false);
    grey->interactable = false;
    // The panel was added last and lies over the buttons, so it is switched off until the covered
    // case needs it; otherwise the first press of Ok would be refused too.
    eng.find("Canvas/Cover")->set_active(false);
    EXPECT_FALSE(run("press Canvas/Ok\n").error);
    EXPECT_EQ(clicks, 1);
    for (auto* path : {"Canvas/Hidden", "Canvas/Grey", "Canvas/Missing"}) EXPECT_TRUE(run(std::string("press ") + path).error);
    eng.find("Canvas/Cover")->set_active(true);
    EXPECT_TRUE(run("press Canvas/Under").error);
    EXPECT_NE(out.str().find("covered by 'Canvas/Cover'"), std::string::npos);
    EXPECT_EQ(clicks, 1);
    eng.find("Canvas/Cover")->set_active(false);
    // The lost focus outlasts this script, as it is kept outside the Runner; the next script has
    // to bring it back before its press can work.
    EXPECT_TRUE(run("focus lost\npress Canvas/Ok\n").error);
    EXPECT_NE(out.str().find("the game has no focus"), std::string::npos);
    EXPECT_FALSE(run("focus back\npress Canvas/Ok\n").error);
    EXPECT_EQ(clicks, 2);
}

// Running out of time is reported as an error and not as a failed check. At 60 frames a second,
// 0.5 s is 30 frames, so the frame count shows that the wait was not given up early.
TEST_F(SimRun, UntilLogFailsAfterItsLimit) {
    scene([] {});
    auto r = run("until log never 0.5\n");
    EXPECT_TRUE(r.error);
    EXPECT_GE(eng.time().frame, 30u);
    EXPECT_NE(out.str().find("within 0.5 s"), std::string::npos);
}

// The parser accepts these characters inside an argument, so the escaping under test is that of
// the runner's own failure message.
TEST_F(SimRun, FailuresShowTheScriptsControlCharactersEscaped) {
    scene([] {});
    run("expect scene \x1b[2J\x1b[31mgone\n");
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("expected '\\x1b[2J\\x1b[31mgone'"), std::string::npos) << out.str();
}

TEST_F(SimRun, TapClicksAButtonThroughTheInterfacePass) {
    int clicks = 0;
    scene([&] {
        SceneObject* canvas = make_canvas("Canvas");
        scenes::button(canvas, "Ok", "Ok", {0.5f, 0.5f}, {0, 0}, {200, 100}, [&] { ++clicks; });
    });
    // The size fixes where the button is: anchored at the middle of 1920 by 1080, its centre is at
    // 960 540. The second tap, in a corner, must miss, which leaves one click.
    eng.input().set_screen_size(1920, 1080);
    run("tap 960 540\ntap 10 10\n");
    EXPECT_EQ(clicks, 1);
}

// The played cursor: each check looks at what started since the one before (passed or not), a scene
// load keeps it, and without a name the music does not count as a sound.
TEST_F(SimRun, ExpectPlayedLooksAtWhatStartedSinceTheLastCheck) {
    auto clip = [](const char* name, AudioCategory category) {
        auto c = std::make_shared<ClipData>();
        c->name = name;
        c->category = category;
        c->samples.assign(441, 0.1f);
        return AudioClip(c);
    };
    eng.set_scene_list({{"A",
                         [&] {
                             SceneObject* canvas = make_canvas("Canvas");
                             float x = -300;
                             // The offset rises before it is used, so beep sits at 0 and tune at
                             // 300. The buttons are 200 wide, which leaves them clear of each
                             // other and both open to a press.
                             for (auto [name, category] : {std::pair{"beep", AudioCategory::sound},
                                                           std::pair{"tune", AudioCategory::music}}) {
                                 auto* s = eng.create_object(name)->add_component<AudioSource>();
                                 s->clip = clip(name, category);
                                 // Nothing may sound by itself, or the script's first check would
                                 // find a sound.
                                 s->play_on_start = false;
                                 scenes::button(canvas, name, name, {0.5f, 0.5f}, {x += 300, 0}, {200, 100},
                                                [s] { s->play(); });
                             }
                         }},
                        {"B", [] {}}});
    eng.load_scene_now(0);
    auto r = run("expect played\n"
                 "press Canvas/beep\n"
                 "expect played beep\n"
                 "expect played\n"
                 "press Canvas/tune\n"
                 "expect played\n"
                 "expect played tune\n"
                 "press Canvas/tune\n"
                 "press Canvas/beep\n"
                 "scene B\n"
                 "expect played tune\n");
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.passed, 2);
    EXPECT_EQ(r.failed, 4);
    EXPECT_NE(out.str().find("t.sim:1: expect played: no sound started since the last check (nothing did)"),
              std::string::npos);
    EXPECT_NE(out.str().find("t.sim:6: expect played: no sound started since the last check (only tune (music))"),
              std::string::npos);
    EXPECT_NE(out.str().find("t.sim:7: expect played: no 'tune' started"), std::string::npos) << out.str();
}

// ---- include

// Scripts in a fresh folder, each written from its text.
class SimInclude : public ::testing::Test {
protected:
    // The folder is named after the running test, so different tests do not share files. A
    // parameterised test's name contains a slash, which is why the parent folders are created as
    // well. Removing the folder first clears what an interrupted run left behind.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("sim_include_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "play");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The stream is a temporary, so the file is flushed and closed at the end of that statement,
    // before the path is handed back. A name may use only a folder that exists, which here means
    // `play`.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // Hands the parser the full path, from which it finds the files named by an include. A parse
    // error stays in the fixture's `error` for the test to look at.
    std::optional<std::vector<sim::Command>> parse_file(const std::string& path) {
        std::string why;
        auto text = sim::read_script(path, why);
        EXPECT_TRUE(text) << why;
        return sim::parse(*text, path, error);
    }
    std::filesystem::path dir;
    sim::ParseError error;
};

TEST_F(SimInclude, TheIncludedCommandsStandInItsPlaceEachWithItsOwnFileAndLine) {
    write("play/inner.sim", "# inner\nframes 3\n");
    write("play/middle.sim", "frames 2\ninclude inner.sim\n");  // beside the including script
    const std::string top = write("top.sim", "frames 1\ninclude \"play/middle.sim\"\nframes 4\n");
    auto parsed = parse_file(top);
    ASSERT_TRUE(parsed) << error.message();
    std::vector<std::string> got;
    for (auto& c : *parsed)
        got.push_back(std::filesystem::path(c.file).filename().string() + ":" + std::to_string(c.line) + " " + c.args[0]);
    EXPECT_EQ(got, (std::vector<std::string>{":1 1", "middle.sim:1 2", "inner.sim:2 3", ":3 4"}));
}

TEST_F(SimInclude, AFailureInAnIncludedScriptNamesThatScript) {
    write("part.sim", "frames 1\nexpect scene Elsewhere\n");
    const std::string top = write("top.sim", "include part.sim\n");
    auto parsed = parse_file(top);
    ASSERT_TRUE(parsed) << error.message();
    // This fixture has no engine, so the test makes its own. The runner is given the top script's
    // name, yet the failure must be printed under the name of part.sim.
    Engine eng;
    eng.open_empty_scene("Here");
    std::ostringstream out;
    sim::Runner runner(eng, out, top);
    EXPECT_EQ(runner.run(*parsed).failed, 1);
    EXPECT_NE(out.str().find((dir / "part.sim").string() + ":2: expect scene"), std::string::npos) << out.str();
}

struct BadInclude {
    // Becomes the test's name suffix through the generator at the end of the table, so it must be
    // unique and hold only letters, digits or underscores.
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;  // the first is run
    const char* file;  // where the error is: its name and line
    int line;
    const char* what;
};

// The base fixture is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SimBadInclude : public SimInclude, public ::testing::WithParamInterface<BadInclude> {};

TEST_P(SimBadInclude, IsRefusedAtItsLineWithWhatWasWrong) {
    std::string first;
    for (auto& [name, text] : GetParam().files) {
        std::string path = write(name, text);
        if (first.empty()) first = path;
    }
    EXPECT_FALSE(parse_file(first));
    // Only the file name is compared because the folder differs by machine and test. Unlike a
    // command's `file`, the error's `file` is filled in for the top script too.
    EXPECT_EQ(std::filesystem::path(error.file).filename().string(), GetParam().file);
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_NE(error.what.find(GetParam().what), std::string::npos) << error.message();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SimBadInclude,
    ::testing::Values(
        BadInclude{"Missing", {{"a.sim", "frames 1\ninclude gone.sim\n"}}, "a.sim", 2,
                   "include 'gone.sim': cannot open the script (No such file or directory)"},
        BadInclude{"Folder", {{"a.sim", "include play\n"}}, "a.sim", 1, "include 'play': is a folder"},
        BadInclude{"Itself", {{"a.sim", "frames 1\n\ninclude a.sim\n"}}, "a.sim", 3, "goes round: a.sim -> a.sim"},
        BadInclude{"Cycle",
                   {{"a.sim", "include b.sim\n"}, {"b.sim", "frames 1\ninclude play/../a.sim\n"}},
                   "b.sim", 2, "goes round: a.sim -> b.sim -> a.sim"},
        BadInclude{"BadLineInside", {{"a.sim", "include b.sim\n"}, {"b.sim", "frames 1\njump\n"}}, "b.sim", 2,
                   "unknown command 'jump'"},
        BadInclude{"NoFile", {{"a.sim", "include\n"}}, "a.sim", 1, "expected 'include FILE'"},
        BadInclude{"TooDeep",
                   {{"d0.sim", "include d1.sim\n"}, {"d1.sim", "include d2.sim\n"}, {"d2.sim", "include d3.sim\n"},
                    {"d3.sim", "include d4.sim\n"}, {"d4.sim", "include d5.sim\n"}, {"d5.sim", "include d6.sim\n"},
                    {"d6.sim", "include d7.sim\n"}, {"d7.sim", "include d8.sim\n"}, {"d8.sim", "include d9.sim\n"},
                    {"d9.sim", "frames 1\n"}},
                   "d8.sim", 1, "includes nest deeper than 8"}),
    [](const ::testing::TestParamInfo<BadInclude>& info) { return std::string(info.param.name); });

TEST_F(SimInclude, EightNestedIncludesAreFineAndTheTextReadIsCappedOverAll) {
    // Writes n0 to n7, each including the next, so n8 sits exactly at the permitted depth of
    // eight.
    for (int i = 0; i < 8; ++i) write("n" + std::to_string(i) + ".sim", "include n" + std::to_string(i + 1) + ".sim\n");
    write("n8.sim", "frames 1\n");
    EXPECT_TRUE(parse_file((dir / "n0.sim").string())) << error.message();

    // Each part within the limit, together over it: a script that fans out cannot fill the memory.
    const std::string part(sim::max_script_bytes / 3, '\n');
    for (const char* name : {"p1.sim", "p2.sim", "p3.sim", "p4.sim"}) write(name, part);
    const std::string top = write("fan.sim", "include p1.sim\ninclude p2.sim\ninclude p3.sim\ninclude p4.sim\n");
    EXPECT_FALSE(parse_file(top));
    // Three parts of a third each, rounded down, do not exceed the limit by themselves. The 60
    // bytes of fan.sim count as well and carry the sum over it at the third include, so p4.sim is
    // never reached.
    EXPECT_EQ(error.line, 3);
    EXPECT_NE(error.what.find("the scripts come to more than 4 MB"), std::string::npos) << error.message();
}

}  // namespace

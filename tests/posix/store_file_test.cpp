/*
 * Exercises FileStore, which keeps named int32 values in a checksummed file with a backup beside
 * it. The tests go from the byte format through loading, recovery and failed writes to special
 * files, links, a second process and writers killed at random moments. Most cases build files in
 * their own temp folder, run a store over them, then compare the bytes on disk, the names left
 * behind and the exact log lines. The log is shared by the whole process, so it is cleared just
 * before the step whose lines are counted. Checks that need another process fork a child, which
 * hands its findings back through a pipe.
 */
#include "backend/posix/store_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace plat {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace std::string_view_literals;
using Values = std::map<std::string, int32_t>;

// A fresh folder for one test or one table row, removed with everything in it at the end of the
// scope. Stores that should leave their files behind for a later step must therefore live inside
// the same scope.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/tiptoe-store-XXXXXX";
        char* made = ::mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        path_ = made ? made : "/tmp";
    }
    ~TempDir() {
        // The error_code overload keeps the destructor from throwing when something cannot be
        // removed.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Only joins text and does not touch the disk. The slash binds tighter than plus, so `dir /
    // name + "/inside"` is a path below the name.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Gives an empty string for a file that does not exist, which callers use to compare "nothing
// there" without a separate check.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_bytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Writes by length, not up to a NUL, because the store's format is full of zero bytes.
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// What a store left in a folder, less its lock file (which stays, empty, like any lock).
std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    // With the error code a folder that does not exist gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() != ".lock") names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting lets callers compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Matches anywhere in the name. "progress.damaged-" finds a kept main file but not a kept backup,
// whose name has ".bak" in between; ".damaged-" finds both.
std::vector<std::string> names_with(const std::string& dir, std::string_view part) {
    std::vector<std::string> out;
    for (auto& n : names_in(dir))
        if (n.find(part) != std::string::npos) out.push_back(n);
    return out;
}

std::string joined_log() {
    std::string all;
    for (const auto& l : log().lines()) all += l.text + "\n";
    return all;
}

// Keys are plain bytes with a length, so empty, non-UTF-8 and very long ones are all allowed. The
// explicit length 10 keeps the NUL inside its key, and the values reach both ends of int32. The
// round trip test relies on "level" and the empty key being present.
const Values odd_keys = {
    {"", 7},
    {"level", 3},
    {"with space and \"quotes\"", -1},
    {std::string("nul\0inside", 10), INT32_MIN},
    {"\xff\xfe\x80 not utf-8", INT32_MAX},
    {"ünïcöde", 0},
    {"line\nbreak\r\n", 42},
    {std::string(1000, 'k'), 123456},
};

// --- The format ---

TEST(StoreFormat, Crc32MatchesTheStandardCheckValues) {
    // No bytes at all give zero, so an empty input needs no special case in the checksum.
    EXPECT_EQ(crc32(""), 0u);
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(StoreFormat, BytesAreFixedAndLittleEndian) {
    // Files on players' disks must stay readable: this pins the layout and the checksum.
    constexpr auto expected =
        "\x54\x50\x52\x47\x01\x00\x00\x00\x0d\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x61\xfe\xff\xff"
        "\xff\x3f\x92\xcc\x07"sv;
    // The expected literal is a string_view because it contains zero bytes, at which a plain C
    // string would end. A negative value is used so that the sign has to survive as well.
    EXPECT_EQ(FileStore::serialize({{"a", -2}}), expected);
    // The reason pointer is optional: nullptr is accepted by callers that want only the result.
    auto back = FileStore::parse(expected, nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (Values{{"a", -2}}));
}

TEST(StoreFormat, ParsesWhatItWritesForAnyKeyBytes) {
    // The empty set comes first: no entries is still a valid file and must not be confused with an
    // empty one.
    for (const Values& v : {Values{}, Values{{"one", 1}}, odd_keys}) {
        std::string why;
        auto back = FileStore::parse(FileStore::serialize(v), &why);
        // Must stop the test here, since the next line reads the optional.
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(*back, v);
    }
}

TEST(StoreFormat, EveryTruncationAndEverySingleBitFlipIsRejected) {
    // Three entries, one with an empty key and one with a negative value, so the cuts and flips
    // below land in every part of the format.
    const std::string good = FileStore::serialize({{"level", 9}, {"coins", 250}, {"", -3}});
    std::string why;
    // Runs from 0 bytes to one short of the full size; the complete file is left out because it is
    // valid.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(FileStore::parse(std::string_view(good).substr(0, n), &why))
            << "first " << n << " bytes";
    for (size_t byte = 0; byte < good.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string bad = good;
            // The checksum covers only the body, so a flip there is caught by the checksum, while
            // flips in the magic, version or length have to be caught by the header checks.
            bad[byte] = char(bad[byte] ^ (1 << bit));
            EXPECT_FALSE(FileStore::parse(bad, &why)) << "byte " << byte << " bit " << bit;
        }
    }
}

// A body whose checksum is right but whose entries do not add up: what a buggy writer would make.
std::string with_body(std::string_view body) {
    // Puts magic, version, body length, body and checksum together by hand, because serialize
    // cannot produce a broken body. The "s" suffix keeps the three zero bytes of the version.
    std::string out = "TPRG\x01\x00\x00\x00"s;
    uint32_t n = uint32_t(body.size());
    // Lowest byte first: a body of 13 bytes gives 0d 00 00 00. The checksum below is written the
    // same way.
    for (int i = 0; i < 4; ++i) out.push_back(char((n >> (8 * i)) & 0xFF));
    out += body;
    uint32_t c = crc32(body);
    for (int i = 0; i < 4; ++i) out.push_back(char((c >> (8 * i)) & 0xFF));
    return out;
}

TEST(StoreFormat, MalformedBodiesWithAValidChecksumAreRejected) {
    // Length and checksum are right in each of these, so parse gets as far as reading the entries.
    // It has to check the count and key lengths against the bytes that remain before trusting
    // them.
    const std::string_view bodies[] = {
        ""sv,                                                          // no count
        "\x01\x00\x00\x00"sv,                                          // one entry, none there
        "\xff\xff\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00"sv,          // a count that would eat memory
        "\x01\x00\x00\x00\x09\x00\x00\x00\x61\x00\x00\x00\x00"sv,      // key past the end
        "\x01\x00\x00\x00\x01\x00\x00\x00\x61\x00\x00\x00\x00\x00"sv,  // a byte after the end
        "\x02\x00\x00\x00\x01\x00\x00\x00\x61\x01\x00\x00\x00"
        "\x01\x00\x00\x00\x61\x02\x00\x00\x00"sv,  // the same key twice: which value is right?
    };
    for (auto body : bodies) {
        std::string why;
        EXPECT_FALSE(FileStore::parse(with_body(body), &why)) << body.size() << " body bytes";
        // The reason proves that the entry check refused the body, not the length or checksum
        // check before it.
        EXPECT_NE(why.find("malformed"), std::string::npos) << why;
    }
}

// --- The file ---

TEST(FileStore, DefaultPathFollowsXdgThenHome) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", "/home/u", "/data/tiptoe/progress"},
        {nullptr, "/home/u", "/home/u/.local/share/tiptoe/progress"},
        {"", "/home/u", "/home/u/.local/share/tiptoe/progress"},
        {"relative/dir", "/home/u", "/home/u/.local/share/tiptoe/progress"},  // invalid by the XDG rules
    };
    // Copies the value, since later setenv calls may invalidate the pointer. The optional keeps
    // "unset" apart from "set but empty", which the environment must get back unchanged.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto put = [](const char* name, const std::optional<std::string>& v) {
        v ? ::setenv(name, v->c_str(), 1) : ::unsetenv(name);
    };
    auto old_xdg = saved("XDG_DATA_HOME"), old_home = saved("HOME");
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.xdg ? std::optional<std::string>(c.xdg) : std::nullopt);
        put("HOME", std::string(c.home));
        // EXPECT and not ASSERT: leaving the test here would skip the two lines that restore the
        // environment.
        EXPECT_EQ(FileStore::default_path(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    put("XDG_DATA_HOME", old_xdg);
    put("HOME", old_home);
}

TEST(FileStore, RoundTripsThroughMissingFoldersAndKeepsThePreviousFileAsBackup) {
    TempDir dir;
    const std::string path = dir / "made/on/demand/progress";
    log().clear();

    // Neither the file nor its three parent folders exist yet. Loading must treat that as an empty
    // store and log nothing.
    FileStore fresh(path);
    EXPECT_TRUE(fresh.load());  // nothing there: a fresh install, not an error
    EXPECT_TRUE(fresh.values().empty());
    EXPECT_TRUE(log().lines().empty()) << joined_log();

    FileStore a(path);
    for (const auto& [k, v] : odd_keys) a.set(k, v);
    // The first flush has to create the whole chain of folders.
    ASSERT_TRUE(a.flush()) << joined_log();
    EXPECT_FALSE(a.dirty());
    const std::string first = read_bytes(path);

    // The stores before this one are still alive, and b can write all the same: within one process
    // they do not shut each other out. The tests of the lock therefore use a child process.
    FileStore b(path);
    EXPECT_TRUE(b.load());
    EXPECT_EQ(b.values(), odd_keys);
    EXPECT_FALSE(b.dirty());

    // One change and one removal, so the second save differs from the first and the backup can be
    // told apart from the new file.
    b.set("level", 4);
    b.remove("");
    ASSERT_TRUE(b.flush());
    // The backup is the previous file byte for byte, not a second copy of the new values.
    EXPECT_EQ(read_bytes(path + ".bak"), first);
    const std::string second = read_bytes(path);

    // Clearing is saved like any other change: the file stays and holds an empty set, and the full
    // set moves to the backup.
    b.clear();
    ASSERT_TRUE(b.flush());
    EXPECT_EQ(read_bytes(path + ".bak"), second);
    FileStore c(path);
    EXPECT_TRUE(c.load());
    EXPECT_TRUE(c.values().empty());

    EXPECT_TRUE(log().lines().empty()) << joined_log();
    // The exact list also shows that no temporary file is left after three saves.
    EXPECT_EQ(names_in(dir / "made/on/demand"), (std::vector<std::string>{"progress", "progress.bak"}));
}

// One way to spoil a good file. `make` gets the serialized bytes and returns what is written to
// disk in their place.
struct Damage {
    const char* name;
    std::string (*make)(const std::string& good);
    const char* reason;  // expected in the log line
};

// The rows aim at different checks in parse, so each expects its own reason. Those that keep the
// magic, or a cut-off start of it, count as damaged progress; other content is treated as a
// foreign file and left alone, as a later test shows.
const Damage damages[] = {
    {"truncated to half", [](const std::string& g) { return g.substr(0, g.size() / 2); }, "truncated"},
    {"last byte lost", [](const std::string& g) { return g.substr(0, g.size() - 1); }, "truncated"},
    {"cut inside the header", [](const std::string& g) { return g.substr(0, 7); }, "truncated header"},
    {"zero length", [](const std::string&) { return std::string(); }, "empty"},
    {"wrong checksum",
     [](const std::string& g) {
         std::string b = g;
         // The good file here has 46 bytes: 12 of header, 30 of body and 4 of checksum. Index 23
         // is inside the body, so the header still passes and only the checksum fails.
         b[b.size() / 2] ^= 0x10;
         return b;
     },
     "checksum"},
    {"unknown version",
     [](const std::string& g) {
         std::string b = g;
         // The version follows the four bytes of magic, lowest byte first, so this turns version 1
         // into 2.
         b[4] = 2;
         return b;
     },
     "unknown version 2"},
    {"trailing bytes", [](const std::string& g) { return g + "x"; }, "wrong length"},
    {"garbage after the magic",
     [](const std::string&) {
         // The fixed seed gives the same garbage on every run.
         std::mt19937 rng(7);
         std::string b = "TPRG";
         for (int i = 0; i < 300; ++i) b.push_back(char(rng()));
         return b;
     },
     "unknown version"},
    {"magic cut short", [](const std::string&) { return std::string("TP"); }, "truncated header"},
    {"malformed body", [](const std::string&) { return with_body("\x05\x00\x00\x00"sv); }, "malformed"},
};

TEST(FileStore, DamagedFileIsKeptAsideAndTheBackupOrTheDefaultsAreUsed) {
    const Values saved = {{"level", 6}, {"coins", 120}};
    // Values differ from `saved` in both keys, so the result shows which file was used.
    const Values older = {{"level", 5}, {"coins", 80}};
    for (const Damage& d : damages) {
        // Every kind of damage runs twice: with a good backup, which must be used, and without
        // one, which must end in an empty store.
        for (bool with_backup : {true, false}) {
            SCOPED_TRACE(std::string(d.name) + (with_backup ? ", good backup" : ", no backup"));
            TempDir dir;
            const std::string path = dir / "progress";
            const std::string damaged = d.make(FileStore::serialize(saved));
            write_bytes(path, damaged);
            if (with_backup) write_bytes(path + ".bak", FileStore::serialize(older));

            log().clear();
            FileStore s(path);
            // Returns false even when the backup supplies every value: it reports that something
            // was wrong, not that the store is unusable.
            EXPECT_FALSE(s.load());
            EXPECT_EQ(s.values(), with_backup ? older : Values{});

            // The whole event makes one line: what was damaged, where it was kept and what is used
            // instead.
            ASSERT_EQ(log().lines().size(), 1u) << joined_log();
            const LogLine& line = log().lines()[0];
            EXPECT_EQ(line.level, LogLevel::error);
            // rfind with position 0 tests for a prefix, so the line must begin with the path and
            // the verdict.
            EXPECT_EQ(line.text.rfind("[store] " + path + ": damaged (", 0), 0u) << line.text;
            EXPECT_NE(line.text.find(d.reason), std::string::npos) << line.text;
            EXPECT_NE(line.text.find(with_backup ? "; using backup" : "; using defaults"), std::string::npos)
                << line.text;

            auto kept = names_with(dir.path(), "progress.damaged-");
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_NE(line.text.find("kept as " + kept[0]), std::string::npos) << line.text;
            // The damaged bytes are kept exactly, so whatever can be read from them is not lost.
            EXPECT_EQ(read_bytes(dir / kept[0]), damaged);
            // The file was moved, not copied, which leaves the name free for the next save.
            EXPECT_FALSE(fs::exists(path));

            if (with_backup) {
                // The recovered values are written back so two copies exist again.
                EXPECT_EQ(read_bytes(path + ".bak"), FileStore::serialize(older));
                // The recovered values exist only in the backup at this point, so the store has to
                // count as unsaved for the flush to write the main file again.
                EXPECT_TRUE(s.dirty());
                ASSERT_TRUE(s.flush());
                log().clear();
                FileStore again(path);
                EXPECT_TRUE(again.load());
                EXPECT_EQ(again.values(), older);
                EXPECT_TRUE(log().lines().empty()) << joined_log();
            } else {
                // With nothing recovered there is nothing to write, so no empty file takes the
                // place of the damaged one.
                EXPECT_FALSE(s.dirty());
            }
        }
    }
}

TEST(FileStore, MissingOrDamagedBackupIsReportedInOneLine) {
    struct Case {
        const char* name;
        bool main_damaged;  // else missing
        // When false, the backup exists but does not verify; no row is without a backup file.
        bool backup_good;
        Values expected;
        // Each part must occur somewhere in the line. They are not complete lines because the kept
        // names end in a part the test cannot predict.
        std::vector<const char*> in_line;
        size_t kept;  // files moved aside
    };
    const Values older = {{"level", 2}};
    const Case cases[] = {
        {"main missing, backup good", false, true, older, {": missing; using backup"}, 0},
        {"main missing, backup damaged",
         false,
         false,
         {},
         {": missing; backup damaged (bad checksum), kept as progress.bak.damaged-", "; using defaults"},
         1},
        {"both damaged",
         true,
         false,
         {},
         {": damaged (truncated", "kept as progress.damaged-",
          "; backup damaged (bad checksum), kept as progress.bak.damaged-", "; using defaults"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "progress";
        std::string bak = FileStore::serialize(older);
        // The last byte belongs to the stored checksum, so the body is intact and the reason is
        // exactly "bad checksum".
        if (!c.backup_good) bak[bak.size() - 1] ^= 1;
        write_bytes(path + ".bak", bak);
        // The full file has 33 bytes. The first 20 hold the 12 byte header and 8 of the 17 body
        // bytes, so the header reads well and the reason is a truncated body.
        if (c.main_damaged) write_bytes(path, FileStore::serialize({{"level", 3}}).substr(0, 20));

        log().clear();
        FileStore s(path);
        EXPECT_FALSE(s.load());
        EXPECT_EQ(s.values(), c.expected);
        // Main file and backup share a single line even when both are bad.
        ASSERT_EQ(log().lines().size(), 1u) << joined_log();
        for (const char* part : c.in_line)
            EXPECT_NE(log().lines()[0].text.find(part), std::string::npos) << log().lines()[0].text;
        EXPECT_EQ(names_with(dir.path(), ".damaged-").size(), c.kept);
        if (!c.backup_good) {
            EXPECT_EQ(read_bytes(dir / names_with(dir.path(), "bak.damaged-").at(0)), bak);
        }
    }
}

TEST(FileStore, KeptFilesNeverReplaceEachOther) {
    TempDir dir;
    const std::string path = dir / "progress";
    const std::string damaged[] = {"TPRG first garbage", "TPRG second garbage", "TPRG third garbage"};
    for (const std::string& bytes : damaged) {  // all within the same second, most likely
        // The texts begin with the magic, so they count as damaged progress and are moved aside;
        // without it they would be left in place.
        write_bytes(path, bytes);
        FileStore s(path);
        EXPECT_FALSE(s.load());
    }
    std::vector<std::string> kept_bytes;
    for (const auto& name : names_with(dir.path(), "progress.damaged-"))
        kept_bytes.push_back(read_bytes(dir / name));
    // The kept names need not sort in the order of the writes, so the contents are compared as a
    // sorted list.
    std::sort(kept_bytes.begin(), kept_bytes.end());
    EXPECT_EQ(kept_bytes, (std::vector<std::string>{"TPRG first garbage", "TPRG second garbage", "TPRG third garbage"}));
}

// --- Failed writes ---

struct Fault {
    // A fault is switched on after the store has its old file and off again before the retry. `on`
    // and `off` are plain function pointers and cannot carry state between them.
    const char* name;
    const char* store_at;  // relative to the temp dir
    bool has_old_file;     // a good file was written before the fault
    const char* reason;    // expected inside "not saved (...)"
    void (*on)(const TempDir&);
    void (*off)(const TempDir&);
};

// Holds the process's own limit between the `on` and `off` of the short-write case. It is a global
// because lambdas without captures can share nothing else, and it is valid only once `on` has run.
rlimit saved_fsize;

const Fault faults[] = {
    // Root ignores permissions, so each fault is one that stops root too.
    {"a parent folder is a file", "blocker/sub/progress", false, "create folder",
     [](const TempDir& d) { write_bytes(d / "blocker", "not a folder"); },
     [](const TempDir& d) { fs::remove(d / "blocker"); }},
    {"the path is a folder", "progress", false, "rename",
     [](const TempDir& d) {
         // A file cannot be renamed over a folder. The store in this test never calls load(), so
         // it meets the folder only when it saves; load() would have marked it as foreign.
         fs::create_directory(d / "progress");
         write_bytes(d / "progress/inside", "x");
     },
     [](const TempDir& d) { fs::remove_all(d / "progress"); }},
    // A file size limit makes the write stop part-way, as a full disk does.
    {"the write stops short", "progress", true, "write",
     [](const TempDir&) {
         ::signal(SIGXFSZ, SIG_IGN);
         ::getrlimit(RLIMIT_FSIZE, &saved_fsize);
         // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
         // without root. SIGXFSZ is ignored because it would end the process; ignored, the write
         // returns an error instead.
         rlimit small = saved_fsize;
         small.rlim_cur = 100;
         ::setrlimit(RLIMIT_FSIZE, &small);
     },
     [](const TempDir&) {
         ::setrlimit(RLIMIT_FSIZE, &saved_fsize);
         ::signal(SIGXFSZ, SIG_DFL);
     }},
};

TEST(FileStore, FailedWriteIsNotSavedLeavesTheOldFileAndIsRetried) {
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        const std::string path = dir / f.store_at;
        const std::string folder = fs::path(path).parent_path().string();
        FileStore s(path);
        std::string old_main, old_bak;
        // Two saves, because the backup exists only from the second one on.
        if (f.has_old_file) {
            s.set("level", 1);
            ASSERT_TRUE(s.flush());
            s.set("level", 2);
            ASSERT_TRUE(s.flush());
            old_main = read_bytes(path);
            old_bak = read_bytes(path + ".bak");
        }
        s.set("level", 3);
        // The key alone is 300 bytes against a limit of 100, so the write is sure to be cut short.
        s.set(std::string(300, 'k'), 1);  // larger than the size limit of the short-write case

        log().clear();
        f.on(dir);
        // While the fault is on, results are only collected. The size limit holds for the whole
        // process, and an ASSERT that returned here would leave it in force for the tests that
        // follow.
        bool saved = s.flush();
        const std::string main_after = read_bytes(path);
        const bool bak_is_file = fs::is_regular_file(path + ".bak");
        const std::string bak_after = read_bytes(path + ".bak");
        f.off(dir);
        EXPECT_FALSE(saved);
        // The changes stay pending, which is what lets the later flush save them without setting
        // them again.
        EXPECT_TRUE(s.dirty());
        ASSERT_EQ(log().lines().size(), 1u) << joined_log();
        const std::string& text = log().lines()[0].text;
        EXPECT_EQ(text.rfind("[store] " + path + ": not saved (" + f.reason, 0), 0u) << text;
        // A failed save cleans up its temporary file. Where the folder could not be created, the
        // list is empty anyway.
        EXPECT_EQ(names_with(folder, ".tmp-"), std::vector<std::string>{});
        if (f.has_old_file) {
            EXPECT_EQ(main_after, old_main);
            if (bak_is_file) {  // else the fault itself took its place
                EXPECT_EQ(bak_after, old_bak);
            }
        }

        log().clear();
        // The same store and the same values, only without the fault: one success logs the
        // recovery with the number of failures before it.
        EXPECT_TRUE(s.flush()) << joined_log();
        EXPECT_FALSE(s.dirty());
        EXPECT_EQ(joined_log(), "[store] " + path + ": saved again after 1 failed tries\n");
        log().clear();
        FileStore back(path);
        EXPECT_TRUE(back.load());
        // A second store reads what the retry wrote, including the 300 byte key.
        EXPECT_EQ(back.values(), s.values());
        EXPECT_TRUE(log().lines().empty()) << joined_log();
    }
}

// --- Obstacles in the store's places ---

// A store with two good saves behind it (level 1 in the backup, level 2 in the file).
void two_saves(const std::string& path) {
    // Local to this function, so the store and its hold on the lock are gone before the caller
    // opens another one.
    FileStore s(path);
    s.set("level", 1);
    ASSERT_TRUE(s.flush());
    s.set("level", 2);
    ASSERT_TRUE(s.flush());
}

TEST(FileStore, AFolderAtTheBackupOrTheLinkNameIsKeptAsideOnceAndTheSaveLands) {
    // A save uses both names on the way to a backup: the backup itself and the temporary name it
    // is made under.
    for (const char* obstacle : {"progress.bak", "progress.tmp-bak"}) {
        SCOPED_TRACE(obstacle);
        TempDir dir;
        const std::string path = dir / "progress";
        two_saves(path);
        // Removes the real backup in the first case. In the second nothing has that name after a
        // finished save, and remove simply returns false.
        fs::remove(dir / obstacle);
        fs::create_directory(dir / obstacle);
        write_bytes(dir / obstacle + "/inside", "someone's file");

        FileStore s(path);
        ASSERT_TRUE(s.load());
        // Cleared after the load, so the line checked below has to come from the flush.
        log().clear();
        s.set("level", 3);
        EXPECT_TRUE(s.flush()) << joined_log();
        auto kept = names_with(dir.path(), std::string(obstacle) + ".damaged-");
        ASSERT_EQ(kept.size(), 1u);
        // The folder is moved with its contents; the store does not delete what it did not make.
        EXPECT_EQ(read_bytes(dir / kept[0] + "/inside"), "someone's file");
        EXPECT_EQ(joined_log(), "[store] " + dir / obstacle + ": a folder stood in the way, kept as " + kept[0] + "\n");
        EXPECT_EQ(FileStore::parse(read_bytes(path), nullptr), (Values{{"level", 3}}));
        // The backup has moved on to level 2, so clearing the way did not cost the step that keeps
        // the previous file.
        EXPECT_EQ(FileStore::parse(read_bytes(path + ".bak"), nullptr), (Values{{"level", 2}}));

        log().clear();
        // A second save must find the way free: no new line, and still only one kept folder.
        s.set("level", 4);
        EXPECT_TRUE(s.flush());
        EXPECT_TRUE(log().lines().empty()) << joined_log();
        EXPECT_EQ(names_with(dir.path(), ".damaged-").size(), 1u);
    }
}

// What stands at a name: its type and inode, to see that it was neither moved nor replaced.
std::pair<fs::file_type, ino_t> identity(const std::string& name) {
    struct stat st;
    // lstat and not stat, so a link would be reported as itself and not as the thing it points to.
    if (::lstat(name.c_str(), &st) != 0) return {fs::file_type::not_found, 0};
    return {fs::symlink_status(name).type(), st.st_ino};
}

// A socket file, as a program listening there would leave it.
bool make_socket(const std::string& name) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", name.c_str());
    // bind is what creates the file. Closing the descriptor does not remove it, so the name stays
    // behind.
    bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
}

// A special file in any of the three places stops all saving for that store. Play continues with
// the values in memory, and the reason is logged once.
TEST(FileStore, ADeviceFifoOrSocketIsNeverReadReplacedOrMovedAndTheGamePlaysOnInMemory) {
    struct Case {
        const char* name;
        const char* at;    // where the special file stands
        // With earlier saves the test also proves that a good main file stays unchanged when only
        // the backup or the link name is blocked.
        bool saved_first;  // two good saves exist before it appears
        const char* kind;
    };
    const Case cases[] = {
        {"the file is a FIFO", "progress", false, "a FIFO"},
        {"the backup is a FIFO, no file", "progress.bak", false, "a FIFO"},
        {"the backup is a FIFO behind a good file", "progress.bak", true, "a FIFO"},
        {"the link name is a FIFO", "progress.tmp-bak", true, "a FIFO"},
        {"the file is a socket", "progress", false, "a socket"},
        {"the file is a character device", "progress", false, "a character device"},
        {"the backup is a character device", "progress.bak", true, "a character device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "progress";
        const std::string at = dir / c.at;
        if (c.saved_first) two_saves(path);
        const std::string main_before = c.saved_first ? read_bytes(path) : "";
        // Frees the name when an earlier save put a file there; mkfifo, bind and mknod all fail on
        // an existing name.
        fs::remove(at);
        bool made = std::string(c.kind) == "a FIFO"     ? ::mkfifo(at.c_str(), 0644) == 0
                    : std::string(c.kind) == "a socket" ? make_socket(at)
                                                        : ::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
        // Making a device node normally takes root, so without that right the case is announced
        // and left out, not failed.
        if (!made) {
            std::printf("[ info ] %s: cannot make %s here (%s), case left out\n", c.name, c.kind, std::strerror(errno));
            continue;
        }
        const auto before = identity(at);

        log().clear();
        FileStore s(path);  // a FIFO must not make this wait for a writer
        s.load();
        s.set("cash", 10);
        // True here means that there is no error to retry, not that anything reached the disk;
        // saving() is what tells the two apart.
        EXPECT_TRUE(s.flush());  // play goes on
        s.set("cash", 20);
        EXPECT_TRUE(s.flush());
        EXPECT_FALSE(s.saving());
        EXPECT_EQ(s.get("cash"), 20);
        // One line for the load and both flushes together, so a game that saves often does not
        // repeat the message.
        ASSERT_EQ(log().lines().size(), 1u) << joined_log();
        const std::string& line = log().lines()[0].text;
        EXPECT_EQ(line.rfind("[store] ", 0), 0u) << line;
        EXPECT_NE(line.find(std::string("not a regular file (") + c.kind + "), left as it is"), std::string::npos) << line;
        EXPECT_NE(line.find("not saved"), std::string::npos) << line;
        // Same type and same inode: the file was neither moved away nor replaced by another of its
        // kind.
        EXPECT_EQ(identity(at), before);
        EXPECT_EQ(names_with(dir.path(), ".damaged-"), std::vector<std::string>{});
        if (c.saved_first) {
            EXPECT_EQ(read_bytes(path), main_before);
            // The good main file was still read, although the store may not write.
            EXPECT_EQ(s.get("level"), 2);
        }
    }
}

// Runs `check` in a forked child (another game, as far as the lock knows); its failures come back
// as text through a pipe, empty when all held.
std::string in_another_process(const std::function<std::string()>& check) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Findings travel as text because a gtest failure recorded in the child would be lost with
        // it. The child must leave through _exit: a normal return would run the parent's copied
        // destructors and delete the TempDir still in use.
        std::string result = check();
        if (::write(fds[1], result.data(), result.size()) < 0) ::_exit(3);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    // Reads to the end before waiting, so a long report cannot fill the pipe and block the child.
    // The end comes only because the parent has closed its own write side.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A crash or a failed write gives a non-empty text, so it counts as a failure like any other
    // finding.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "the child died";
}

// Runs `check` in a child without root's right to read anything, so a permission holds; its
// result (empty when all held) comes back through a pipe.
std::string as_unprivileged(const std::function<std::string()>& check) {
    return in_another_process([&] {
        // Root ignores file permissions, so the ids are dropped first, all three, leaving no way
        // back. This happens in the child, and the parent keeps its rights for the cleanup. A user
        // who is not root needs no change.
        return ::getuid() == 0 && ::setresuid(65534, 65534, 65534) != 0 ? std::string("cannot drop root") : check();
    });
}

TEST(FileStore, ASaveThatCannotBeOpenedIsLeftWhereItIsAndNeverOverwritten) {
    for (bool with_backup : {false, true}) {
        SCOPED_TRACE(with_backup ? "a readable backup" : "no backup");
        TempDir dir;
        const std::string path = dir / "progress";
        // Written and read back before the permissions go, as the test itself may not be root.
        write_bytes(path, FileStore::serialize({{"cash", 900}}));
        if (with_backup) write_bytes(path + ".bak", FileStore::serialize({{"cash", 800}}));
        const std::string saved = read_bytes(path);
        ::chmod(path.c_str(), 0);
        // The folder is the player's: keeping the file aside would be possible, so refusing is a choice.
        ::chmod(dir.path().c_str(), 0777);
        const std::string problem = as_unprivileged([&]() -> std::string {
            log().clear();
            FileStore s(path);
            if (s.load()) return "load said all was well";
            // With a backup the older 800 is played; without one the value is absent and reads as
            // 0.
            if (s.get("cash") != (with_backup ? 800 : 0)) return "cash " + std::to_string(s.get("cash"));
            s.set("cash", 5);
            // Succeeds without writing: saving now would replace 900 with the progress of a
            // session that never saw it.
            if (!s.flush()) return "a flush failed";
            if (log().lines().size() != 1) return "log: " + joined_log();
            const std::string want = "[store] " + path + ": cannot open (Permission denied), left as it is; using " +
                                     (with_backup ? "backup" : "defaults") +
                                     "; progress is kept in memory only, not saved";
            if (log().lines()[0].text != want) return "line: " + log().lines()[0].text;
            return {};
        });
        EXPECT_EQ(problem, "");
        ::chmod(path.c_str(), 0644);
        EXPECT_EQ(read_bytes(path), saved);
        EXPECT_EQ(names_with(dir.path(), ".damaged-"), std::vector<std::string>{});
        // Just the files the test made, so neither a new backup nor a temporary file has appeared.
        EXPECT_EQ(names_in(dir.path()).size(), with_backup ? 2u : 1u);
    }
}

// --- Killed writers ---

// The n-th value set of the writer: every key follows from n, and the key count varies so the
// file length changes between writes. n = 0 is the fresh install.
Values value_set(int32_t n) {
    // An empty store reads "n" as 0, so a fresh install passes the same check as any later set.
    if (n == 0) return {};
    // For n = 9 the set is n 9, n_times_3 27 and minus_n -9, and since 9 % 7 is 2 also extra0 9
    // and extra1 10. Values mixed from two saves cannot match any single n.
    Values v = {{"n", n}, {"n_times_3", n * 3}, {"minus_n", -n}};
    for (int k = 0; k < n % 7; ++k) v["extra" + std::to_string(k)] = n + k;
    return v;
}

// Body of the child that gets killed. It reports the n it loaded, then each further n once its
// flush has returned; -1 means that the loaded values match no set, -2 that a save failed. It also
// asks to be killed when its parent dies, so an aborted test leaves no writer running.
[[noreturn]] void run_writer(const std::string& path, int report_fd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto report = [&](int32_t n) {
        // Four bytes go into a pipe in one piece, so a kill leaves a whole number or none.
        if (::write(report_fd, &n, sizeof n) != sizeof n) ::_exit(3);
    };
    FileStore s(path);
    s.load();
    int32_t n = s.get("n");
    if (s.values() != value_set(n)) {
        report(-1);
        ::_exit(1);
    }
    report(n);
    // The bound only keeps the loop finite; the kill is expected long before it is reached.
    for (int round = 0; round < 1000000; ++round) {
        ++n;
        // Needed because the number of extra keys falls back to none at every multiple of 7, and
        // old ones would otherwise stay in the set.
        s.clear();
        for (const auto& [k, v] : value_set(n)) s.set(k, v);
        if (!s.flush()) {
            report(-2);
            ::_exit(1);
        }
        // Comes after the flush, so a kill between the two leaves a saved set that was never
        // reported.
        report(n);
    }
    ::_exit(0);
}

// --- One writer ---

TEST(FileStore, ASecondGameOnTheSameStorePlaysWhatItReadsButWritesNothingAndLeavesTheFirstsTemps) {
    TempDir dir;
    const std::string path = dir / "progress";
    // Held by pointer so that the test can end the first game, and release its lock, in the middle
    // of the test.
    auto first = std::make_unique<FileStore>(path);
    ASSERT_TRUE(first->load());
    first->set("cash", 150);
    ASSERT_TRUE(first->flush());
    EXPECT_TRUE(first->writer());
    EXPECT_EQ(first->notice(), "");
    // The first game is part-way through a save.
    const std::string its_temp = path + ".tmp-Ab12Cd";
    write_bytes(its_temp, "half a save");
    const std::string saved = read_bytes(path);

    // Runs in a child because stores in one process do not lock each other out. The child builds
    // its findings as text, and an empty text means that all held.
    EXPECT_EQ(in_another_process([&] {
                  std::string failed;
                  log().clear();
                  FileStore second(path);
                  second.load();
                  if (second.writer()) failed += "the second game took the lock; ";
                  if (second.get("cash") != 150) failed += "it did not read the first's progress; ";
                  if (second.notice() != "Tiptoe is already open: progress from this window is not saved")
                      failed += "notice '" + second.notice() + "'; ";
                  if (log().lines().size() != 1 || log().lines()[0].text.find("another game holds it") == std::string::npos)
                      failed += "log: " + joined_log();
                  second.set("cash", 5);
                  second.set("Character2", 1);
                  // Changes are accepted and the flush reports success, although the file must
                  // stay as it was.
                  if (!second.flush()) failed += "its flush failed instead of playing on; ";
                  return failed;
              }),
              "");
    EXPECT_EQ(read_bytes(path), saved) << "the second game wrote";
    EXPECT_TRUE(fs::exists(its_temp)) << "the second game removed the first's temp";
    // The first game can still save after the second has come and gone, so the visitor did not
    // disturb its lock.
    first->set("cash", 300);
    ASSERT_TRUE(first->flush());

    // Once the first game is gone the next one writes, and the temp is stale.
    first.reset();
    EXPECT_EQ(in_another_process([&] {
                  FileStore third(path);
                  third.load();
                  if (!third.writer()) return std::string("the lock was not released");
                  if (third.get("cash") != 300) return std::string("the first's last save is lost");
                  third.set("cash", 310);
                  return third.flush() ? std::string() : std::string("not saved");
              }),
              "");
    // Only a store that holds the lock may remove temporary files, as then no other writer can
    // still be using them.
    EXPECT_FALSE(fs::exists(its_temp));
    // Opened after the child has ended, to see its save from a third process's point of view on
    // disk.
    FileStore check(path);
    check.load();
    EXPECT_EQ(check.get("cash"), 310);
}

// Content without the progress magic is taken for somebody else's file, perhaps from a mistyped
// path. Unlike damaged progress it is not moved aside, and no backup is made next to it.
TEST(FileStore, AFolderOrAFileThatIsNotAProgressFileIsLeftAloneAndNothingIsWritten) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        const char* why;
    };
    const Case cases[] = {
        {"a folder",
         [](const std::string& p) {
             fs::create_directory(p);
             write_bytes(p + "/holiday.mp4", "frames");
         },
         "a folder, not a progress file"},
        {"a script", [](const std::string& p) { write_bytes(p, "scene 02_Levels_Menu\nframes 2\n"); }, "not a progress file"},
        {"a page", [](const std::string& p) { write_bytes(p, "<html><body>hello</body></html>"); }, "not a progress file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "x.sim";
        c.make(path);
        // A folder cannot be read as a file, so the file inside it is compared instead.
        const std::string before = fs::is_directory(path) ? read_bytes(path + "/holiday.mp4") : read_bytes(path);
        log().clear();
        FileStore s(path);
        EXPECT_FALSE(s.load());
        // Tells a foreign file apart from damage, for which load() also returns false.
        EXPECT_TRUE(s.foreign());
        ASSERT_EQ(log().lines().size(), 1u) << joined_log();
        EXPECT_NE(log().lines()[0].text.find(std::string(c.why) + ", left as it is"), std::string::npos)
            << log().lines()[0].text;
        s.set("cash", 10);
        EXPECT_TRUE(s.flush());  // play goes on in memory
        EXPECT_EQ(fs::is_directory(path) ? read_bytes(path + "/holiday.mp4") : read_bytes(path), before);
        EXPECT_EQ(names_with(dir.path(), ".damaged-"), std::vector<std::string>{});
        EXPECT_EQ(names_with(dir.path(), ".bak"), std::vector<std::string>{});
    }
}

TEST(FileStore, ALinkedSaveIsWrittenThroughToItsTargetAndStaysALink) {
    TempDir dir;
    fs::create_directories(dir / "synced");
    // A chain: progress -> relative link -> the synced file, which does not exist yet.
    fs::create_symlink("synced/progress", dir / "hop");
    // The outer link is absolute and the inner one relative, so the store has to resolve the inner
    // one against the folder that holds it.
    fs::create_symlink(dir / "hop", dir / "progress");
    {
        FileStore s(dir / "progress");
        // A link to a file that does not exist yet is a fresh install, not an error.
        EXPECT_TRUE(s.load());
        // The store works on the resolved path. A rename onto the link's own name would replace
        // the link with a plain file.
        EXPECT_EQ(s.path(), dir / "synced/progress");
        s.set("cash", 1);
        ASSERT_TRUE(s.flush());
        s.set("cash", 2);
        ASSERT_TRUE(s.flush());
    }
    EXPECT_TRUE(fs::is_symlink(dir / "progress"));
    EXPECT_TRUE(fs::is_symlink(dir / "hop"));
    // Backup and temporary files belong beside the target, so the folder of the link gains nothing
    // but the lists checked here stay complete.
    EXPECT_EQ(names_in(dir / "synced"), (std::vector<std::string>{"progress", "progress.bak"}));
    FileStore again(dir / "progress");
    EXPECT_TRUE(again.load());
    EXPECT_EQ(again.get("cash"), 2);
}

TEST(FileStore, WriterKilledAtAnyMomentLeavesTheLastOrTheNextValueSet) {
    // The number of kills and the seed can be set from outside, for a longer run or to repeat the
    // delays of a failed one. The seed fixes the delays but not where in a write a kill lands.
    const char* env = std::getenv("TIPTOE_KILL_ITERATIONS");
    const int iterations = env ? std::atoi(env) : 200;
    const char* seed_env = std::getenv("TIPTOE_KILL_SEED");
    const unsigned seed = seed_env ? unsigned(std::strtoul(seed_env, nullptr, 10)) : 20240611u;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    TempDir dir;
    // Kill moments spread over a few writes of this disk, however fast its fsync is.
    int64_t write_us = 0;
    {
        // Timed in a folder of its own, removed afterwards, because the main loop checks every
        // name left in the temp folder.
        FileStore w(dir / "timing/progress");
        auto start = std::chrono::steady_clock::now();
        for (int32_t n = 1; n <= 5; ++n) {
            for (const auto& [k, v] : value_set(n)) w.set(k, v);
            ASSERT_TRUE(w.flush());
        }
        write_us =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                .count() /
            5;
        fs::remove_all(dir / "timing");
    }
    // A loaded machine may not run the writer at all before the kill: the range then widens, and
    // narrows again once kills land many writes in, so they keep landing among the writes.
    const int64_t base_delay_us = std::max<int64_t>(500, 4 * write_us);
    int64_t max_delay_us = base_delay_us;

    const std::string path = dir / "progress";
    // The n found after the last kill, which the next writer must load. Each pass thus builds on
    // what the one before left on disk.
    int32_t seen = 0;
    int landed_after_rename = 0;
    for (int i = 0; i < iterations; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            run_writer(path, fds[1]);
        }
        ::close(fds[1]);
        int32_t started = -3;
        // Waits until the writer has loaded, so the delay below counts from its first save and not
        // from the fork. A writer that died early gives a short read and fails here.
        ASSERT_EQ(::read(fds[0], &started, sizeof started), ssize_t(sizeof started));
        ASSERT_EQ(started, seen) << "the writer loaded a different value set";
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, max_delay_us)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A normal exit means that the writer gave up with one of its own error codes.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        int32_t completed = started, r;
        // Reports written before the kill are still in the pipe. The loop ends because the last
        // write end is closed: the child is dead and the parent has closed its own.
        while (::read(fds[0], &r, sizeof r) == ssize_t(sizeof r)) {
            ASSERT_GE(r, 0) << "the writer failed to save";
            completed = r;
        }
        ::close(fds[0]);

        log().clear();
        // Lives for one pass only, so its lock is released before the next writer is forked.
        FileStore s(path);
        s.load();
        EXPECT_EQ(log().count("damaged"), 0) << joined_log();
        const int32_t n = s.get("n");
        ASSERT_EQ(s.values(), value_set(n)) << "a mixed value set";
        // If 7 was the last report, 7 and 8 are both right: the kill may fall after the rename and
        // before the report. A 6 would be a lost save, and 9 cannot have been started.
        ASSERT_TRUE(n == completed || n == completed + 1) << n << " after " << completed << " completed";
        if (n == completed + 1) ++landed_after_rename;
        // No new save landed, so the range doubles, up to 200 ms. More than 8 saves landing halves
        // it again, but never below the starting range.
        if (n == started)
            max_delay_us = std::min<int64_t>(2 * max_delay_us, 200000);
        else if (n - started > 8)
            max_delay_us = std::max(base_delay_us, max_delay_us / 2);

        const std::string bak = read_bytes(path + ".bak");
        // No backup exists until the second save, and read_bytes then gives an empty string.
        if (!bak.empty()) {
            auto b = FileStore::parse(bak, nullptr);
            ASSERT_TRUE(b) << "the backup does not verify";
            // The backup may hold the empty set, which has no "n" and stands for set 0.
            const int32_t bn = b->count("n") ? b->at("n") : 0;
            ASSERT_EQ(*b, value_set(bn));
            ASSERT_LE(bn, n);  // equal when killed between keeping the backup and the rename
        }
        // Checked after the load above, which has to have removed any temporary file of the killed
        // writer.
        for (const auto& name : names_in(dir.path()))
            ASSERT_TRUE(name == "progress" || name == "progress.bak") << name << " left behind";
        seen = n;
    }
    std::printf(
        "[ info ] %d kills, %d value sets written (%lld us each), %d kills between the rename and its "
        "report\n",
        iterations, seen, static_cast<long long>(write_us), landed_after_rename);
    // Without this the test would pass even if no save ever finished, as the empty set is valid
    // too. With 200 kills more than 100 sets must have been written.
    EXPECT_GT(seen, iterations / 2) << "the writer hardly ever got a write done";
}

}  // namespace
}  // namespace plat

// The executable as a shell starts it: a reader that goes away, a file-size limit, a relative HOME.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Ran {
    int status = 0;      // as waitpid gives it
    std::string output;  // stdout and stderr together
};

// Runs the game with `args`; `before_exec` runs in the child. The signals the game must handle
// itself start at their defaults, whatever this test was started with.
Ran run_game(
    const std::vector<std::string>& args, const std::function<void()>& before_exec = [] {},
    bool output_reader_gone = false) {
    int out[2], dead[2];
    if (pipe(out) != 0 || pipe(dead) != 0) return {-1, "pipe failed"};
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        std::signal(SIGXFSZ, SIG_DFL);
        close(out[0]);
        close(dead[0]);  // stdout's pipe then has no reader at all: the first write fails
        dup2(output_reader_gone ? dead[1] : out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        before_exec();
        std::vector<char*> argv{const_cast<char*>(TIPTOE_EXE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(TIPTOE_EXE, argv.data());
        _exit(127);
    }
    close(out[1]);
    close(dead[0]);
    close(dead[1]);
    Ran r;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) r.output.append(buf, size_t(n));
    close(out[0]);
    waitpid(pid, &r.status, 0);
    return r;
}

std::string how_it_ended(const Ran& r) {
    if (WIFSIGNALED(r.status)) return "killed by signal " + std::to_string(WTERMSIG(r.status));
    return "exit " + std::to_string(WEXITSTATUS(r.status));
}

class GameProcess : public ::testing::Test {
protected:
    GameProcess() {
        dir_ = fs::path(testing::TempDir()) / ("tiptoe_process_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~GameProcess() override { fs::remove_all(dir_); }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        return names;
    }
    fs::path dir_;
};

TEST_F(GameProcess, AReaderThatGoesAwayIsReportedAndTheGamePlaysToItsEnd) {
    const Ran r = run_game(
        {"--headless", "--frames", "30", "--store", (dir_ / "progress").string()}, [] {}, true);
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << how_it_ended(r) << "\n" << r.output;
    EXPECT_NE(r.output.find("tiptoe: cannot write the output (Broken pipe); the game plays on"),
              std::string::npos)
        << r.output;
}

TEST_F(GameProcess, ASaveOverTheFileSizeLimitIsReportedAndLeavesNoTemporaryFile) {
    const Ran r = run_game(
        {"sim", TIPTOE_SOURCE_DIR "/tests/cli/save_over_limit.sim", "--store", (dir_ / "progress").string()},
        [] {
            const rlimit limit{8, 8};  // bytes: less than any save
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << how_it_ended(r) << "\n" << r.output;
    for (const std::string& name : files()) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

TEST_F(GameProcess, ARelativeHomeKeepsProgressInMemoryAndSaysSo) {
    const fs::path cwd = dir_;
    const Ran r = run_game({"--headless", "--frames", "5"}, [cwd] {
        setenv("HOME", "not/absolute", 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        if (chdir(cwd.c_str()) != 0) _exit(126);
    });
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << how_it_ended(r) << "\n" << r.output;
    EXPECT_NE(
        r.output.find("error: [store] HOME is not an absolute path ('not/absolute'): progress is kept in "
                      "memory only, not saved"),
        std::string::npos)
        << r.output;
    EXPECT_TRUE(files().empty()) << "the game wrote below the folder it was started in: " << files().front();
}

TEST_F(GameProcess, HeadlessPlayHonoursItsLimitsWithOrWithoutADisplay) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--frames", "7"}, "after 7 frames"},  // no display: the window's play goes headless
        {{"--seconds", "0.25"}, "after 15 frames"},
        {{"--headless", "--seconds", "1", "--frames", "20"}, "after 20 frames"},
        {{"--headless"}, "after 180 frames"},
    };
    for (const auto& [args, says] : cases) {
        std::vector<std::string> line = args;
        line.insert(line.end(), {"--store", (dir_ / "progress").string()});
        const Ran r = run_game(line, [] {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        });
        EXPECT_NE(r.output.find(says), std::string::npos) << args.front() << "\n" << r.output;
    }
}

TEST_F(GameProcess, AStoreMessageShowsTerminalCodesFromItsPathEscaped) {
    const std::string store = (dir_ / "p\x1b[2J\x1b]0;owned\x07").string();
    ASSERT_EQ(mkfifo(store.c_str(), 0600), 0);
    const Ran r = run_game({"--headless", "--frames", "1", "--store", store});
    EXPECT_NE(r.output.find("p\\x1b[2J\\x1b]0;owned\\x07: not a regular file (a FIFO)"), std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << r.output;
}

// A store named on the command line where someone's folder or script stands is refused in one
// line, and what stands there is left exactly as it was.
TEST_F(GameProcess, AStoreAtAFolderOrAScriptIsRefusedAndLeftAsItIs) {
    fs::create_directories(dir_ / "Videos");
    {
        std::FILE* f = std::fopen((dir_ / "Videos" / "holiday.mp4").c_str(), "w");
        std::fputs("frames", f);
        std::fclose(f);
        f = std::fopen((dir_ / "x.sim").c_str(), "w");
        std::fputs("scene 02_Levels_Menu\n", f);
        std::fclose(f);
    }
    const std::vector<std::string> before = files();
    for (const char* name : {"Videos", "x.sim"}) {
        for (const char* mode : {"--headless", "sim"}) {
            std::vector<std::string> args = std::string(mode) == "sim"
                                                ? std::vector<std::string>{"sim", (dir_ / "x.sim").string()}
                                                : std::vector<std::string>{"--headless", "--frames", "2"};
            args.push_back("--store");
            args.push_back((dir_ / name).string());
            const Ran r = run_game(args);
            EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 2) << name << " " << how_it_ended(r) << "\n" << r.output;
            EXPECT_NE(r.output.find("tiptoe: --store " + (dir_ / name).string() + ": "), std::string::npos) << r.output;
            EXPECT_NE(r.output.find(", left as it is\n"), std::string::npos) << r.output;
            EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        }
    }
    EXPECT_EQ(files(), before);
}

// Two games on one save: the second plays what the first saved but writes nothing, however long it
// runs; the first's save stands.
TEST_F(GameProcess, ASecondGameOnTheSameSaveWritesNothing) {
    const std::string store = (dir_ / "progress").string();
    int hold[2];
    ASSERT_EQ(pipe(hold), 0);
    // The first game: a long headless run, held open until this test has run the second.
    const pid_t first = fork();
    if (first == 0) {
        close(hold[1]);
        const int devnull = ::open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(hold[0], STDIN_FILENO);
        execl(TIPTOE_EXE, TIPTOE_EXE, "--headless", "--frames", "10000000", "--store", store.c_str(), nullptr);
        _exit(127);
    }
    close(hold[0]);
    // Looked at without taking it (F_GETLK), so the first game is never locked out by the test.
    bool held_by_first = false;
    for (int i = 0; i < 3000 && !held_by_first; ++i) {
        const int fd = ::open((store + ".lock").c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            struct flock probe {};
            probe.l_type = F_WRLCK;
            probe.l_whence = SEEK_SET;
            held_by_first = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK && probe.l_pid == first;
            ::close(fd);
        }
        if (!held_by_first) usleep(10000);
    }
    ASSERT_TRUE(held_by_first) << "the first game never took its lock";
    const Ran second = run_game({"--headless", "--frames", "2", "--store", store});
    EXPECT_NE(second.output.find("[store] " + store + ": another game holds it, so progress from this one is not saved"),
              std::string::npos)
        << second.output;
    EXPECT_TRUE(WIFEXITED(second.status) && WEXITSTATUS(second.status) == 0) << how_it_ended(second);
    EXPECT_FALSE(fs::exists(store)) << "the second game wrote the save";
    kill(first, SIGINT);
    int status = 0;
    waitpid(first, &status, 0);
    close(hold[1]);
    // With the first gone, the next game writes again.
    const Ran third = run_game({"--headless", "--frames", "2", "--store", store});
    EXPECT_EQ(third.output.find("another game holds it"), std::string::npos) << third.output;
}

}  // namespace

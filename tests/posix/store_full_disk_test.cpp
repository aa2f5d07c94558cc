// A full disk under the engine's progress file: every flush while it is full is "not saved",
// retried once a second, and the file on disk stays the last complete save until space returns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/engine.h"
#include "platform/log.h"
#include "backend/posix/store_file.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A small tmpfs of our own; needs the right to mount, which a private mount namespace gives root.
bool mount_small_tmpfs(const std::string& dir, const char* options) {
    static const bool private_mounts = [] {
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return private_mounts && ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
}

// Takes what is left of the disk with one file; nothing is left when a write fails for space.
void fill_space(const std::string& dir) {
    int fd = ::open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    static const char block[4096] = {};
    for (size_t n = sizeof block; n > 0;) {
        if (::write(fd, block, n) < 0) {
            ASSERT_EQ(errno, ENOSPC);
            n /= 2;
        }
    }
    ::close(fd);
}

void fill_inodes(const std::string& dir) {
    for (int i = 0;; ++i) {
        int fd = ::open((dir + "/filler" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            ASSERT_EQ(errno, ENOSPC);
            return;
        }
        ::close(fd);
    }
}

void free_fillers(const std::string& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("filler", 0) == 0) fs::remove(e.path());
}

rlimit saved_fsize;

struct Disk {
    const char* name;
    const char* mount_options;  // nullptr: no mount, the file size limit stands in for a full disk
    const char* reason;         // inside "not saved (...)"
    std::function<void(const std::string&)> fill;
    std::function<void(const std::string&)> free;
};

const Disk disks[] = {
    {"tmpfs out of space", "size=64k,nr_inodes=64", "write: No space left on device", fill_space, free_fillers},
    {"tmpfs out of files", "size=1m,nr_inodes=8", "create temporary file: No space left on device", fill_inodes,
     free_fillers},
    {"file size limit", nullptr, "write: File too large",
     [](const std::string&) {
         ::signal(SIGXFSZ, SIG_IGN);
         ::getrlimit(RLIMIT_FSIZE, &saved_fsize);
         rlimit small = saved_fsize;
         small.rlim_cur = 40;  // below any save here
         ::setrlimit(RLIMIT_FSIZE, &small);
     },
     [](const std::string&) {
         ::setrlimit(RLIMIT_FSIZE, &saved_fsize);
         ::signal(SIGXFSZ, SIG_DFL);
     }},
};

TEST(StoreFullDisk, SavesAreRetriedOnceASecondAndTheFileStaysTheLastGoodOne) {
    for (const Disk& disk : disks) {
        SCOPED_TRACE(disk.name);
        char pattern[] = "/tmp/tiptoe-full-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        const std::string dir = pattern;
        if (disk.mount_options && !mount_small_tmpfs(dir, disk.mount_options)) {
            std::printf("[ info ] %s: cannot mount a tmpfs here (%s), case left out\n", disk.name, std::strerror(errno));
            fs::remove_all(dir);
            continue;
        }
        const std::string path = dir + "/progress";
        {
            log().clear();
            Engine eng;
            auto owned = std::make_unique<FileStore>(path);
            ASSERT_TRUE(owned->load());
            eng.set_store(std::move(owned));
            eng.open_empty_scene();
            const double dt = 1.0 / 64.0;

            eng.store().set("Level", 2);
            eng.store().set("cash", 450);
            eng.frame(dt);
            const std::string saved = read_bytes(path);
            ASSERT_EQ(FileStore::parse(saved, nullptr), eng.store().values());
            eng.store().set("cash", 500);  // a second save, so there is a backup too
            eng.frame(dt);
            const std::string good = read_bytes(path), good_bak = read_bytes(path + ".bak");
            ASSERT_EQ(good_bak, saved);

            // Five seconds on a full disk, a change every frame.
            disk.fill(dir);
            int frames_with_other_bytes = 0, frames_with_temp_files = 0;
            for (int i = 0; i < 320; ++i) {
                eng.store().set("n", i);
                eng.frame(dt);
                if (read_bytes(path) != good || read_bytes(path + ".bak") != good_bak) ++frames_with_other_bytes;
                for (const auto& e : fs::directory_iterator(dir))
                    if (e.path().filename().string().find(".tmp-") != std::string::npos) ++frames_with_temp_files;
            }
            const bool still_dirty = eng.store().dirty();
            EXPECT_EQ(frames_with_other_bytes, 0);
            EXPECT_EQ(frames_with_temp_files, 0);
            EXPECT_TRUE(still_dirty);
            // The first failure is reported at once; the tries after it are not.
            ASSERT_EQ(log().lines().size(), 1u) << log().lines().back().text;
            EXPECT_EQ(log().lines()[0].level, LogLevel::error);
            EXPECT_EQ(log().lines()[0].text, "[store] " + path + ": not saved (" + disk.reason + ")");

            // A minute more: one more report, counting the tries, once a second, not every frame.
            for (int i = 0; i < 240; ++i) {
                eng.store().set("n", 320 + i);
                eng.frame(0.25);
            }
            eng.store().set("n", 319);
            disk.free(dir);
            ASSERT_EQ(log().lines().size(), 2u) << log().lines().back().text;
            const std::string still = "[store] " + path + ": still not saved (" + disk.reason + "), ";
            const std::string& report = log().lines()[1].text;
            ASSERT_EQ(report.rfind(still, 0), 0u) << report;
            const int tries = std::atoi(report.c_str() + still.size());
            EXPECT_GE(tries, 58) << report;
            EXPECT_LE(tries, 61) << report;
            EXPECT_EQ(report.substr(report.size() - 28), " tries since the last report");

            // Space again: the next try, within the second, saves the latest values and says so.
            log().clear();
            for (int i = 0; i < 64 && eng.store().dirty(); ++i) eng.frame(dt);
            EXPECT_FALSE(eng.store().dirty());
            ASSERT_EQ(log().lines().size(), 1u);
            EXPECT_EQ(log().lines()[0].text.rfind("[store] " + path + ": saved again after ", 0), 0u)
                << log().lines()[0].text;
            EXPECT_EQ(FileStore::parse(read_bytes(path), nullptr), eng.store().values());
            EXPECT_EQ(eng.store().get("n"), 319);
            EXPECT_EQ(read_bytes(path + ".bak"), good);
        }
        log().clear();
        FileStore again(path);
        EXPECT_TRUE(again.load());
        EXPECT_EQ(again.get("n"), 319);
        EXPECT_EQ(again.get("cash"), 500);
        EXPECT_TRUE(log().lines().empty());

        if (disk.mount_options) ::umount2(dir.c_str(), MNT_DETACH);
        fs::remove_all(dir);
    }
}

}  // namespace
}  // namespace plat

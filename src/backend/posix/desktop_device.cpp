/*
 * Opens links by starting xdg-open as a child process, and holds the latest failure until it is
 * asked for. open_link checks the address with is_web_link and passes it to spawn_; a refusal, a
 * failed start or a non-zero exit status each put the link's code in failed_. take_link_failure
 * empties that slot, so a second failure before it is called replaces the first.
 */
#include "backend/posix/desktop_device.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/log.h"

#if !defined(__EMSCRIPTEN__)
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace plat {

int spawn_detached(const std::vector<std::string>& argv, ExitFn exited) {
#if defined(__EMSCRIPTEN__)
    return ENOSYS;
#else
    if (argv.empty()) return EINVAL;
    std::vector<char*> args;
    // The pointers borrow argv's strings, which outlive the posix_spawnp call below.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) return rc;
    // Reaped in the background so no zombie is left, however long the opener runs.
    std::thread([pid, exited = std::move(exited)] {
        int status = 0;
        pid_t got = 0;
        while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        // An exit code of 3 arrives as 3; a failed waitpid gives -1, as death by a signal does.
        if (exited) exited(got == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }).detach();
    return 0;
#endif
}

bool is_web_link(const std::string& url) {
    std::string lower;
    for (char ch : url.substr(0, 8)) lower += char(std::tolower(static_cast<unsigned char>(ch)));
    size_t host_at;
    if (lower.rfind("https://", 0) == 0) host_at = 8;
    else if (lower.rfind("http://", 0) == 0) host_at = 7;
    else return false;
    if (host_at >= url.size() || url[host_at] == '/') return false;
    for (char ch : url) {
        // Unsigned, so that UTF-8 bytes above 0x7f do not turn negative and count as control
        // characters.
        auto u = static_cast<unsigned char>(ch);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

const std::string& DesktopDevice::url_of(Link link) const {
    switch (link) {
        case Link::store_page: return settings_.store_page_url;
        case Link::privacy_menus: return settings_.privacy_menus_url;
        case Link::privacy_pet: return settings_.privacy_pet_url;
    }
    static const std::string none;
    return none;
}

void DesktopDevice::vibrate() {
    // No motor on a computer; a note on the console shows it happened, outside the game's log.
    ++vibrations_;
    std::fprintf(stderr, "[device] vibrate\n");
}

namespace {
// A refused link is shown as text, never as more log lines.
std::string printable(const std::string& s) {
    std::string out;
    for (char ch : s) {
        auto u = static_cast<unsigned char>(ch);
        out += (u < 0x20 || u == 0x7f) ? '?' : ch;
    }
    return out;
}
}  // namespace

void DesktopDevice::open_link(Link link) {
    const std::string& url = url_of(link);
    if (!is_web_link(url)) {
        log_error("[device] open_link: refused '" + printable(url) + "': only http and https links open");
        failed_->store(int(link) + 1);
        return;
    }
    // The callback owns a share of the slot, so an opener that ends after this device is destroyed
    // still has somewhere to write.
    auto failed = failed_;
    const int code = int(link) + 1;
    ExitFn exited = [failed, code](int status) {
        if (status != 0) failed->store(code);
    };
    if (int rc = spawn_({"xdg-open", url}, std::move(exited)); rc != 0) {
        log_error("[device] open_link: cannot start xdg-open: " + std::string(std::strerror(rc)));
        failed_->store(code);
    }
}

std::optional<Link> DesktopDevice::take_link_failure() {
    // Read and cleared in one step, so a failure stored by a waiting thread meanwhile is not lost.
    const int code = failed_->exchange(0);
    if (code == 0) return std::nullopt;
    return Link(code - 1);
}

void DesktopDevice::quit() {
    if (quit_requested_) return;
    // Set before the callback, so a quit() made from inside on_quit returns at once.
    quit_requested_ = true;
    if (on_quit) on_quit();
}

}  // namespace plat

/*
 * Reads settings from a text file over the built-in defaults. load_file checks the file and reads
 * it whole into memory before parse sees any of it, so a refused file changes no field. parse then
 * assigns line by line, keeping a field's earlier value where its line is bad; when a key repeats,
 * the last good line wins. Problems are logged and folded into one bool result, so false can still
 * mean that some lines were applied.
 */
#include "platform/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/home.h"
#include "platform/log.h"

namespace plat {

namespace {
// Stripping '\r' lets files with CRLF line ends parse; a blank string gives an empty one.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
bool plausible_url(const std::string& v) { return v.rfind("https://", 0) == 0 || v.rfind("http://", 0) == 0; }
// Seconds as a plain decimal number from 0 to a day; anything else (a unit, "nan", "1e9") is refused.
bool parse_seconds(const std::string& v, float& out) {
    // This keeps signs, exponents and hex from strtod. "1.2.3" gets through, but strtod stops at
    // the second dot, so *end is not '\0' and it is refused. `out` is written only on success.
    if (v.empty() || v.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    if (*end != '\0' || !std::isfinite(d) || d > 86400) return false;
    out = float(d);
    return true;
}
}  // namespace

std::string Settings::default_path(std::string* why) {
    std::string base = home_based_path("XDG_CONFIG_HOME", ".config", why);
    // An empty base is passed on as it is; appending to it would give a path at the filesystem
    // root.
    return base.empty() ? base : base + "/tiptoe/settings";
}

bool Settings::load_file(const std::string& path) {
    // Looked at before it is read: a FIFO would wait for a writer, a device could be endless.
    auto refuse = [&](const std::string& what) {
        log_error("[settings] " + path + ": " + what + ", the defaults are used");
        return false;
    };
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return true;  // no file: the built-in defaults
    if (!S_ISREG(st.st_mode)) return refuse("not a regular file");
    if (st.st_size > off_t(kMaxFileBytes)) return refuse("larger than " + std::to_string(kMaxFileBytes / 1024) + " KB");
    // O_NONBLOCK keeps open from hanging if a FIFO has taken the path since stat.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return refuse(std::string("cannot open (") + std::strerror(errno) + ")");
    std::string text;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);  // swapped since the look
    char buf[4096];
    while (ok) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Zero is end of file and a success; a negative count is a read error.
            ok = n == 0;
            break;
        }
        text.append(buf, size_t(n));
        if (text.size() > kMaxFileBytes) ok = false;  // it grew since the look
    }
    ::close(fd);
    if (!ok) return refuse("could not be read whole");
    return parse(text, path);
}

bool Settings::parse(const std::string& text, const std::string& source_name) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool ok = true;
    auto bad = [&](const std::string& what) {
        log_error("[settings] " + source_name + ":" + std::to_string(number) + ": " + what);
        ok = false;
    };
    while (std::getline(in, line)) {
        ++number;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        // Only the first '=' splits the line, so a link may hold more, as in "?id=a".
        size_t eq = t.find('=');
        if (eq == std::string::npos) {
            bad("expected 'key = value'");
            continue;
        }
        std::string key = trim(t.substr(0, eq));
        std::string value = trim(t.substr(eq + 1));
        float* seconds = nullptr;
        if (key == "interstitial_min_gap") seconds = &interstitial_min_gap;
        else if (key == "interstitial_first_after") seconds = &interstitial_first_after;
        if (seconds) {
            if (!parse_seconds(value, *seconds))
                bad("'" + key + "' expects seconds from 0 to 86400, not '" + value + "'");
            continue;
        }
        std::string* target = nullptr;
        bool is_url = true;
        if (key == "store_page_url") target = &store_page_url;
        else if (key == "privacy_menus_url") target = &privacy_menus_url;
        else if (key == "privacy_pet_url") target = &privacy_pet_url;
        else if (key == "ad_unit_id") target = &ad_unit_id, is_url = false;
        if (!target) {
            bad("unknown key '" + key + "'");
            continue;
        }
        // An empty value is refused, so a line cannot blank out a default.
        if (value.empty() || (is_url && !plausible_url(value))) {
            bad("'" + key + "' expects " + std::string(is_url ? "an http(s) link" : "a value"));
            continue;
        }
        *target = value;
    }
    return ok;
}

}  // namespace plat

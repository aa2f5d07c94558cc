#include "platform/settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/home.h"
#include "platform/log.h"

namespace plat {

namespace {
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
bool plausible_url(const std::string& v) { return v.rfind("https://", 0) == 0 || v.rfind("http://", 0) == 0; }
}  // namespace

std::string Settings::default_path(std::string* why) {
    std::string base = home_based_path("XDG_CONFIG_HOME", ".config", why);
    return base.empty() ? base : base + "/tiptoe/settings";
}

bool Settings::load_file(const std::string& path) {
    std::ifstream in(path);
    if (!in) return true;  // no file: the built-in defaults
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path);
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
        size_t eq = t.find('=');
        if (eq == std::string::npos) {
            bad("expected 'key = value'");
            continue;
        }
        std::string key = trim(t.substr(0, eq));
        std::string value = trim(t.substr(eq + 1));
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
        if (value.empty() || (is_url && !plausible_url(value))) {
            bad("'" + key + "' expects " + std::string(is_url ? "an http(s) link" : "a value"));
            continue;
        }
        *target = value;
    }
    return ok;
}

}  // namespace plat

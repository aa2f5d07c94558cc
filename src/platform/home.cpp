/*
 * Takes the folder for the player's files from the environment first and the password entry last,
 * joining text only: nothing here checks that the folder exists or creates it.
 */
#include "platform/home.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/log.h"

namespace plat {

std::string home_based_path(const char* xdg_var, const char* below_home, std::string* why) {
    const char* xdg = std::getenv(xdg_var);
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    std::string reason;
    if (home && *home) {
        if (home[0] == '/') return std::string(home) + "/" + below_home;
        // A relative HOME ends in failure; it does not fall through to the password entry.
        reason = "HOME is not an absolute path ('" + printable(home) + "')";
    } else {
        const passwd* pw = ::getpwuid(::getuid());
        if (pw && pw->pw_dir && pw->pw_dir[0] == '/') return std::string(pw->pw_dir) + "/" + below_home;
        reason = "no HOME and no home folder in the password entry";
    }
    if (why) *why = reason;
    return {};
}

}  // namespace plat

// Where the player's files live on the desktop, by the XDG base-directory rules.
#pragma once

#include <string>

namespace plat {

// `$<xdg_var>` when it is an absolute path, else `$HOME/<below_home>` when HOME is absolute (the
// password entry's home when HOME is unset or empty). Relative values do not count: they would
// put the files wherever the game was started. "" when there is no absolute base, with the reason
// in `why` (when not null).
std::string home_based_path(const char* xdg_var, const char* below_home, std::string* why);

}  // namespace plat
